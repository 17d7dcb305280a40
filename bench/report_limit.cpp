// The limit of the report's job: each of the five files of the data set
// read whole, once, and the report's output composed in memory and written
// once.
//   report-limit [--capitals] s|p|n|t     run in the data set's directory
//
// No report can do less than read what it prints from and write what it
// prints, so the time of this program bounds every design from below. It
// does the job as plainly as it can be done: per file an open, an fstat
// for its length, read(2) into one buffer of that length until it is full
// or the file ends, and a close; the output composed in one buffer, grown
// only when a route might not fit, and written by one loop of write(2) at
// the end. run-benchmarks times it against report-plain-c, the same job
// written in C apart from it, to show that it is no slower. It pays for its
// speed in memory, holding every file and the whole output.

#include "kartovia/bench/yardstick.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kartovia {

using namespace yardstick;

namespace {

constexpr const char* PROGRAM = "report-limit";

// A whole file's bytes; size is what could be read of it.
struct WholeFile {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
};

// None when the file cannot be opened or read. A file that shrinks while it
// is read is taken as far as it goes.
std::optional<WholeFile> read_whole(const std::string& path)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_size < 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    auto length = static_cast<std::size_t>(status.st_size);
    WholeFile file{std::make_unique_for_overwrite<unsigned char[]>(length + 1), 0};
    while (file.size < length) {
        ssize_t got = ::read(descriptor, file.bytes.get() + file.size, length - file.size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(descriptor);
            return std::nullopt;
        }
        if (got == 0)
            break;
        file.size += static_cast<std::size_t>(got);
    }
    ::close(descriptor);
    return file;
}

// The bytes of record number record of size bytes, or null when the file
// does not hold all of them.
const unsigned char* record_in(const WholeFile& file, std::int32_t record, std::size_t size)
{
    std::int64_t offset = record_offset(record, size);
    if (offset < 0 || static_cast<std::uint64_t>(offset) + size > file.size)
        return nullptr;
    return file.bytes.get() + offset;
}

// The bytes of place's name, as far as the place index holds them.
std::size_t name_in(const WholeFile& places, std::int32_t place, const unsigned char*& name)
{
    auto offset = static_cast<std::size_t>(record_offset(place, PLACE_NAME_SIZE));
    if (offset >= places.size)
        return 0;
    name = places.bytes.get() + offset;
    return std::min(PLACE_NAME_SIZE, places.size - offset);
}

// The whole output, in one buffer that grows by doubling (realloc moves
// the pages of a large block, it does not copy them).
class Output {
public:
    explicit Output(std::size_t room) : start_(static_cast<char*>(std::malloc(room))), room_(start_ ? room : 0) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { std::free(start_); }

    // Where ROUTE_MOST bytes can be put, or null when memory ran out.
    char* room_at(char* at)
    {
        auto used = static_cast<std::size_t>(at - start_);
        if (room_ - used >= ROUTE_MOST)
            return at;
        std::size_t room = 2 * room_ + ROUTE_MOST;
        auto* grown = static_cast<char*>(std::realloc(start_, room));
        if (grown == nullptr)
            return nullptr;
        start_ = grown;
        room_ = room;
        return start_ + used;
    }
    char* start() const { return start_; }

    // False when some of it did not go out.
    bool write(const char* end) const
    {
        for (const char* at = start_; at < end;) {
            ssize_t written = ::write(STDOUT_FILENO, at, static_cast<std::size_t>(end - at));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            at += written;
        }
        return true;
    }

private:
    char* start_;
    std::size_t room_;
};

// A route's output, about 180 bytes on the benchmark sets: room for that
// many is taken at once, more only when the routes need it.
constexpr std::size_t ROUTE_BYTES_AT_FIRST = 256;

int run(const DataSetFiles& files)
{
    std::optional<WholeFile> places = read_whole(files.place_index);
    if (!places)
        return incomplete_set(PROGRAM, "no " + files.place_index);
    std::optional<WholeFile> codes = read_whole(files.jurisdictions);
    if (!codes || codes->size < CODE_SIZE * JURISDICTIONS)
        return incomplete_set(PROGRAM, "no whole " + files.jurisdictions);
    std::optional<WholeFile> list = read_whole(files.overrides);
    std::optional<WholeFile> mileages = read_whole(files.mileages);
    if (!mileages)
        return incomplete_set(PROGRAM, "no " + files.mileages);
    WholeFile notes = read_whole(files.notes).value_or(WholeFile{});

    std::size_t entries = list ? list->size / OVERRIDE_ENTRY_SIZE : 0;
    Output out(ROUTE_MOST + entries * ROUTE_BYTES_AT_FIRST);
    char* at = out.start();
    if (at == nullptr)
        return 1;
    at = put_text(at, file_is_line(files));
    if (!list || list->size == 0)
        at = put_text(at, "Unable to open input files\r\n");
    const unsigned char* entry = list ? list->bytes.get() : nullptr;
    const LineStarts starts(reinterpret_cast<const char*>(codes->bytes.get()));
    for (std::size_t i = 0; i < entries; ++i, entry += OVERRIDE_ENTRY_SIZE) {
        std::int32_t origin = at_32(entry);
        std::int32_t destination = at_32(entry + 4);
        if (!is_reported(origin, destination))
            continue;
        std::int32_t record = at_32(entry + 8);
        RouteRecords route{};
        route.mileage = record_in(*mileages, record, STATE_MILEAGE_SIZE);
        if (route.mileage == nullptr)
            return incomplete_set(PROGRAM, "mileage record " + std::to_string(record) + " missing");
        route.origin_count = name_in(*places, origin, route.origin);
        route.destination_count = name_in(*places, destination, route.destination);
        route.note = record_in(notes, record, EDIT_NOTE_SIZE);
        if ((at = out.room_at(at)) == nullptr)
            return 1;
        at = put_route(at, route, starts);
    }
    return out.write(at) ? 0 : 1;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

int main(int argc, char* argv[])
{
    std::optional<DataSetFiles> files = parse_arguments(argc, argv, PROGRAM);
    return files ? run(*files) : 2;
}
