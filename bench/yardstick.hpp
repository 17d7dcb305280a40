#pragma once
// What the two yardsticks of the report's running time share, the floor
// (report-floor) and the limit (report-limit): the command line, the names of
// the data set's files, the report's lines composed from the records, and
// how they refuse a set that is not whole. Both produce exactly the report's
// bytes; they differ in how they reach the records and write the output.
//   report-floor [--capitals] s|p|n|t      (report-limit alike)
// --capitals opens the files by the names a set stored in capitals has
// ("GEOCODE.ALP", "MORSHO.ESM"), since neither program looks names up.
//
// What neither can print it refuses: a set without a place index, a mileage
// file, a jurisdiction table of the 63 codes, or a mileage record that a
// reported route needs ends the run with INCOMPLETE_SET, since the report's
// output for those is its own choice. A missing note file or note record
// prints "Manual Edit", a name past the end of the place index is what of
// it the file holds, and the bytes after the last whole entry are ignored,
// as in the report.

#include "kartovia/bench/bench_data_set.hpp"
#include "kartovia/test_support/report_model.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kartovia {

namespace yardstick {

// The record sizes of the data set's formats.
inline constexpr auto OVERRIDE_ENTRY_SIZE = static_cast<std::size_t>(report_model::ENTRY_BYTES);
inline constexpr auto PLACE_NAME_SIZE = static_cast<std::size_t>(report_model::PLACE_NAME_BYTES);
inline constexpr auto CODE_SIZE = static_cast<std::size_t>(report_model::CODE_BYTES);
inline constexpr auto STATE_MILEAGE_SIZE = static_cast<std::size_t>(report_model::MILEAGE_BYTES);
inline constexpr auto EDIT_NOTE_SIZE = static_cast<std::size_t>(report_model::NOTE_BYTES);
using report_model::JURISDICTIONS;
using report_model::LAST_PLACE;
inline constexpr std::uint8_t CARRIAGE_RETURN = 0x0D;
inline constexpr std::uint8_t CONTROL_Z = 0x1A;

// Status of a run on a set that is not a complete benchmark set (a file or a
// mileage record missing), for which the report's output is not defined.
inline constexpr int INCOMPLETE_SET = 3;

struct DataSetFiles {
    std::string base_name; // as the "File is" line prints it
    std::string place_index, jurisdictions, overrides, mileages, notes;
};

inline std::optional<std::string> base_name_of(char routing_type)
{
    switch (routing_type) {
    case 's': case 'S': return "MORSHO";
    case 'p': case 'P': return "MORPRA";
    case 'n': case 'N': return "MORNAT";
    case 't': case 'T': return "MORTOL";
    default: return std::nullopt;
    }
}

// The files of the data set that the arguments choose, or none after a
// usage message.
inline std::optional<DataSetFiles> parse_arguments(int argc, char* argv[], const char* program)
{
    bool capitals = argc == 3 && std::strcmp(argv[1], "--capitals") == 0;
    std::optional<std::string> base;
    if (argc == 2 || capitals)
        base = base_name_of(argv[argc - 1][0]);
    if (!base) {
        std::fprintf(stderr, "usage: %s [--capitals] s|p|n|t\n", program);
        return std::nullopt;
    }
    FileNaming naming = capitals ? FileNaming::capitals : FileNaming::as_spelled;
    auto stored = [naming](const std::string& name) { return stored_name(name, naming); };
    return DataSetFiles{*base, stored("geocode.alp"), stored("geocode.sta"), stored(*base + ".evl"),
                        stored(*base + ".esm"), stored(*base + ".ert")};
}

inline std::int32_t at_32(const unsigned char* bytes)
{
    std::uint32_t value =
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

// Where record number record (from 1) of records of size bytes starts;
// negative for record numbers below 1.
inline std::int64_t record_offset(std::int32_t record, std::size_t size)
{
    return (std::int64_t{record} - 1) * static_cast<std::int64_t>(size);
}

inline bool is_reported(std::int32_t origin, std::int32_t destination)
{
    return origin > 0 && destination > 0 && origin <= LAST_PLACE && destination <= LAST_PLACE;
}

// The most one route adds to the output: the route line with two whole
// names and the total of 63 of the largest mileages, the note line, 63
// jurisdiction lines of the largest mileage, and the empty line.
inline constexpr std::size_t ROUTE_MOST = (2 * PLACE_NAME_SIZE + 6 + 1 + 12 + 2 + 8) + (EDIT_NOTE_SIZE + 2) +
                                          JURISDICTIONS * (6 + CODE_SIZE + 1 + 10 + 2 + 2) + 2;

// The name in the count bytes read from the place index, put at at as the
// report reads it, in text mode: carriage returns dropped, the read ended
// by a Ctrl-Z, and the text ending at its first NUL.
inline char* put_place_name(char* at, const unsigned char* read, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char byte = read[i];
        if (byte == 0 || byte == CONTROL_Z)
            break;
        if (byte != CARRIAGE_RETURN)
            *at++ = static_cast<char>(byte);
    }
    return at;
}

// Digits of value right-aligned in width columns, more digits widening it.
inline char* put_number(char* at, std::uint64_t value, std::size_t width)
{
    std::size_t digits = 1;
    for (std::uint64_t rest = value / 10; rest != 0; rest /= 10)
        ++digits;
    for (; width > digits; --width)
        *at++ = ' ';
    char* end = at + digits;
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return at + digits;
}

// Tenths of a mile as the report prints them, never negative here: the
// total sums positive mileages only, and only positive ones are listed.
inline char* put_tenths(char* at, std::uint64_t tenths)
{
    at = put_number(at, tenths / 10, 5);
    *at++ = '.';
    *at++ = static_cast<char>('0' + tenths % 10);
    return at;
}

inline char* put_text(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// What one route's lines are made of: the bytes read for each name (count
// of them, read in text mode), its mileage record, and its note record,
// null when it could not be read whole.
struct RouteRecords {
    const unsigned char* origin;
    std::size_t origin_count;
    const unsigned char* destination;
    std::size_t destination_count;
    const unsigned char* mileage;
    const unsigned char* note;
};

// What each jurisdiction line begins with, the same on every route: six
// spaces, the code right-aligned in three columns, and the colon; made once
// from the table's first 63 codes (codes holds at least their 189 bytes).
class LineStarts {
public:
    static constexpr std::size_t SIZE = 6 + CODE_SIZE + 1;

    explicit LineStarts(const char* codes)
    {
        for (int j = 0; j < JURISDICTIONS; ++j) {
            const char* code = codes + CODE_SIZE * static_cast<std::size_t>(j);
            std::size_t length = strnlen(code, CODE_SIZE);
            char* start = starts_[j];
            std::memset(start, ' ', SIZE - 1 - length);
            std::memcpy(start + SIZE - 1 - length, code, length);
            start[SIZE - 1] = ':';
        }
    }
    const char* of(int jurisdiction) const { return starts_[jurisdiction]; }

private:
    char starts_[JURISDICTIONS][SIZE];
};

// A route's lines, at most ROUTE_MOST bytes, put at at: the route line, the
// note line ("Manual Edit" without a note record), a line per jurisdiction
// with positive mileage, and the empty line.
inline char* put_route(char* at, const RouteRecords& route, const LineStarts& starts)
{
    // Positive mileages only, in jurisdiction order; their sum needs more
    // than 32 bits.
    std::uint32_t listed[JURISDICTIONS];
    int listed_at[JURISDICTIONS];
    int count = 0;
    std::uint64_t total = 0;
    for (int j = 0; j < JURISDICTIONS; ++j) {
        std::int32_t tenths = at_32(route.mileage + 4 * j);
        if (tenths > 0) {
            listed[count] = static_cast<std::uint32_t>(tenths);
            listed_at[count++] = j;
            total += static_cast<std::uint32_t>(tenths);
        }
    }
    at = put_place_name(at, route.origin, route.origin_count);
    at = put_text(at, "  to  ");
    at = put_place_name(at, route.destination, route.destination_count);
    *at++ = ' ';
    at = put_tenths(at, total);
    at = put_text(at, " miles\r\n");

    if (route.note == nullptr) {
        at = put_text(at, "Manual Edit");
    } else {
        const void* nul = std::memchr(route.note, 0, EDIT_NOTE_SIZE);
        std::size_t length = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - route.note)
                                 : EDIT_NOTE_SIZE;
        std::memcpy(at, route.note, length);
        at += length;
    }
    at = put_text(at, "\r\n");

    for (int i = 0; i < count; ++i) {
        std::memcpy(at, starts.of(listed_at[i]), LineStarts::SIZE);
        at = put_tenths(at + LineStarts::SIZE, listed[i]);
        at = put_text(at, "\r\n");
    }
    return put_text(at, "\r\n");
}

inline std::string file_is_line(const DataSetFiles& files) { return "File is " + files.base_name + ".evl\r\n"; }

inline int incomplete_set(const char* program, const std::string& what)
{
    std::fprintf(stderr, "%s: %s; a benchmark set has every file and record\n", program, what.c_str());
    return INCOMPLETE_SET;
}

} // namespace yardstick

} // namespace kartovia
