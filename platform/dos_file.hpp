#pragma once
// DOS file handles over host files.
//
// Handles are small signed numbers. A handle opened without DOS_BINARY is a
// text handle: reads drop carriage returns and stop at a Ctrl-Z byte, as the
// DOS C runtime did. The try_ routines return what happened and why (a
// handle, a count, a position or a length, -1 on failure as the plain call
// gives it, with the error that says why); the
// plain ones are the DOS calls, -1 on every failure, with the reason of the
// last failure in dos_last_error_text().

#include "kartovia/platform/dos_result.hpp"

#include <cstdint>
#include <functional>

namespace kartovia {

// Access word of dos_open. Read-only is the absence of both write bits.
inline constexpr std::uint16_t DOS_READ_ONLY = 0x0000;
inline constexpr std::uint16_t DOS_WRITE_ONLY = 0x0001;
inline constexpr std::uint16_t DOS_READ_WRITE = 0x0002;
inline constexpr std::uint16_t DOS_APPEND = 0x0008;
inline constexpr std::uint16_t DOS_CREATE = 0x0100;
inline constexpr std::uint16_t DOS_TRUNCATE = 0x0200;
inline constexpr std::uint16_t DOS_EXCLUSIVE = 0x0400;
inline constexpr std::uint16_t DOS_TEXT = 0x4000;
inline constexpr std::uint16_t DOS_BINARY = 0x8000;

// Permission word for a file that dos_open creates; without write permission
// the new file is read-only.
inline constexpr std::uint16_t DOS_PERMIT_READ = 0x0100;
inline constexpr std::uint16_t DOS_PERMIT_WRITE = 0x0080;

// A read: the bytes delivered (-1 on failure) and how many of the file's
// bytes they took. A read of a file takes all it asks for unless it meets
// the end of the file (a host read that comes up short is gone on with);
// one that fails part way fails whole. A text read takes more than it
// delivers when it drops carriage returns, and stops early at a Ctrl-Z.
struct DosBytesRead {
    std::int32_t count = -1;
    std::int32_t file_bytes = 0;
    bool at_control_z = false;
};

// The text-mode rule over bytes as a file stores them: carriage returns
// dropped, a Ctrl-Z ending the text. The bytes are compacted in place.
struct DosText {
    std::int32_t kept = 0;      // bytes of text now at the start of the buffer
    std::int32_t taken = 0;     // stored bytes before the Ctrl-Z (all of them without one)
    bool at_control_z = false;
};
DosText as_dos_text(std::uint8_t* bytes, std::int32_t count);

DosResult<std::int32_t> try_dos_open(const char* path, std::uint16_t access,
                       std::uint16_t permission = DOS_PERMIT_READ | DOS_PERMIT_WRITE);
DosResult<DosBytesRead> try_dos_read(std::int16_t handle, void* buffer, std::uint16_t count);
// A seek to offset and a read from there, in one call to the host.
DosResult<DosBytesRead> try_dos_read_at(std::int16_t handle, std::int32_t offset, void* buffer, std::uint16_t count);
DosResult<std::int32_t> try_dos_write(std::int16_t handle, const void* buffer, std::uint16_t count);
DosResult<std::int32_t> try_dos_seek(std::int16_t handle, std::int32_t offset);
// The file's length; a length that does not fit 32 bits fails (EOVERFLOW).
DosResult<std::int32_t> try_dos_length(std::int16_t handle);
DosResult<std::int32_t> try_dos_close(std::int16_t handle);
// Whether two open handles are the same file, whatever paths opened them.
bool dos_same_file(std::int16_t first, std::int16_t second);
// Whether the file an open handle holds is still as its open found it: the
// same size, modification and change times (asked of the handle), and still
// the file under the entry the open found (looked up again through the
// drive's held root), so that a rewrite in place, a file renamed over it
// and a removal are all seen. A change that leaves all of these as they
// were (a rewrite of the same size within one tick of a coarse clock, a
// network file system's cached attributes) is not. error, when set, says
// why it cannot be told (the drive's root removed first of all). A device
// never changes. Not seen by the fault seam, since it moves nothing. The
// value is whether it changed.
DosResult<bool> dos_file_change(std::int16_t handle);

std::int16_t dos_open(const char* path, std::uint16_t access,
                      std::uint16_t permission = DOS_PERMIT_READ | DOS_PERMIT_WRITE);
// Count moved (0 at the end of the file), or -1.
std::int32_t dos_read(std::int16_t handle, void* buffer, std::uint16_t count);
std::int32_t dos_write(std::int16_t handle, const void* buffer, std::uint16_t count);
// Moves to offset bytes from the start; the new position, or -1.
std::int32_t dos_seek(std::int16_t handle, std::int32_t offset);
// The file's length, or -1 when it cannot be taken or does not fit 32 bits.
std::int32_t dos_file_length(std::int16_t handle);
// 0, or -1 for a handle that is not open.
std::int16_t dos_close(std::int16_t handle);
// Why the last plain call above that gave -1 failed ("No such file or
// directory", "not a regular file").
const char* dos_last_error_text();

// Fault seam for tests: consulted before each operation, and for a read
// before each host call it makes. For reads and writes it gets the count
// asked and returns the count to pass on: a smaller one makes that call come
// up short (a read of a file then goes on from there, 0 ends the file there;
// a write comes up short); for the others it gets 0 (open, length, close) or
// the offset (seek). A result of -1 makes the operation fail with an
// input/output error.
enum class DosOperation { open, read, write, seek, length, close };
struct DosCall {
    DosOperation operation;
    std::int16_t handle;    // -1 for an open
    const char* path;       // as the handle was opened (for an open, the path to open)
    std::int64_t position;  // where a read or write starts
    std::int32_t requested;
};
using DosFaultHook = std::function<std::int32_t(const DosCall& call)>;
void set_dos_fault_hook(DosFaultHook hook);

} // namespace kartovia
