#pragma once
// A second, independent account of the override report, for checking the
// real one: what it prints on standard output and standard error, and with
// what status, over a data set given as the contents of its five files.
//
// The account follows the report's rules, not its code: each of the five
// files is opened once, its length taken where the rules need it; the
// place index, the mileage file and the note file stay open for the run.
// The override list is cut into batches of a given number of entries; for
// each batch, before any of its routes is written, each of the three held
// files is read in windows: the file seen as windows of WINDOW_BYTES from
// its start, every window that holds a byte of a record the batch needs
// read once, as far as the file's length at the start. A window that fails
// or comes up short loses the records with a byte in it, and only those;
// the batch's routes are then written in turn, and the first one that needs
// a lost record (its mileage record, its origin's name, its destination's
// name, its note, asked in that order) is not written: the lost record's
// file and reason are said, and the run stops. A fault can be
// planted on one call: "the second read of MORSHO.esm fails", "the first
// length of geocode.alp fails", "the third read of geocode.sta gives 5
// bytes". The account asks of each call only which call of its kind on its
// file it is, never in what order the calls come, so a report that reads a
// route's data in another order gives the same account.

#include "platform/dos_file.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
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

// The occurrence-th call (from 1) of operation on the file named (any case,
// without a directory: "MORSHO.esm") gets outcome instead of what it asked:
// -1 fails it with an input/output error; for a read, any other value is the
// most bytes it may take from the file. An empty file name plants nothing.
struct PlantedFault {
    DosOperation operation = DosOperation::open;
    std::string file;
    int occurrence = 0;
    std::int32_t outcome = -1;
};

struct ModelRun {
    std::string output;   // standard output as the bytes written, CR LF and all
    std::string messages; // standard error
    int status = 0;
    int routes = 0;       // the routes the report lists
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
inline constexpr std::int32_t WINDOW_BYTES = 32 * 1024;
inline constexpr std::int32_t BATCH_ENTRIES = 8192;

inline const char* const USAGE = "KARTOVIA - OVER-RIDE Print Feature:\n"
                                 "Parameters:\n"
                                 "\n"
                                 "Arg 1:'s' - Shortest; 'p' Practical 'n' - National 't' toll\n"
                                 "Arg 2:Output destination (ie. LPT1,'filename.tmp')\n";
inline const char* const INJECTED = "Input/output error";
inline const char* const MISSING = "No such file or directory";
inline const char* const ENDED_EARLY = "it ended early (it changed while it was read)";

inline std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Counts each file's calls of each kind and answers what a planted fault
// makes of one: the count a call may move, or -1.
class Seam {
public:
    explicit Seam(PlantedFault fault) : fault_(std::move(fault)) { fault_.file = lower(fault_.file); }

