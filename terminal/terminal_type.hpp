#pragma once
// What the type description (terminfo) tells about a terminal, read without
// sending the terminal anything: whether it can show the screen, and the
// sequences that leave and take the program's screen, prepared as bytes.

#include "kartovia/outcome/problem.hpp"
#include "kartovia/terminal/terminal_signals.hpp"

#include <string>
#include <string_view>

namespace kartovia {

struct TerminalType {
    // Without an alternate screen the program draws over the shell's lines,
    // and the screen is cleared at the end so that nothing of it stays.
    bool alternate_screen = false;
    EscapeBytes leave;
    EscapeBytes enter;
    // Clears the screen and puts the cursor at the top left; empty where the
    // type has no such sequence.
    EscapeBytes clear;
};

// Whether the machine has a description of the type. One the terminal
// library finds too general to use (a "generic" type) counts as none.
bool type_is_described(int descriptor, const char* type);

// Checks that the type is known, can place the cursor and that the terminal
// on descriptor has at least 80 x 25 cells, and fills description. The
// problem when one of these fails; none when all is well.
kartovia::Problem describe_terminal(int descriptor, const char* type, TerminalType& description);

// A capability's text without its padding ("$<5>", "$<2*/>"): the delays are
// for terminals on slow serial lines, and the handlers send the bytes as they are.
std::string without_padding(std::string_view capability);

// A string capability of the type the terminal library has set up, as the
// description holds it; null where the type has none.
const char* type_string(const char* name);
// Whether the type has the string capability, and not empty.
bool type_has(const char* name);
// Whether the type set up takes any colour as 0xRRGGBB (its RGB capability,
// and colours to match), which the terminal library then sends as such.
bool type_takes_direct_colour();

} // namespace kartovia
