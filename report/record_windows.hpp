#pragma once
// The records that a batch of routes needs from one of the files the report
// holds open, read in windows. The file is taken as windows of
// RECORD_WINDOW_SIZE bytes from its start; each window that holds a byte of
// a needed record is read once, with one positioned read, however many
// records lie in it, and the needed records are copied out of it. Records
// that lie close together thus cost one read between them, a file that a
// batch needs most of is read whole in few reads, and a lone record costs
// the read of its window.
//
// Only records that start within the file's length at the start of the run
// are read, and a window is read only as far as that length: a read that
// gives less than it asked means the file ended early, that is, it changed.
//
// A window whose read fails or comes up short costs only the records that
// need a byte of it: the batch's other windows are still read, so that the
// routes before the first one that needs a lost record can be written. Each
// lost window keeps why it was lost, and a record asks its windows.

#include "data/memory_blocks.hpp"
#include "platform/dos_error.hpp"

#include <cstdint>
#include <vector>

inline constexpr std::int32_t RECORD_WINDOW_SIZE = 32 * 1024;

enum class WindowStop { complete, read_failed, ended_early, no_memory };

// Why a wanted record could not be read: its window's read failed (error
// says why) or came up short, or there was no memory for the batch's
// records of the file.
struct RecordFailure {
    WindowStop stop = WindowStop::complete;
    DosError error;
};

struct LostWindow {
    std::int64_t index = 0; // window number from the file's start
    RecordFailure why;
};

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
    std::vector<LostWindow> lost;            // by rising window number
};

// Sets records up for a file of file_length bytes holding record_count
// records of record_size bytes (the last may be cut short by the file's end).
void prepare_records(RecordWindows& records, std::int32_t record_size, std::int32_t record_count,
                     std::int32_t file_length);
// Forgets the wanted records and gives their block back.
void release_records(RecordWindows& records);
// Record index (from 0) is needed; an index the file does not hold is ignored.
void want_record(RecordWindows& records, std::int32_t index);
// Reads the windows of the wanted records from handle into the records'
// block, each once, going on past a window that fails; the windows whose
// reads were tried.
int read_wanted_records(RecordWindows& records, std::int16_t handle);
// Why a wanted record could not be read; nullptr for one that was read, or
// that was not wanted.
const RecordFailure* record_failure(const RecordWindows& records, std::int32_t index);
// The bytes of a wanted record that has been read, and how many of them the
// file held (record_size, or fewer for a last record cut short); nullptr
// for a record that was not wanted or could not be read.
const std::uint8_t* record_read(const RecordWindows& records, std::int32_t index, std::int32_t& count);
