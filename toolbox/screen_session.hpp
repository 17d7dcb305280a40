#pragma once
// The emulated PC's keyboard, pointer and display for a command that uses the
// screen: the real terminal, or keys and clicks from a list, and a screen dump
// for scripts.

#include "kartovia/platform/pc_machine.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kartovia {

struct ScreenSettings {
    // Keys typed, and the pointer's clicks and wheel, in place of the
    // terminal's; without them the terminal is used, and taken over only
    // when the program first waits.
    std::optional<std::vector<KeyOrPointer>> scripted_input;
    // Where each screen that waits for a key is written; empty for none.
    std::string dump_path;
};

// Attaches the keyboard and the display, and opens the dump. Ends the
// program with a message when the dump cannot be written.
void start_screen_session(const ScreenSettings& settings);
// Writes the screen as the command left it to the dump and gives the
// terminal back.
void end_screen_session();

} // namespace kartovia
