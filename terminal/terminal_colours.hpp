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
    // on a terminal without colours.
    bool bold;
    // Shown reversed: a cell with a background, on a terminal without colours.
    bool reverse;
};

// With 16 colours or more each PC colour has its own; with 8 a bright
// foreground becomes bold and a bright background its dark form, the nearest
// there is; with fewer the cell is plain, bold or reversed.
TerminalColours terminal_colours_of(std::uint8_t attribute, int terminal_colour_count);
