#pragma once
// The file a script reads the screens from (kartovia-tools --dump): opened
// above the standard descriptors, written straight through, and never a
// cause of SIGPIPE. Each routine says why it failed.

#include "kartovia/platform/dos_error.hpp"
#include "kartovia/platform/host_descriptors.hpp"

#include <string_view>

namespace kartovia {

// A FIFO is waited on this long for a program to open it for reading, so that
// a script may start its reader beside the tool; then the dump fails.
inline constexpr int SCREEN_DUMP_READER_WAIT_SECONDS = 5;

// Creates or truncates the file. A FIFO without a reader fails with
// fifo_without_reader once reader_wait_seconds have passed.
DosResult<int> open_screen_dump(const char* path, int reader_wait_seconds = SCREEN_DUMP_READER_WAIT_SECONDS);
// Writes all of text; a write that takes nothing is a full device (ENOSPC).
DosError write_screen_dump(int descriptor, std::string_view text);
DosError close_screen_dump(int descriptor);

} // namespace kartovia
