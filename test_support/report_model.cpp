/*
 * Computes in memory the output, messages, status and route count of a report run, from the files'
 * contents and the planted faults. model_report picks the data set by the first letter of the
 * first argument, then drives one Account: load_start_files must succeed before report_routes
 * walks the entries, and finish turns the failed flag into the status. Output and messages build
 * up apart, and the output gets its CR LF at the end. Data that a file holds but that cannot be
 * read throws Stopped, which ends the routes and keeps those already written.
 */
#include "kartovia/test_support/report_model.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

namespace report_model {

// Goes from the highest byte, at + 3, down to the lowest, so the hex bytes 10 27 00 00 give
// 10,000. The cast to uint8_t keeps bytes above 7F from being sign-extended into the rest. The
// caller makes sure that four bytes are there.
std::int32_t little_endian_at(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(value);
}

// A field without a NUL is kept whole: find gives npos, which substr takes as everything.
std::string up_to_nul(const std::string& field)
{ return field.substr(0, field.find('\0')); }

std::string with_cr_lf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

namespace {

// Why the run cannot go on: the message already said.
struct Stopped {};

// The state of one run. It refers to the caller's files, which must outlive it, but holds its own
// copies of the faults and names.
class Account {
public:
    Account(const ReportFiles& files, std::string directory, PlantedFaults faults, std::string data_set)
        : files_(files), directory_(std::move(directory)), faults_(std::move(faults)), data_set_(std::move(data_set))
    {
    }

    std::string text;     // standard output before CR LF
    std::string messages;
    bool failed = false;  // status 1
    int routes = 0;

    void say(const std::string& what) { messages += "kartovia-overrides: " + what + "\n"; }
    // Marks the run failed as well as saying why. Callers join it by a comma to the value they
    // return, so that no failed return goes without its message.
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
        // Asked before the check for a missing file, so a planted open failure is the reason given
        // when both apply.
        if (call_fails(DosOperation::open, name))
            return say_cannot("open", name, INJECTED), false;
        if (!files_.place_index)
            return say_cannot("open", name, MISSING), false;
        // Set before the length is taken: if that fails, or the file is empty, finish still has a
        // close to account for.
        place_index_open_ = true;
        if (call_fails(DosOperation::length, name))
            return say_cannot("read", name, INJECTED), false;
        place_index_length_ = static_cast<std::int32_t>(files_.place_index->size());
        if (place_index_length_ == 0) {
            say(in_directory(name) + " is empty");
            failed = true;
            return false;
        }
        return true;
    }

    // A whole file, binary; nothing unless every byte of its length came.
    std::optional<std::string> load_whole(const std::string& name, const std::optional<std::string>& contents)
    {
        if (call_fails(DosOperation::open, name))
            return say_cannot("open", name, INJECTED), std::nullopt;
        if (!contents)
            return say_cannot("open", name, MISSING), std::nullopt;
        if (call_fails(DosOperation::length, name))
            return say_cannot("read", name, INJECTED), std::nullopt;
        if (contents->empty()) {
            say(in_directory(name) + " is empty");
            failed = true;
            return std::nullopt;
        }
        // The whole range is asked for at once, so a single failing byte loses the file, and the
        // first obstacle gives the reason.
        if (const char* lost = unreadable(name, 0, static_cast<std::int64_t>(contents->size())))
            return say_cannot("read", name, lost), std::nullopt;
        return contents;
    }

    // The three needed files are each tried even when an earlier one has failed, so each can give
    // its own message. The two record files are probed only once all three are usable.
    bool load_start_files()
    {
        bool place_index = open_place_index();
        std::optional<std::string> jurisdictions = load_whole("geocode.sta", files_.jurisdictions);
        if (jurisdictions)
            jurisdictions_ = *jurisdictions;
        // Written whatever became of the first two files and before the third is tried, so it also
        // stands in the output of a run that cannot start.
        text += "File is " + file(".evl") + "\n";
        std::optional<std::string> overrides = load_whole(file(".evl"), files_.overrides);
        if (overrides) {
            overrides_ = *overrides;
            // Left-over bytes bring a warning but do not set failed, and the loop in report_routes
            // stops short of them.
            if (std::size_t tail = overrides_.size() % ENTRY_BYTES; tail != 0)
                say(formatted("warning: %s ends in %d %s no whole entry: ignored", in_directory(file(".evl")).c_str(),
                              static_cast<int>(tail), tail == 1 ? "byte that makes" : "bytes that make"));
        }
        if (!place_index || !jurisdictions || !overrides)
            return false;
        // Each result is stored before the two are joined: with the calls themselves on either
        // side of &&, a failed mileage probe would skip the notes' probe and its message.
        bool mileages = probe(".esm", files_.mileages, "every route lacks its mileage", mileages_length_);
        bool notes = probe(".ert", files_.notes, "every note reads \"Manual Edit\"", notes_length_);
        return mileages && notes;
    }

