#include "report/input_files.hpp"

#include "data/file_access.hpp"
#include "platform/dos_file.hpp"
#include "platform/dos_path.hpp"
#include "report/report_messages.hpp"
#include "report/record_windows.hpp"
#include "report/report_state.hpp"

#include <algorithm>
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
std::int32_t route_batch_entries = ROUTE_BATCH_ENTRIES;

namespace {

constexpr const char* MISSING_NOTE = "Manual Edit";
constexpr const char* PLACE_INDEX_NAME = "geocode.alp";

// A file's length when the run began: a record or name that lies past it is
// one the file never held, one within it that cannot be read whole means the
// file changed. -1 for a file that is not there (or is empty).
struct InputLengths {
    std::int32_t jurisdictions = 0;
    std::int32_t mileages = -1;
    std::int32_t notes = -1;
};
InputLengths lengths;

// A record file or the place index, open for the whole run, and the path
// that opened it, to look at what stands under its name when it is seen to
// have been removed.
struct HeldFile {
    std::int16_t handle = -1;
    std::string path;
    std::string name; // as messages give it
};
HeldFile mileage_file;
HeldFile note_file;
HeldFile place_file;

// The entries whose routes' records are read, and those records.
struct Batch {
    std::int32_t first = 0;
    std::int32_t end = 0; // after the last; first == end before the first batch
};
Batch batch;
RecordWindows mileage_records;
RecordWindows note_records;
RecordWindows place_names;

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

void say_too_large(const std::string& name)
{
    complain("%s in %s does not fit in memory", name.c_str(), drive_directory());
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
    case LoadStop::nothing_asked:
        complain("%s in %s is empty", name.c_str(), drive_directory());
        run_status = 1;
        return;
    case LoadStop::no_memory: say_too_large(name); return;
    }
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

// The place name in the bytes of its record that the file holds, read as a
// text handle reads them: carriage returns dropped, a Ctrl-Z ending it.
// whole tells whether the file held all 22 bytes (or a Ctrl-Z ended it).
void name_from(const std::uint8_t* bytes, std::int32_t count, char (&name)[PLACE_NAME_SIZE + 1], bool& whole)
{
    std::uint8_t text[PLACE_NAME_SIZE] = {};
    count = std::clamp(count, 0, PLACE_NAME_SIZE);
    if (count > 0)
        std::memcpy(text, bytes, static_cast<std::size_t>(count));
    DosText kept = as_dos_text(text, count);
    whole = kept.at_control_z || count == PLACE_NAME_SIZE;
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text, static_cast<std::size_t>(kept.kept));
}

void close_held(HeldFile& file)
{
    if (file.handle >= 0)
        try_dos_close(file.handle);
    file.handle = -1;
}

// The wanted records of one held file read for the batch; a window that
// cannot be read loses only the records that need it, each kept with why.
// A file seen to have been removed after they were read is opened again
// under its name: what cannot be opened there is said so, another file
// there is read in its place, once. False, said, when the batch cannot be
// reported at all.
bool read_held_file(HeldFile& file, RecordWindows& records)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        read_wanted_records(records, file.handle);
        if (records.stored == 0 || !dos_file_unlinked(file.handle))
            return true;
        DosResult reopened = try_dos_open(file.path.c_str(), DOS_READ_ONLY | DOS_BINARY);
        if (reopened.failed()) {
            say_cannot("open", file.name, reopened.error);
            return false;
        }
        close_held(file);
        file.handle = static_cast<std::int16_t>(reopened.value);
        if (&file == &place_file)
            place_index = file.handle;
    }
    say_cannot("read", file.name, stand_in_error(DosReason::ended_early));
    return false;
}

// Whether record index (from 0) of a held file, if the batch wanted it,
// was read; when it was not, says why, as its own read would have.
bool record_was_read(const HeldFile& file, const RecordWindows& records, std::int32_t index)
{
    const RecordFailure* failure = record_failure(records, index);
    if (failure == nullptr)
        return true;
    switch (failure->stop) {
    case RecordStop::complete: return true;
    case RecordStop::read_failed: say_cannot("read", file.name, failure->error); break;
    case RecordStop::ended_early: say_cannot("read", file.name, stand_in_error(DosReason::ended_early)); break;
    case RecordStop::no_memory: say_too_large(file.name); break;
    }
    return false;
}

// Whether every piece of a route's data that the batch read came whole,
// taken as a route reads them: the mileage record, the origin's name, the
// destination's name, the note. The first that did not is said.
bool route_was_read(const OverrideEntry& entry)
{
    std::int32_t record = entry.record_number > 0 ? entry.record_number - 1 : -1;
    return record_was_read(mileage_file, mileage_records, record) &&
           record_was_read(place_file, place_names, entry.origin - 1) &&
           record_was_read(place_file, place_names, entry.destination - 1) &&
           record_was_read(note_file, note_records, record);
}

