#pragma once
// What the two yardsticks of the report's running time share, the floor
// (report-floor) and the limit (report-limit): the command line, the names of
// the data set's files, the report's lines composed from the records, and
// standard output gathered into the pieces in which the report writes it.
// Both produce exactly the report's bytes; they differ only in how they reach
// the records.
//   report-floor [--capitals] s|p|n|t      (report-limit alike)
// --capitals opens the files by the names a set stored in capitals has
// ("GEOCODE.ALP", "MORSHO.ESM"), since neither program looks names up.

#include "bench/bench_data_set.hpp"
#include "test_support/report_model.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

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

// The name in the count bytes read from the place index, which the report
// reads in text mode: carriage returns dropped, the read ended by a Ctrl-Z,
// and the text ending at its first NUL. name must hold 23 bytes.
inline std::string_view place_name(const unsigned char* read, std::size_t count, char* name)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count && read[i] != CONTROL_Z; ++i)
        if (read[i] != CARRIAGE_RETURN)
            name[kept++] = static_cast<char>(read[i]);
    name[kept] = '\0';
    return {name, std::strlen(name)};
}

// Standard output as the report's stream treats it: each print is added to
// what waits, and all that waits is written once 64 KiB or more of it has
// gathered. A print is one whole line, so a write holds 64 KiB and at most
// the rest of a line: the report's count of writes, of nearly its sizes.
class Output {
public:
    static constexpr std::size_t WRITE_AT = 64 * 1024;

    void print(const char* bytes, std::size_t count)
    {
        std::memcpy(pending_ + waiting_, bytes, count);
        waiting_ += count;
        if (waiting_ >= WRITE_AT)
            write_waiting();
    }
    void print(std::string_view text) { print(text.data(), text.size()); }

    // False when some of the output did not go out.
    bool finish()
    {
        write_waiting();
        return !failed_;
    }

private:
    void write_waiting()
    {
        for (std::size_t done = 0; done < waiting_ && !failed_;) {
            ssize_t written = ::write(STDOUT_FILENO, pending_ + done, waiting_ - done);
            if (written < 0 && errno == EINTR)
                continue;
            failed_ = written <= 0;
            done += failed_ ? 0 : static_cast<std::size_t>(written);
        }
        waiting_ = 0;
    }

    // Room for the threshold and one more print; the longest is a route line.
    char pending_[WRITE_AT + 256];
    std::size_t waiting_ = 0;
    bool failed_ = false;
};

// Digits of value right-aligned in width columns, more digits widening it.
inline char* put_number(char* at, std::int64_t value, int width)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int pad = count; pad < width; ++pad)
        *at++ = ' ';
    while (count > 0)
        *at++ = digits[--count];
    return at;
}

// Tenths of a mile as the report prints them, never negative here: the
// total sums positive mileages only, and only positive ones are listed.
inline char* put_tenths(char* at, std::int64_t tenths)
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

inline void print_file_is_line(Output& out, const DataSetFiles& files)
{
    out.print("File is " + files.base_name + ".evl\r\n");
}

inline void print_route_line(Output& out, std::string_view origin, std::string_view destination,
                             const unsigned char* mileage)
{
    // The sum of at most 63 positive 32-bit values needs more than 32 bits.
    std::int64_t total = 0;
    for (int j = 0; j < JURISDICTIONS; ++j)
        if (std::int32_t tenths = at_32(mileage + 4 * j); tenths > 0)
            total += tenths;
    char line[2 * PLACE_NAME_SIZE + 64];
    char* end = put_text(line, origin);
    end = put_text(end, "  to  ");
    end = put_text(end, destination);
    *end++ = ' ';
    end = put_tenths(end, total);
    end = put_text(end, " miles\r\n");
    out.print(line, static_cast<std::size_t>(end - line));
}

// The note line: the record's text up to its first NUL, or "Manual Edit"
// when the record could not be read whole (note is then null).
inline void print_note_line(Output& out, const unsigned char* note)
{
    char line[EDIT_NOTE_SIZE + 2];
    std::string_view text = "Manual Edit";
    if (const auto* stored = reinterpret_cast<const char*>(note); stored != nullptr)
        text = {stored, strnlen(stored, EDIT_NOTE_SIZE)};
    char* end = put_text(line, text);
    end = put_text(end, "\r\n");
    out.print(line, static_cast<std::size_t>(end - line));
}

