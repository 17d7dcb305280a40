#pragma once
// The sixteen PC text colours of a cell's attribute (foreground in bits 0-3,
// background in bits 4-7) as a terminal shows them. Terminal colours number
// the basic eight in another order than the PC (1 is red, not blue), and
// 8-15 are their bright forms.

#include <cstdint>

struct TerminalColours {
    // Terminal colour numbers; -1 on a terminal without colours.
    std::int16_t foreground;
    std::int16_t background;
    // Shown in bold: a bright foreground where only eight colours exist, or
    // the lighter colour of a cell that is bright, on a terminal without colours.
    bool bold;
    // Shown reversed: a cell whose background is lighter than its text, on a
    // terminal without colours.
    bool reverse;
    // Shown as a blank: text in the colour of its background, which the PC
    // shows as nothing but that background, on a terminal without colours.
    bool blank = false;
};

// With 16 colours or more each PC colour has its own.
//
// With 8, a bright foreground is its basic form in bold, and a bright
// background its basic form. Two colours that would come out the same that
// way (those that differ only in brightness, light blue on blue) are kept
// apart: the bright one is shown as white (light grey as a background),
// except in light grey with white, where light grey is shown as black. So
// text stays readable, and the pick list's bar, its list's colours swapped,
// stays distinct from the list.
//
// With fewer, a cell is reversed when its background is lighter than its
// text, and bold when the lighter of its two colours is a bright one.
TerminalColours terminal_colours_of(std::uint8_t attribute, int terminal_colour_count);
