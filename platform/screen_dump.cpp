#include "kartovia/platform/screen_dump.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace kartovia {

namespace {

constexpr std::chrono::milliseconds READER_POLL_INTERVAL{20};

// A descriptor opened without waiting is made to wait again: once open, the
// writes wait for a slow reader as usual.
DosResult<int> blocking(DosResult<int> opened)
{
    if (DosError error = clear_nonblocking(opened.value)) {
        ::close(opened.value);
        return {-1, error};
    }
    return opened;
}

} // namespace

// Opened without waiting, which for a FIFO fails with ENXIO as long as no
// reader has it open; it is tried again until the wait is over.
DosResult<int> open_screen_dump(const char* path, int reader_wait_seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(reader_wait_seconds);
    for (;;) {
        DosResult<int> opened = open_above_standard(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0666);
        if (!opened.failed())
            return blocking(opened);
        if (opened.error != host_error(ENXIO))
            return opened;
        if (std::chrono::steady_clock::now() >= deadline)
            return {-1, stand_in_error(DosReason::fifo_without_reader, std::to_string(reader_wait_seconds))};
        std::this_thread::sleep_for(READER_POLL_INTERVAL);
    }
}

// A dump read through a pipe whose reader stopped early fails as a write,
// with a message, rather than end the program by SIGPIPE; the first dump is
// written before the terminal is taken, when nothing else ignores it.
DosError write_screen_dump(int descriptor, std::string_view text)
{
    struct sigaction ignoring {};
    ignoring.sa_handler = SIG_IGN;
    sigemptyset(&ignoring.sa_mask);
    struct sigaction previous {};
    ::sigaction(SIGPIPE, &ignoring, &previous);
    DosError error = write_all(descriptor, text);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return error;
}

// Not made again on EINTR: Linux has released the descriptor by then.
DosError close_screen_dump(int descriptor)
{
    if (::close(descriptor) != 0)
        return host_error(errno);
    return {};
}

} // namespace kartovia
