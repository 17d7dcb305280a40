#pragma once
// Video state, cursor and keyboard, through the PC BIOS.
//
// video_init comes before every routine that touches the screen: it finds
// the text video memory and keeps the cursor shape in force, which set_cursor
// and show_cursor give the cursor back. Rows and columns reach the BIOS as
// their low 8 bits, untested: (-1, -1) parks the cursor at row 255, column 255.

#include "kartovia/platform/scan_codes.hpp"

#include <cstdint>

// Segment of the text video memory: 0xB000 for a monochrome display, else
// 0xB800; 0 until video_init.
extern std::uint16_t video_segment;
// Cursor scan lines as the BIOS reported them to video_init; 0 until then.
extern std::uint16_t saved_cursor_start;
extern std::uint16_t saved_cursor_end;

void video_init();
// Cursor of display page 0.
void get_cursor(std::int16_t* row, std::int16_t* column);
// Gives the cursor the saved shape, then moves it.
void set_cursor(std::int16_t row, std::int16_t column);
void show_cursor();
void hide_cursor();

// Blanks the rectangle, corners included. A colour of 0 or more is a
// background on black; a negative one is minus a whole attribute (-7 is light
// grey on black).
void clear_window(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                  std::int16_t colour);
void clear_screen(std::int16_t colour);
// Video mode 3, 80 x 25 text in 16 colours.
void set_text_mode();

// Waits for a key: its character code as a signed byte (Enter 13, Esc 27), or
// for a key without a character minus its scan code (Up -72, Down -80).
std::int16_t read_key();

namespace kartovia {

// The colour that has clear_window blank in this whole attribute.
constexpr std::int16_t whole_attribute(std::uint8_t attribute)
{
    return static_cast<std::int16_t>(-attribute);
}

// What read_key gives for the keys that the toolkit's routines act on.
inline constexpr std::int16_t KEY_CODE_BACKSPACE = 8;
inline constexpr std::int16_t KEY_CODE_ENTER = 13;
inline constexpr std::int16_t KEY_CODE_ESC = 27;
inline constexpr std::int16_t KEY_CODE_SPACE = 32;
inline constexpr std::int16_t KEY_CODE_UP = -SCAN_CODE_UP;
inline constexpr std::int16_t KEY_CODE_DOWN = -SCAN_CODE_DOWN;
static_assert(KEY_CODE_UP == -72 && KEY_CODE_DOWN == -80);

} // namespace kartovia
