#pragma once
// Blocks of fixed-width text lines, line i starting at byte i * width, shown
// one line per row from (row, column) downwards. The row of the last line is
// blanked first in the background (black foreground), then every line is
// written with put_text_n, cut at the right edge of the screen.

#include <cstdint>

// Background of put_text_block_ref; 0 (black) at start, set by its caller.
extern std::int16_t text_block_background;

// Both return 1.
std::int16_t put_text_block(const char* text, std::int16_t row, std::int16_t column,
                            std::int16_t count, std::int16_t width, std::int16_t foreground,
                            std::int16_t background);
// The foreground is read through the pointer afresh for every line.
std::int16_t put_text_block_ref(const char* text, std::int16_t row, std::int16_t column,
                                std::int16_t count, std::int16_t width,
                                const std::int16_t* foreground);