    void report_routes()
    {
        // The try stands outside the loop, so Stopped gives up all the remaining entries, not just
        // the current one. The message and the failed flag are already set by then.
        try {
            for (std::size_t at = 0; at + ENTRY_BYTES <= overrides_.size(); at += ENTRY_BYTES) {
                std::int32_t origin = little_endian_at(overrides_, at);
                std::int32_t destination = little_endian_at(overrides_, at + 4);
                std::int32_t r = little_endian_at(overrides_, at + 8);
                // An entry with a place outside 1 to LAST_PLACE is passed over without a message.
                // The record number r is not judged here: holds_record refuses a bad one, and the
                // route is still reported without that record.
                if (origin > 0 && destination > 0 && origin <= LAST_PLACE && destination <= LAST_PLACE)
                    report_route(origin, destination, r);
            }
        } catch (const Stopped&) {
        }
    }

    // The status the run ends with: 1 after any failure, otherwise the place
    // index's close (0 or -1).
    int finish()
    {
        // A close can fail only if the open succeeded. Its -1 shows just when nothing else went
        // wrong, since an earlier failure makes the status 1 either way.
        int closed = place_index_open_ && call_fails(DosOperation::close, "geocode.alp") ? -1 : 0;
        return failed ? 1 : closed;
    }

private:
    bool call_fails(DosOperation operation, const std::string& name) const
    {
        return planted_call_fails(faults_, operation, name);
    }

    // Why bytes [start, end) of a file cannot be read, or nullptr: a read
    // goes from start until it meets the first failing byte (an
    // input/output error) or the place where the file gives nothing more
    // (it ended early), whichever comes first.
    const char* unreadable(const std::string& name, std::int64_t start, std::int64_t end) const
    {
        // Here end stands for "not met". For a read of bytes 0 to 99 with bytes 40 to 43 failing
        // and an early end at 60, failing is 40 and ending 60, so the answer is INJECTED. When
        // both fall on the same byte, the early end wins.
        std::int64_t failing = end;
        // A failing range that began before start counts from start: with bytes 10 to 50 failing,
        // a read from 40 fails at 40.
        for (const PlantedFaults::FailingBytes& bytes : faults_.failing_bytes)
            if (same_file_name(bytes.file, name) && bytes.first < end && bytes.last >= start)
                failing = std::min(failing, std::max(bytes.first, start));
        std::int64_t ending = end;
        for (const PlantedFaults::EndsEarly& early : faults_.ends_early)
            if (same_file_name(early.file, name) && early.at < end)
                ending = std::min(ending, std::max(early.at, start));
        if (failing == end && ending == end)
            return nullptr;
        return failing < ending ? INJECTED : ENDED_EARLY;
    }

    // A missing or empty file is only warned of and leaves length at -1, so that holds_record
    // later refuses each of its records. False comes back only for a planted failure of the open
    // or the length, which stops the run from starting.
    bool probe(const char* extension, const std::optional<std::string>& contents, const char* consequence,
               std::int32_t& length)
    {
        std::string name = file(extension);
        length = -1;
        if (call_fails(DosOperation::open, name))
            return say_cannot("open", name, INJECTED), false;
        if (!contents) {
            say(formatted("warning: %s cannot be opened (%s): %s", in_directory(name).c_str(), MISSING,
                          consequence));
            return true;
        }
        if (call_fails(DosOperation::length, name))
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
        // Widened to 64 bits before the multiplication, since r comes straight from an entry and
        // may be huge, zero or negative. With records of 100 bytes in a file of 250, record 2 ends
        // at 200 and is held, while record 3 would end at 300 and is not.
        return length >= 0 && r >= 1 && std::int64_t{r} * size <= length;
    }

