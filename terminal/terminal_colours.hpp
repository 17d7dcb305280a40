#pragma once
// The sixteen PC text colours of a cell's attribute (foreground in bits 0-3,
// background in bits 4-7) as a terminal shows them. Terminal colours number
// the basic eight in another order than the PC (1 is red, not blue), and
// 8-15 are their bright forms.

#include <cstdint>

namespace kartovia {

struct TerminalColours {
    // Terminal colour numbers; -1 on a terminal without colours.
    std::int16_t foreground;
    std::int16_t background;
    // Shown in bold: a bright foreground where only eight colours exist, or
    // lighter text as below, on a terminal without colours.
    bool bold;
    // Shown reversed: a cell on a light background, on a terminal without
    // colours.
    bool reverse;
    // Shown as a blank: text in the colour of its background, which the PC
    // shows as nothing but that background, on a terminal without colours.
    bool blank = false;
};

// A cell's background is shown by its background colour alone, whatever its
// text, so that a blank cell looks exactly as the ground of a text cell on
// the same background; only the text is changed where it must be.
//
// With 16 colours or more each PC colour has its own.
//
// With 8, a bright foreground is its basic form in bold, and a bright
// background its basic form. Text that would then come out in the colour of
// its background (the two differ only in brightness, light blue on blue) is
// shown black on green, cyan, brown and light grey, and light grey on the
// others, in bold when it is the bright one: readable, and the pick list's
// bar, its list's colours swapped, stays distinct from the list.
//
// With fewer, a cell on a light background is reversed; text lighter than
// its background is bold when it is bright or when its background is just
// as light or dark; text in its background's colour is a blank.
TerminalColours terminal_colours_of(std::uint8_t attribute, int terminal_colour_count);

// A cell in the colours of a list's bar (pc_machine.hpp) while the list is
// up: as terminal_colours_of shows it, but in reverse video where that would
// put it on the list's own ground, so that the bar stands out for every pair
// of colours. That is where eight colours fold two colours that differ only
// in brightness to one, and where without colours both are light or both
// dark.
TerminalColours bar_colours_of(std::uint8_t bar_attribute, std::uint8_t list_attribute, int terminal_colour_count);

} // namespace kartovia
