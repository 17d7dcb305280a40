#pragma once
// DOS file handles over POSIX files.
//
// Handles are small signed numbers; every failure gives -1. A handle opened
// without DOS_BINARY is a text handle: reads drop carriage returns and stop at
// a Ctrl-Z byte, as the DOS C runtime did.

#include <cstdint>
#include <functional>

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

// Why the last call above that gave -1 failed, for a message ("No such file
// or directory", "not a regular file").
const char* dos_error_text();

// Fault seam for tests: consulted before each operation. For reads and writes
// it gets the count asked and returns the count to pass on (a smaller one
// makes the operation come up short); for the others it gets 0 (open, length,
// close) or the offset (seek). A result of -1 makes the operation fail.
enum class DosOperation { open, read, write, seek, length, close };
using DosFaultHook = std::function<std::int32_t(DosOperation operation, std::int16_t handle,
                                                std::int32_t requested)>;
void set_dos_fault_hook(DosFaultHook hook);