    // Record r of a record file, or nothing when the file does not hold it
    // whole; a record the file holds whose bytes cannot be read stops the run.
    std::optional<std::string> record(const std::string& name, const std::optional<std::string>& contents,
                                      std::int32_t length, std::int32_t r, std::int32_t size)
    {
        if (!holds_record(length, r, size))
            return std::nullopt;
        // Records count from 1: with a size of 100, record 2 is bytes 100 to 199.
        std::int64_t start = (std::int64_t{r} - 1) * size;
        stop_if_unreadable(name, start, start + size);
        return contents->substr(static_cast<std::size_t>(start), static_cast<std::size_t>(size));
    }

    // The exception leaves report_route before it adds to text, so a route that cannot be read in
    // full leaves no partial lines in the output.
    void stop_if_unreadable(const std::string& name, std::int64_t start, std::int64_t end)
    {
        if (const char* lost = unreadable(name, start, end)) {
            say_cannot("read", name, lost);
            throw Stopped{};
        }
    }

    // A name as a text read gives it: carriage returns dropped, a Ctrl-Z
    // ends it. Not whole when the file ends within its 22 bytes. A name the
    // file holds whose bytes cannot be read stops the run.
    std::string place_name(std::int32_t place, bool& whole)
    {
        const std::string& bytes = *files_.place_index;
        // Places count from 1, so place 3 starts at byte 44. report_routes has already refused
        // places below 1, which would wrap round in the cast.
        auto offset = static_cast<std::size_t>(place - 1) * PLACE_NAME_BYTES;
        // A place beyond the end gives an empty name, which is not whole; substr itself would
        // throw for an offset past the size.
        std::string raw = offset < bytes.size() ? bytes.substr(offset, PLACE_NAME_BYTES) : std::string();
        if (!raw.empty())
            stop_if_unreadable("geocode.alp", static_cast<std::int64_t>(offset),
                               static_cast<std::int64_t>(offset + raw.size()));
        // A Ctrl-Z makes even a cut-off name whole, because the text ends there and nothing after
        // it is missed.
        std::size_t control_z = raw.find('\x1A');
        whole = control_z != std::string::npos || static_cast<std::int32_t>(raw.size()) == PLACE_NAME_BYTES;
        std::string kept;
        for (char byte : raw.substr(0, control_z))
            if (byte != '\r')
                kept += byte;
        // The NUL is looked for last, in what remains after the returns and the Ctrl-Z are dealt
        // with.
        return up_to_nul(kept);
    }

    // A code past the end of the file is empty, and one that the file cuts short is given as far
    // as it goes; report_route does the warning.
    std::string code_of(int j) const
    {
        std::size_t start = static_cast<std::size_t>(CODE_BYTES * j);
        if (start >= jurisdictions_.size())
            return "";
        return up_to_nul(jurisdictions_.substr(start, CODE_BYTES));
    }

