#pragma once
// The report's globals and its note lookup, shared by the report's own files
// and its tests; a program that runs the report needs only
// report/override_report.hpp.

#include "data/memory_blocks.hpp"

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t DATA_SET_NAME_SIZE = 7; // six letters and the terminator
inline constexpr std::size_t EDIT_NOTE_BUFFER_SIZE = 65;

extern char data_set_name[DATA_SET_NAME_SIZE];     // "MORSHO", "MORPRA", "MORNAT" or "MORTOL"
extern std::int16_t place_index;                   // geocode.alp, open for the whole report
extern Block jurisdiction_table;                   // the whole of geocode.sta
extern Block override_table;                       // the whole of the data set's .evl
extern std::int32_t override_count;                // whole entries in override_table
extern char edit_note[EDIT_NOTE_BUFFER_SIZE];      // the current route's note; byte 64 always 0
// The report reads the mileages, names and notes of this many entries of
// the override list at a time, before it writes any of their routes; the
// memory it holds for them follows this figure, not the size of the files.
// Start value ROUTE_BATCH_ENTRIES; tests set it low to see a run go to its
// files between routes.
inline constexpr std::int32_t ROUTE_BATCH_ENTRIES = 8192;
extern std::int32_t route_batch_entries;

// Sets edit_note to the note of record r of the data set's .ert, or to
// "Manual Edit" when that record cannot be read; 1. For r 0: -1, and
// edit_note is left as it was.
std::int16_t load_edit_note(std::int32_t record_number);

// edit_note from a note record's 64 bytes (up to its first NUL), or
// "Manual Edit" without one.
void set_edit_note(const std::uint8_t* note_record);
