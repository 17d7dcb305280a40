#pragma once
// What the taken terminal sends, read from its descriptor and taken apart
// into keys and mouse reports, and the terminal's mouse reporting, turned on
// and off here.

#include "terminal/key_decoder.hpp"

#include <cstdint>

// Learns the keys the type description names and whether it tells of a
// mouse, in the locale's character set, UTF-8 or another; whatever was read
// before is forgotten.
void start_terminal_input(bool characters_in_utf8);

enum class InputOutcome : std::uint8_t {
    decided,     // a key, a mouse report or a dropped piece, in decoded
    interrupted, // a signal came first: a resize, or a continue after a stop
    ended,       // the terminal is gone
};
struct TerminalInput {
    InputOutcome outcome = InputOutcome::ended;
    DecodedInput decoded{};
};
// Waits for as long as it takes for the next piece of what the terminal sends.
TerminalInput next_terminal_input();

// Whether the type description tells of a mouse (kmous).
bool terminal_reports_mouse();
bool mouse_reporting_on();
// Turns mouse reporting on or off; nothing when it already is. A button
// pressed while it was on is first let go of: its release, which the
// terminal sends while reporting is on, is waited for (MOUSE_RELEASE_WAIT_MS
// at most, and only while mouse reports are all that comes), so that it is
// not left for whatever reads the terminal next, the shell after the program.
void set_mouse_reporting(bool on);
