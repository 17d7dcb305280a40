#include "report/input_files.hpp"

#include "data/file_access.hpp"
#include "platform/dos_file.hpp"
#include "platform/dos_path.hpp"
#include "report/report_messages.hpp"
#include "report/report_state.hpp"

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

char data_set_name[DATA_SET_NAME_SIZE] = "";
std::int16_t place_index = -1;
Block jurisdiction_table = nullptr;
Block override_table = nullptr;
std::int32_t override_count = 0;
char edit_note[EDIT_NOTE_BUFFER_SIZE] = "";

namespace {

constexpr const char* MISSING_NOTE = "Manual Edit";
constexpr const char* PLACE_INDEX_NAME = "geocode.alp";

// A file's length when the run began: a record or name that lies past it is
// one the file never held, one within it that cannot be read whole means the
// file changed. -1 for a file that is not there (or is empty).
struct InputLengths {
    std::int32_t place_index = -1;
    std::int32_t jurisdictions = 0;
    std::int32_t mileages = -1;
    std::int32_t notes = -1;
};
InputLengths lengths;

struct Warned {
    bool place_names = false;
    bool jurisdiction_codes = false;
};
Warned warned;
int run_status = 0;

// The name of a data set file as the messages give it ("MORSHO.esm").
std::string data_set_file(const char* extension) { return std::string(data_set_name) + extension; }

const char* drive_directory() { return drive_root().c_str(); }

void say_cannot(const char* verb, const std::string& name, DosError error)
{
    complain("cannot %s %s in %s: %s", verb, name.c_str(), drive_directory(), dos_error_text(error).c_str());
    run_status = 1;
}

// Says why a load did not give its file whole.
void say_stop(const std::string& name, const Load& load)
{
    switch (load.stop) {
    case LoadStop::complete: return;
    case LoadStop::cannot_open: say_cannot("open", name, load.error); return;
    case LoadStop::cannot_measure:
    case LoadStop::read_failed: say_cannot("read", name, load.error); return;
    case LoadStop::file_ended:
    case LoadStop::out_of_range: say_cannot("read", name, stand_in_error(DosReason::ended_early)); return;
    case LoadStop::nothing_asked: complain("%s in %s is empty", name.c_str(), drive_directory()); break;
    case LoadStop::no_memory: complain("%s in %s does not fit in memory", name.c_str(), drive_directory()); break;
    }
    run_status = 1;
}

// The whole of a file loaded at the start, or nothing (said why).
Block load_whole(const char* name, const char* extension, std::int32_t& size)
{
    Load load = try_load_file("", data_dir, name, extension);
    size = load.size;
    if (load.stop == LoadStop::complete)
        return load.block;
    say_stop(std::string(name) + extension, load);
    mem_free(load.block);
    return nullptr;
}

// The byte offset of record r (from 1) of size bytes, or -1 when it lies
// before the file or beyond what a 32-bit offset reaches.
std::int32_t record_offset(std::int32_t record_number, std::int32_t record_size)
{
    std::int64_t offset = (static_cast<std::int64_t>(record_number) - 1) * record_size;
    if (offset < 0 || offset > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(offset);
}

bool lies_past(std::int32_t offset, std::int32_t size, std::int32_t length)
{
    return static_cast<std::int64_t>(offset) + size > length;
}

enum class RecordRead { whole, absent, failed };

// Record r of one of the record files into buffer. A file not there at the
// start, a record number that names no record and a record past the file's
// starting length are absent; anything else that stops the read fails the run.
RecordRead read_record(const char* extension, std::int32_t start_length, std::int32_t record_number,
                       std::int32_t record_size, std::uint8_t* buffer)
{
    std::int32_t offset = record_offset(record_number, record_size);
    if (start_length < 0 || offset < 0)
        return RecordRead::absent;
    Load load = try_load_record("", data_dir, data_set_name, extension, offset, record_size);
    if (load.stop == LoadStop::complete) {
        std::memcpy(buffer, load.block, static_cast<std::size_t>(record_size));
        mem_free(load.block);
        return RecordRead::whole;
    }
    mem_free(load.block);
    if (load.stop == LoadStop::file_ended && lies_past(offset, record_size, start_length))
        return RecordRead::absent;
    say_stop(data_set_file(extension), load);
    return RecordRead::failed;
}

// Place number n's name: the bytes the read delivered, and nothing after
// them (a text read drops carriage returns and stops at a Ctrl-Z). whole
// tells whether the file held all 22 bytes of it.
bool read_place_name(std::int32_t place_number, char (&name)[PLACE_NAME_SIZE + 1], bool& whole)
{
    std::memset(name, 0, sizeof name);
    std::int32_t offset = (place_number - 1) * PLACE_NAME_SIZE;
    DosRead read = try_read_at(place_index, offset, name, PLACE_NAME_SIZE);
    if (read.failed()) {
        say_cannot("read", PLACE_INDEX_NAME, read.error);
        return false;
    }
    name[read.count] = '\0';
    whole = read.at_control_z || read.file_bytes == PLACE_NAME_SIZE;
    if (!whole && !lies_past(offset, PLACE_NAME_SIZE, lengths.place_index)) {
        say_cannot("read", PLACE_INDEX_NAME, stand_in_error(DosReason::ended_early));
        return false;
    }
    return true;
}

// Whether a record file is there, asked once: a missing or empty one is a
// warning, the length of one that is there is kept.
bool probe(const char* extension, const char* consequence, std::int32_t& length)
{
    length = -1;
    std::string name = data_set_file(extension);
    char path[MERGED_PATH_SIZE];
    if (!merge_path(path, "", data_dir, data_set_name, extension))
        return false;
    DosResult opened = try_dos_open(path, DOS_READ_ONLY | DOS_BINARY);
    if (opened.failed()) {
        if (opened.error != host_error(ENOENT)) {
            say_cannot("open", name, opened.error);
            return false;
        }
        complain("warning: %s in %s cannot be opened (%s): %s", name.c_str(), drive_directory(),
                 dos_error_text(opened.error).c_str(), consequence);
        return true;
    }
    auto handle = static_cast<std::int16_t>(opened.value);
    DosResult measured = try_dos_length(handle);
    try_dos_close(handle);
    if (measured.failed()) {
        say_cannot("read", name, measured.error);
        return false;
    }
    if (measured.value == 0)
        complain("warning: %s in %s is empty: %s", name.c_str(), drive_directory(), consequence);
    else
        length = measured.value;
    return true;
}

bool code_is_whole(std::int32_t j)
{
    return static_cast<std::int64_t>(JURISDICTION_CODE_SIZE) * (j + 1) <= lengths.jurisdictions;
}

} // namespace

void set_edit_note(const std::uint8_t* note_record)
{
    std::memset(edit_note, 0, sizeof edit_note);
    if (note_record != nullptr)
        std::memcpy(edit_note, note_record, strnlen(reinterpret_cast<const char*>(note_record), EDIT_NOTE_SIZE));
    else
        std::strcpy(edit_note, MISSING_NOTE);
    edit_note[EDIT_NOTE_SIZE] = '\0';
}

std::int16_t load_edit_note(std::int32_t record_number)
{
    if (record_number == 0)
        return -1;
    std::int32_t offset = record_offset(record_number, EDIT_NOTE_SIZE);
    Block note = offset < 0 ? nullptr : load_record("", data_dir, data_set_name, ".ert", offset, EDIT_NOTE_SIZE);
    set_edit_note(note);
    mem_free(note);
    return 1;
}

bool open_place_index()
{
    lengths = InputLengths{};
    warned = Warned{};
    run_status = 0;
    DosResult opened = try_open_in_data_dir(PLACE_INDEX_NAME, DOS_READ_ONLY);
    if (opened.failed()) {
        say_cannot("open", PLACE_INDEX_NAME, opened.error);
        return false;
    }
    place_index = static_cast<std::int16_t>(opened.value);
    DosResult measured = try_dos_length(place_index);
    if (measured.failed()) {
        say_cannot("read", PLACE_INDEX_NAME, measured.error);
        return false;
    }
    if (measured.value == 0) {
        complain("%s in %s is empty", PLACE_INDEX_NAME, drive_directory());
        run_status = 1;
        return false;
    }
    lengths.place_index = measured.value;
    return true;
}

bool load_jurisdiction_table()
{
    jurisdiction_table = load_whole("geocode", ".sta", lengths.jurisdictions);
    if (jurisdiction_table == nullptr)
        lengths.jurisdictions = 0;
    return jurisdiction_table != nullptr;
}

std::int32_t jurisdiction_table_length() { return lengths.jurisdictions; }

bool load_override_list()
{
    std::int32_t size = 0;
    override_table = load_whole(data_set_name, ".evl", size);
    if (override_table == nullptr)
        return false;
    override_count = size / OVERRIDE_ENTRY_SIZE;
    if (std::int32_t tail = size % OVERRIDE_ENTRY_SIZE; tail != 0)
        complain("warning: %s in %s ends in %d %s that make%s no whole entry: ignored", data_set_file(".evl").c_str(),
                 drive_directory(), static_cast<int>(tail), tail == 1 ? "byte" : "bytes", tail == 1 ? "s" : "");
    return true;
}

bool probe_record_files()
{
    bool mileages = probe(".esm", "every route lacks its mileage", lengths.mileages);
    bool notes = probe(".ert", "every note reads \"Manual Edit\"", lengths.notes);
    return mileages && notes;
}

bool read_route(const OverrideEntry& entry, RouteData& route)
{
    std::int32_t r = entry.record_number;
    std::uint8_t mileage_record[STATE_MILEAGE_SIZE];
    RecordRead mileage = read_record(".esm", lengths.mileages, r, STATE_MILEAGE_SIZE, mileage_record);
    if (mileage == RecordRead::failed)
        return false;
    route.has_mileage = mileage == RecordRead::whole;
    route.mileage = route.has_mileage ? decode_state_mileage(mileage_record) : StateMileage{};
    if (!read_place_name(entry.origin, route.origin_name, route.origin_whole) ||
        !read_place_name(entry.destination, route.destination_name, route.destination_whole))
        return false;
    // Record 0 has no note; the route is a manual edit.
    std::uint8_t note_record[EDIT_NOTE_SIZE];
    RecordRead note = r == 0 ? RecordRead::absent : read_record(".ert", lengths.notes, r, EDIT_NOTE_SIZE, note_record);
    if (note == RecordRead::failed)
        return false;
    set_edit_note(note == RecordRead::whole ? note_record : nullptr);
    return true;
}

void warn_about_route(const OverrideEntry& entry, const RouteData& route)
{
    if (!warned.place_names && !(route.origin_whole && route.destination_whole)) {
        warned.place_names = true;
        complain("warning: %s in %s holds no whole name for place %d: its name and any like it are shown "
                 "as far as the file goes",
                 PLACE_INDEX_NAME, drive_directory(),
                 static_cast<int>(route.origin_whole ? entry.destination : entry.origin));
        run_status = 1;
    }
    if (warned.jurisdiction_codes || !route.has_mileage)
        return;
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        if (route.mileage.mileage[j] > 0 && !code_is_whole(j)) {
            warned.jurisdiction_codes = true;
            complain("warning: geocode.sta in %s holds no whole code for jurisdiction %d: its code and any "
                     "like it are shown as far as the file goes",
                     drive_directory(), static_cast<int>(j));
            run_status = 1;
            return;
        }
    }
}

int input_status() { return run_status; }

std::int16_t close_input_files()
{
    mem_free(override_table);
    override_table = nullptr;
    mem_free(jurisdiction_table);
    jurisdiction_table = nullptr;
    override_count = 0;
    std::int16_t closed = place_index < 0 ? 0 : static_cast<std::int16_t>(try_dos_close(place_index).value);
    place_index = -1;
    return closed;
}
