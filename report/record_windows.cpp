#include "report/record_windows.hpp"

#include "data/file_access.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

constexpr std::int32_t BITS_PER_WORD = 64;

// The one window buffer: a batch reads its files one after the other.
std::uint8_t window[RECORD_WINDOW_SIZE];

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

// The first and last windows that hold a byte of record index.
std::pair<std::int64_t, std::int64_t> windows_of(const RecordWindows& records, std::int32_t index)
{
    auto [start, end] = bytes_of(records, index);
    return {start / RECORD_WINDOW_SIZE, (end - 1) / RECORD_WINDOW_SIZE};
}

// Whether record index was among those the batch wanted and read for.
bool was_wanted(const RecordWindows& records, std::int32_t index)
{
    return records.read && index >= 0 && index < records.record_count &&
           (records.wanted[word_of(index)] & bit_of(index)) != 0;
}

// Reads windows as the records ask for them, each once: records come in
// rising order, so a window once left is never needed again. A window that
// cannot be read is noted as lost, once, and the copy goes on past it.
class WindowReader {
public:
    WindowReader(RecordWindows& records, std::int16_t handle) : records_(records), handle_(handle) {}

    // Copies bytes [from, to) of the file into destination; those of a lost
    // window are left as zeros.
    void copy(std::int64_t from, std::int64_t to, std::uint8_t* destination)
    {
        while (from < to) {
            std::int64_t index = from / RECORD_WINDOW_SIZE;
            if (index != loaded_)
                load(index);
            std::int64_t start = index * RECORD_WINDOW_SIZE;
            std::int64_t end = std::min(to, start + RECORD_WINDOW_SIZE);
            auto count = static_cast<std::size_t>(end - from);
            if (loaded_whole_)
                std::memcpy(destination, window + (from - start), count);
            else
                std::memset(destination, 0, count);
            destination += end - from;
            from = end;
        }
    }

    int reads = 0; // windows whose reads were tried

private:
    void load(std::int64_t index)
    {
        std::int64_t start = index * RECORD_WINDOW_SIZE;
        auto asked = static_cast<std::int32_t>(std::min<std::int64_t>(RECORD_WINDOW_SIZE, records_.file_length - start));
        DosRead read = try_read_at(handle_, static_cast<std::int32_t>(start), window, asked);
        ++reads;
        loaded_ = index;
        loaded_whole_ = !read.failed() && read.count == asked;
        if (read.failed())
            records_.lost.push_back({index, {WindowStop::read_failed, read.error}});
        else if (read.count != asked)
            records_.lost.push_back({index, {WindowStop::ended_early, {}}});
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

int read_wanted_records(RecordWindows& records, std::int16_t handle)
{
    mem_free(records.store);
    records.store = nullptr;
    records.whole = RecordFailure{};
    records.lost.clear();
    records.read = true;
    records.stored = count_stored(records);
    WindowReader reader(records, handle);
    if (records.stored == 0)
        return reader.reads;
    std::uint32_t bytes = static_cast<std::uint32_t>(records.stored) * static_cast<std::uint32_t>(records.record_size);
    records.store = mem_alloc(bytes);
    if (records.store == nullptr) {
        records.whole.stop = WindowStop::no_memory;
        return reader.reads;
    }
    std::uint8_t* slot = records.store;
    for (std::size_t word = 0; word < records.wanted.size(); ++word) {
        for (std::uint64_t bits = records.wanted[word]; bits != 0; bits &= bits - 1) {
            std::int64_t index = static_cast<std::int64_t>(word) * BITS_PER_WORD + std::countr_zero(bits);
            auto [start, end] = bytes_of(records, index);
            reader.copy(start, end, slot);
            // A last record cut short by the file's end: no stale bytes after it.
            std::memset(slot + (end - start), 0, static_cast<std::size_t>(start + records.record_size - end));
            slot += records.record_size;
        }
    }
    return reader.reads;
}

const RecordFailure* record_failure(const RecordWindows& records, std::int32_t index)
{
    if (!was_wanted(records, index))
        return nullptr;
    if (records.whole.stop != WindowStop::complete)
        return &records.whole;
    auto [first, last] = windows_of(records, index);
    auto lost = std::lower_bound(records.lost.begin(), records.lost.end(), first,
                                 [](const LostWindow& window, std::int64_t at) { return window.index < at; });
    return lost != records.lost.end() && lost->index <= last ? &lost->why : nullptr;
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
