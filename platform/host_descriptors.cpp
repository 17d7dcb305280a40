#include "platform/host_descriptors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int FIRST_FREE_DESCRIPTOR = 3;

} // namespace

int duplicate_above_standard(int descriptor) { return ::fcntl(descriptor, F_DUPFD_CLOEXEC, FIRST_FREE_DESCRIPTOR); }

int move_above_standard(int descriptor)
{
    if (descriptor < 0 || descriptor >= FIRST_FREE_DESCRIPTOR)
        return descriptor;
    int moved = duplicate_above_standard(descriptor);
    int reason = errno;
    ::close(descriptor);
    errno = reason;
    return moved;
}

int open_above_standard(const char* path, int flags, mode_t mode)
{
    return move_above_standard(::open(path, flags | O_CLOEXEC, mode));
}
