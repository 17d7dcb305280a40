#include "terminal/terminal_colours.hpp"

#include "platform/pc_colours.hpp"

#include <array>

namespace {

constexpr std::uint8_t COLOUR_BITS = 0x0F;
constexpr std::uint8_t BASIC_BITS = 0x07;
// Palettes that give every PC colour its own, or only the basic eight.
constexpr int FULL_PALETTE = PC_COLOUR_COUNT;
constexpr int BASIC_PALETTE = 8;

// PC order black, blue, green, cyan, red, magenta, brown, light grey, then
// the bright forms; terminal order black, red, green, yellow, blue, magenta,
// cyan, white. Brown is the terminal's dark yellow.
constexpr std::array<std::int16_t, PC_COLOUR_COUNT> TERMINAL_COLOUR_OF_PC{
    0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15,
};

} // namespace

TerminalColours terminal_colours_of(std::uint8_t attribute, int terminal_colour_count)
{
    std::uint8_t foreground = attribute & COLOUR_BITS;
    std::uint8_t background = (attribute >> 4) & COLOUR_BITS;
    if (terminal_colour_count >= FULL_PALETTE)
        return {TERMINAL_COLOUR_OF_PC[foreground], TERMINAL_COLOUR_OF_PC[background], false, false};
    bool bright_foreground = (foreground & BRIGHT_COLOUR_BIT) != 0;
    if (terminal_colour_count >= BASIC_PALETTE) {
        return {TERMINAL_COLOUR_OF_PC[foreground & BASIC_BITS],
                TERMINAL_COLOUR_OF_PC[background & BASIC_BITS], bright_foreground, false};
    }
    return {-1, -1, bright_foreground, background != 0};
}
