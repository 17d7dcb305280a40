/*
 * Answers BIOS interrupts by translating register values into calls on the emulated PC.
 * software_interrupt picks the service by interrupt number, and the video and keyboard services
 * then pick the function by AH. Answers go back into the same block, so a caller sets the inputs,
 * makes the call and reads the registers before reusing them. The screen, cursor and keys belong
 * to the emulated PC; the services here keep no state between calls.
 */
#include "kartovia/platform/bios.hpp"

#include "kartovia/platform/pc_colours.hpp"
#include "kartovia/platform/pc_machine.hpp"
#include "kartovia/platform/text_screen.hpp"

#include <algorithm>
#include <span>

using namespace kartovia;

RegisterBlock reg_block;

namespace kartovia {

namespace {

// The BIOS takes rows and columns as bytes.
constexpr auto LAST_ROW = static_cast<std::uint8_t>(TEXT_SCREEN_LAST_ROW);
constexpr auto LAST_COLUMN = static_cast<std::uint8_t>(TEXT_SCREEN_LAST_COLUMN);

// Only display page 0 is emulated; the cursors of the other pages never move.
constexpr std::uint8_t EMULATED_PAGE = 0;

// The window is clipped to the screen; an inverted one blanks nothing.
void blank_window(std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
                  std::uint8_t attribute)
{
    // Only the far edges need clipping: the near ones are unsigned, and one beyond the screen
    // leaves its loop with nothing to do.
    bottom = std::min(bottom, LAST_ROW);
    right = std::min(right, LAST_COLUMN);
    std::span<std::uint8_t> screen = pc_video_memory(pc_displayed_segment());
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            // A cell is two bytes, the character and then its attribute.
            std::size_t offset = cell_offset(row, column);
            screen[offset] = BLANK_CHARACTER;
            screen[offset + 1] = attribute;
        }
    }
}

void set_video_mode(std::uint8_t mode)
{
    // Any other mode leaves screen and cursor untouched, 0x83 (mode 3 with the keep-the-screen
    // bit) included.
    if (mode != TEXT_MODE_80X25_COLOUR)
        return;
    blank_window(0, 0, LAST_ROW, LAST_COLUMN, LIGHT_GREY_ON_BLACK);
    set_pc_cursor_position(0, 0);
    set_pc_cursor_shape(TEXT_MODE_CURSOR_START, TEXT_MODE_CURSOR_END);
}

void read_cursor(RegisterBlock& registers)
{
    CursorState cursor = pc_cursor();
    bool emulated = registers.bh() == EMULATED_PAGE;
    // Another page reports 0, 0, while the shape below is reported whatever the page.
    registers.set_dh(emulated ? cursor.row : 0);
    registers.set_dl(emulated ? cursor.column : 0);
    registers.set_ch(cursor.start_line);
    registers.set_cl(cursor.end_line);
}

void video_service(RegisterBlock& registers)
{
    switch (registers.ah()) {
    case VIDEO_SET_MODE:
        set_video_mode(registers.al());
        break;
    case VIDEO_SET_CURSOR_SHAPE:
        set_pc_cursor_shape(registers.ch(), registers.cl());
        break;
    case VIDEO_SET_CURSOR:
        if (registers.bh() == EMULATED_PAGE)
            set_pc_cursor_position(registers.dh(), registers.dl());
        break;
    case VIDEO_READ_CURSOR:
        read_cursor(registers);
        break;
    case VIDEO_SCROLL_DOWN:
        // Only AL = 0, blank the whole window, is emulated; real scrolling is not.
        if (registers.al() == 0)
            blank_window(registers.ch(), registers.cl(), registers.dh(), registers.dl(),
                         registers.bh());
        break;
    default:
        break;
    }
}

void keyboard_service(RegisterBlock& registers)
{
    if (registers.ah() != KEYBOARD_READ_KEY)
        return;
    KeyStroke key = pc_wait_for_key();
    registers.set_al(key.character);
    // The scan code replaces the function number in AH, so a caller must set AH again before the
    // next read.
    registers.set_ah(key.scan_code);
}

} // namespace

std::uint16_t software_interrupt(std::uint8_t number, RegisterBlock& registers)
{
    switch (number) {
    case VIDEO_INTERRUPT:
        video_service(registers);
        break;
    case EQUIPMENT_INTERRUPT:
        // The answer fills the whole of AX, AH included.
        registers.ax = pc_equipment_word();
        break;
    case KEYBOARD_INTERRUPT:
        keyboard_service(registers);
        break;
    default:
        break;
    }
    // For an interrupt or function not served, this is the AX the caller passed in.
    return registers.ax;
}

} // namespace kartovia