    std::int32_t call(DosOperation operation, const std::string& file, std::int32_t requested)
    {
        std::string key = lower(file);
        int occurrence = ++counts_[{key, operation}];
        if (!fault_.file.empty() && key == fault_.file && operation == fault_.operation &&
            occurrence == fault_.occurrence)
            return fault_.outcome;
        return requested;
    }

private:
    PlantedFault fault_;
    std::map<std::pair<std::string, DosOperation>, int> counts_;
};

inline std::int32_t little_endian_at(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(value);
}

inline std::string up_to_nul(const std::string& field) { return field.substr(0, field.find('\0')); }

template <typename... Values>
std::string formatted(const char* format, Values... values)
{
    char text[512];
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

// Why the run cannot go on: the message already said.
struct Stopped {};

class Account {
public:
    Account(const ReportFiles& files, std::string directory, PlantedFault fault, std::string data_set,
            std::int32_t batch_entries)
        : files_(files), directory_(std::move(directory)), seam_(std::move(fault)), data_set_(std::move(data_set)),
          batch_entries_(std::max(batch_entries, std::int32_t{1}))
    {
    }

    std::string text;     // standard output before CR LF
    std::string messages;
    bool failed = false;  // status 1
    int routes = 0;

    void say(const std::string& what) { messages += "kartovia-overrides: " + what + "\n"; }
    void say_cannot(const char* verb, const std::string& name, const char* reason)
    {
        say(formatted("cannot %s %s in %s: %s", verb, name.c_str(), directory_.c_str(), reason));
        failed = true;
    }
    std::string in_directory(const std::string& name) const { return name + " in " + directory_; }
    std::string file(const char* extension) const { return data_set_ + extension; }

    // geocode.alp: opened, measured; false when the run cannot use it.
    bool open_place_index()
    {
        const std::string name = "geocode.alp";
        if (seam_.call(DosOperation::open, name, 0) < 0)
            return say_cannot("open", name, INJECTED), false;
        if (!files_.place_index)
            return say_cannot("open", name, MISSING), false;
        place_index_open_ = true;
        if (seam_.call(DosOperation::length, name, 0) < 0)
            return say_cannot("read", name, INJECTED), false;
        place_index_length_ = static_cast<std::int32_t>(files_.place_index->size());
        if (place_index_length_ == 0) {
            say(in_directory(name) + " is empty");
            failed = true;
            return false;
        }
        return true;
    }

    // A whole file, binary, in pieces of at most 4096 bytes; nothing unless
    // every byte of its length came.
    std::optional<std::string> load_whole(const std::string& name, const std::optional<std::string>& contents)
    {
        if (seam_.call(DosOperation::open, name, 0) < 0)
            return say_cannot("open", name, INJECTED), std::nullopt;
        if (!contents)
            return say_cannot("open", name, MISSING), std::nullopt;
        std::optional<std::string> loaded;
        if (seam_.call(DosOperation::length, name, 0) < 0) {
            say_cannot("read", name, INJECTED);
        } else if (contents->empty()) {
            say(in_directory(name) + " is empty");
            failed = true;
        } else {
            loaded = read_in_pieces(name, *contents);
        }
        seam_.call(DosOperation::close, name, 0);
        return loaded;
    }

    bool load_start_files()
    {
        bool place_index = open_place_index();
        std::optional<std::string> jurisdictions = load_whole("geocode.sta", files_.jurisdictions);
        if (jurisdictions)
            jurisdictions_ = *jurisdictions;
 text += "File is " + file(".evl") + "\n";
        std::optional<std::string> overrides = load_whole(file(".evl"), files_.overrides);
        if (overrides) {
            overrides_ = *overrides;
            if (std::size_t tail = overrides_.size() % ENTRY_BYTES; tail != 0)
                say(formatted("warning: %s ends in %d %s no whole entry: ignored", in_directory(file(".evl")).c_str(),
                              static_cast<int>(tail), tail == 1 ? "byte that makes" : "bytes that make"));
        }
        if (!place_index || !jurisdictions || !overrides)
            return false;
        bool mileages = probe(".esm", files_.mileages, "every route lacks its mileage", mileages_length_);
        bool notes = probe(".ert", files_.notes, "every note reads \"Manual Edit\"", notes_length_);
        return mileages && notes;
    }

    void report_routes()
    {
        struct Route {
            std::int32_t origin, destination, r;
        };
        std::vector<std::vector<Route>> batches;
        for (std::size_t at = 0, index = 0; at + ENTRY_BYTES <= overrides_.size(); at += ENTRY_BYTES, ++index) {
            std::int32_t origin = little_endian_at(overrides_, at);
            std::int32_t destination = little_endian_at(overrides_, at + 4);
            std::int32_t r = little_endian_at(overrides_, at + 8);
            if (index % static_cast<std::size_t>(batch_entries_) == 0)
                batches.emplace_back();
            if (origin > 0 && destination > 0 && origin <= LAST_PLACE && destination <= LAST_PLACE)
                batches.back().push_back({origin, destination, r});
        }
        try {
            for (const std::vector<Route>& batch : batches) {
                std::set<std::int64_t> mileages, notes, names;
                for (const Route& route : batch) {
                    if (holds_record(mileages_length_, route.r, MILEAGE_BYTES))
                        mileages.insert((std::int64_t{route.r} - 1) * MILEAGE_BYTES);
                    if (holds_record(notes_length_, route.r, NOTE_BYTES))
                        notes.insert((std::int64_t{route.r} - 1) * NOTE_BYTES);
                    for (std::int32_t place : {route.origin, route.destination})
                        if ((std::int64_t{place} - 1) * PLACE_NAME_BYTES < place_index_length_)
                            names.insert((std::int64_t{place} - 1) * PLACE_NAME_BYTES);
                }
                // The order in which the three files are read does not matter here: a
                // lost window is only a fault of the routes that need it.
                Lost lost_mileages = read_windows(file(".esm"), mileages_length_, mileages, MILEAGE_BYTES);
                Lost lost_names = read_windows("geocode.alp", place_index_length_, names, PLACE_NAME_BYTES);
                Lost lost_notes = read_windows(file(".ert"), notes_length_, notes, NOTE_BYTES);
                for (const Route& route : batch) {
                    std::int64_t mileage = (std::int64_t{route.r} - 1) * MILEAGE_BYTES;
                    std::int64_t note = (std::int64_t{route.r} - 1) * NOTE_BYTES;
                    if (holds_record(mileages_length_, route.r, MILEAGE_BYTES))
                        stop_if_lost(file(".esm"), lost_mileages, mileages_length_, mileage, MILEAGE_BYTES);
                    for (std::int32_t place : {route.origin, route.destination})
                        stop_if_lost("geocode.alp", lost_names, place_index_length_,
                                     (std::int64_t{place} - 1) * PLACE_NAME_BYTES, PLACE_NAME_BYTES);
                    if (holds_record(notes_length_, route.r, NOTE_BYTES))
                        stop_if_lost(file(".ert"), lost_notes, notes_length_, note, NOTE_BYTES);
                    report_route(route.origin, route.destination, route.r);
                }
            }
        } catch (const Stopped&) {
        }
    }

    // The status the run ends with: 1 after any failure, otherwise the place
    // index's close (0 or -1).
    int finish()
    {
        int closed = 0;
        if (place_index_open_)
            closed = seam_.call(DosOperation::close, "geocode.alp", 0) < 0 ? -1 : 0;
        return failed ? 1 : closed;
    }

private:
    std::optional<std::string> read_in_pieces(const std::string& name, const std::string& contents)
    {
        auto size = static_cast<std::int32_t>(contents.size());
        std::int32_t got = 0;
        while (got < size) {
            std::int32_t piece = std::min(PIECE_BYTES, size - got);
            std::int32_t allowed = seam_.call(DosOperation::read, name, piece);
            if (allowed < 0)
                return say_cannot("read", name, INJECTED), std::nullopt;
            std::int32_t moved = std::min(piece, allowed);
            if (moved == 0)
                return say_cannot("read", name, ENDED_EARLY), std::nullopt;
            got += moved;
        }
        return contents;
    }

    bool probe(const char* extension, const std::optional<std::string>& contents, const char* consequence,
               std::int32_t& length)
    {
        std::string name = file(extension);
        length = -1;
        if (seam_.call(DosOperation::open, name, 0) < 0)
            return say_cannot("open", name, INJECTED), false;
        if (!contents) {
            say(formatted("warning: %s cannot be opened (%s): %s", in_directory(name).c_str(), MISSING,
                          consequence));
            return true;
        }
        bool measured = seam_.call(DosOperation::length, name, 0) >= 0;
        seam_.call(DosOperation::close, name, 0);
        if (!measured)
            return say_cannot("read", name, INJECTED), false;
        if (contents->empty())
            say(formatted("warning: %s is empty: %s", in_directory(name).c_str(), consequence));
        else
            length = static_cast<std::int32_t>(contents->size());
        return true;
    }

    // Whether a record file that had length bytes at the start (-1: not
    // there) holds all of record r of size bytes.
    static bool holds_record(std::int32_t length, std::int32_t r, std::int32_t size)
    {
        return length >= 0 && r >= 1 && std::int64_t{r} * size <= length;
    }

    // The windows of a file whose reads failed or came up short, each with
    // the reason its records' reads give.
    using Lost = std::map<std::int64_t, const char*>;

    // The windows, WINDOW_BYTES from the file's start, that hold a byte of
    // a record of size bytes at offset, up to the file's length.
    static std::set<std::int64_t> windows_of(std::int64_t offset, std::int32_t size, std::int32_t length)
    {
        std::set<std::int64_t> windows;
        std::int64_t end = std::min<std::int64_t>(offset + size, length);
        for (std::int64_t window = offset / WINDOW_BYTES; window * WINDOW_BYTES < end; ++window)
            windows.insert(window);
        return windows;
    }

    // Reads, once each, the windows that hold a byte of the records starting
    // at the offsets given, as far as the file's length; the ones lost.
    Lost read_windows(const std::string& name, std::int32_t length, const std::set<std::int64_t>& offsets,
                      std::int32_t size)
    {
        std::set<std::int64_t> windows;
        for (std::int64_t offset : offsets)
            windows.merge(windows_of(offset, size, length));
        Lost lost;
        for (std::int64_t window : windows) {
            auto asked = static_cast<std::int32_t>(std::min<std::int64_t>(WINDOW_BYTES, length - window * WINDOW_BYTES));
            std::int32_t allowed = seam_.call(DosOperation::read, name, asked);
            if (allowed < 0)
                lost[window] = INJECTED;
            else if (allowed < asked)
                lost[window] = ENDED_EARLY;
        }
        return lost;
    }

    // A record with a byte in a lost window cannot be read: said, with the
    // first such window's reason, and the run stops.
    void stop_if_lost(const std::string& name, const Lost& lost, std::int32_t length, std::int64_t offset,
                      std::int32_t size)
    {
        if (offset >= length)
            return;
        for (std::int64_t window : windows_of(offset, size, length)) {
            if (auto found = lost.find(window); found != lost.end()) {
                say_cannot("read", name, found->second);
                throw Stopped{};
            }
        }
    }

    // Record r of a record file, or nothing when the file does not hold it whole.
    static std::optional<std::string> record(const std::optional<std::string>& contents, std::int32_t length,
                                             std::int32_t r, std::int32_t size)
    {
        if (!holds_record(length, r, size))
            return std::nullopt;
        return contents->substr(static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(size),
                                static_cast<std::size_t>(size));
    }

    // A name as a text read gives it: carriage returns dropped, a Ctrl-Z
    // ends it. Not whole when the file ends within its 22 bytes.
    std::string place_name(std::int32_t place, bool& whole) const
    {
        const std::string& bytes = *files_.place_index;
        auto offset = static_cast<std::size_t>(place - 1) * PLACE_NAME_BYTES;
        std::string raw = offset < bytes.size() ? bytes.substr(offset, PLACE_NAME_BYTES) : std::string();
        std::size_t control_z = raw.find('\x1A');
        whole = control_z != std::string::npos || static_cast<std::int32_t>(raw.size()) == PLACE_NAME_BYTES;
        std::string kept;
        for (char byte : raw.substr(0, control_z))
            if (byte != '\r')
                kept += byte;
        return up_to_nul(kept);
    }

    std::string code_of(int j) const
    {
        std::size_t start = static_cast<std::size_t>(CODE_BYTES * j);
        if (start >= jurisdictions_.size())
            return "";
        return up_to_nul(jurisdictions_.substr(start, CODE_BYTES));
    }

    void report_route(std::int32_t origin, std::int32_t destination, std::int32_t r)
    {
        std::optional<std::string> mileage_record = record(files_.mileages, mileages_length_, r, MILEAGE_BYTES);
        bool origin_whole = true;
        bool destination_whole = true;
        std::string origin_name = place_name(origin, origin_whole);
        std::string destination_name = place_name(destination, destination_whole);
        std::optional<std::string> note_record = record(files_.notes, notes_length_, r, NOTE_BYTES);

        std::vector<std::int32_t> mileage(JURISDICTIONS, 0);
        if (mileage_record)
            for (int j = 0; j < JURISDICTIONS; ++j)
                mileage[static_cast<std::size_t>(j)] = little_endian_at(*mileage_record, static_cast<std::size_t>(4 * j));
        long long total = 0;
        for (std::int32_t tenths : mileage)
            if (tenths > 0)
                total += tenths;
        std::string route = origin_name + "  to  " + destination_name;
        route += mileage_record ? formatted(" %5lld.%lld miles", total / 10, total % 10) : " (no mileage record)";
        route += "\n" + (note_record ? up_to_nul(*note_record) : std::string("Manual Edit")) + "\n";
        int short_code = -1;
        for (int j = 0; j < JURISDICTIONS; ++j) {
            std::int32_t tenths = mileage[static_cast<std::size_t>(j)];
            if (tenths <= 0)
                continue;
            route += formatted("      %3s:%5ld.%ld\n", code_of(j).c_str(), static_cast<long>(tenths / 10),
                               static_cast<long>(tenths % 10));
            if (short_code < 0 && static_cast<std::size_t>(CODE_BYTES * (j + 1)) > jurisdictions_.size())
                short_code = j;
        }
        text += route + "\n";
        ++routes;

        if (!warned_names_ && !(origin_whole && destination_whole)) {
            warned_names_ = true;
            failed = true;
            say(formatted("warning: %s holds no whole name for place %d: its name and any like it are shown as "
                          "far as the file goes",
                          in_directory("geocode.alp").c_str(), static_cast<int>(origin_whole ? destination : origin)));
        }
        if (!warned_codes_ && short_code >= 0) {
            warned_codes_ = true;
            failed = true;
            say(formatted("warning: %s holds no whole code for jurisdiction %d: its code and any like it are shown "
                          "as far as the file goes",
                          in_directory("geocode.sta").c_str(), short_code));
        }
    }

    const ReportFiles& files_;
    std::string directory_;
    Seam seam_;
    std::string data_set_;
    std::int32_t batch_entries_;
    bool place_index_open_ = false;
    std::int32_t place_index_length_ = 0;
    std::string jurisdictions_;
    std::string overrides_;
    std::int32_t mileages_length_ = -1;
    std::int32_t notes_length_ = -1;
    bool warned_names_ = false;
    bool warned_codes_ = false;
};

} // namespace report_model

// The dos report over files kept in directory (the drive's root, as messages
// name it); arguments are those after the program's name; the report reads
// its routes' records batch_entries entries of the override list at a time.
inline ModelRun model_report(const ReportFiles& files, const std::vector<std::string>& arguments,
                             const std::string& directory = "", const PlantedFault& fault = {},
                             std::int32_t batch_entries = report_model::BATCH_ENTRIES)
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

    Account account(files, directory, fault, data_set->second, batch_entries);
    if (account.load_start_files()) {
        account.report_routes();
    } else {
        account.text += "Unable to open input files\n";
        account.failed = true;
    }
    run.status = account.finish();
    run.output = with_cr_lf(account.text);
    run.messages = account.messages;
    run.routes = account.routes;
    return run;
}