// A line per jurisdiction with positive mileage, then the route's empty line.
// codes holds at least the 63 codes.
inline void print_jurisdiction_lines(Output& out, const std::string& codes, const unsigned char* mileage)
{
    for (int j = 0; j < JURISDICTIONS; ++j) {
        std::int32_t tenths = at_32(mileage + 4 * j);
        if (tenths <= 0)
            continue;
        std::string_view code(codes.data() + CODE_SIZE * static_cast<std::size_t>(j),
                              strnlen(codes.data() + CODE_SIZE * static_cast<std::size_t>(j), CODE_SIZE));
        char line[32];
        char* end = put_text(line, "      ");
        for (std::size_t pad = code.size(); pad < CODE_SIZE; ++pad)
            *end++ = ' ';
        end = put_text(end, code);
        *end++ = ':';
        end = put_tenths(end, tenths);
        end = put_text(end, "\r\n");
        out.print(line, static_cast<std::size_t>(end - line));
    }
    out.print("\r\n");
}

// A whole file, read from its start in pieces of piece bytes until a read
// gives nothing: an open, the reads and a close, with no call for its
// length. None when it cannot be opened or read.
inline std::optional<std::string> read_whole(const std::string& path, std::size_t piece)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::string bytes;
    std::size_t count = 0;
    for (;;) {
        bytes.resize(count + piece);
        ssize_t got = ::read(descriptor, bytes.data() + count, piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            bytes.resize(count);
            ::close(descriptor);
            if (got < 0)
                return std::nullopt;
            return bytes;
        }
        count += static_cast<std::size_t>(got);
    }
}

inline int incomplete_set(const char* program, const std::string& what)
{
    std::fprintf(stderr, "%s: %s; a benchmark set has every file and record\n", program, what.c_str());
    return INCOMPLETE_SET;
}

// The run of a yardstick: the report's steps, in its order, with Records
// reaching the records its own way. Records offers
//   std::optional<std::string> open(const DataSetFiles&)  what is missing, or none
//   const unsigned char* mileage(std::int32_t record)     null when missing
//   std::string_view name(std::int32_t place, char* name) name holds 23 bytes
//   const unsigned char* note(std::int32_t record)        null when missing
//   void close()
// and LOAD_PIECE, the most it reads of a whole file at once.
template <class Records>
int run_yardstick(int argc, char* argv[], const char* program)
{
    static Output out;
    std::optional<DataSetFiles> files = parse_arguments(argc, argv, program);
    if (!files)
        return 2;
    Records records;
    if (std::optional<std::string> missing = records.open(*files))
        return incomplete_set(program, "no " + *missing);
    std::optional<std::string> codes = read_whole(files->jurisdictions, Records::LOAD_PIECE);
    if (!codes || codes->size() < CODE_SIZE * JURISDICTIONS)
        return incomplete_set(program, "no whole " + files->jurisdictions);
    print_file_is_line(out, *files);
    std::optional<std::string> list = read_whole(files->overrides, Records::LOAD_PIECE);
    if (!list || list->empty()) {
        out.print("Unable to open input files\r\n");
        return out.finish() ? 0 : 1;
    }

    const auto* entries = reinterpret_cast<const unsigned char*>(list->data());
    for (std::size_t at = 0; at + OVERRIDE_ENTRY_SIZE <= list->size(); at += OVERRIDE_ENTRY_SIZE) {
        std::int32_t origin = at_32(entries + at);
        std::int32_t destination = at_32(entries + at + 4);
        if (!is_reported(origin, destination))
            continue;
        std::int32_t record = at_32(entries + at + 8);
        const unsigned char* mileage = records.mileage(record);
        if (mileage == nullptr)
            return incomplete_set(program, "mileage record " + std::to_string(record) + " missing");
        char origin_name[PLACE_NAME_SIZE + 1];
        char destination_name[PLACE_NAME_SIZE + 1];
        std::string_view from = records.name(origin, origin_name);
        std::string_view to = records.name(destination, destination_name);
        print_route_line(out, from, to, mileage);
        print_note_line(out, records.note(record));
        print_jurisdiction_lines(out, *codes, mileage);
    }
    records.close();
    return out.finish() ? 0 : 1;
}

} // namespace yardstick
