#pragma once
// A route's note in edit_note, by one rule wherever the note record comes
// from: the record's text up to its first NUL (all 64 bytes without one),
// or "Manual Edit" when the record cannot be read; the rest of edit_note
// zero.

#include <cstdint>

// The note of record r (from 1) of the .ert of the data set data_set_name,
// in data_dir, loaded on its own; 1. For r 0: -1, and edit_note is left as
// it was.
std::int16_t load_edit_note(std::int32_t record_number);

namespace kartovia {

// The note of a record already read: its 64 bytes, or nullptr for a record
// that could not be read. Returns edit_note.
const char* set_edit_note(const std::uint8_t* note_record);

} // namespace kartovia
