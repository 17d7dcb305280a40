#pragma once
// What the presenter's parts share: the least size a terminal has, how long the
// bytes of one key are waited for, and the mouse's sequences.

#include "kartovia/platform/text_screen.hpp"

#include <string_view>

namespace kartovia {

// The smallest terminal that can be taken: one of known size. Whether it can
// show a screen depends on what that screen holds, and is told as it is shown.
inline constexpr int TERMINAL_MINIMUM_ROWS = 1;
inline constexpr int TERMINAL_MINIMUM_COLUMNS = 1;
// How long a lone Esc byte is waited on before it counts as the Esc key
// rather than the start of a key's escape sequence.
inline constexpr int TERMINAL_ESCAPE_DELAY_MS = 25;
// How long the next byte of a sequence under way (a character of several
// bytes, an escape sequence past its first two bytes, a reply of the
// terminal) is waited on before what came of it is dropped. A terminal sends
// a sequence at once; the wait is generous for one behind a slow link.
inline constexpr int TERMINAL_SEQUENCE_DELAY_MS = 200;

// xterm's mouse reporting of presses and releases (mode 1000), in its SGR
// form (mode 1006) where the terminal has it; the older form where not.
// Taken from no type description: the types that tell of a mouse (kmous)
// all take these.
inline constexpr std::string_view MOUSE_REPORTING_ON = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view MOUSE_REPORTING_OFF = "\x1b[?1006l\x1b[?1000l";
// How long the release of a button that chose from a list is waited for,
// while the terminal keeps sending, before mouse reporting is turned off.
inline constexpr int MOUSE_RELEASE_WAIT_MS = 1000;

} // namespace kartovia
