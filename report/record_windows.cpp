#include "kartovia/report/record_windows.hpp"

#include "kartovia/data/file_access.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace kartovia {

namespace {

// The file is taken as windows of WINDOW_SIZE bytes from its start; each
// window that holds a byte of a wanted record is read once, with one
// positioned read, however many records lie in it, and the wanted records
// are copied out of it. Records that lie close together thus cost one read
// between them, a file that a batch needs most of is read whole in few
// reads, and a lone record costs the read of its window. A window is read
// only as far as the file's length at the start.
constexpr std::int32_t WINDOW_SIZE = 32 * 1024;
constexpr std::int32_t BITS_PER_WORD = 64;

// The one window buffer: a batch reads its files one after the other.
std::uint8_t window[WINDOW_SIZE];

std::size_t word_of(std::int32_t index) { return static_cast<std::size_t>(index / BITS_PER_WORD); }
std::uint64_t bit_of(std::int32_t index) { return std::uint64_t{1} << (index % BITS_PER_WORD); }

// The slots of the wanted records in the block, in rising record order.
std::int32_t count_stored(RecordWindows& records)
{
    std::int32_t stored = 0;
    for (std::size_t word = 0; word < records.wanted.size(); ++word) {
        records.stored_before[word] = stored;
        stored += std::popcount(records.wanted[word]);
    }
    return stored;
}

// The bytes [start, end) of record index that the file holds: all of it,
// or less for a last record cut short by the file's end.
std::pair<std::int64_t, std::int64_t> bytes_of(const RecordWindows& records, std::int64_t index)
{
    std::int64_t start = index * records.record_size;
    return {start, std::min<std::int64_t>(start + records.record_size, records.file_length)};
}

// Whether record index was among those the batch wanted and read for.
bool was_wanted(const RecordWindows& records, std::int32_t index)
{
    return records.read && index >= 0 && index < records.record_count &&
           (records.wanted[word_of(index)] & bit_of(index)) != 0;
}

// Why a read of asked bytes that gave read did not give them all.
RecordFailure failure_of(const DosResult<DosBytesRead>& read, std::int32_t asked)
{
    if (read.failed())
        return {RecordStop::read_failed, read.error};
    if (read.value.count != asked)
        return {RecordStop::ended_early, stand_in_error(DosReason::ended_early)};
    return {};
}

// Reads windows as the records ask for them, each once: records come in
// rising order, so a window once left is never needed again. A window that
// cannot be read whole (a bad sector in it, say) leaves each record that
// needs a byte of it to be read on its own, so that a record is lost only
// when its own bytes cannot be read.
class WindowReader {
public:
    WindowReader(RecordWindows& records, std::int16_t handle) : records_(records), handle_(handle) {}

    // Copies the bytes the file holds of record index into slot; the rest of
    // the slot (after a last record cut short by the file's end), and all of
    // a lost record, are zeros, so that no stale bytes are read after it.
    void copy(std::int32_t index, std::uint8_t* slot)
    {
        auto [start, end] = bytes_of(records_, index);
        if (!copy_from_windows(start, end, slot))
            read_on_its_own(index, start, end, slot);
        std::memset(slot + (end - start), 0, static_cast<std::size_t>(start + records_.record_size - end));
    }

private:
    bool copy_from_windows(std::int64_t from, std::int64_t to, std::uint8_t* destination)
    {
        while (from < to) {
            std::int64_t index = from / WINDOW_SIZE;
            if (index != loaded_)
                load(index);
            if (!loaded_whole_)
                return false;
            std::int64_t start = index * WINDOW_SIZE;
            std::int64_t end = std::min(to, start + WINDOW_SIZE);
            std::memcpy(destination, window + (from - start), static_cast<std::size_t>(end - from));
            destination += end - from;
            from = end;
        }
        return true;
    }

    void load(std::int64_t index)
    {
        std::int64_t start = index * WINDOW_SIZE;
        auto asked = static_cast<std::int32_t>(std::min<std::int64_t>(WINDOW_SIZE, records_.file_length - start));
        DosResult<DosBytesRead> read = try_read_at(handle_, static_cast<std::int32_t>(start), window, asked);
        loaded_ = index;
        loaded_whole_ = failure_of(read, asked).stop == RecordStop::complete;
    }

