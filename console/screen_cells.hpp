#pragma once
// The cells of the text video memory at video_segment, as the toolkit's
// routines reach them. Every access is bounded by the 25 x 80 screen and by
// the memory behind the segment: a cell off the screen, or any cell while no
// memory lies behind video_segment (0 before video_init), reads as a blank
// in light grey on black and takes no writes.

#include "kartovia/platform/text_screen.hpp"

#include <cstdint>

namespace kartovia {

struct Cell {
    std::uint8_t character;
    std::uint8_t attribute;
};

bool cell_on_screen(int row, int column);
Cell read_cell(int row, int column);
void write_cell(int row, int column, Cell cell);
void write_cell_attribute(int row, int column, std::uint8_t attribute);

} // namespace kartovia
