#include "kartovia/report/edit_note.hpp"

#include "kartovia/data/file_access.hpp"
#include "kartovia/report/data_set_records.hpp"
#include "kartovia/report/report_state.hpp"

#include <cstring>
#include <limits>

namespace kartovia {

namespace {

constexpr const char* MISSING_NOTE = "Manual Edit";

// The byte offset of record r (from 1) of size bytes, or -1 when it lies
// before the file or beyond what a 32-bit offset reaches.
std::int32_t record_offset(std::int32_t record_number, std::int32_t record_size)
{
    std::int64_t offset = (static_cast<std::int64_t>(record_number) - 1) * record_size;
    if (offset < 0 || offset > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(offset);
}

} // namespace

} // namespace kartovia

using namespace kartovia;

std::int16_t load_edit_note(std::int32_t record_number)
{
    if (record_number == 0)
        return -1;
    // A negative record number names no record: it is missing, not an
    // offset before the file.
    std::int32_t offset = record_offset(record_number, EDIT_NOTE_SIZE);
    Block note = offset < 0 ? nullptr : load_record("", data_dir, data_set_name, ".ert", offset, EDIT_NOTE_SIZE);
    set_edit_note(note);
    mem_free(note);
    return 1;
}

namespace kartovia {

const char* set_edit_note(const std::uint8_t* note_record)
{
    std::memset(edit_note, 0, sizeof edit_note);
    if (note_record != nullptr)
        std::memcpy(edit_note, note_record, strnlen(reinterpret_cast<const char*>(note_record), EDIT_NOTE_SIZE));
    else
        std::strcpy(edit_note, MISSING_NOTE);
    edit_note[EDIT_NOTE_SIZE] = '\0';
    return edit_note;
}

} // namespace kartovia
