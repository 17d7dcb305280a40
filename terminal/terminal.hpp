#pragma once
// The host's terminal as the emulated PC's display and keyboard.
//
// The terminal is the controlling terminal (/dev/tty), so standard output
// stays free for a program's results even while the screen is shown. It is
// taken over only when a program first needs it, and given back exactly as it
// was found: at release, at exit, and on every signal that ends the program
// (which then takes its normal course). A stop (Ctrl+Z) gives it back while
// the program is stopped; a continue takes it again and draws the screen whole.
// Mouse reporting is turned off on each of these ways out.

#include "kartovia/outcome/problem.hpp"
#include "kartovia/platform/pc_machine.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kartovia {
// Whether the screen keeps the terminal's own sixteen colours (its theme)
// where the terminal could show the PC's: false, so that a terminal of 256
// colours shows the nearest of them to each PC colour and one that takes any
// colour shows each exactly. Read when the terminal is taken.
extern bool keep_terminal_colours;
} // namespace kartovia

namespace kartovia {

// Takes the terminal over. Before anything is sent to it, checks that there is
// a terminal, that its type is set and that its size is known; when one of
// these fails, nothing is drawn, nothing is left taken, and the result says
// why. A type the machine has no description of is taken as an xterm (a
// description the library carries), and the program, by its name, says so on
// standard error, once while it runs. No problem means the terminal is
// taken (or already was). The program's name heads the notice shown while the
// window is too small for the screen, and the message of a screen that cannot
// be shown at all.
kartovia::Problem take_terminal(std::string_view program_name);
bool terminal_taken();
// Gives the terminal back as it was found; nothing when it is not taken. On a
// terminal without an alternate screen the screen is cleared, the cursor at
// the top left, so that nothing of the program's screen stays behind.
void release_terminal();

// Whether the PC's pointer (pc_machine.hpp) is the terminal's mouse, where
// the type description tells of one: true unless the program sets it false,
// before the pointer is shown, to leave the mouse to the terminal (for
// selecting text).
extern bool terminal_takes_mouse;

// Shows the emulated display on the taken terminal: each cell's glyph in its
// colours, and the cursor where the BIOS has it, hidden when its shape or
// position hides it. Only cells that changed are sent.
//
// A terminal smaller than 80 x 25 shows the screen through a window as large
// as the terminal, which holds what must be seen: the area the program
// declares (set_pc_must_see) and the cursor's cell where the cursor shows.
// The window moves only when that leaves it, and then as little as it takes;
// what lies outside is not drawn. While what must be seen does not fit, a
// one-line notice naming the size it needs stands in for the screen; when it
// does not fit the first time a screen is shown, the terminal is given back
// and the program ends with status 1 and the message of
// terminal_size_problem on standard error, after its name. Mouse
// reporting is on while the PC's pointer is shown and the terminal takes the
// mouse, and off again otherwise: as the observer of key waits and of the
// pointer, this turns it on as a pick list opens and off as it closes.
void present_on_terminal();

// Why the taken terminal cannot show what must be seen now ("the terminal has
// 40 x 10 cells; this screen needs 60 x 12"); none while it can, and while
// the terminal is not taken. A program that ends its own way asks this
// before its first screen is shown.
kartovia::Problem terminal_size_problem();

// Waits for a key on the taken terminal that the PC keyboard has, dropping
// any other (a byte that starts no character, a sequence that the type
// description does not name, a reply of the terminal), and every key while
// the window is too small; a resize or a continue after a stop shows the
// screen again, whole. Nothing only when the terminal is gone.
std::optional<KeyStroke> read_terminal_key();

// Waits as read_terminal_key does, for a key or, while mouse reporting is
// on, a press of the mouse's left button or a step of its wheel on a cell of
// the window, given as the screen's cell it shows. Any other report (another
// button, a release, a cell beyond the window) is dropped. Nothing only when the terminal is gone.
std::optional<KeyOrPointer> read_terminal_input();

} // namespace kartovia
