#include "kartovia/data/file_copy.hpp"

#include "kartovia/data/file_access.hpp"
#include "kartovia/data/memory_blocks.hpp"
#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/dos_process.hpp"
#include "kartovia/platform/text_stream.hpp"

#include <algorithm>

namespace kartovia {

namespace {

// Appends up to the source's length through the buffer. A write that takes
// less than it was given ends the copy there, so the destination keeps an
// exact beginning of the source instead of a gap followed by later pieces.
void append_in_pieces(std::int16_t source, std::int16_t destination, Block buffer, CopyResult& copy)
{
    while (copy.copied < copy.length) {
        auto piece = static_cast<std::uint16_t>(std::min(COPY_BUFFER_SIZE, copy.length - copy.copied));
        DosResult<DosBytesRead> read = try_dos_read(source, buffer, piece);
        std::int32_t count = read.value.count;
        if (count <= 0) {
            copy.stop = CopyStop::source_ended;
            copy.error = read.failed() ? read.error : stand_in_error(DosReason::ended_early);
            return;
        }
        DosResult<std::int32_t> written = try_dos_write(destination, buffer, static_cast<std::uint16_t>(count));
        if (written.value <= 0 || written.value < count) {
            copy.stop = CopyStop::disk_full;
            copy.error = written.failed() ? written.error : stand_in_error(DosReason::short_write);
            copy.copied += std::max(written.value, 0);
            return;
        }
        copy.copied += written.value;
    }
}

// Opens the destination and copies, the source and the buffer already had;
// the destination's handle, for the caller to close, or -1.
std::int16_t copy_onto(std::int16_t source, const char* destination, Block buffer, CopyResult& copy)
{
    DosResult<std::int32_t> opened = try_dos_open(destination, DOS_READ_WRITE | DOS_BINARY | DOS_CREATE | DOS_APPEND,
                                    DOS_PERMIT_READ | DOS_PERMIT_WRITE);
    auto destination_handle = static_cast<std::int16_t>(opened.value);
    on_file_open(destination_handle, destination);
    // A directory, a missing folder or a file without write permission is a
    // wrong destination, not a full disk: nothing was written.
    if (opened.failed()) {
        copy.stop = CopyStop::destination_unopened;
        copy.error = opened.error;
        return -1;
    }
    // Appending a file to itself would read what it has just written.
    if (dos_same_file(source, destination_handle)) {
        copy.stop = CopyStop::same_file;
        copy.error = stand_in_error(DosReason::same_file);
    } else {
        append_in_pieces(source, destination_handle, buffer, copy);
    }
    return destination_handle;
}

// The destination's close is the copy's last word: a late write error (a
// network file system, a quota) is told only here. It is said when nothing
// else stopped the copy first.
void close_destination(std::int16_t destination, CopyResult& copy)
{
    DosResult<std::int32_t> closed = try_dos_close(destination);
    if (closed.failed() && copy.stop == CopyStop::done) {
        copy.stop = CopyStop::destination_unclosed;
        copy.error = closed.error;
    }
}

} // namespace

CopyResult try_copy_file(const char* source, const char* destination)
{
    CopyResult copy;
    // Without the buffer no copy can be made, and opening the files would
    // create the destination for nothing.
    Block buffer = mem_alloc(COPY_BUFFER_SIZE);
    if (buffer == nullptr) {
        copy.stop = CopyStop::no_buffer;
        copy.error = stand_in_error(DosReason::no_memory);
        return copy;
    }
    DosResult<std::int32_t> opened = try_dos_open(source, DOS_READ_ONLY | DOS_BINARY);
    if (opened.failed()) {
        copy.stop = CopyStop::source_unopened;
        copy.error = opened.error;
    } else {
        auto source_handle = static_cast<std::int16_t>(opened.value);
        std::int16_t destination_handle = -1;
        // Taken once: a source that grows during the copy is copied as it was
        // when the copy began.
        DosResult<std::int32_t> length = try_dos_length(source_handle);
        copy.length = length.value;
        if (length.failed()) {
            copy.stop = CopyStop::source_unmeasured;
            copy.error = length.error;
        } else {
            destination_handle = copy_onto(source_handle, destination, buffer, copy);
        }
        // The source was only read: its close can lose nothing of the copy.
        (void)try_dos_close(source_handle);
        if (destination_handle >= 0)
            close_destination(destination_handle, copy);
    }
    mem_free(buffer);
    return copy;
}

} // namespace kartovia

using namespace kartovia;

std::int32_t copy_file(const char* source, const char* destination)
{
    CopyResult copy = try_copy_file(source, destination);
    switch (copy.stop) {
    case CopyStop::done: return copy.copied;
    case CopyStop::source_ended: return -1;
    case CopyStop::disk_full:
    case CopyStop::destination_unclosed:
        // A destination that could not keep what it took is as full as one
        // that refused it. The files are closed by now; what was written stays.
        stream_printf(TextStream::standard_output, "%s", DISK_FULL_MESSAGE);
        dos_exit(DISK_FULL_STATUS);
    default: return 0;
    }
}
