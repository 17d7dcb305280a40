#pragma once
// The override report: for one routing type, every valid override route with
// its place names, total mileage, edit note and mileage by jurisdiction, on
// standard output.

#include "data/memory_blocks.hpp"

#include <cstdint>

inline constexpr std::size_t DATA_SET_NAME_SIZE = 7; // six letters and the terminator
inline constexpr std::size_t EDIT_NOTE_BUFFER_SIZE = 65;

extern char data_set_name[DATA_SET_NAME_SIZE];     // "MORSHO", "MORPRA", "MORNAT" or "MORTOL"
extern std::int16_t place_index;                   // geocode.alp, open for the whole report
extern Block jurisdiction_table;                   // the whole of geocode.sta
extern Block override_table;                       // the whole of the data set's .evl
extern std::int32_t override_count;                // whole entries in override_table
extern char edit_note[EDIT_NOTE_BUFFER_SIZE];      // the current route's note; byte 64 always 0

// Sets edit_note to the note of record r of the data set's .ert, or to
// "Manual Edit" when that record cannot be read; 1. For r 0: -1, and
// edit_note is left as it was.
std::int16_t load_edit_note(std::int32_t record_number);

// The whole command: the first plain argument chooses the routing type,
// --format how the overrides are written. Returns the exit status. The
// report and the original's messages go through the standard output text
// stream; what else the command has to say, through standard error.
int run_override_report(int argument_count, const char* const argument_vector[]);
