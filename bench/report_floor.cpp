// The floor under the report's running time: the system calls that the
// report's design asks for and nothing else, with the report's output.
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
// writes, at 64 KiB and more. Entries with place numbers out of range are
// skipped and a note that cannot be read prints "Manual Edit", as in the
// report; a missing file or mileage record ends the run, since the report's
// output for it is its own choice and the floor is a yardstick, not a copy.

#include "bench/yardstick.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

using namespace yardstick;

namespace {

constexpr char PROGRAM[] = "report-floor";
constexpr std::size_t LOAD_PIECE = 4096;

Output out;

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

std::string_view read_name(int place_index, std::int32_t place, char* name)
{
    unsigned char read[PLACE_NAME_SIZE];
    ssize_t got = 0;
    if (lseek(place_index, static_cast<off_t>(place - 1) * PLACE_NAME_SIZE, SEEK_SET) >= 0)
        got = ::read(place_index, read, sizeof read);
    return place_name(read, got > 0 ? static_cast<std::size_t>(got) : 0, name);
}

} // namespace

int main(int argc, char* argv[])
{
    std::optional<DataSetFiles> files = parse_arguments(argc, argv, PROGRAM);
    if (!files)
        return 2;

    int place_index = ::open(files->place_index.c_str(), O_RDONLY | O_CLOEXEC);
    if (place_index < 0)
        return incomplete_set(PROGRAM, "no " + files->place_index);
    std::optional<std::string> codes = read_whole(files->jurisdictions, LOAD_PIECE);
    if (!codes || codes->size() < CODE_SIZE * JURISDICTIONS)
        return incomplete_set(PROGRAM, "no whole " + files->jurisdictions);
    print_file_is_line(out, *files);
    std::optional<std::string> list = read_whole(files->overrides, LOAD_PIECE);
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
        std::int64_t record = std::int64_t{at_32(entries + at + 8)} - 1;

        unsigned char mileage[STATE_MILEAGE_SIZE];
        if (!load_record(files->mileages, record * std::int64_t{STATE_MILEAGE_SIZE}, mileage, sizeof mileage))
            return incomplete_set(PROGRAM, "mileage record " + std::to_string(record + 1) + " missing");
        char origin_name[PLACE_NAME_SIZE + 1];
        char destination_name[PLACE_NAME_SIZE + 1];
        std::string_view from = read_name(place_index, origin, origin_name);
        std::string_view to = read_name(place_index, destination, destination_name);
        print_route_line(out, from, to, mileage);

        unsigned char note[EDIT_NOTE_SIZE];
        bool have_note = load_record(files->notes, record * std::int64_t{EDIT_NOTE_SIZE}, note, sizeof note);
        print_note_line(out, have_note ? note : nullptr);
        print_jurisdiction_lines(out, *codes, mileage);
    }
    ::close(place_index);
    return out.finish() ? 0 : 1;
}
