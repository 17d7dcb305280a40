#include "report/input_files.hpp"

#include "data/file_access.hpp"
#include "platform/dos_file.hpp"
#include "report/input_messages.hpp"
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

// geocode.sta's length when it was loaded: the codes past it are the ones
// it does not hold.
std::int32_t jurisdiction_table_length = 0;

// A file held open for the whole run, and the records that the batch read
// last holds of it. No other file is ever read in its place: the report's
// output comes from the files as they were when it opened them, or it says
// that it does not.
struct HeldFile {
    std::int16_t& handle; // where its handle is kept; -1 when it is not open
    std::string name;     // as messages give it
    RecordWindows records;
};
// The record files' handles; the place index's is place_index.
std::int16_t mileage_handle = -1;
std::int16_t note_handle = -1;
HeldFile mileage_file{mileage_handle, "", {}};
HeldFile note_file{note_handle, "", {}};
HeldFile place_file{place_index, PLACE_INDEX_NAME, {}};

JurisdictionCodes codes_of_jurisdictions = {};

// The name of a data set file as the messages give it ("MORSHO.esm").
std::string data_set_file(const char* extension) { return std::string(data_set_name) + extension; }

// The whole of a file loaded at the start, or nothing and the stop.
Block load_whole(const char* name, const char* extension, std::int32_t& size, InputStop& stop)
{
    Load load = try_load_file("", data_dir, name, extension);
    size = load.size;
    stop = load_stop(std::string(name) + extension, load);
    if (!stop.stopped())
        return load.block;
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

// Whether the held files are still as they were opened, so that what a
// batch read of them is of one state of them; asked after each batch's
// reads and before any of its routes is written. Where several things
// went wrong at once the first of these is said: the drive's root removed,
// a file changed, a change that cannot be told; a record's own read error
// comes after all of them, with the route that needs it.
InputStop held_files_stop()
{
    InputStop changed;
    InputStop unknown;
    for (const HeldFile* file : {&mileage_file, &place_file, &note_file}) {
        if (file->handle < 0)
            continue;
        DosFileChange change = dos_file_change(file->handle);
        if (change.error.reason == DosReason::drive_root_removed)
            return cannot_read(file->name, change.error);
        if (change.changed && !changed.stopped())
            changed = file_changed(file->name);
        else if (change.error && !unknown.stopped())
            unknown = cannot_read(file->name, change.error);
    }
    return changed.stopped() ? changed : unknown;
}

// Why a piece of a route's data that the batch read did not come whole,
// taken as a route reads them: the mileage record, the origin's name, the
// destination's name, the note. The first that did not is the stop.
InputStop route_stop(const OverrideEntry& entry)
{
    std::int32_t record = entry.record_number > 0 ? entry.record_number - 1 : -1;
    for (InputStop stop : {record_stop(mileage_file.name, record_failure(mileage_file.records, record)),
                           record_stop(place_file.name, record_failure(place_file.records, entry.origin - 1)),
                           record_stop(place_file.name, record_failure(place_file.records, entry.destination - 1)),
                           record_stop(note_file.name, record_failure(note_file.records, record))})
        if (stop.stopped())
            return stop;
    return {};
}

void place_name(std::int32_t place_number, char (&name)[PLACE_NAME_SIZE + 1], bool& whole)
{
    std::int32_t count = 0;
    const std::uint8_t* bytes = record_read(place_file.records, place_number - 1, count);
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
// warning, and its routes read nothing of it; one that is there is held
// open for the run, its records counted by its length now.
InputOutcome probe(RecordFile kind, const char* extension, std::int32_t record_size, HeldFile& held)
{
    std::string name = data_set_file(extension);
    held.name = name;
    prepare_records(held.records, record_size, 0, 0);
    char path[MERGED_PATH_SIZE];
    if (!merge_path(path, "", data_dir, data_set_name, extension))
        return {cannot_open(name, host_error(ENAMETOOLONG)), {}};
    DosResult opened = try_dos_open(path, DOS_READ_ONLY | DOS_BINARY);
    if (opened.failed()) {
        if (opened.error != host_error(ENOENT))
            return {cannot_open(name, opened.error), {}};
        return {{}, record_file_cannot_open(kind, name, opened.error)};
    }
    held.handle = static_cast<std::int16_t>(opened.value);
    DosResult measured = try_dos_length(held.handle);
    if (measured.failed()) {
        close_held(held);
        return {cannot_read(name, measured.error), {}};
    }
    if (measured.value == 0) {
        close_held(held);
        return {{}, record_file_is_empty(kind, name)};
    }
    prepare_records(held.records, record_size, measured.value / record_size, measured.value);
    return {};
}

bool code_is_whole(std::int32_t j)
{
    return static_cast<std::int64_t>(JURISDICTION_CODE_SIZE) * (j + 1) <= jurisdiction_table_length;
}

// The codes of all jurisdictions, once per run: the bytes of the table that
// exist, each up to a NUL.
void copy_jurisdiction_codes()
{
    std::memset(codes_of_jurisdictions, 0, sizeof codes_of_jurisdictions);
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        std::int32_t start = JURISDICTION_CODE_SIZE * j;
        for (std::int32_t i = 0; i < JURISDICTION_CODE_SIZE && start + i < jurisdiction_table_length; ++i) {
            char byte = static_cast<char>(jurisdiction_table[start + i]);
            if (byte == '\0')
                break;
            codes_of_jurisdictions[j][i] = byte;
        }
    }
}

// The first jurisdiction with mileage on the route whose code the table
// does not hold whole, or -1.
std::int32_t first_cut_code(const StateMileage& mileage)
{
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j)
        if (mileage.mileage[j] > 0 && !code_is_whole(j))
            return j;
    return -1;
}

