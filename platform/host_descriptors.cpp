/*
 * Opens, moves and writes host descriptors, handing failures back as errno values wrapped in
 * DosResult or DosError. Both ways of opening end in move_above_standard, which passes a
 * descriptor from 3 up on unchanged and replaces a lower one through duplicate_above_standard. The
 * caller owns the descriptor it gets.
 */
#include "kartovia/platform/host_descriptors.hpp"

#include "kartovia/platform/interrupted_call.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace kartovia {

namespace {

constexpr int FIRST_FREE_DESCRIPTOR = 3;

} // namespace

DosResult<int> duplicate_above_standard(int descriptor)
{
    int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, FIRST_FREE_DESCRIPTOR);
    if (copy < 0)
        return {-1, host_error(errno)};
    return {copy, {}};
}

DosResult<int> move_above_standard(int descriptor)
{
    if (descriptor < 0)
        return {-1, host_error(EBADF)};
    if (descriptor >= FIRST_FREE_DESCRIPTOR)
        return {descriptor, {}};
    // Copied before the low number is closed, or nothing would be left to copy; the copy's error
    // is already stored when close runs.
    DosResult<int> moved = duplicate_above_standard(descriptor);
    ::close(descriptor);
    return moved;
}

DosResult<int> open_above_standard(const char* path, int flags, mode_t mode)
{
    int descriptor = retry_interrupted([&] { return ::open(path, flags | O_CLOEXEC, mode); });
    if (descriptor < 0)
        return {-1, host_error(errno)};
    return move_above_standard(descriptor);
}

DosResult<int> open_by_components(std::string_view path, int flags, mode_t mode)
{
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return {-1, host_error(ENOENT)};
    std::vector<std::string> components;
    if (path.front() == '/')
        components.emplace_back("/");
    // Empty pieces between slashes are dropped: "/a//b/" adds "a" and "b" after the "/" above.
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            components.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    int last_flags = path.back() == '/' ? flags | O_DIRECTORY : flags;
    int reached = AT_FDCWD;
    for (std::size_t i = 0; i < components.size(); ++i) {
        bool last = i + 1 == components.size();
        // O_PATH needs only search permission, so a directory on the way that cannot be listed is
        // still passed through.
        int step_flags = (last ? last_flags : O_PATH | O_DIRECTORY) | O_CLOEXEC;
        const char* name = components[i].c_str();
        int opened = retry_interrupted([&] { return ::openat(reached, name, step_flags, mode); });
        // Kept now, since the close below may overwrite errno.
        int error = errno;
        if (reached != AT_FDCWD)
            ::close(reached);
        if (opened < 0)
            return {-1, host_error(error)};
        reached = opened;
    }
    return move_above_standard(reached);
}

DosError clear_nonblocking(int descriptor)
{
    // Read first, so that only O_NONBLOCK is cleared and the other status flags stay.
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
        // Without this the loop would never end, as text would not shrink.
        if (written == 0)
            return host_error(ENOSPC);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

} // namespace kartovia
