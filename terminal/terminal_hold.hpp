#pragma once
// The terminal taken over in short steps: the terminal opened (above the
// standard descriptors), its modes saved, its type and size checked, the
// signal handling installed, its streams opened and the terminal library
// started. Each step taken is undone, last first, when the terminal is let
// go or when a later step fails, so that a take that fails leaves the
// terminal and the process as they were.

#include <string>

// The problem when a step fails, nothing then being held; empty when the
// terminal is held (or already was).
std::string hold_terminal();
void let_terminal_go();
bool terminal_held();