    void read_on_its_own(std::int32_t index, std::int64_t start, std::int64_t end, std::uint8_t* slot)
    {
        auto asked = static_cast<std::int32_t>(end - start);
        DosResult<DosBytesRead> read = try_read_at(handle_, static_cast<std::int32_t>(start), slot, asked);
        RecordFailure failure = failure_of(read, asked);
        if (failure.stop == RecordStop::complete)
            return;
        std::memset(slot, 0, static_cast<std::size_t>(asked));
        records_.lost.push_back({index, failure});
    }

    RecordWindows& records_;
    std::int16_t handle_;
    std::int64_t loaded_ = -1;
    bool loaded_whole_ = false;
};

} // namespace

void prepare_records(RecordWindows& records, std::int32_t record_size, std::int32_t record_count,
                     std::int32_t file_length)
{
    release_records(records);
    records.record_size = record_size;
    records.record_count = std::max(record_count, 0);
    records.file_length = std::max(file_length, 0);
    std::size_t words = (static_cast<std::size_t>(records.record_count) + BITS_PER_WORD - 1) / BITS_PER_WORD;
    records.wanted.assign(words, 0);
    records.stored_before.assign(words, 0);
}

void release_records(RecordWindows& records)
{
    std::fill(records.wanted.begin(), records.wanted.end(), 0);
    mem_free(records.store);
    records.store = nullptr;
    records.stored = 0;
    records.read = false;
    records.whole = RecordFailure{};
    records.lost.clear();
}

void want_record(RecordWindows& records, std::int32_t index)
{
    if (index >= 0 && index < records.record_count)
        records.wanted[word_of(index)] |= bit_of(index);
}

void read_wanted_records(RecordWindows& records, std::int16_t handle)
{
    mem_free(records.store);
    records.store = nullptr;
    records.whole = RecordFailure{};
    records.lost.clear();
    records.read = true;
    records.stored = count_stored(records);
    if (records.stored == 0)
        return;
    std::uint32_t bytes = static_cast<std::uint32_t>(records.stored) * static_cast<std::uint32_t>(records.record_size);
    records.store = mem_alloc(bytes);
    if (records.store == nullptr) {
        records.whole = {RecordStop::no_memory, stand_in_error(DosReason::no_memory)};
        return;
    }
    WindowReader reader(records, handle);
    std::uint8_t* slot = records.store;
    for (std::size_t word = 0; word < records.wanted.size(); ++word) {
        for (std::uint64_t bits = records.wanted[word]; bits != 0; bits &= bits - 1) {
            auto index = static_cast<std::int32_t>(word) * BITS_PER_WORD + std::countr_zero(bits);
            reader.copy(index, slot);
            slot += records.record_size;
        }
    }
}

const RecordFailure* record_failure(const RecordWindows& records, std::int32_t index)
{
    if (!was_wanted(records, index))
        return nullptr;
    if (records.whole.stop != RecordStop::complete)
        return &records.whole;
    auto lost = std::lower_bound(records.lost.begin(), records.lost.end(), index,
                                 [](const LostRecord& record, std::int32_t at) { return record.index < at; });
    return lost != records.lost.end() && lost->index == index ? &lost->why : nullptr;
}

const std::uint8_t* record_read(const RecordWindows& records, std::int32_t index, std::int32_t& count)
{
    count = 0;
    if (!was_wanted(records, index) || record_failure(records, index) != nullptr)
        return nullptr;
    std::uint64_t below = records.wanted[word_of(index)] & (bit_of(index) - 1);
    std::int32_t slot = records.stored_before[word_of(index)] + std::popcount(below);
    auto [start, end] = bytes_of(records, index);
    count = static_cast<std::int32_t>(end - start);
    return records.store + static_cast<std::size_t>(slot) * static_cast<std::size_t>(records.record_size);
}

} // namespace kartovia
