#pragma once
// The report's five input files: opened and loaded before the first route;
// the place index, the mileage file and the note file then held open and
// read a batch of routes at a time. Every failure is said on standard error with the
// file's name, the drive's directory and the reason; these routines say it,
// and their result tells the report whether to go on.
//
// The rules a script can rely on: an input file that cannot be opened, read
// or measured, that is empty (the mileage and note files excepted) or that
// changes under the report is an error, status 1; a place name or a
// jurisdiction code that the file does not hold whole is printed as far as it
// goes, with one warning per file, status 1; a missing or empty mileage or
// note file, and a record number past the end of either, give the routes'
// documented lines and status 0.

#include "report/data_set_records.hpp"

#include <cstdint>

// A route's data, read whole before any of it is written.
struct RouteData {
    StateMileage mileage{};
    bool has_mileage = false;
    char origin_name[PLACE_NAME_SIZE + 1] = "";
    char destination_name[PLACE_NAME_SIZE + 1] = "";
    // Whether the place index held all 22 bytes of each name.
    bool origin_whole = true;
    bool destination_whole = true;
    // The note is read into edit_note.
};

// Opens geocode.alp (read as stored; each name is then given as a text
// handle gives it) and takes its length; false, said, when either fails or
// the file is empty.
bool open_place_index();
// geocode.sta into jurisdiction_table; false, said, unless it loaded whole.
bool load_jurisdiction_table();
std::int32_t jurisdiction_table_length();
// The data set's .evl into override_table and override_count; false, said,
// unless it loaded whole. A tail that makes no whole entry is ignored, with
// a warning.
bool load_override_list();
// Asks once whether the .esm and the .ert are there, and holds each that is
// open for the run. A missing or empty one is a warning (its routes then
// read nothing from it); false, said, when one is there but cannot be opened
// or measured. A held file found removed after a read is opened again by
// its name, and what stands there then decides: a message, or the file read
// in its place.
bool probe_record_files();

// Reads the mileage record, both names and the note of entry, the index-th
// of the override list, into route and edit_note; false, said, when the run
// cannot go on. Entries are taken in batches of route_batch_entries: the
// first route of a batch reads what all of the batch's routes need, from
// the three files held open, in windows; the others read nothing. A window
// that cannot be read stops the run at the first route that needs a byte
// of it, with the message that route's own read would have given, so that
// every route before it is written.
bool read_route(std::int32_t index, const OverrideEntry& entry, RouteData& route);
// After a route is written: the warnings its names and codes call for, once
// per file.
void warn_about_route(const OverrideEntry& entry, const RouteData& route);

// 1 when a warning or an error so far means the run is not a success, else 0.
int input_status();
// Closes the place index and gives back both tables; the close's result.
std::int16_t close_input_files();
