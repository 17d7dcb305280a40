#pragma once
// Files the program opens for itself stay off descriptors 0, 1 and 2. A
// program started with one of them closed is handed that number by the next
// open, and its own results or messages would then go into that file.

#include "kartovia/platform/dos_result.hpp"

#include <sys/stat.h>
#include <sys/types.h>

#include <string_view>

namespace kartovia {

// Each of these gives a descriptor above 2, closed on exec, or -1 with the
// reason when none could be had.

// A second descriptor for the same open file.
DosResult<int> duplicate_above_standard(int descriptor);
// The descriptor itself when it is above 2; otherwise its file on a new
// descriptor, the low one closed whether or not that could be had.
DosResult<int> move_above_standard(int descriptor);
// open(2), made again when a signal interrupts it.
DosResult<int> open_above_standard(const char* path, int flags, mode_t mode = 0);

// A host path opened as the kernel resolves it, but one component at a time,
// each from the directory the one before it reached (symbolic links followed
// there, ".." taken from where the walk stands), so that a path of any
// length is followed, also one longer than PATH_MAX that open(2) refuses
// whole. A relative path starts from the working directory, an absolute one
// from "/". flags and mode apply to the last component; a path ending in "/"
// must name a directory. An empty path names nothing (ENOENT).
DosResult<int> open_by_components(std::string_view path, int flags, mode_t mode = 0);

// Whether two statuses are of one file: the same device and inode.
inline bool same_host_file(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Makes a descriptor opened without waiting wait again, as the host's reads
// and writes usually do.
DosError clear_nonblocking(int descriptor);
// Writes the whole text, going on after a signal or a part written; a write
// that takes nothing is a full device (ENOSPC).
DosError write_all(int descriptor, std::string_view text);

} // namespace kartovia