// The records of the entries of the batch that holds entry index: the
// batches are the override list cut into route_batch_entries entries.
bool read_batch(std::int32_t index)
{
    std::int32_t size = std::max(route_batch_entries, std::int32_t{1});
    batch.first = index / size * size;
    batch.end = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{batch.first} + size, override_count));
    release_records(mileage_records);
    release_records(note_records);
    release_records(place_names);
    for (std::int32_t i = batch.first; i < batch.end; ++i) {
        OverrideEntry entry = override_entry_at(override_table, i);
        if (!override_entry_is_reported(entry))
            continue;
        if (entry.record_number > 0) {
            want_record(mileage_records, entry.record_number - 1);
            want_record(note_records, entry.record_number - 1);
        }
        want_record(place_names, entry.origin - 1);
        want_record(place_names, entry.destination - 1);
    }
    bool read = read_held_file(mileage_file, mileage_records) && read_held_file(place_file, place_names) &&
                read_held_file(note_file, note_records);
    if (!read)
        batch = Batch{};
    return read;
}

void place_name(std::int32_t place_number, char (&name)[PLACE_NAME_SIZE + 1], bool& whole)
{
    std::int32_t count = 0;
    const std::uint8_t* bytes = record_read(place_names, place_number - 1, count);
    name_from(bytes, bytes != nullptr ? count : 0, name, whole);
}

// A whole record of a record file, or nullptr: the file was not there at
// the start, the record number names no record, or the record lies past
// the file's length at the start.
const std::uint8_t* whole_record(const RecordWindows& records, std::int32_t record_number, std::int32_t size)
{
    std::int32_t count = 0;
    const std::uint8_t* bytes = record_number > 0 ? record_read(records, record_number - 1, count) : nullptr;
    return count == size ? bytes : nullptr;
}

// Whether a record file is there, asked once: a missing or empty one is a
// warning; one that is there is held open for the run, its length kept.
bool probe(const char* extension, const char* consequence, std::int32_t& length, HeldFile& held)
{
    length = -1;
    std::string name = data_set_file(extension);
    char path[MERGED_PATH_SIZE];
    if (!merge_path(path, "", data_dir, data_set_name, extension))
        return false;
    held.path = path;
    held.name = name;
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
    held.handle = static_cast<std::int16_t>(opened.value);
    DosResult measured = try_dos_length(held.handle);
    if (measured.failed()) {
        say_cannot("read", name, measured.error);
        close_held(held);
        return false;
    }
    if (measured.value == 0) {
        complain("warning: %s in %s is empty: %s", name.c_str(), drive_directory(), consequence);
        close_held(held);
    } else {
        length = measured.value;
    }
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
    batch = Batch{};
    // Read as stored: a name's carriage returns and Ctrl-Z are dealt with as
    // a text handle would, name by name, so that one read serves many names.
    DosResult opened = try_open_in_data_dir(PLACE_INDEX_NAME, DOS_READ_ONLY | DOS_BINARY);
    place_file.name = PLACE_INDEX_NAME;
    place_file.path = std::string(data_dir) + path_separator + PLACE_INDEX_NAME;
    if (opened.failed()) {
        say_cannot("open", PLACE_INDEX_NAME, opened.error);
        return false;
    }
    place_index = static_cast<std::int16_t>(opened.value);
    place_file.handle = place_index;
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
    std::int32_t places = static_cast<std::int32_t>(
        std::min<std::int64_t>((std::int64_t{measured.value} + PLACE_NAME_SIZE - 1) / PLACE_NAME_SIZE, LAST_PLACE_NUMBER));
    prepare_records(place_names, PLACE_NAME_SIZE, places, measured.value);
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
    bool mileages = probe(".esm", "every route lacks its mileage", lengths.mileages, mileage_file);
    bool notes = probe(".ert", "every note reads \"Manual Edit\"", lengths.notes, note_file);
    prepare_records(mileage_records, STATE_MILEAGE_SIZE, std::max(lengths.mileages, 0) / STATE_MILEAGE_SIZE,
                    lengths.mileages);
    prepare_records(note_records, EDIT_NOTE_SIZE, std::max(lengths.notes, 0) / EDIT_NOTE_SIZE, lengths.notes);
    return mileages && notes;
}

bool read_route(std::int32_t index, const OverrideEntry& entry, RouteData& route)
{
    if ((index < batch.first || index >= batch.end) && !read_batch(index))
        return false;
    if (!route_was_read(entry))
        return false;
    const std::uint8_t* mileage = whole_record(mileage_records, entry.record_number, STATE_MILEAGE_SIZE);
    route.has_mileage = mileage != nullptr;
    route.mileage = route.has_mileage ? decode_state_mileage(mileage) : StateMileage{};
    place_name(entry.origin, route.origin_name, route.origin_whole);
    place_name(entry.destination, route.destination_name, route.destination_whole);
    // Record 0 has no note; the route is a manual edit.
    set_edit_note(whole_record(note_records, entry.record_number, EDIT_NOTE_SIZE));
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
    batch = Batch{};
    release_records(mileage_records);
    release_records(note_records);
    release_records(place_names);
    // What a record file's close says changes nothing the report has read.
    close_held(mileage_file);
    close_held(note_file);
    std::int16_t closed = place_index < 0 ? 0 : static_cast<std::int16_t>(try_dos_close(place_index).value);
    place_index = -1;
    place_file.handle = -1;
    return closed;
}
