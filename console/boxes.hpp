#pragma once
// Frames of single or double lines in the box-drawing characters of code
// page 437, on the outermost cells of a rectangle, drawn cell by cell through
// put_cell. The inside is left as it is.

#include <cstdint>

inline constexpr std::int16_t BOX_SINGLE_LINE = 1;
inline constexpr std::int16_t BOX_DOUBLE_LINE = 2;

// Any other type draws nothing.
void draw_box(std::int16_t foreground, std::int16_t background, std::int16_t top,
              std::int16_t left, std::int16_t bottom, std::int16_t right, std::int16_t type);
