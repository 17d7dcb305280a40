#include "terminal/screen_dump.hpp"

#include "platform/host_descriptors.hpp"
#include "terminal/terminal_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

int open_screen_dump(const char* path) { return open_above_standard(path, O_WRONLY | O_CREAT | O_TRUNC, 0666); }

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
