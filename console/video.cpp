/*
 * Drives the text screen, cursor and keyboard by loading registers into the shared reg_block and
 * raising BIOS interrupts, whose answers come back in that same block. Each routine therefore sets
 * the registers it needs before its call and copies results out before another call reuses the
 * block. video_init has to run first: it records the cursor shape that set_cursor later gives
 * back, and the segment of the text memory.
 */
#include "kartovia/console/video.hpp"

#include "kartovia/platform/bios.hpp"
#include "kartovia/platform/pc_machine.hpp"
#include "kartovia/platform/text_screen.hpp"

std::uint16_t video_segment = 0;
std::uint16_t saved_cursor_start = 0;
std::uint16_t saved_cursor_end = 0;

namespace kartovia {

namespace {

constexpr std::uint8_t DISPLAY_PAGE = 0;
// A start line with bit 5 set switches the cursor off.
constexpr std::uint8_t HIDDEN_CURSOR_LINE = 0x3F;

void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line)
{
    reg_block.set_ah(VIDEO_SET_CURSOR_SHAPE);
    reg_block.set_ch(start_line);
    reg_block.set_cl(end_line);
    software_interrupt(VIDEO_INTERRUPT, reg_block);
}

void read_cursor()
{
    reg_block.set_ah(VIDEO_READ_CURSOR);
    reg_block.set_bh(DISPLAY_PAGE);
    software_interrupt(VIDEO_INTERRUPT, reg_block);
}

} // namespace

} // namespace kartovia

using namespace kartovia;

void video_init()
{
    read_cursor();
    // Copied out at once, because the equipment call below is handed the same register block.
    saved_cursor_start = reg_block.ch();
    saved_cursor_end = reg_block.cl();
    std::uint16_t equipment = software_interrupt(EQUIPMENT_INTERRUPT, reg_block);
    video_segment = (equipment & EQUIPMENT_VIDEO_BITS) == EQUIPMENT_MONOCHROME_80X25
                        ? MONOCHROME_TEXT_SEGMENT
                        : COLOUR_TEXT_SEGMENT;
}

void get_cursor(std::int16_t* row, std::int16_t* column)
{
    read_cursor();
    *row = reg_block.dh();
    *column = reg_block.dl();
}

void set_cursor(std::int16_t row, std::int16_t column)
{
    // Setting the shape first also brings back a cursor that hide_cursor switched off.
    set_cursor_shape(low_byte(saved_cursor_start), low_byte(saved_cursor_end));
    reg_block.set_ah(VIDEO_SET_CURSOR);
    reg_block.set_bh(DISPLAY_PAGE);
    reg_block.set_dh(low_byte(row));
    reg_block.set_dl(low_byte(column));
    software_interrupt(VIDEO_INTERRUPT, reg_block);
}

void show_cursor()
{
    std::int16_t row;
    std::int16_t column;
    // Moving the cursor to where it already stands changes nothing but its shape, which set_cursor
    // restores.
    get_cursor(&row, &column);
    set_cursor(row, column);
}

// Leaves the saved shape alone, so show_cursor can still bring the cursor back.
void hide_cursor() { set_cursor_shape(HIDDEN_CURSOR_LINE, HIDDEN_CURSOR_LINE); }

void clear_window(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                  std::int16_t colour)
{
    // Colour 1 gives attribute 16, black on blue; colour -7 gives attribute 7.
    int attribute = colour < 0 ? -colour : colour * 16;
    reg_block.set_ah(VIDEO_SCROLL_DOWN);
    reg_block.set_al(0); // scroll by 0 lines: blank the whole window
    reg_block.set_bh(low_byte(attribute));
    reg_block.set_ch(low_byte(top));
    reg_block.set_cl(low_byte(left));
    reg_block.set_dh(low_byte(bottom));
    reg_block.set_dl(low_byte(right));
    software_interrupt(VIDEO_INTERRUPT, reg_block);
}

void clear_screen(std::int16_t colour)
{
    clear_window(0, 0, TEXT_SCREEN_LAST_ROW, TEXT_SCREEN_LAST_COLUMN, colour);
}

void set_text_mode()
{
    reg_block.set_ah(VIDEO_SET_MODE);
    reg_block.set_al(TEXT_MODE_80X25_COLOUR);
    software_interrupt(VIDEO_INTERRUPT, reg_block);
}

std::int16_t read_key()
{
    reg_block.set_ah(KEYBOARD_READ_KEY);
    software_interrupt(KEYBOARD_INTERRUPT, reg_block);
    // Characters from 128 up turn negative too: 0xE0 comes back as -32.
    auto character = static_cast<std::int8_t>(reg_block.al());
    if (character != 0)
        return character;
    // Extended keys: minus the scan code, itself read as a signed byte, so
    // that scan code 132 comes back as 124.
    return static_cast<std::int16_t>(-static_cast<std::int8_t>(reg_block.ah()));
}
