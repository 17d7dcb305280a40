#include "terminal/screen_dump.hpp"

#include "platform/host_descriptors.hpp"
#include "terminal/terminal_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

namespace {

constexpr std::chrono::milliseconds READER_POLL_INTERVAL{20};

} // namespace

// Opened without waiting, which for a FIFO fails with ENXIO as long as no
// reader has it open; once open, writes wait for a slow reader as usual.
OpenedDump open_screen_dump(const char* path)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(SCREEN_DUMP_READER_WAIT_SECONDS);
    for (;;) {
        HostDescriptor opened = open_above_standard(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0666);
        int descriptor = opened.descriptor;
        if (!opened.failed()) {
            int flags = ::fcntl(descriptor, F_GETFL);
            if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                std::string reason = std::strerror(errno);
                ::close(descriptor);
                return {-1, reason};
            }
            return {descriptor, {}};
        }
        if (opened.error != host_error(ENXIO))
            return {-1, dos_error_text(opened.error)};
        if (std::chrono::steady_clock::now() >= deadline)
            return {-1, "it is a FIFO that no program opened for reading within " +
                            std::to_string(SCREEN_DUMP_READER_WAIT_SECONDS) + " seconds"};
        std::this_thread::sleep_for(READER_POLL_INTERVAL);
    }
}

// A dump read through a pipe whose reader stopped early fails as a write,
// with a message, rather than end the program by SIGPIPE; the first dump is
// written before the terminal is taken, when nothing else ignores it.
bool write_screen_dump(int descriptor, std::string_view text)
{
    struct sigaction ignoring {};
    ignoring.sa_handler = SIG_IGN;
    sigemptyset(&ignoring.sa_mask);
    struct sigaction previous {};
    ::sigaction(SIGPIPE, &ignoring, &previous);
    bool written = write_all_bytes(descriptor, text);
    int reason = errno;
    ::sigaction(SIGPIPE, &previous, nullptr);
    errno = reason;
    return written;
}

bool close_screen_dump(int descriptor) { return ::close(descriptor) == 0; }
