#include "report/override_report.hpp"

#include "data/file_access.hpp"
#include "kartovia_version.hpp"
#include "platform/dos_file.hpp"
#include "platform/dos_path.hpp"
#include "platform/host_directory.hpp"
#include "platform/text_stream.hpp"
#include "report/data_set_records.hpp"
#include "report/report_arguments.hpp"
#include "report/route_output.hpp"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

char data_set_name[DATA_SET_NAME_SIZE] = "";
std::int16_t place_index = -1;
Block jurisdiction_table = nullptr;
Block override_table = nullptr;
std::int32_t override_count = 0;
char edit_note[EDIT_NOTE_BUFFER_SIZE] = "";

namespace {

constexpr const char* USAGE_TEXT = "KARTOVIA - OVER-RIDE Print Feature:\n"
                                   "Parameters:\n"
                                   "\n"
                                   "Arg 1:'s' - Shortest; 'p' Practical 'n' - National 't' toll\n"
                                   "Arg 2:Output destination (ie. LPT1,'filename.tmp')\n";
constexpr const char* MISSING_NOTE = "Manual Edit";
constexpr const char* PROGRAM = "kartovia-overrides";
constexpr int STATUS_BAD_INPUT = 1;
constexpr int STATUS_BAD_COMMAND_LINE = 2;

// A name read from the place index, with its terminator.
constexpr std::size_t NAME_BUFFER_SIZE = PLACE_NAME_SIZE + 1;
constexpr std::size_t REASON_SIZE = 128;

std::int32_t jurisdiction_table_size = 0;
JurisdictionCodes codes_of_jurisdictions = {};
ReportFormat report_format = ReportFormat::dos;

struct RoutingType {
    char letter;
    const char* data_set;
};

constexpr RoutingType ROUTING_TYPES[] = {
    {'S', "MORSHO"}, // shortest
    {'P', "MORPRA"}, // practical
    {'N', "MORNAT"}, // national
    {'T', "MORTOL"}, // toll
};

const char* data_set_for(const char* argument)
{
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(argument[0])));
    for (const RoutingType& type : ROUTING_TYPES)
        if (type.letter == letter)
            return type.data_set;
    return nullptr;
}

void print(const char* text) { stream_puts(TextStream::standard_output, text); }

// One message on standard error, in the form "kartovia-overrides: what",
// written in one piece.
void complain(const char* format, ...) __attribute__((format(printf, 1, 2)));
void complain(const char* format, ...)
{
    char message[1024];
    va_list values;
    va_start(values, format);
    std::vsnprintf(message, sizeof message, format, values);
    va_end(values);
    stream_printf(TextStream::standard_error, "%s: %s\n", PROGRAM, message);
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

Block load_data_set_record(const char* extension, std::int32_t record_number, std::int32_t record_size)
{
    std::int32_t offset = record_offset(record_number, record_size);
    if (offset < 0)
        return nullptr;
    return load_record("", data_dir, data_set_name, extension, offset, record_size);
}

// Why a whole-file load failed to open its file, taken as the open fails:
// the calls the load then makes on the failed handle fail too and may give
// reasons of their own.
struct FailedOpen {
    bool failed = false;
    char path[MERGED_PATH_SIZE] = "";
    char reason[REASON_SIZE] = "";
};
FailedOpen failed_open;
void (*file_open_of_caller)(std::int16_t, const char*) = nullptr;

void note_failed_open(std::int16_t handle, const char* path)
{
    if (handle < 0) {
        failed_open.failed = true;
        std::snprintf(failed_open.path, sizeof failed_open.path, "%s", path);
        std::snprintf(failed_open.reason, sizeof failed_open.reason, "%s", dos_error_text());
    }
    file_open_of_caller(handle, path);
}

// load_file of one of the report's input files; when no block comes back,
// standard error says which file and why.
Block load_input_file(const char* name, const char* extension, std::int32_t& size)
{
    failed_open = FailedOpen{};
    file_open_of_caller = on_file_open;
    on_file_open = note_failed_open;
    Block block = load_file("", data_dir, name, extension, size);
    on_file_open = file_open_of_caller;
    if (block != nullptr)
        return block;
    if (failed_open.failed)
        complain("cannot open %s: %s", failed_open.path, failed_open.reason);
    else if (size == 0)
        complain("%s%s is empty", name, extension);
    else if (size < 0)
        complain("cannot read %s%s: %s", name, extension, dos_error_text());
    else
        complain("%s%s does not fit in memory", name, extension);
    return nullptr;
}

// Whether a data set file that every route reads from is there, found out
// once before the loop: without it every route lacks what it holds, and one
// warning says so instead of silence.
void warn_when_missing(const char* extension, const char* consequence)
{
    char path[MERGED_PATH_SIZE];
    if (!merge_path(path, "", data_dir, data_set_name, extension))
        return;
    std::int16_t handle = dos_open(path, DOS_READ_ONLY | DOS_BINARY);
    if (handle < 0) {
        complain("warning: %s cannot be opened (%s): %s", path, dos_error_text(), consequence);
        return;
    }
    if (dos_file_length(handle) == 0)
        complain("warning: %s is empty: %s", path, consequence);
    dos_close(handle);
}

// Reads place number n's name into name: the bytes the read delivered, and
// nothing after them. A text-mode read that drops a carriage return or
// stops at a Ctrl-Z delivers fewer bytes than it took from the file and
// leaves the bytes it did not deliver in the buffer.
void read_place_name(std::int32_t place_number, char (&name)[NAME_BUFFER_SIZE])
{
    std::memset(name, 0, sizeof name);
    std::int32_t count = read_at(place_index, (place_number - 1) * PLACE_NAME_SIZE, name, PLACE_NAME_SIZE);
    name[std::clamp(count, 0, PLACE_NAME_SIZE)] = '\0';
}

// The codes of all jurisdictions, once per run: the bytes of the table that
// exist, each up to a NUL.
void copy_jurisdiction_codes()
{
    std::memset(codes_of_jurisdictions, 0, sizeof codes_of_jurisdictions);
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        std::int32_t start = JURISDICTION_CODE_SIZE * j;
        for (std::int32_t i = 0; i < JURISDICTION_CODE_SIZE && start + i < jurisdiction_table_size; ++i) {
            char byte = static_cast<char>(jurisdiction_table[start + i]);
            if (byte == '\0')
                break;
            codes_of_jurisdictions[j][i] = byte;
        }
    }
}

