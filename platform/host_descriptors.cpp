/*
 * Opens, copies and writes host descriptors, keeping new ones at 3 or above. open_above_standard
 * passes its result to move_above_standard, which relies on duplicate_above_standard for a low
 * number; failures return errno as a DosError.
 */
#include "platform/host_descriptors.hpp"

#include "platform/interrupted_call.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int FIRST_FREE_DESCRIPTOR = 3;

} // namespace

HostDescriptor duplicate_above_standard(int descriptor)
{
    int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, FIRST_FREE_DESCRIPTOR);
    if (copy < 0)
        return {-1, host_error(errno)};
    return {copy, {}};
}

HostDescriptor move_above_standard(int descriptor)
{
    if (descriptor < 0)
        return {-1, host_error(EBADF)};
    if (descriptor >= FIRST_FREE_DESCRIPTOR)
        return {descriptor, {}};
    // If open returned 1, the file is copied to 3 or higher before 1 is closed. The copy's errno
    // is already in moved, so close cannot change the reported reason.
    HostDescriptor moved = duplicate_above_standard(descriptor);
    ::close(descriptor);
    return moved;
}

HostDescriptor open_above_standard(const char* path, int flags, mode_t mode)
{
    int descriptor = retry_interrupted([&] { return ::open(path, flags | O_CLOEXEC, mode); });
    if (descriptor < 0)
        return {-1, host_error(errno)};
    return move_above_standard(descriptor);
}

DosError clear_nonblocking(int descriptor)
{
    // The flags are read first so that only O_NONBLOCK is dropped.
    int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return host_error(errno);
    return {};
}

DosError write_all(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        ssize_t written = retry_interrupted([&] { return ::write(descriptor, text.data(), text.size()); });
        if (written < 0)
            return host_error(errno);
        if (written == 0)
            return host_error(ENOSPC);
        // If 4 of 10 bytes were taken, the next round writes the remaining 6.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}