    // The route's data is read whole, in the order of its lines, before any
    // of it is written.
    void report_route(std::int32_t origin, std::int32_t destination, std::int32_t r)
    {
        // The order of these reads decides the message: when several would fail, the first one
        // stops the run and is the one named.
        std::optional<std::string> mileage_record =
            record(file(".esm"), files_.mileages, mileages_length_, r, MILEAGE_BYTES);
        bool origin_whole = true;
        bool destination_whole = true;
        std::string origin_name = place_name(origin, origin_whole);
        std::string destination_name = place_name(destination, destination_whole);
        std::optional<std::string> note_record = record(file(".ert"), files_.notes, notes_length_, r, NOTE_BYTES);

        // Without a mileage record the zeros stay, so the route gets no jurisdiction lines.
        std::vector<std::int32_t> mileage(JURISDICTIONS, 0);
        if (mileage_record)
            for (int j = 0; j < JURISDICTIONS; ++j)
                mileage[static_cast<std::size_t>(j)] = little_endian_at(*mileage_record, static_cast<std::size_t>(4 * j));
        // Adds up just the positive values, the same ones that get a line below, so the total
        // agrees with the lines shown. The wider type keeps a sum of many 32-bit values from
        // overflowing.
        long long total = 0;
        for (std::int32_t tenths : mileage)
            if (tenths > 0)
                total += tenths;
        std::string route = origin_name + "  to  " + destination_name;
        // Mileages are in tenths: a total of 1,234 is split into 123 and 4 and shown as 123.4
        // miles.
        route += mileage_record ? formatted(" %5lld.%lld miles", total / 10, total % 10) : " (no mileage record)";
        // "Manual Edit" stands in only for a record that is not there. A record that begins with a
        // NUL gives an empty line.
        route += "\n" + (note_record ? up_to_nul(*note_record) : std::string("Manual Edit")) + "\n";
        int short_code = -1;
        for (int j = 0; j < JURISDICTIONS; ++j) {
            std::int32_t tenths = mileage[static_cast<std::size_t>(j)];
            if (tenths <= 0)
                continue;
            route += formatted("      %3s:%5ld.%ld\n", code_of(j).c_str(), static_cast<long>(tenths / 10),
                               static_cast<long>(tenths % 10));
            // Code j needs the file to reach CODE_BYTES * (j + 1) bytes. The first jurisdiction
            // that falls short is remembered, and one without miles is never considered, as its
            // code is not shown.
            if (short_code < 0 && static_cast<std::size_t>(CODE_BYTES * (j + 1)) > jurisdictions_.size())
                short_code = j;
        }
        // The route already ends its last line, so this newline leaves a blank line between
        // routes.
        text += route + "\n";
        ++routes;

        // Said once a run, however many routes lack a name. It makes the status 1 but does not
        // stop the routes. When both names are cut short, the origin is the place named.
        if (!warned_names_ && !(origin_whole && destination_whole)) {
            warned_names_ = true;
            failed = true;
            say(formatted("warning: %s holds no whole name for place %d: its name and any like it are shown as "
                          "far as the file goes",
                          in_directory("geocode.alp").c_str(), static_cast<int>(origin_whole ? destination : origin)));
        }
        // Kept apart from the names' flag, so one run can give both warnings. The number in the
        // message counts jurisdictions from 0.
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
    PlantedFaults faults_;
    std::string data_set_;
    bool place_index_open_ = false;
    std::int32_t place_index_length_ = 0;
    std::string jurisdictions_;
    std::string overrides_;
    // Here -1 means that no record can be had, as probe leaves it for a missing or empty file.
    std::int32_t mileages_length_ = -1;
    std::int32_t notes_length_ = -1;
    bool warned_names_ = false;
    bool warned_codes_ = false;
};

} // namespace

} // namespace report_model

ModelRun model_report(const ReportFiles& files, const std::vector<std::string>& arguments,
                      const std::string& directory, const PlantedFaults& faults)
{
    using namespace report_model;
    ModelRun run;
    // No arguments at all leaves the status as ModelRun starts it, whereas an unknown letter,
    // below, sets it to 1.
    if (arguments.empty()) {
        run.output = with_cr_lf(USAGE);
        return run;
    }
    const std::map<char, std::string> data_sets = {
        {'S', "MORSHO"}, {'P', "MORPRA"}, {'N', "MORNAT"}, {'T', "MORTOL"}};
    // Just the first character counts, in either case: "s" and "Sample" both choose MORSHO. An
    // empty argument gives the NUL that c_str ends with, and so the usage text. The cast matters
    // because toupper is undefined for negative values other than EOF.
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arguments[0].c_str()[0])));
    auto data_set = data_sets.find(letter);
    if (letter == '\0' || data_set == data_sets.end()) {
        run.output = with_cr_lf(USAGE);
        run.status = 1;
        return run;
    }

    Account account(files, directory, faults, data_set->second);
    if (account.load_start_files()) {
        account.report_routes();
    } else {
        account.text += "Unable to open input files\n";
        account.failed = true;
    }
    // Called on both paths, since the place index may be open even when another file failed to
    // load. It must come after failed has its last change.
    run.status = account.finish();
    run.output = with_cr_lf(account.text);
    run.messages = account.messages;
    run.routes = account.routes;
    return run;
}

} // namespace kartovia