void report_route(const OverrideEntry& entry)
{
    std::int32_t r = entry.record_number;
    Block mileage_block = load_data_set_record(".esm", r, STATE_MILEAGE_SIZE);
    StateMileage mileage{};
    if (mileage_block != nullptr)
        mileage = decode_state_mileage(mileage_block);
    char origin_name[NAME_BUFFER_SIZE];
    char destination_name[NAME_BUFFER_SIZE];
    read_place_name(entry.origin, origin_name);
    read_place_name(entry.destination, destination_name);
    std::int64_t total = 0;
    for (std::int32_t mileage_j : mileage.mileage)
        if (mileage_j > 0)
            total += mileage_j;

    // Record 0 has no note; the route is a manual edit, whatever came before.
    if (load_edit_note(r) < 0)
        std::strcpy(edit_note, MISSING_NOTE);
    ReportedRoute route{entry,
                        origin_name,
                        destination_name,
                        mileage_block != nullptr ? &mileage : nullptr,
                        total,
                        edit_note,
                        &codes_of_jurisdictions};
    write_route(report_format, route);
    mem_free(mileage_block);
}

bool entry_is_valid(const OverrideEntry& entry)
{
    return entry.origin > 0 && entry.destination > 0 && entry.origin <= LAST_PLACE_NUMBER &&
           entry.destination <= LAST_PLACE_NUMBER;
}

// Every run that opened its files ends here: the blocks go back, the place
// index is closed, and a run that got its files ends with the close's result.
int finish_run(bool files_loaded)
{
    mem_free(override_table);
    override_table = nullptr;
    mem_free(jurisdiction_table);
    jurisdiction_table = nullptr;
    jurisdiction_table_size = 0;
    override_count = 0;
    std::int16_t closed = dos_close(place_index);
    place_index = -1;
    return files_loaded ? closed : STATUS_BAD_INPUT;
}

int refuse_command_line(const std::string& problem)
{
    complain("%s", problem.c_str());
    stream_printf(TextStream::standard_error, "Try '%s --help'.\n", PROGRAM);
    return STATUS_BAD_COMMAND_LINE;
}

void print_file_is() { stream_printf(TextStream::standard_output, "File is %s%s\n", data_set_name, ".evl"); }

