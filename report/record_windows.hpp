#pragma once
// What a batch of routes reads of one file the report holds open: the
// records it needs are marked as wanted, read together, then taken one by
// one. Only records that start within the file's length at the start of
// the run are read. A record whose own bytes cannot be read is lost, and
// only it: it keeps why, for the route that needs it to say.

#include "kartovia/data/memory_blocks.hpp"
#include "kartovia/platform/dos_error.hpp"

#include <cstdint>
#include <vector>

namespace kartovia {

enum class RecordStop { complete, read_failed, ended_early, no_memory };

// Why a wanted record could not be read: its read failed or ended before
// the file's length at the start, or there was no memory for the batch's
// records of the file; error says why in each case.
struct RecordFailure {
    RecordStop stop = RecordStop::complete;
    DosError error;
};

struct LostRecord {
    std::int32_t index = 0; // record number from 0
    RecordFailure why;
};

// One file's records for the batch; its fields are kept by the routines
// below.
struct RecordWindows {
    std::int32_t record_size = 1;
    std::int32_t record_count = 0;  // records that start within the length
    std::int32_t file_length = 0;   // at the start of the run
    std::vector<std::uint64_t> wanted;       // one bit per record
    std::vector<std::int32_t> stored_before; // records stored for the words before each word
    Block store = nullptr;                   // the wanted records, by rising record number
    std::int32_t stored = 0;
    bool read = false;                       // the wanted records have been read (or tried)
    RecordFailure whole;                     // no_memory: not one of them was read
    std::vector<LostRecord> lost;            // by rising record number
};

// Sets records up for a file of file_length bytes holding record_count
// records of record_size bytes (the last may be cut short by the file's end).
void prepare_records(RecordWindows& records, std::int32_t record_size, std::int32_t record_count,
                     std::int32_t file_length);
// Forgets the wanted records and gives their block back.
void release_records(RecordWindows& records);
// Record index (from 0) is needed; an index the file does not hold is ignored.
void want_record(RecordWindows& records, std::int32_t index);
// Reads the wanted records from handle into the records' block.
void read_wanted_records(RecordWindows& records, std::int16_t handle);
// Why a wanted record could not be read; nullptr for one that was read, or
// that was not wanted.
const RecordFailure* record_failure(const RecordWindows& records, std::int32_t index);
// The bytes of a wanted record that has been read, and how many of them the
// file held (record_size, or fewer for a last record cut short); nullptr
// for a record that was not wanted or could not be read.
const std::uint8_t* record_read(const RecordWindows& records, std::int32_t index, std::int32_t& count);

} // namespace kartovia
