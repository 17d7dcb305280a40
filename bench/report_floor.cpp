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
// writes, at 64 KiB and more. Entries with place numbers out of range are
// skipped and a note that cannot be read prints "Manual Edit", as in the
// report; a missing file or mileage record ends the run, since the report's
// output for it is its own choice and the floor is a yardstick, not a copy.

#include "bench/yardstick.hpp"

#include <fcntl.h>
#include <unistd.h>

using namespace yardstick;

namespace {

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

class DesignedCalls {
public:
    static constexpr std::size_t LOAD_PIECE = 4096;

    std::optional<std::string> open(const DataSetFiles& files)
    {
        files_ = &files;
        place_index_ = ::open(files.place_index.c_str(), O_RDONLY | O_CLOEXEC);
        return place_index_ < 0 ? std::optional<std::string>(files.place_index) : std::nullopt;
    }

    const unsigned char* mileage(std::int32_t record)
    {
        std::int64_t offset = record_offset(record, sizeof mileage_);
        return load_record(files_->mileages, offset, mileage_, sizeof mileage_) ? mileage_ : nullptr;
    }

    std::string_view name(std::int32_t place, char* name) const
    {
        unsigned char read[PLACE_NAME_SIZE];
        ssize_t got = 0;
        if (lseek(place_index_, static_cast<off_t>(record_offset(place, sizeof read)), SEEK_SET) >= 0)
            got = ::read(place_index_, read, sizeof read);
        return place_name(read, got > 0 ? static_cast<std::size_t>(got) : 0, name);
    }

    const unsigned char* note(std::int32_t record)
    {
        std::int64_t offset = record_offset(record, sizeof note_);
        return load_record(files_->notes, offset, note_, sizeof note_) ? note_ : nullptr;
    }

    void close() const { ::close(place_index_); }

private:
    const DataSetFiles* files_ = nullptr;
    int place_index_ = -1;
    unsigned char mileage_[STATE_MILEAGE_SIZE];
    unsigned char note_[EDIT_NOTE_SIZE];
};

} // namespace

int main(int argc, char* argv[]) { return run_yardstick<DesignedCalls>(argc, argv, "report-floor"); }
