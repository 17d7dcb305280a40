#pragma once
// Keys of a host terminal as the PC keyboard delivers them: a character code
// and the scan code of the key on a US-layout keyboard. Keys without a
// character (arrows, Home, F1...) come as character 0 and their scan code,
// as the BIOS gives them.

#include "kartovia/platform/pc_machine.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kartovia {

// The keys that a terminal reports as keys rather than as typed characters.
enum class TerminalKey : std::uint8_t {
    enter,
    escape,
    backspace,
    tab,
    up,
    down,
    left,
    right,
    home,
    end,
    page_up,
    page_down,
    insert,
    delete_key,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
};

KeyStroke pc_key_of(TerminalKey key);

// A typed character: ASCII with its key's scan code (control characters as
// Ctrl and a letter; 8 and 127, which terminals send for Backspace, as
// Backspace); any other character the code page shows (a letter, a line, a
// picture such as the smiling face of code 1) as its code with scan code 0,
// as the PC gives a character entered on the numeric keypad; nothing for a
// character that the code page lacks.
std::optional<KeyStroke> pc_key_of_character(char32_t character);

// A key of a script: one character as UTF-8 ("a", "7", "é"), or, in either
// case, a name: Enter, Esc, Backspace, Tab, Space, Comma, Up, Down, Left,
// Right, Home, End, PgUp, PgDn, Insert, Delete, F1 to F10. Nothing for
// anything else.
std::optional<KeyStroke> pc_key_named(std::string_view name);

// An input of a script: a key as pc_key_named takes it, or, in either case,
// the pointer: Click@ROW:COLUMN, a press of its button at that cell of the
// screen (row 0 to 24, column 0 to 79, from the top left); WheelUp and
// WheelDown, a step of its wheel. Nothing for anything else.
std::optional<KeyOrPointer> pc_input_named(std::string_view name);

} // namespace kartovia
