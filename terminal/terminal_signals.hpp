#pragma once
// The terminal given back on a signal while it is held. A signal that ends
// the program first puts the terminal's modes back, turns mouse reporting
// off and sends the sequences that leave the program's screen, then ends
// the program as it would have
// (the exit status stays the signal's). A stop (Ctrl+Z, or a background
// read or write) gives the terminal back while the program is stopped and
// takes it again when the program is continued in the foreground; so does a
// continue after a stop that cannot be caught (SIGSTOP). A signal
// the program was started ignoring stays ignored; SIGPIPE is ignored while
// the terminal is held, so that a write to a pipe fails instead.
//
// The handlers may only call what is safe in a signal handler, so all they
// write is prepared here beforehand as bytes.

#include <termios.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace kartovia {

struct EscapeBytes {
    std::array<char, 1024> bytes{};
    std::size_t size = 0;

    // False, and nothing added, when the text does not fit.
    bool append(std::string_view text);
    std::string_view text() const { return {bytes.data(), size}; }
};

struct TerminalRescue {
    int descriptor = -1;
    termios found_modes{};
    // What leaves the program's screen: attributes off, cursor shown, keypad
    // off, and the alternate screen left (or, on a terminal without one, the
    // screen cleared with the cursor at the top left).
    EscapeBytes leave;
    // What takes it again after a stop: the alternate screen and the keypad.
    EscapeBytes enter;
};

// Installs the handlers; the rescue is copied, and must not change while
// they are installed.
void catch_terminal_signals(const TerminalRescue& rescue);
// Notes the modes the program has set on the terminal, which a continue
// after a stop puts back.
void note_program_modes();
// Notes whether mouse reporting is on: a signal that gives the terminal back
// turns it off first, and a continue turns it on again. Noted on before it
// is turned on, and off after it is turned off, so that no signal between
// the two leaves it on.
void note_mouse_reporting(bool on);
// Puts back what each signal did before.
void release_terminal_signals();

// Once after each continue in the foreground: what was shown on the terminal
// is gone and has to be drawn whole.
bool terminal_was_continued();
// True while the program, continued in the background, has left the terminal
// to the shell: nothing may be drawn until it is in the foreground again.
bool terminal_given_back();

} // namespace kartovia
