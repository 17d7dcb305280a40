#pragma once
// Frames of single or double lines in the box-drawing characters of code
// page 437, on the outermost cells of a rectangle, drawn cell by cell through
// put_cell. The inside is left as it is.

#include <cstdint>

// Any other type draws nothing.
void draw_box(std::int16_t foreground, std::int16_t background, std::int16_t top,
              std::int16_t left, std::int16_t bottom, std::int16_t right, std::int16_t type);

namespace kartovia {

inline constexpr std::int16_t BOX_SINGLE_LINE = 1;
inline constexpr std::int16_t BOX_DOUBLE_LINE = 2;

// The code page 437 characters of one kind of frame.
struct BoxGlyphs {
    std::uint8_t top_left;
    std::uint8_t top_right;
    std::uint8_t bottom_right;
    std::uint8_t bottom_left;
    std::uint8_t horizontal; // the top and bottom edges
    std::uint8_t vertical;   // the left and right edges
};
inline constexpr BoxGlyphs SINGLE_LINE_GLYPHS{0xDA, 0xBF, 0xD9, 0xC0, 0xC4, 0xB3};
inline constexpr BoxGlyphs DOUBLE_LINE_GLYPHS{0xC9, 0xBB, 0xBC, 0xC8, 0xCD, 0xBA};

} // namespace kartovia
