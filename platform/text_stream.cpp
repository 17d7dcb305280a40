#include "kartovia/platform/text_stream.hpp"

#include "kartovia/platform/host_descriptors.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kartovia {

namespace {

constexpr std::size_t STREAM_BUFFER_SIZE = 64 * 1024;

struct StreamState {
    int descriptor;
    bool flush_each_call;
    // Standard output on its own descriptor goes through C's stdout, so that
    // it keeps its order with whatever the program prints there itself; a
    // stream sent elsewhere (a test's file) is written to its descriptor.
    std::FILE* c_stream;
    std::vector<char> pending;
    LineEnd line_end = LineEnd::cr_lf;
    DosError error{};
};

void flush_all_at_exit();

// The states are never destroyed: the flush at exit may run after the
// program's static objects are gone, whichever were made first, and must
// still find its buffers.
// The buffers are reserved as the streams are first used, at a program's
// start: a program that has run out of memory can still say so and end its
// output.
StreamState* new_state(int descriptor, bool flush_each_call, std::FILE* c_stream)
{
    std::unique_ptr<StreamState> state(new StreamState{descriptor, flush_each_call, c_stream, {}});
    state->pending.reserve(2 * STREAM_BUFFER_SIZE);
    return state.release();
}

StreamState& state_of(TextStream stream)
{
    static StreamState* const output = new_state(STDOUT_FILENO, false, stdout);
    static StreamState* const error = new_state(STDERR_FILENO, true, nullptr);
    static const bool registered = (std::atexit(flush_all_at_exit), true);
    (void)registered;
    return stream == TextStream::standard_output ? *output : *error;
}

// The reason of a C stream's failed write; a write that took nothing is
// a full device, as for write_all.
DosError c_stream_error() { return host_error(errno != 0 ? errno : ENOSPC); }

// Hands what is pending to C's stdout, and with flushing, has that write it
// all out (the program's own lines before ours included).
DosError pass_to_c_stream(std::FILE* stream, std::string_view text, bool flushing)
{
    errno = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size())
        return c_stream_error();
    errno = 0;
    if (flushing && std::fflush(stream) != 0)
        return c_stream_error();
    return {};
}

// After a failed write nothing more is written: the first failure is the
// stream's.
bool write_pending(StreamState& state, bool flushing)
{
    std::string_view text(state.pending.data(), state.pending.size());
    if (!state.error)
        state.error = state.c_stream != nullptr ? pass_to_c_stream(state.c_stream, text, flushing)
                                                : write_all(state.descriptor, text);
    state.pending.clear();
    return !state.error;
}

void flush_all_at_exit()
{
    stream_flush(TextStream::standard_output);
    stream_flush(TextStream::standard_error);
}

// A write goes into the buffer in pieces of at most this many bytes, and the
// buffer is written out once it holds STREAM_BUFFER_SIZE: a piece whose every
// byte is a line feed still fits the room reserved, so a write of any length
// never makes the buffer grow. Memory that runs out cannot then stop a write
// half-way, leaving half a line or half a statement out.
constexpr std::size_t WRITE_PIECE_SIZE = STREAM_BUFFER_SIZE / 2;

// The bytes between line feeds are copied as runs, not one by one: the
// report passes every byte of its output through here.
void append_with_line_ends(StreamState& state, const char* bytes, std::size_t count)
{
    std::vector<char>& pending = state.pending;
    if (state.line_end == LineEnd::lf) {
        pending.insert(pending.end(), bytes, bytes + count);
        return;
    }
    const char* end = bytes + count;
    while (bytes < end) {
        std::size_t left = static_cast<std::size_t>(end - bytes);
        const auto* line_feed = static_cast<const char*>(std::memchr(bytes, '\n', left));
        const char* run_end = line_feed != nullptr ? line_feed : end;
        pending.insert(pending.end(), bytes, run_end);
        if (line_feed == nullptr)
            return;
        pending.push_back('\r');
        pending.push_back('\n');
        bytes = line_feed + 1;
    }
}

} // namespace

void stream_write(TextStream stream, const char* bytes, std::size_t count)
{
    StreamState& state = state_of(stream);
    do {
        std::size_t piece = std::min(count, WRITE_PIECE_SIZE);
        append_with_line_ends(state, bytes, piece);
        bytes += piece;
        count -= piece;
        if (state.pending.size() >= STREAM_BUFFER_SIZE)
            write_pending(state, false);
    } while (count > 0);
    // What goes through C's stdout is handed over before the program can
    // print there again; C buffers it from then on.
    if (state.flush_each_call || state.c_stream != nullptr)
        write_pending(state, state.flush_each_call);
}

void stream_puts(TextStream stream, const char* text) { stream_write(stream, text, std::strlen(text)); }

void stream_printf(TextStream stream, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    stream_vprintf(stream, format, arguments);
    va_end(arguments);
}

void stream_vprintf(TextStream stream, const char* format, va_list arguments)
{
    char small[512];
    va_list again;
    // The first vsnprintf uses up arguments; the second pass for long text needs a copy of its
    // own.
    va_copy(again, arguments);
    int length = std::vsnprintf(small, sizeof small, format, arguments);
    if (length < 0) {
        va_end(again);
        return;
    }
    // The length leaves out the closing null: 511 characters still fit the array, 512 take the
    // second pass.
    if (static_cast<std::size_t>(length) < sizeof small) {
        stream_write(stream, small, static_cast<std::size_t>(length));
    } else {
        std::vector<char> large(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        stream_write(stream, large.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
}

bool stream_flush(TextStream stream) { return write_pending(state_of(stream), true); }

DosError stream_error(TextStream stream) { return state_of(stream).error; }

bool deliver_standard_output(const char* program)
{
    // The flush at exit ignores its result, so a program learns of a late failure only by asking
    // here first.
    if (stream_flush(TextStream::standard_output))
        return true;
    stream_printf(TextStream::standard_error, "%s: cannot write to standard output: %s\n", program,
                  dos_error_text(stream_error(TextStream::standard_output)).c_str());
    return false;
}

void set_stream_line_end(TextStream stream, LineEnd line_end) { state_of(stream).line_end = line_end; }

void set_stream_descriptor(TextStream stream, int descriptor)
{
    StreamState& state = state_of(stream);
    // What the stream held goes where it was meant to go; a failure there is
    // the old destination's, not the new one's.
    (void)write_pending(state, true);
    state.descriptor = descriptor;
    state.c_stream = stream == TextStream::standard_output && descriptor == STDOUT_FILENO ? stdout : nullptr;
    state.error = {};
}

} // namespace kartovia
