#pragma once
// The report's five input files before its first route and after its last:
// geocode.alp, the .esm and the .ert opened and held for the run (held
// files), geocode.sta and the .evl loaded whole into the report's tables;
// at the end, all of it closed and given back. Each step returns the stop
// or the warning it met, for the report to say.

#include "report/input_messages.hpp"
#include "report/report_route.hpp"

#include <cstdint>

// Opens geocode.alp and takes its length: the stop when either fails or the
// file is empty.
InputStop open_place_index();
// geocode.sta into jurisdiction_table, and the codes of the jurisdictions
// from it: the stop unless it loaded whole.
InputStop load_jurisdiction_table();
// Each jurisdiction's code as far as the table holds it, each up to a NUL.
const JurisdictionCodes& jurisdiction_codes();
// How many jurisdictions, from 0, have a code that the table holds whole.
std::int32_t whole_jurisdiction_codes();
// The data set's .evl into override_table and override_count: the stop
// unless it loaded whole. A tail that makes no whole entry is ignored, with
// a warning.
InputOutcome load_override_list();
// Asks once whether the .esm (the .ert) is there, and holds it open for the
// run when it is. A missing or empty one is a warning (its routes then read
// nothing from it); one that is there but cannot be opened or measured
// stops the report.
InputOutcome probe_mileage_file();
InputOutcome probe_note_file();

// Closes the place index and the held record files, gives back both
// tables; the place index's close's result (0 when it was not open).
std::int16_t close_input_files();
