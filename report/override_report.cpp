#include "report/override_report.hpp"

#include "data/file_access.hpp"
#include "platform/line_buffer.hpp"
#include "platform/dos_file.hpp"
#include "platform/text_stream.hpp"
#include "report/data_set_records.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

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
constexpr int STATUS_BAD_INPUT = 1;

// A name read from the place index, or a jurisdiction code, with its terminator.
constexpr std::size_t NAME_BUFFER_SIZE = PLACE_NAME_SIZE + 1;

std::int32_t jurisdiction_table_size = 0;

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

void print_line(const char* text)
{
    print(text);
    print("\n");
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

// Both append at the end of the text in line_buffer and never past its end.
void append_text(const char* text)
{
    std::strncat(line_buffer, text, sizeof line_buffer - std::strlen(line_buffer) - 1);
}

void append_tenths(const char* format, long long quotient, long long remainder)
{
    std::size_t used = std::strlen(line_buffer);
    std::snprintf(line_buffer + used, sizeof line_buffer - used, format, quotient, remainder);
}

// Appends place number n's name to line_buffer: the bytes the read
// delivered, and nothing after them. A text-mode read that drops a carriage
// return or stops at a Ctrl-Z delivers fewer bytes than it took from the
// file and leaves the bytes it did not deliver in the buffer.
void append_place_name(std::int32_t place_number)
{
    char name[NAME_BUFFER_SIZE] = {};
    std::int32_t count = read_at(place_index, (place_number - 1) * PLACE_NAME_SIZE, name, PLACE_NAME_SIZE);
    name[std::clamp(count, 0, PLACE_NAME_SIZE)] = '\0';
    append_text(name);
}

// Jurisdiction j's code: the bytes of the table that exist, up to a NUL.
void copy_jurisdiction_code(std::int32_t j, char (&code)[NAME_BUFFER_SIZE])
{
    std::memset(code, 0, sizeof code);
    std::int32_t start = JURISDICTION_CODE_SIZE * j;
    for (std::int32_t i = 0; i < JURISDICTION_CODE_SIZE && start + i < jurisdiction_table_size; ++i) {
        char byte = static_cast<char>(jurisdiction_table[start + i]);
        if (byte == '\0')
            break;
        code[i] = byte;
    }
}

void report_route(const OverrideEntry& entry)
{
    std::int32_t r = entry.record_number;
    Block mileage_block = load_data_set_record(".esm", r, STATE_MILEAGE_SIZE);
    StateMileage mileage{};
    if (mileage_block != nullptr)
        mileage = decode_state_mileage(mileage_block);

    line_buffer[0] = '\0';
    append_place_name(entry.origin);
    append_text("  to  ");
    append_place_name(entry.destination);
    std::int64_t total = 0;
    for (std::int32_t mileage_j : mileage.mileage)
        if (mileage_j > 0)
            total += mileage_j;
    if (mileage_block != nullptr)
        append_tenths(" %5lld.%lld miles", total / 10, total % 10);
    else
        append_text(" (no mileage record)");
    print_line(line_buffer);

    // Record 0 has no note; the route is a manual edit, whatever came before.
    if (load_edit_note(r) < 0)
        std::strcpy(edit_note, MISSING_NOTE);
    print_line(edit_note);

    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        if (mileage.mileage[j] <= 0)
            continue;
        char code[NAME_BUFFER_SIZE];
        copy_jurisdiction_code(j, code);
        std::snprintf(line_buffer, sizeof line_buffer, "      %3s:%5ld.%ld\n", code,
                      static_cast<long>(mileage.mileage[j] / 10), static_cast<long>(mileage.mileage[j] % 10));
        print(line_buffer);
    }
    print("\n");
    mem_free(mileage_block);
}

bool entry_is_valid(const OverrideEntry& entry)
{
    return entry.origin > 0 && entry.destination > 0 && entry.origin <= LAST_PLACE_NUMBER &&
           entry.destination <= LAST_PLACE_NUMBER;
}

void release_run()
{
    mem_free(override_table);
    override_table = nullptr;
    mem_free(jurisdiction_table);
    jurisdiction_table = nullptr;
    jurisdiction_table_size = 0;
    override_count = 0;
}

int end_with_status(int status)
{
    release_run();
    dos_close(place_index);
    place_index = -1;
    return status;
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
    if (argument_count < 2) {
        print(USAGE_TEXT);
        return 0;
    }
    const char* data_set = data_set_for(argument_vector[1]);
    if (data_set == nullptr) {
        print(USAGE_TEXT);
        return STATUS_BAD_INPUT;
    }

    // Text mode, as the names were always read: no binary or text flag.
    place_index = open_in_data_dir("geocode.alp", DOS_READ_ONLY);
    jurisdiction_table = load_file("", data_dir, "geocode", ".sta", jurisdiction_table_size);
    std::strcpy(data_set_name, data_set);
    stream_printf(TextStream::standard_output, "File is %s%s\n", data_set_name, ".evl");

    std::int32_t override_size = 0;
    override_table = load_file("", data_dir, data_set_name, ".evl", override_size);
    if (override_table == nullptr || jurisdiction_table == nullptr || place_index < 0) {
        print("Unable to open input files\n");
        return end_with_status(STATUS_BAD_INPUT);
    }
    override_count = override_size / OVERRIDE_ENTRY_SIZE;

    for (std::int32_t i = 0; i < override_count; ++i) {
        OverrideEntry entry = override_entry_at(override_table, i);
        if (entry_is_valid(entry))
            report_route(entry);
    }

    release_run();
    std::int16_t closed = dos_close(place_index);
    place_index = -1;
    return closed;
}
