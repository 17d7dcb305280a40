#pragma once
// Reaching the data files: the data directory, the two path rules, loading a
// whole file or one record into a block, and positioned reads from a handle
// that the caller keeps open. Nothing here prints or ends the program; every
// routine reports by its result.

#include "data/memory_blocks.hpp"

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t DATA_DIR_SIZE = 256;    // open_in_data_dir's path, terminator included
inline constexpr std::size_t MERGED_PATH_SIZE = 64;  // merge_path's path, terminator included
inline constexpr std::int32_t LOAD_PIECE_SIZE = 4096; // most bytes one read of a whole-file load asks for

extern char data_dir[DATA_DIR_SIZE];
extern char path_separator[2];

// drive:directory\name.extension, each part optional (nullptr or empty).
// False, with path left empty, when the result would not fit the buffer.
bool merge_path(char (&path)[MERGED_PATH_SIZE], const char* drive, const char* directory,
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