std::int64_t total_of(const StateMileage& mileage)
{
    std::int64_t total = 0;
    for (std::int32_t mileage_j : mileage.mileage)
        if (mileage_j > 0)
            total += mileage_j;
    return total;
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

InputStop open_place_index()
{
    jurisdiction_table_length = 0;
    // Read as stored: a name's carriage returns and Ctrl-Z are dealt with as
    // a text handle would, name by name, so that one read serves many names.
    DosResult opened = try_open_in_data_dir(PLACE_INDEX_NAME, DOS_READ_ONLY | DOS_BINARY);
    if (opened.failed())
        return cannot_open(PLACE_INDEX_NAME, opened.error);
    place_index = static_cast<std::int16_t>(opened.value);
    DosResult measured = try_dos_length(place_index);
    if (measured.failed())
        return cannot_read(PLACE_INDEX_NAME, measured.error);
    if (measured.value == 0)
        return file_is_empty(PLACE_INDEX_NAME);
    std::int32_t places = static_cast<std::int32_t>(
        std::min<std::int64_t>((std::int64_t{measured.value} + PLACE_NAME_SIZE - 1) / PLACE_NAME_SIZE, LAST_PLACE_NUMBER));
    prepare_records(place_file.records, PLACE_NAME_SIZE, places, measured.value);
    return {};
}

InputStop load_jurisdiction_table()
{
    InputStop stop;
    jurisdiction_table = load_whole("geocode", ".sta", jurisdiction_table_length, stop);
    if (jurisdiction_table == nullptr)
        jurisdiction_table_length = 0;
    copy_jurisdiction_codes();
    return stop;
}

const JurisdictionCodes& jurisdiction_codes() { return codes_of_jurisdictions; }

InputOutcome load_override_list()
{
    std::int32_t size = 0;
    InputStop stop;
    override_table = load_whole(data_set_name, ".evl", size, stop);
    if (override_table == nullptr)
        return {stop, {}};
    override_count = size / OVERRIDE_ENTRY_SIZE;
    if (std::int32_t tail = size % OVERRIDE_ENTRY_SIZE; tail != 0)
        return {{}, override_list_tail(data_set_file(".evl"), tail)};
    return {};
}

InputOutcome probe_mileage_file() { return probe(RecordFile::mileages, ".esm", STATE_MILEAGE_SIZE, mileage_file); }

InputOutcome probe_note_file() { return probe(RecordFile::notes, ".ert", EDIT_NOTE_SIZE, note_file); }

InputStop read_batch(std::int32_t first, std::int32_t end, std::vector<OverrideEntry>& routes)
{
    routes.clear();
    for (HeldFile* file : {&mileage_file, &place_file, &note_file})
        release_records(file->records);
    for (std::int32_t i = first; i < end; ++i) {
        OverrideEntry entry = override_entry_at(override_table, i);
        if (!override_entry_is_reported(entry))
            continue;
        routes.push_back(entry);
        if (entry.record_number > 0) {
            want_record(mileage_file.records, entry.record_number - 1);
            want_record(note_file.records, entry.record_number - 1);
        }
        want_record(place_file.records, entry.origin - 1);
        want_record(place_file.records, entry.destination - 1);
    }
    for (HeldFile* file : {&mileage_file, &place_file, &note_file})
        read_wanted_records(file->records, file->handle);
    return held_files_stop();
}

InputStop take_route(const OverrideEntry& entry, ReportedRoute& route)
{
    if (InputStop stop = route_stop(entry); stop.stopped())
        return stop;
    route.entry = entry;
    const std::uint8_t* mileage = whole_record(mileage_file.records, entry.record_number, STATE_MILEAGE_SIZE);
    route.mileage_record = mileage != nullptr ? decode_state_mileage(mileage) : StateMileage{};
    route.mileage = mileage != nullptr ? &route.mileage_record : nullptr;
    route.total = total_of(route.mileage_record);
    route.cut_code = first_cut_code(route.mileage_record);
    place_name(entry.origin, route.origin_name, route.origin_whole);
    place_name(entry.destination, route.destination_name, route.destination_whole);
    // Record 0 has no note; the route is a manual edit.
    set_edit_note(whole_record(note_file.records, entry.record_number, EDIT_NOTE_SIZE));
    route.note = edit_note;
    route.codes = &codes_of_jurisdictions;
    return {};
}

std::int16_t close_input_files()
{
    mem_free(override_table);
    override_table = nullptr;
    mem_free(jurisdiction_table);
    jurisdiction_table = nullptr;
    override_count = 0;
    for (HeldFile* file : {&mileage_file, &place_file, &note_file})
        release_records(file->records);
    // What a record file's close says changes nothing the report has read.
    close_held(mileage_file);
    close_held(note_file);
    std::int16_t closed = place_index < 0 ? 0 : static_cast<std::int16_t>(try_dos_close(place_index).value);
    place_index = -1;
    return closed;
}
