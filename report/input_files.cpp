#include "kartovia/report/input_files.hpp"

#include "kartovia/data/file_access.hpp"
#include "kartovia/platform/dos_file.hpp"
#include "kartovia/report/report_state.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace kartovia {

namespace {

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
void copy_jurisdiction_codes(JurisdictionCodes& codes, const std::uint8_t* table, std::int32_t table_length)
{
    std::memset(codes, 0, sizeof codes);
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        std::int32_t start = JURISDICTION_CODE_SIZE * j;
        for (std::int32_t i = 0; i < JURISDICTION_CODE_SIZE && start + i < table_length; ++i) {
            char byte = static_cast<char>(table[start + i]);
            if (byte == '\0')
                break;
            codes[j][i] = byte;
        }
    }
}

} // namespace

ReportInputs::ReportInputs(const char* base_name) : base_name_(base_name) { held_.places.name = PLACE_INDEX_NAME; }

ReportInputs::~ReportInputs() { close(); }

// The name of a data set file as the messages give it ("MORSHO.esm").
std::string ReportInputs::file_name(const char* extension) const { return std::string(base_name_) + extension; }

InputStop ReportInputs::open_place_index()
{
    // Read as stored: a name's carriage returns and Ctrl-Z are dealt with as
    // a text handle would, name by name, so that one read serves many names.
    DosResult<std::int32_t> opened = try_open_in_data_dir(PLACE_INDEX_NAME, DOS_READ_ONLY | DOS_BINARY);
    if (opened.failed())
        return cannot_open(PLACE_INDEX_NAME, opened.error);
    held_.places.handle = static_cast<std::int16_t>(opened.value);
    place_index = held_.places.handle;
    DosResult<std::int32_t> measured = try_dos_length(held_.places.handle);
    if (measured.failed())
        return cannot_read(PLACE_INDEX_NAME, measured.error);
    if (measured.value == 0)
        return file_is_empty(PLACE_INDEX_NAME);
    // A last name cut short by the file's end is still read, as far as it goes.
    std::int32_t places = static_cast<std::int32_t>(
        std::min<std::int64_t>((std::int64_t{measured.value} + PLACE_NAME_SIZE - 1) / PLACE_NAME_SIZE, LAST_PLACE_NUMBER));
    prepare_records(held_.places.records, PLACE_NAME_SIZE, places, measured.value);
    return {};
}

InputStop ReportInputs::load_jurisdiction_table()
{
    InputStop stop;
    jurisdiction_table_ = load_whole("geocode", ".sta", jurisdiction_table_length_, stop);
    if (jurisdiction_table_ == nullptr)
        jurisdiction_table_length_ = 0;
    jurisdiction_table = jurisdiction_table_;
    copy_jurisdiction_codes(codes_, jurisdiction_table_, jurisdiction_table_length_);
    return stop;
}

std::int32_t ReportInputs::whole_codes() const
{
    return std::min(jurisdiction_table_length_ / JURISDICTION_CODE_SIZE, JURISDICTION_COUNT);
}

StopOrWarning ReportInputs::load_override_list()
{
    std::int32_t size = 0;
    InputStop stop;
    override_table_ = load_whole(base_name_, ".evl", size, stop);
    if (override_table_ == nullptr)
        return {stop, {}};
    override_count_ = size / OVERRIDE_ENTRY_SIZE;
    override_table = override_table_;
    ::override_count = override_count_;
    if (std::int32_t tail = size % OVERRIDE_ENTRY_SIZE; tail != 0)
        return {{}, override_list_tail(file_name(".evl"), tail)};
    return {};
}

OverrideEntry ReportInputs::override_entry(std::int32_t index) const
{
    return override_entry_at(override_table_, index);
}

// Whether a record file is there, asked once: a missing or empty one is a
// warning, and its routes read nothing of it; one that is there is held
// open for the run, its records counted by its length now.
StopOrWarning ReportInputs::probe(RecordFile kind, const char* extension, std::int32_t record_size, HeldFile& held)
{
    std::string name = file_name(extension);
    held.name = name;
    prepare_records(held.records, record_size, 0, 0);
    char path[MERGED_PATH_SIZE];
    if (!merge_path(path, "", data_dir, base_name_, extension))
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

StopOrWarning ReportInputs::probe_mileage_file()
{
    return probe(RecordFile::mileages, ".esm", STATE_MILEAGE_SIZE, held_.mileages);
}

StopOrWarning ReportInputs::probe_note_file() { return probe(RecordFile::notes, ".ert", EDIT_NOTE_SIZE, held_.notes); }

std::int16_t ReportInputs::close()
{
    mem_free(override_table_);
    override_table_ = nullptr;
    override_table = nullptr;
    override_count_ = 0;
    ::override_count = 0;
    mem_free(jurisdiction_table_);
    jurisdiction_table_ = nullptr;
    jurisdiction_table = nullptr;
    for (HeldFile* file : held_.in_route_order())
        release_records(file->records);
    close_held(held_.mileages);
    close_held(held_.notes);
    HeldFile& places = held_.places;
    std::int16_t closed = places.handle < 0 ? 0 : static_cast<std::int16_t>(try_dos_close(places.handle).value);
    places.handle = -1;
    place_index = -1;
    return closed;
}

} // namespace kartovia
