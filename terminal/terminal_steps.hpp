#pragma once
// The terminal taken over in short steps: the terminal opened (above the
// standard descriptors), its modes saved, its type and size checked, the
// signal handling installed, its streams opened and the terminal library
// started in the locale's character set. Each step taken is undone, last
// first, when the terminal is released or when a later step fails, so that
// a take that fails leaves the terminal and the process as they were.

#include "kartovia/outcome/problem.hpp"

#include <string_view>

namespace kartovia {

// The problem when a step fails, nothing then being taken; none when every
// step is taken (or already was). Where the machine has no description of
// TERM's type, the built-in xterm's is taken, and the program, by the name
// given, says so on standard error, once while it runs.
kartovia::Problem take_terminal_steps(std::string_view program_name);
void release_terminal_steps();
bool terminal_steps_taken();
// The taken terminal's descriptor, which keys are read from; -1 when the
// terminal is not taken.
int taken_terminal_descriptor();

} // namespace kartovia
