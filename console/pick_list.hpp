#pragma once
// The modal pop-up list: a framed box of fixed-width items over the screen,
// a bar moved with Up and Down (Backspace and Space too) or sent to an item
// by typing its first character, Enter to accept and Esc to cancel. The
// screen under the box is saved first and put back before the list returns.
//
// While it is up the PC's pointer is shown (pc_machine.hpp): a press on an
// item, inside the frame, moves the bar to it, a press on the item under the
// bar chooses it, a step of the wheel moves the bar as Up or Down does, and
// a press anywhere else does nothing. Without a pointer source only keys
// come, and the list is exactly the keyboard's.
//
// Box: top row pick_row_base + pick_row_offset + 1, left column
// pick_column_slot * 10 + 9, pulled left to 74 - width when it would pass
// that, bottom row top + count + 1, right column left + width + 4. Item k
// stands on row top + k from column left + 2, showing at most 60 bytes and
// nothing from its first NUL byte on.

#include "kartovia/console/rectangles.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

// Read afresh at every call; the two colours start at 0, so a caller sets them.
extern std::int16_t pick_row_base;
extern std::int16_t pick_box_type;
extern std::int16_t pick_column_slot;
extern std::int16_t pick_row_offset;
extern std::int16_t pick_background;
extern std::int16_t pick_foreground;

namespace kartovia {

// Holds one saved rectangle of any size up to the whole screen.
inline constexpr std::size_t PICK_SAVE_AREA_SIZE = SAVED_RECT_SCREEN_SIZE;

} // namespace kartovia

extern std::uint8_t pick_save_area[kartovia::PICK_SAVE_AREA_SIZE];

// items holds count items of width bytes each, numbered from 1. The chosen
// item's number, or -1 after Esc. Also -1, with nothing drawn, when count is
// below 1, initial lies outside 1 to count, or pick_box gives no box.
std::int16_t pick_from_list(const char* items, std::int16_t initial, std::int16_t count,
                            std::int16_t width);

namespace kartovia {

// The widest item the list takes.
inline constexpr std::int16_t PICK_MAX_WIDTH = 74;

// Where a list's box stands, both corners included.
struct PickBox {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// The box pick_from_list would draw now, with the settings as they stand, for
// count items of width bytes; nothing when it would refuse to draw it: count
// below 1, width outside 1 to PICK_MAX_WIDTH, or any part of the box off the
// 25 x 80 screen.
std::optional<PickBox> pick_box(std::int16_t count, std::int16_t width);

} // namespace kartovia
