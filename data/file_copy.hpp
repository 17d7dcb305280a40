#pragma once
// Copying one file onto the end of another, with the program's disk-full
// stop: any shortfall of the destination ends the program.

#include "kartovia/platform/dos_error.hpp"

#include <cstdint>

// The one transfer buffer of a copy; each read asks for at most this much.
inline constexpr std::int32_t COPY_BUFFER_SIZE = 4096;

// The same copy with the original results: the bytes copied, 0 when nothing
// could be copied (the source or the destination cannot be opened, the
// buffer cannot be had, the destination is the source), -1 when the source
// could not be read to its end. When the destination takes fewer bytes than
// it is given, or fails to close after taking them all, prints
// "\nERROR: Disk Full Execution Terminated" on standard output and exits with
// status 25; what was written stays in the destination.
std::int32_t copy_file(const char* source, const char* destination);

namespace kartovia {

// Where a copy stopped; every stop but done comes with its error.
enum class CopyStop {
    done,
    no_buffer,            // no_memory for the transfer buffer; nothing was opened
    source_unopened,      // error says why; nothing else was opened or created
    source_unmeasured,    // the source's length could not be taken; nothing else was opened
    destination_unopened, // error says why; nothing was written
    same_file,            // the destination is the source itself; nothing was written
    source_ended,         // a read of the source failed, or the source ended before its length
    disk_full,            // the destination took fewer bytes than it was given (short_write
                          // when the host gave no reason)
    // Every byte was written, but closing the destination failed: a network
    // file system or a quota may report a write error only then, and the
    // destination may not hold what it took.
    destination_unclosed,
};

struct [[nodiscard]] CopyResult {
    std::int32_t copied = 0;  // the bytes the destination took
    std::int32_t length = -1; // the source's length when the copy began
    CopyStop stop = CopyStop::done;
    DosError error;           // why it stopped short of done
    bool failed() const { return static_cast<bool>(error); }
};

// Appends the whole source to the destination (created when missing, never
// truncated); both are paths on the current drive, used as given. Prints
// nothing and never ends the program. on_file_open is called with the
// destination's handle (-1 when that open failed) and its path.
CopyResult try_copy_file(const char* source, const char* destination);

// The disk-full message, as copy_file prints it.
inline constexpr const char* DISK_FULL_MESSAGE = "\nERROR: Disk Full Execution Terminated";
inline constexpr int DISK_FULL_STATUS = 25;

} // namespace kartovia
