#pragma once
// What the taken terminal sends, read from its descriptor and taken apart
// into keys and mouse reports, and the terminal's mouse reporting, turned on
// and off here.

#include "kartovia/platform/pc_machine.hpp"
#include "kartovia/terminal/screen_window.hpp"

#include <cstdint>

namespace kartovia {

// Learns the keys the type description names and whether it tells of a
// mouse, in the locale's character set, UTF-8 or another; whatever was read
// before is forgotten.
void start_terminal_input(bool characters_in_utf8);

enum class TerminalEventKind : std::uint8_t {
    key,         // a PC key, in key
    pointer,     // a press of the left button or a step of the wheel, in pointer
    interrupted, // a signal came first: a resize, or a continue after a stop
    ended,       // the terminal is gone
};
struct TerminalEvent {
    TerminalEventKind kind = TerminalEventKind::ended;
    KeyStroke key{};
    PointerEvent pointer{};
};
// Waits for as long as it takes for the next key, or, while mouse reporting
// is on, the next press of the left button or step of the wheel (whatever
// Shift, Alt or Ctrl is held) on a cell of the window, given as the
// screen's cell it shows. What else the terminal sends is passed over: a
// dropped piece, another button, a release, a motion, a cell beyond the
// window, a report that came while reporting was off.
TerminalEvent next_terminal_event(const ScreenWindow& window);

// Whether the type description tells of a mouse (kmous).
bool terminal_reports_mouse();
// Turns mouse reporting on or off; nothing when it already is. A button
// pressed while it was on is first let go of: its release, which the
// terminal sends while reporting is on, is waited for (MOUSE_RELEASE_WAIT_MS
// at most, and only while mouse reports are all that comes), so that it is
// not left for whatever reads the terminal next, the shell after the program.
void set_mouse_reporting(bool on);

} // namespace kartovia
