#pragma once
// Copying one file onto the end of another, with the program's disk-full
// stop: any shortfall in the copy ends the program.

#include <cstdint>

// The one transfer buffer of a copy; each read asks for at most this much.
inline constexpr std::int32_t COPY_BUFFER_SIZE = 4096;

// Appends the whole source to the destination (created when missing, never
// truncated); both are paths on the current drive, used as given. The bytes
// copied, or 0 when the source cannot be opened or the buffer cannot be had
// (then nothing is opened or created), and 0 with nothing written when the
// destination cannot be opened or created. on_file_open is called with the
// destination's handle, -1 when that open failed, and its path. When fewer
// bytes reach the destination than the source held at the start, prints
// "\nERROR: Disk Full Execution Terminated" on standard output and exits with
// status 25; what was written stays in the destination.
std::int32_t copy_file(const char* source, const char* destination);