// The work of the command line before any file is touched: usage, help,
// version and mistakes. -1 when a report is to be made.
int answer_command_line(const ReportArguments& arguments)
{
    switch (arguments.action) {
    case ReportAction::help:
        // For a terminal or a pager, like every other program's help.
        set_stream_line_end(TextStream::standard_output, LineEnd::lf);
        print(USAGE_TEXT);
        print(REPORT_OPTIONS_HELP);
        return 0;
    case ReportAction::version:
        // A line for scripts, which the original never printed: no CR.
        set_stream_line_end(TextStream::standard_output, LineEnd::lf);
        stream_printf(TextStream::standard_output, "%s %s\n", PROGRAM, KARTOVIA_VERSION);
        return 0;
    case ReportAction::bad_command_line:
        return refuse_command_line(arguments.problem);
    case ReportAction::usage:
    case ReportAction::report:
        break;
    }
    if (!arguments.directory.empty()) {
        DirectoryCheck check = check_host_directory(arguments.directory);
        if (check.use != DirectoryUse::usable)
            return refuse_command_line("cannot change to the directory " + arguments.directory + ": " + check.reason);
    }
    if (arguments.action == ReportAction::usage) {
        print(USAGE_TEXT);
        complain("a routing type is needed (s, p, n or t)");
        return STATUS_BAD_INPUT;
    }
    if (data_set_for(arguments.routing_type.c_str()) == nullptr) {
        print(USAGE_TEXT);
        complain("'%s' is not a routing type (s, p, n or t)", arguments.routing_type.c_str());
        return STATUS_BAD_INPUT;
    }
    return -1;
}

// -C: the drive's root, where geocode.alp and the data set are both found.
void run_in_directory(const std::string& directory)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(directory, error);
    set_drive_root(error ? directory : absolute.string());
}

} // namespace

std::int16_t load_edit_note(std::int32_t record_number)
{
    if (record_number == 0)
        return -1;
    Block note = load_data_set_record(".ert", record_number, EDIT_NOTE_SIZE);
    std::memset(edit_note, 0, sizeof edit_note);
    if (note != nullptr)
        std::memcpy(edit_note, note, strnlen(reinterpret_cast<const char*>(note), EDIT_NOTE_SIZE));
    else
        std::strcpy(edit_note, MISSING_NOTE);
    mem_free(note);
    edit_note[EDIT_NOTE_SIZE] = '\0';
    return 1;
}

int run_override_report(int argument_count, const char* const argument_vector[])
{
    data_dir[0] = '\0';
    report_format = ReportFormat::dos;
    set_stream_line_end(TextStream::standard_output, LineEnd::cr_lf);
    // The messages are the Unix side's additions, for a terminal or a script
    // reading standard error: LF alone ends them, whatever the format.
    set_stream_line_end(TextStream::standard_error, LineEnd::lf);
    if (argument_count < 2) {
        print(USAGE_TEXT);
        return 0;
    }
    ReportArguments arguments = parse_report_arguments(argument_count, argument_vector);
    report_format = arguments.format;
    // The data formats are for Unix programs: LF alone ends their lines.
    if (report_format != ReportFormat::dos)
        set_stream_line_end(TextStream::standard_output, LineEnd::lf);
    int answered = answer_command_line(arguments);
    if (answered >= 0)
        return answered;
    if (!arguments.directory.empty())
        run_in_directory(arguments.directory);

    bool dos = report_format == ReportFormat::dos;
    // Text mode, as the names were always read: no binary or text flag.
    place_index = open_in_data_dir("geocode.alp", DOS_READ_ONLY);
    if (place_index < 0)
        complain("cannot open %s%sgeocode.alp: %s", data_dir, path_separator, dos_error_text());
    jurisdiction_table = load_input_file("geocode", ".sta", jurisdiction_table_size);
    std::strcpy(data_set_name, data_set_for(arguments.routing_type.c_str()));
    if (dos)
        print_file_is();

    std::int32_t override_size = 0;
    override_table = load_input_file(data_set_name, ".evl", override_size);
    if (override_table == nullptr || jurisdiction_table == nullptr || place_index < 0) {
        if (dos)
            print("Unable to open input files\n");
        return finish_run(false);
    }
    override_count = override_size / OVERRIDE_ENTRY_SIZE;
    warn_when_missing(".esm", "every route lacks its mileage");
    warn_when_missing(".ert", "every note reads \"Manual Edit\"");

    copy_jurisdiction_codes();
    if (report_format == ReportFormat::text)
        print_file_is();
    write_report_head(report_format, codes_of_jurisdictions);
    for (std::int32_t i = 0; i < override_count; ++i) {
        OverrideEntry entry = override_entry_at(override_table, i);
        if (entry_is_valid(entry))
            report_route(entry);
    }
    return finish_run(true);
}
