#pragma once
// The one form in which every program of the tree says that its command line
// is wrong, and the status it then ends with.

#include <string_view>

namespace kartovia {

// The exit status of a wrong command line.
inline constexpr int STATUS_WRONG_COMMAND_LINE = 2;

// "PROGRAM: PROBLEM" and "Try 'PROGRAM --help'." on standard error; returns
// STATUS_WRONG_COMMAND_LINE. PROGRAM may name a command: "kartovia-tools km".
int say_wrong_command_line(std::string_view program, std::string_view problem);

} // namespace kartovia
