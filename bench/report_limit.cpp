// The limit of the report's job: each of the five files of the data set
// read whole, once, and the report's output composed from memory.
//   report-limit [--capitals] s|p|n|t     run in the data set's directory
//
// No report can do less than read what it prints from and write what it
// prints, so the time of this program bounds every design from below. It
// pays for it in memory, holding the whole place index. Its output is the
// report's, written in the report's pieces; its rules for what it cannot
// print are the floor's.

#include "bench/yardstick.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

using namespace yardstick;

namespace {

constexpr char PROGRAM[] = "report-limit";
constexpr std::size_t LOAD_PIECE = 1024 * 1024;

Output out;

// The bytes of a record of size at its number, or null when the file does
// not hold all of them.
const unsigned char* record_in(const std::string& file, std::int64_t record, std::size_t size)
{
    std::int64_t offset = (record - 1) * static_cast<std::int64_t>(size);
    if (offset < 0 || offset + static_cast<std::int64_t>(size) > static_cast<std::int64_t>(file.size()))
        return nullptr;
    return reinterpret_cast<const unsigned char*>(file.data()) + offset;
}

std::string_view name_in(const std::string& place_index, std::int32_t place, char* name)
{
    std::size_t offset = static_cast<std::size_t>(place - 1) * PLACE_NAME_SIZE;
    std::size_t count = offset < place_index.size() ? std::min(PLACE_NAME_SIZE, place_index.size() - offset) : 0;
    return place_name(reinterpret_cast<const unsigned char*>(place_index.data()) + std::min(offset, place_index.size()),
                      count, name);
}

} // namespace

int main(int argc, char* argv[])
{
    std::optional<DataSetFiles> files = parse_arguments(argc, argv, PROGRAM);
    if (!files)
        return 2;

    std::optional<std::string> places = read_whole(files->place_index, LOAD_PIECE);
    std::optional<std::string> codes = read_whole(files->jurisdictions, LOAD_PIECE);
    std::optional<std::string> list = read_whole(files->overrides, LOAD_PIECE);
    std::optional<std::string> mileages = read_whole(files->mileages, LOAD_PIECE);
    std::optional<std::string> notes = read_whole(files->notes, LOAD_PIECE);
    if (!places || !mileages)
        return incomplete_set(PROGRAM, "no " + (places ? files->mileages : files->place_index));
    if (!codes || codes->size() < CODE_SIZE * JURISDICTIONS)
        return incomplete_set(PROGRAM, "no whole " + files->jurisdictions);
    print_file_is_line(out, *files);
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
        const unsigned char* mileage = record_in(*mileages, record, STATE_MILEAGE_SIZE);
        if (mileage == nullptr)
            return incomplete_set(PROGRAM, "mileage record " + std::to_string(record) + " missing");
        char origin_name[PLACE_NAME_SIZE + 1];
        char destination_name[PLACE_NAME_SIZE + 1];
        std::string_view from = name_in(*places, origin, origin_name);
        std::string_view to = name_in(*places, destination, destination_name);
        print_route_line(out, from, to, mileage);
        print_note_line(out, notes ? record_in(*notes, record, EDIT_NOTE_SIZE) : nullptr);
        print_jurisdiction_lines(out, *codes, mileage);
    }
    return out.finish() ? 0 : 1;
}
