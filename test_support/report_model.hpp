#pragma once
// A second, independent account of the override report, for checking the
// real one: what it prints, with what status, and which calls it makes
// through the DOS file seam, over a data set given as the contents of its
// five files. One call through the seam can be failed or cut short, as a
// fault hook would, and the account follows what that does to the report.

#include "platform/dos_file.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A file that is absent is missing from the data set; an empty string is an
// empty file.
struct ReportFiles {
    std::optional<std::string> place_index;   // geocode.alp
    std::optional<std::string> jurisdictions; // geocode.sta
    std::optional<std::string> overrides;     // the data set's .evl
    std::optional<std::string> mileages;      // .esm
    std::optional<std::string> notes;         // .ert
};

// The call-th call through the seam (from 1; 0 for none) gets outcome instead
// of what it asked: -1 fails it, any other value is the count a read or write
// may move at most (other operations ignore it).
struct CallFault {
    int call = 0;
    std::int32_t outcome = -1;
};

struct ModelCall {
    DosOperation operation;
    std::int32_t requested;
    bool operator==(const ModelCall&) const = default;
};

struct ModelRun {
    std::string output; // standard output as the bytes written, CR LF and all
    int status = 0;
    std::vector<ModelCall> calls;
    int routes = 0; // the routes the report lists
};

namespace report_model {

inline constexpr std::int32_t PLACE_NAME_BYTES = 22;
inline constexpr std::int32_t CODE_BYTES = 3;
inline constexpr int JURISDICTIONS = 63;
inline constexpr std::int32_t MILEAGE_BYTES = 4 * JURISDICTIONS;
inline constexpr std::int32_t NOTE_BYTES = 64;
inline constexpr std::int32_t ENTRY_BYTES = 12;
inline constexpr std::int32_t LAST_PLACE = 159998;
inline constexpr std::int32_t PIECE_BYTES = 4096;

inline const char* const USAGE = "KARTOVIA - OVER-RIDE Print Feature:\n"
                                 "Parameters:\n"
                                 "\n"
                                 "Arg 1:'s' - Shortest; 'p' Practical 'n' - National 't' toll\n"
                                 "Arg 2:Output destination (ie. LPT1,'filename.tmp')\n";

// The file layer as the report sees it through the seam: handles, positions,
// text mode, and calls on a handle that is not open never reaching the seam.
class SimulatedDos {
public:
    explicit SimulatedDos(CallFault fault) : fault_(fault) {}

    int open(const std::optional<std::string>& file, bool text)
    {
        if (seam(DosOperation::open, 0) < 0 || !file)
            return -1;
        int handle = next_handle_++;
        files_[handle] = OpenFile{&*file, text, 0, false};
        return handle;
    }

    std::int32_t length(int handle)
    {
        OpenFile* file = find(handle);
        if (file == nullptr || seam(DosOperation::length, 0) < 0)
            return -1;
        return static_cast<std::int32_t>(file->bytes->size());
    }

    std::int32_t seek(int handle, std::int32_t offset)
    {
        OpenFile* file = find(handle);
        if (file == nullptr || offset < 0 || seam(DosOperation::seek, offset) < 0)
            return -1;
        file->position = static_cast<std::size_t>(offset);
        file->at_control_z = false;
        return offset;
    }

    // The bytes delivered, or nothing for a failed read.
    std::optional<std::string> read(int handle, std::uint16_t count)
    {
        OpenFile* file = find(handle);
        if (file == nullptr)
            return std::nullopt;
        std::int32_t allowed = seam(DosOperation::read, count);
        if (allowed < 0)
            return std::nullopt;
        std::size_t wanted = std::min<std::size_t>(count, static_cast<std::size_t>(allowed));
        const std::string& bytes = *file->bytes;
        if (file->text && file->at_control_z)
            return std::string();
        std::size_t start = std::min(file->position, bytes.size());
        std::string raw = bytes.substr(start, wanted);
        if (!file->text) {
            file->position = start + raw.size();
            return raw;
        }
        std::string kept;
        std::size_t consumed = 0;
        for (; consumed < raw.size(); ++consumed) {
            char byte = raw[consumed];
            if (byte == '\x1A') {
                file->at_control_z = true;
                break;
            }
            if (byte != '\r')
                kept += byte;
        }
        file->position = start + consumed;
        return kept;
    }

