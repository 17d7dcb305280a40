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

using namespace yardstick;

namespace {

class WholeFiles {
public:
    static constexpr std::size_t LOAD_PIECE = 1024 * 1024;

    std::optional<std::string> open(const DataSetFiles& files)
    {
        places_ = read_whole(files.place_index, LOAD_PIECE);
        mileages_ = read_whole(files.mileages, LOAD_PIECE);
        notes_ = read_whole(files.notes, LOAD_PIECE).value_or(std::string());
        if (!places_)
            return files.place_index;
        if (!mileages_)
            return files.mileages;
        return std::nullopt;
    }

    const unsigned char* mileage(std::int32_t record) const
    {
        return record_in(*mileages_, record, STATE_MILEAGE_SIZE);
    }

    std::string_view name(std::int32_t place, char* name) const
    {
        // Place numbers start at 1 here; a name past the end reads as nothing.
        auto offset = static_cast<std::size_t>(record_offset(place, PLACE_NAME_SIZE));
        offset = std::min(offset, places_->size());
        std::size_t count = std::min(PLACE_NAME_SIZE, places_->size() - offset);
        return place_name(reinterpret_cast<const unsigned char*>(places_->data()) + offset, count, name);
    }

    // A missing note file holds no record.
    const unsigned char* note(std::int32_t record) const { return record_in(notes_, record, EDIT_NOTE_SIZE); }

    void close() const {}

private:
    // The bytes of a record of size at its number, or null when the file
    // does not hold all of them.
    static const unsigned char* record_in(const std::string& file, std::int32_t record, std::size_t size)
    {
        std::int64_t offset = record_offset(record, size);
        if (offset < 0 || offset + static_cast<std::int64_t>(size) > static_cast<std::int64_t>(file.size()))
            return nullptr;
        return reinterpret_cast<const unsigned char*>(file.data()) + offset;
    }

    std::optional<std::string> places_, mileages_;
    std::string notes_;
};

} // namespace

int main(int argc, char* argv[]) { return run_yardstick<WholeFiles>(argc, argv, "report-limit"); }
