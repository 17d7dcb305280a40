#pragma once
// The screen's glyphs for a terminal whose character set is not UTF-8: its
// line-drawing set (the letters of the terminal type's "acsc" pairs) for the
// box pieces and the shades, and the nearest printable ASCII character for
// every other code, the full block included. Each code stays one cell wide,
// and no byte above 0x7E is ever sent, so a terminal in an 8-bit set never
// meets one of its C1 controls.

#include <cstdint>
#include <optional>

namespace kartovia {

// The printable ASCII character (0x20-0x7E) nearest to the code's glyph:
// a letter without its accent, '>' for the pointer, '+', '-' and '|' for the
// box pieces, a blank for 0x00 and 0xFF.
char ascii_glyph(std::uint8_t code);

// The line-drawing letter that stands for the code's glyph: 'l' 'k' 'm' 'j'
// the corners, 'q' and 'x' the lines, 't' 'u' 'v' 'w' the tees, 'n' the
// cross, 'a' the checkerboard for the three shades. Double lines are drawn
// single, as the set has no others. Nothing for the other codes.
std::optional<char> line_drawing_piece(std::uint8_t code);

} // namespace kartovia
