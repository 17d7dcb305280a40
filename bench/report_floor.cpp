// The floor of the original design's running time: the system calls that
// design asks for and nothing else, with the report's output. The report
// no longer makes them (it holds its files open and reads them in windows);
// the floor stays to show what that change is worth.
//   report-floor [--capitals] s|p|n|t     run in the data set's directory
//
// At start: the place index opened and kept open; the jurisdiction table
// and the override list each read whole (an open, reads of at most 4096
// bytes until one gives nothing, a close: reading to the end costs one read
// fewer than taking the length with two seeks, and no fstat). Per reported
// route, twelve calls: an open, a seek, a read and a close of the mileage
// record and of the note record, and a seek and a read per place name.
// Files are opened by the names given, never looked up: no listing of the
// directory, no stat of any kind. The output goes out in the report's
// writes, at 64 KiB and more.

#include "kartovia/bench/yardstick.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace kartovia {

using namespace yardstick;

namespace {

constexpr std::size_t LOAD_PIECE = 4096;

// A whole file, read from its start in pieces of LOAD_PIECE bytes until a
// read gives nothing: an open, the reads and a close, with no call for its
// length. None when it cannot be opened or read.
std::optional<std::string> read_whole(const std::string& path)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::string bytes;
    std::size_t count = 0;
    for (;;) {
        bytes.resize(count + LOAD_PIECE);
        ssize_t got = ::read(descriptor, bytes.data() + count, LOAD_PIECE);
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

// Standard output as the report's stream treats it: each print is added to
// what waits, and all that waits is written once 64 KiB or more of it has
// gathered. A print is one route, so a write holds 64 KiB and at most
// the rest of a route: the report's count of writes, of nearly its sizes.
class Output {
public:
    static constexpr std::size_t WRITE_AT = 64 * 1024;

    // Room for a whole route at where, to be counted in by printed.
    char* where() { return pending_ + waiting_; }
    void printed(const char* end)
    {
        waiting_ = static_cast<std::size_t>(end - pending_);
        if (waiting_ >= WRITE_AT)
            write_waiting();
    }
    void print(std::string_view text) { printed(put_text(where(), text)); }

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

    char pending_[WRITE_AT + ROUTE_MOST];
    std::size_t waiting_ = 0;
    bool failed_ = false;
};

// One record of a file that is opened and closed for it: true when all of
// its size bytes were read.
bool load_record(const std::string& path, std::int64_t offset, unsigned char* record, std::size_t size)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool whole = lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) >= 0 &&
                 ::read(descriptor, record, size) == static_cast<ssize_t>(size);
    ::close(descriptor);
    return whole;
}

// A name's record read from the open place index: the count of bytes read,
// none past the end of the file.
std::size_t read_name(int place_index, std::int32_t place, unsigned char* read)
{
    ssize_t got = 0;
    if (lseek(place_index, static_cast<off_t>(record_offset(place, PLACE_NAME_SIZE)), SEEK_SET) >= 0)
        got = ::read(place_index, read, PLACE_NAME_SIZE);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

int run(const DataSetFiles& files)
{
    static Output out;
    int place_index = ::open(files.place_index.c_str(), O_RDONLY | O_CLOEXEC);
    if (place_index < 0)
        return incomplete_set("report-floor", "no " + files.place_index);
    std::optional<std::string> codes = read_whole(files.jurisdictions);
    if (!codes || codes->size() < CODE_SIZE * JURISDICTIONS)
        return incomplete_set("report-floor", "no whole " + files.jurisdictions);
    out.print(file_is_line(files));
    std::optional<std::string> list = read_whole(files.overrides);
    if (!list || list->empty()) {
        out.print("Unable to open input files\r\n");
        return out.finish() ? 0 : 1;
    }

    const LineStarts starts(codes->data());
    const auto* entries = reinterpret_cast<const unsigned char*>(list->data());
    for (std::size_t at = 0; at + OVERRIDE_ENTRY_SIZE <= list->size(); at += OVERRIDE_ENTRY_SIZE) {
        std::int32_t origin = at_32(entries + at);
        std::int32_t destination = at_32(entries + at + 4);
        if (!is_reported(origin, destination))
            continue;
        std::int32_t record = at_32(entries + at + 8);
        unsigned char mileage[STATE_MILEAGE_SIZE];
        if (!load_record(files.mileages, record_offset(record, sizeof mileage), mileage, sizeof mileage))
            return incomplete_set("report-floor", "mileage record " + std::to_string(record) + " missing");
        unsigned char from[PLACE_NAME_SIZE];
        unsigned char to[PLACE_NAME_SIZE];
        std::size_t from_count = read_name(place_index, origin, from);
        std::size_t to_count = read_name(place_index, destination, to);
        unsigned char note[EDIT_NOTE_SIZE];
        bool noted = load_record(files.notes, record_offset(record, sizeof note), note, sizeof note);
        RouteRecords route{from, from_count, to, to_count, mileage, noted ? note : nullptr};
        out.printed(put_route(out.where(), route, starts));
    }
    ::close(place_index);
    return out.finish() ? 0 : 1;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

int main(int argc, char* argv[])
{
    std::optional<DataSetFiles> files = parse_arguments(argc, argv, "report-floor");
    return files ? run(*files) : 2;
}
