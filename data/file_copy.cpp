#include "data/file_copy.hpp"

#include "data/file_access.hpp"
#include "data/memory_blocks.hpp"
#include "platform/dos_file.hpp"
#include "platform/dos_process.hpp"
#include "platform/text_stream.hpp"

#include <algorithm>

namespace {

constexpr int DISK_FULL_STATUS = 25;

// Appends up to length bytes of the source through the buffer; the count the
// destination took. A write that takes less than it was given ends the copy
// there, so the destination keeps an exact beginning of the source instead of
// a gap followed by later pieces.
std::int32_t append_in_pieces(std::int16_t source, std::int16_t destination, Block buffer,
                              std::int32_t length)
{
    std::int32_t copied = 0;
    while (copied < length) {
        auto piece = static_cast<std::uint16_t>(std::min(COPY_BUFFER_SIZE, length - copied));
        std::int32_t read = dos_read(source, buffer, piece);
        if (read <= 0)
            break;
        std::int32_t written = dos_write(destination, buffer, static_cast<std::uint16_t>(read));
        if (written <= 0)
            break;
        copied += written;
        if (written < read)
            break;
    }
    return copied;
}

// The handles and the buffer are left to the end of the program, which closes
// and frees everything; dos_exit flushes the output streams.
[[noreturn]] void stop_on_full_disk()
{
    stream_printf(TextStream::standard_output, "\nERROR: Disk Full Execution Terminated");
    dos_exit(DISK_FULL_STATUS);
}

} // namespace

std::int32_t copy_file(const char* source, const char* destination)
{
    // Without the buffer no copy can be made, and opening the files would
    // create the destination for nothing.
    Block buffer = mem_alloc(COPY_BUFFER_SIZE);
    if (buffer == nullptr)
        return 0;
    std::int16_t source_handle = dos_open(source, DOS_READ_ONLY | DOS_BINARY);
    if (source_handle < 0) {
        mem_free(buffer);
        return 0;
    }
    // Taken once: a source that grows during the copy (the destination itself,
    // say) is copied as it was when the copy began.
    std::int32_t length = dos_file_length(source_handle);
    std::int16_t destination_handle =
        dos_open(destination, DOS_READ_WRITE | DOS_BINARY | DOS_CREATE | DOS_APPEND,
                 DOS_PERMIT_READ | DOS_PERMIT_WRITE);
    // The hook sees a failed open too, so that a caller can tell a destination
    // that cannot be opened from a source that cannot.
    on_file_open(destination_handle, destination);
    // A directory, a missing folder or a file without write permission is a
    // wrong destination, not a full disk: nothing was written, so nothing
    // calls for the stop.
    if (destination_handle < 0) {
        dos_close(source_handle);
        mem_free(buffer);
        return 0;
    }

    std::int32_t copied = append_in_pieces(source_handle, destination_handle, buffer, length);
    if (copied < length)
        stop_on_full_disk();

    dos_close(source_handle);
    dos_close(destination_handle);
    mem_free(buffer);
    return copied;
}
