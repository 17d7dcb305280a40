#pragma once
// Whole screen rectangles, corners included, worked on in video memory.
//
// SavedRect layout, written by save_rect and read by restore_rect: bytes 0-3
// hold the top, left, bottom and right (each its low 8 bits, read back as
// signed bytes), then come the cells row by row, each its character byte and
// its attribute byte. The buffer holds 4 + 2 * rows * columns bytes; the
// caller sizes it. A cell off the screen is saved as a blank and restored
// nowhere. A rectangle of no cells always reads back as one of no cells.

#include "kartovia/platform/text_screen.hpp"

#include <cstddef>
#include <cstdint>

// The attribute is foreground + background * 16 kept to 8 bits: a sum, where put_cell ORs.
void fill_attr(std::int16_t foreground, std::int16_t background, std::int16_t top,
               std::int16_t left, std::int16_t bottom, std::int16_t right);
void save_rect(std::uint8_t* buffer, std::int16_t top, std::int16_t left, std::int16_t bottom,
               std::int16_t right);
void restore_rect(const std::uint8_t* buffer);

namespace kartovia {

inline constexpr std::size_t SAVED_RECT_HEADER_SIZE = 4;
// Room for the whole screen.
inline constexpr std::size_t SAVED_RECT_SCREEN_SIZE = SAVED_RECT_HEADER_SIZE + TEXT_SCREEN_BYTES;
static_assert(SAVED_RECT_SCREEN_SIZE == 4004);

} // namespace kartovia