    int close(int handle)
    {
        if (find(handle) == nullptr)
            return -1;
        bool failing = seam(DosOperation::close, 0) < 0;
        files_.erase(handle);
        return failing ? -1 : 0;
    }

    std::vector<ModelCall> calls;

private:
    struct OpenFile {
        const std::string* bytes;
        bool text;
        std::size_t position;
        bool at_control_z;
    };

    OpenFile* find(int handle)
    {
        auto found = files_.find(handle);
        return found == files_.end() ? nullptr : &found->second;
    }

    std::int32_t seam(DosOperation operation, std::int32_t requested)
    {
        calls.push_back({operation, requested});
        if (static_cast<int>(calls.size()) == fault_.call)
            return fault_.outcome;
        return requested;
    }

    CallFault fault_;
    std::map<int, OpenFile> files_;
    int next_handle_ = 5;
};

inline std::int32_t little_endian_at(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(value);
}

inline std::string up_to_nul(const std::string& field) { return field.substr(0, field.find('\0')); }

// A whole file, binary, read in pieces until a read gives nothing; the bytes
// never read are zero. Nothing for a missing, empty or unmeasurable file.
inline std::optional<std::string> load_whole(SimulatedDos& dos, const std::optional<std::string>& file,
                                             std::int32_t& size)
{
    int handle = dos.open(file, false);
    size = dos.length(handle);
    std::optional<std::string> block;
    if (size > 0) {
        block = std::string();
        while (static_cast<std::int32_t>(block->size()) < size) {
            auto piece = static_cast<std::uint16_t>(
                std::min(PIECE_BYTES, size - static_cast<std::int32_t>(block->size())));
            std::optional<std::string> got = dos.read(handle, piece);
            if (!got || got->empty())
                break;
            *block += *got;
        }
        block->resize(static_cast<std::size_t>(size), '\0');
    }
    dos.close(handle);
    return block;
}

// Record r (from 1) of record_size bytes of a file opened for this one read;
// nothing when it is missing in any part.
inline std::optional<std::string> load_one_record(SimulatedDos& dos, const std::optional<std::string>& file,
                                                  std::int32_t r, std::int32_t record_size)
{
    std::int64_t offset = (static_cast<std::int64_t>(r) - 1) * record_size;
    if (offset < 0 || offset > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    int handle = dos.open(file, false);
    std::optional<std::string> record;
    if (dos.seek(handle, static_cast<std::int32_t>(offset)) >= 0) {
        record = dos.read(handle, static_cast<std::uint16_t>(record_size));
        if (record && static_cast<std::int32_t>(record->size()) != record_size)
            record.reset();
    }
    dos.close(handle);
    return record;
}

// Whether a file that every route reads from is there is asked once, before
// the loop: its open, and its length and close when it opened.
inline void probe_file(SimulatedDos& dos, const std::optional<std::string>& file)
{
    int handle = dos.open(file, false);
    dos.length(handle);
    dos.close(handle);
}

inline std::string place_name(SimulatedDos& dos, int place_index, std::int32_t place)
{
    if (dos.seek(place_index, (place - 1) * PLACE_NAME_BYTES) < 0)
        return "";
    std::optional<std::string> got = dos.read(place_index, PLACE_NAME_BYTES);
    return got ? up_to_nul(*got) : "";
}

inline std::string code_of(const std::string& table, int j)
{
    std::size_t start = static_cast<std::size_t>(CODE_BYTES * j);
    if (start >= table.size())
        return "";
    return up_to_nul(table.substr(start, CODE_BYTES));
}

template <typename... Values>
std::string formatted(const char* format, Values... values)
{
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

inline std::string with_cr_lf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

inline std::string route_text(SimulatedDos& dos, const ReportFiles& files, int place_index,
                              const std::string& jurisdictions, std::int32_t origin, std::int32_t destination,
                              std::int32_t r)
{
    std::optional<std::string> mileage_record = load_one_record(dos, files.mileages, r, MILEAGE_BYTES);
    std::vector<std::int32_t> mileage(JURISDICTIONS, 0);
    if (mileage_record)
        for (int j = 0; j < JURISDICTIONS; ++j)
            mileage[static_cast<std::size_t>(j)] =
                little_endian_at(*mileage_record, static_cast<std::size_t>(4 * j));

    std::string text = place_name(dos, place_index, origin) + "  to  ";
    text += place_name(dos, place_index, destination);
    long long total = 0;
    for (std::int32_t tenths : mileage)
        if (tenths > 0)
            total += tenths;
    text += mileage_record ? formatted(" %5lld.%lld miles", total / 10, total % 10) : " (no mileage record)";
    text += "\n";

    std::string note = "Manual Edit";
    if (r != 0)
        if (std::optional<std::string> record = load_one_record(dos, files.notes, r, NOTE_BYTES))
            note = up_to_nul(*record);
    text += note + "\n";

    for (int j = 0; j < JURISDICTIONS; ++j) {
        std::int32_t tenths = mileage[static_cast<std::size_t>(j)];
        if (tenths > 0)
            text += formatted("      %3s:%5ld.%ld\n", code_of(jurisdictions, j).c_str(),
                              static_cast<long>(tenths / 10), static_cast<long>(tenths % 10));
    }
    return text + "\n";
}

} // namespace report_model

// arguments are those after the program's name.
inline ModelRun model_report(const ReportFiles& files, const std::vector<std::string>& arguments,
                             CallFault fault = {})
{
    using namespace report_model;
    ModelRun run;
    if (arguments.empty()) {
        run.output = with_cr_lf(USAGE);
        return run;
    }
    const std::map<char, std::string> data_sets = {
        {'S', "MORSHO"}, {'P', "MORPRA"}, {'N', "MORNAT"}, {'T', "MORTOL"}};
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arguments[0].c_str()[0])));
    auto data_set = data_sets.find(letter);
    if (letter == '\0' || data_set == data_sets.end()) {
        run.output = with_cr_lf(USAGE);
        run.status = 1;
        return run;
    }

    SimulatedDos dos(fault);
    std::string text;
    int place_index = dos.open(files.place_index, true);
    std::int32_t jurisdictions_size = 0;
    std::optional<std::string> jurisdictions = load_whole(dos, files.jurisdictions, jurisdictions_size);
    text += "File is " + data_set->second + ".evl\n";
    std::int32_t overrides_size = 0;
    std::optional<std::string> overrides = load_whole(dos, files.overrides, overrides_size);
    if (!overrides || !jurisdictions || place_index < 0) {
        text += "Unable to open input files\n";
        dos.close(place_index);
        run.status = 1;
    } else {
        probe_file(dos, files.mileages);
        probe_file(dos, files.notes);
        for (std::int32_t i = 0; i < overrides_size / ENTRY_BYTES; ++i) {
            std::size_t at = static_cast<std::size_t>(i) * ENTRY_BYTES;
            std::int32_t origin = little_endian_at(*overrides, at);
            std::int32_t destination = little_endian_at(*overrides, at + 4);
            std::int32_t r = little_endian_at(*overrides, at + 8);
            if (origin > 0 && destination > 0 && origin <= LAST_PLACE && destination <= LAST_PLACE) {
                text += route_text(dos, files, place_index, *jurisdictions, origin, destination, r);
                ++run.routes;
            }
        }
        run.status = dos.close(place_index);
    }
    run.output = with_cr_lf(text);
    run.calls = std::move(dos.calls);
    return run;
}
