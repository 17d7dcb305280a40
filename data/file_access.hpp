#pragma once
// Reaching the data files: the data directory, the two path rules, loading a
// whole file or one record into a block, and positioned reads from a handle
// that the caller keeps open. Nothing here prints or ends the program; every
// routine reports by its result. The try_ forms say what stopped a load and
// why; the plain ones are the original routines, with their original results.

#include "kartovia/data/memory_blocks.hpp"
#include "kartovia/platform/dos_file.hpp"

#include <cstddef>
#include <cstdint>

namespace kartovia {

inline constexpr std::size_t DATA_DIR_SIZE = 256;    // open_in_data_dir's path, terminator included
inline constexpr std::size_t MERGED_PATH_SIZE = 64;  // merge_path's path, terminator included

} // namespace kartovia

extern char data_dir[kartovia::DATA_DIR_SIZE];
extern char path_separator[2];

// drive:directory\name.extension, each part optional (nullptr or empty).
// False, with path left empty, when the result would not fit the buffer.
bool merge_path(char (&path)[kartovia::MERGED_PATH_SIZE], const char* drive, const char* directory,
                const char* name, const char* extension);

// Opens data_dir, path_separator and name with the access given (the
// separator is always put, so an empty data_dir names the drive's root).
std::int16_t open_in_data_dir(const char* name, std::uint16_t access);

// The whole file in one block, or nullptr. size gets the file's length, -1
// when the file cannot be opened. A read that stops early still gives the
// block; the bytes after those read are then zero.
Block load_file(const char* drive, const char* directory, const char* name, const char* extension,
                std::int32_t& size);
// Exactly length bytes from offset of an open handle, or nullptr.
Block load_range(std::int16_t handle, std::int32_t offset, std::int32_t length);
// Exactly length bytes (1 to 65,534) from offset of the named file, or nullptr.
Block load_record(const char* drive, const char* directory, const char* name, const char* extension,
                  std::int32_t offset, std::int32_t length);
// One read of up to length bytes (1 to 65,534) at offset into buffer: the
// count read, 0 for length 0 or at the end of the file, -1 when it fails.
std::int32_t read_at(std::int16_t handle, std::int32_t offset, void* buffer, std::int32_t length);

// Called by load_file and load_record right after their open, before any
// read, with the handle (-1 when the open failed) and the path. The routine
// installed at start does nothing.
extern void (*on_file_open)(std::int16_t handle, const char* path);

namespace kartovia {

inline constexpr std::int32_t LOAD_PIECE_SIZE = 4096; // most bytes one read of a whole-file load asks for
inline constexpr std::int32_t LARGEST_SINGLE_READ = 65534; // most bytes one read of a record may ask for

// Where a load stopped; every stop but complete comes with its error.
enum class LoadStop {
    complete,       // every byte asked for is in the block
    cannot_open,    // the host's reason; ENAMETOOLONG for a path too long for its buffer
    cannot_measure, // the file's length could not be taken
    nothing_asked,  // nothing_to_read: an empty file, or a length of 0
    out_of_range,   // EINVAL: a record length beyond one read, or a negative offset
    no_memory,      // no_memory, after on_alloc_failure
    read_failed,    // the host's reason; bytes_read counts what came before
    file_ended,     // ended_early: the file ended before what was asked (a
                    // record beyond the end, or a whole file shorter than its length)
    changed,        // changed: a whole file changed while it was read (its
                    // size or times, or its name now another file's or
                    // none's); the block holds no one state of it
};

struct [[nodiscard]] Load {
    Block block = nullptr;      // the caller's, to give to mem_free
    std::int32_t size = 0;      // the file's length (whole-file loads; -1 when unknown)
    std::int32_t bytes_read = 0;
    LoadStop stop = LoadStop::complete;
    DosError error;             // why it stopped short of complete
    char path[MERGED_PATH_SIZE] = ""; // the merged path that was opened
    bool failed() const { return static_cast<bool>(error); }
};

// The whole file, as it was when it was opened. The block is there
// whenever one was had, also when the reading stopped early (its unread
// tail is then zero) or the file changed meanwhile.
Load try_load_file(const char* drive, const char* directory, const char* name, const char* extension);
// Exactly length bytes from offset of an open handle; a block only when complete.
Load try_load_range(std::int16_t handle, std::int32_t offset, std::int32_t length);
// Exactly length bytes (1 to 65,534) from offset of the named file; a block only when complete.
Load try_load_record(const char* drive, const char* directory, const char* name, const char* extension,
                     std::int32_t offset, std::int32_t length);
// One read of up to length bytes (1 to 65,534) at offset into buffer.
DosResult<DosBytesRead> try_read_at(std::int16_t handle, std::int32_t offset, void* buffer, std::int32_t length);
// data_dir, path_separator and name opened with the access given.
DosResult<std::int32_t> try_open_in_data_dir(const char* name, std::uint16_t access);

} // namespace kartovia
