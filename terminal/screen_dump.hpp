#pragma once
// The file a script reads the screens from (kartovia-tools --dump): opened
// above the standard descriptors, written straight through, and never a
// cause of SIGPIPE.

#include <string>
#include <string_view>

// A FIFO is waited on this long for a program to open it for reading, so that
// a script may start its reader beside the tool; then the dump fails.
inline constexpr int SCREEN_DUMP_READER_WAIT_SECONDS = 5;

struct OpenedDump {
    int descriptor = -1;
    // Why it could not be opened, when descriptor is -1.
    std::string reason;
};

OpenedDump open_screen_dump(const char* path);
// false with errno set on failure.
bool write_screen_dump(int descriptor, std::string_view text);
bool close_screen_dump(int descriptor);
