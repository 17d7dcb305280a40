#pragma once
// The file a script reads the screens from (kartovia-tools --dump): opened
// above the standard descriptors, written straight through, and never a
// cause of SIGPIPE. Each call gives -1 or false with errno set on failure.

#include <string_view>

int open_screen_dump(const char* path);
bool write_screen_dump(int descriptor, std::string_view text);
bool close_screen_dump(int descriptor);
