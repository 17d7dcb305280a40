#pragma once
// The report's five input files: opened and loaded before the first route,
// then the place index, the mileage file and the note file held open for the
// run and read a batch of routes at a time.
//
// A routine that can stop the report, or warn, returns what it came to with
// the message that says so, for the report to say. The rules a script can rely
// on: an input file that cannot be opened, read or measured, that is empty
// (the mileage and note files excepted) or that changes under the report
// stops it, status 1; a place name or a jurisdiction code that the file does
// not hold whole is printed as far as it goes, with one warning per file,
// status 1; a missing or empty mileage or note file, and a record number
// past the end of either, give the routes' documented lines and status 0.

#include "report/input_messages.hpp"
#include "report/report_route.hpp"

#include <cstdint>
#include <vector>

// Opens geocode.alp (read as stored; each name is then given as a text
// handle gives it) and takes its length: the stop when either fails or the
// file is empty.
InputStop open_place_index();
// geocode.sta into jurisdiction_table, and the codes of the jurisdictions
// from it: the stop unless it loaded whole.
InputStop load_jurisdiction_table();
// Each jurisdiction's code as far as the table holds it, each up to a NUL.
const JurisdictionCodes& jurisdiction_codes();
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

// Reads what the routes of entries first to end - 1 of the override list
// need, from the three files held open; routes gets the entries that are
// reported, in order. Then asks whether each held file is still as it was
// opened (its size, its times, the file under its name): if not, "NAME in
// DIR changed while the report read it" stops the report before any route
// of the batch. A record whose own bytes cannot be read is lost, and stops
// the report only at the first route that needs it (take_route).
InputStop read_batch(std::int32_t first, std::int32_t end, std::vector<OverrideEntry>& routes);
// A route of the batch read last, all that its lines need, into route (its
// note into edit_note); the stop, as the route's own reads would have met
// it (mileage record, origin's name, destination's name, note), when one of
// them was lost.
InputStop take_route(const OverrideEntry& entry, ReportedRoute& route);
// Closes the place index and the held record files, gives back both
// tables; the place index's close's result.
std::int16_t close_input_files();
