#pragma once
// The report's documented globals: the data set chosen, the tables and the
// file it holds for the run, the note of the route being written, and how
// many entries of the override list it reads at a time. The run keeps its
// own state in its request and its inputs (report/input_files.hpp) and
// fills these from them while it holds them, for callers of load_edit_note
// and the like. A program that runs the report needs only
// report/override_report.hpp.

#include "kartovia/data/memory_blocks.hpp"

#include <cstddef>
#include <cstdint>

namespace kartovia {

inline constexpr std::size_t DATA_SET_NAME_SIZE = 7; // six letters and the terminator
inline constexpr std::size_t EDIT_NOTE_BUFFER_SIZE = 65;

} // namespace kartovia

extern char data_set_name[kartovia::DATA_SET_NAME_SIZE];     // "MORSHO", "MORPRA", "MORNAT" or "MORTOL"
extern std::int16_t place_index;                   // geocode.alp, open for the whole report; -1 when not
extern Block jurisdiction_table;                   // the whole of geocode.sta
extern Block override_table;                       // the whole of the data set's .evl
extern std::int32_t override_count;                // whole entries in override_table
extern char edit_note[kartovia::EDIT_NOTE_BUFFER_SIZE];      // the current route's note; byte 64 always 0

namespace kartovia {

// The report reads the mileages, names and notes of this many entries of
// the override list at a time, before it writes any of their routes; the
// memory it holds for them follows this figure, not the size of the files.
// Start value ROUTE_BATCH_ENTRIES; tests set it low to see a run go to its
// files between routes. A run reads it once, into its request.
inline constexpr std::int32_t ROUTE_BATCH_ENTRIES = 8192;
extern std::int32_t route_batch_entries;

} // namespace kartovia
