#include "report/input_files.hpp"

#include "data/file_access.hpp"
#include "platform/dos_file.hpp"
#include "report/held_files.hpp"
#include "report/report_state.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

// geocode.sta's length as it was loaded: the codes past it are the ones it
// does not hold.
std::int32_t jurisdiction_table_length = 0;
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
    DosResult<std::int32_t> opened = try_dos_open(path, DOS_READ_ONLY | DOS_BINARY);
    if (opened.failed()) {
        if (opened.error != host_error(ENOENT))
            return {cannot_open(name, opened.error), {}};
        return {{}, record_file_cannot_open(kind, name, opened.error)};
    }
    held.handle = static_cast<std::int16_t>(opened.value);
    DosResult<std::int32_t> measured = try_dos_length(held.handle);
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

} // namespace

InputStop open_place_index()
{
    // Read as stored: a name's carriage returns and Ctrl-Z are dealt with as
    // a text handle would, name by name, so that one read serves many names.
    DosResult<std::int32_t> opened = try_open_in_data_dir(PLACE_INDEX_NAME, DOS_READ_ONLY | DOS_BINARY);
    if (opened.failed())
        return cannot_open(PLACE_INDEX_NAME, opened.error);
    place_index = static_cast<std::int16_t>(opened.value);
    DosResult<std::int32_t> measured = try_dos_length(place_index);
    if (measured.failed())
        return cannot_read(PLACE_INDEX_NAME, measured.error);
    if (measured.value == 0)
        return file_is_empty(PLACE_INDEX_NAME);
    // A last name cut short by the file's end is still read, as far as it goes.
    std::int32_t places = static_cast<std::int32_t>(
        std::min<std::int64_t>((std::int64_t{measured.value} + PLACE_NAME_SIZE - 1) / PLACE_NAME_SIZE, LAST_PLACE_NUMBER));
    prepare_records(held_place_index.records, PLACE_NAME_SIZE, places, measured.value);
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

std::int32_t whole_jurisdiction_codes()
{
    return std::min(jurisdiction_table_length / JURISDICTION_CODE_SIZE, JURISDICTION_COUNT);
}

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

InputOutcome probe_mileage_file()
{
    return probe(RecordFile::mileages, ".esm", STATE_MILEAGE_SIZE, held_mileage_file);
}

InputOutcome probe_note_file() { return probe(RecordFile::notes, ".ert", EDIT_NOTE_SIZE, held_note_file); }

std::int16_t close_input_files()
{
    mem_free(override_table);
    override_table = nullptr;
    mem_free(jurisdiction_table);
    jurisdiction_table = nullptr;
    override_count = 0;
    for (HeldFile* file : HELD_FILES)
        release_records(file->records);
    close_held(held_mileage_file);
    close_held(held_note_file);
    std::int16_t closed = place_index < 0 ? 0 : static_cast<std::int16_t>(try_dos_close(place_index).value);
    place_index = -1;
    return closed;
}
