#pragma once
// The description of an xterm-compatible terminal that the presenter
// carries, for a type that the machine has no description of: xterm's keys
// in both cursor modes, eight colours, VT100's line-drawing set (the UTF-8
// glyphs in a UTF-8 locale). It depends on no description of the machine.

#include "kartovia/platform/dos_error.hpp"

#include <functional>
#include <string_view>

namespace kartovia {

// The name the terminal library knows it by, while with_builtin_type runs.
inline constexpr const char* BUILTIN_TYPE_NAME = "kartovia-xterm";

// Runs look_up while the terminal library finds BUILTIN_TYPE_NAME as the
// built-in description: it is written into a private directory, which
// TERMINFO names for the time of the call only, and the directory is removed
// after it. Why the directory cannot be made or written, look_up then not
// run; nothing when all is well.
DosError with_builtin_type(const std::function<void()>& look_up);

// The compiled description, as the library carries it.
std::string_view builtin_type_entry();

} // namespace kartovia
