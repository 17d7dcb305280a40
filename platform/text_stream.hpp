#pragma once
// Standard output and standard error as DOS text streams: every line feed goes
// out as CR LF, every other byte unchanged (text is code page 437). Standard
// output goes through C's stdout and its buffer, so that it keeps its order
// with what the program prints there itself; standard error is written at
// each call, so that a bell or a message is seen when it is sent.

#include "kartovia/platform/dos_error.hpp"

#include <cstdarg>
#include <cstddef>

namespace kartovia {

enum class TextStream { standard_output, standard_error };

// How a line feed goes out: CR LF as on DOS (the default), or LF alone for a
// program that talks to Unix scripts.
enum class LineEnd { cr_lf, lf };
void set_stream_line_end(TextStream stream, LineEnd line_end);

void stream_write(TextStream stream, const char* bytes, std::size_t count);
void stream_puts(TextStream stream, const char* text);
// Formatted text of any length, written in one piece.
void stream_printf(TextStream stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
void stream_vprintf(TextStream stream, const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));

// Writes out what is buffered. False when any write of the stream has failed
// since the program started (the failure is remembered).
bool stream_flush(TextStream stream);
// Why the first write of the stream that failed did (a write that took
// nothing is a full device, ENOSPC); none when no write has failed.
DosError stream_error(TextStream stream);
// A program's last check: writes out standard output and, when any of it
// could not be written, says "PROGRAM: cannot write to standard output:
// REASON" on standard error and returns false, so that a full disk or a
// closed pipe never passes for a done job.
bool deliver_standard_output(const char* program);

// Sends a stream to another host descriptor (tests), written to it directly;
// standard output sent back to its own descriptor goes through C's stdout
// again. Flushes first.
void set_stream_descriptor(TextStream stream, int descriptor);

} // namespace kartovia
