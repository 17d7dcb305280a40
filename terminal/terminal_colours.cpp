#include "terminal/terminal_colours.hpp"

#include "platform/pc_colours.hpp"

#include <array>

namespace {

constexpr std::uint8_t COLOUR_BITS = 0x0F;
constexpr std::uint8_t BASIC_BITS = 0x07;
// Palettes that give every PC colour its own, or only the basic eight.
constexpr int FULL_PALETTE = PC_COLOUR_COUNT;
constexpr int BASIC_PALETTE = 8;
// A blank cell this light or lighter is shown reversed on a terminal without
// colours: light grey and the light colours, not the dark ones.
constexpr int LIGHT_LUMA = 128;

// PC order black, blue, green, cyan, red, magenta, brown, light grey, then
// the bright forms; terminal order black, red, green, yellow, blue, magenta,
// cyan, white. Brown is the terminal's dark yellow.
constexpr std::array<std::int16_t, PC_COLOUR_COUNT> TERMINAL_COLOUR_OF_PC{
    0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15,
};

// How light each PC colour looks: 0.299 R + 0.587 G + 0.114 B of the RGB
// that the colour adapters give it (0x00, 0x55, 0xAA, 0xFF per primary,
// brown being 0xAA5500). No two colours are alike.
constexpr std::array<int, PC_COLOUR_COUNT> LUMA{
    0, 19, 100, 119, 51, 70, 101, 170, 85, 105, 184, 203, 136, 155, 235, 255,
};

bool is_bright(std::uint8_t colour) { return (colour & BRIGHT_COLOUR_BIT) != 0; }

// Two colours that only brightness tells apart, which eight colours cannot.
void keep_apart_in_eight_colours(std::uint8_t& foreground, std::uint8_t& background)
{
    if (foreground == background || (foreground & BASIC_BITS) != (background & BASIC_BITS))
        return;
    std::uint8_t& bright = is_bright(foreground) ? foreground : background;
    std::uint8_t& dim = is_bright(foreground) ? background : foreground;
    if (dim == LIGHT_GREY)
        dim = BLACK;
    else
        bright = WHITE;
}

TerminalColours without_colours(std::uint8_t foreground, std::uint8_t background)
{
    if (foreground == background)
        return {-1, -1, false, LUMA[background] >= LIGHT_LUMA, true};
    bool text_lighter = LUMA[foreground] > LUMA[background];
    std::uint8_t lighter = text_lighter ? foreground : background;
    return {-1, -1, is_bright(lighter), !text_lighter};
}

} // namespace

TerminalColours terminal_colours_of(std::uint8_t attribute, int terminal_colour_count)
{
    auto foreground = static_cast<std::uint8_t>(attribute & COLOUR_BITS);
    auto background = static_cast<std::uint8_t>((attribute >> 4) & COLOUR_BITS);
    if (terminal_colour_count >= FULL_PALETTE)
        return {TERMINAL_COLOUR_OF_PC[foreground], TERMINAL_COLOUR_OF_PC[background], false, false};
    if (terminal_colour_count < BASIC_PALETTE)
        return without_colours(foreground, background);
    keep_apart_in_eight_colours(foreground, background);
    return {TERMINAL_COLOUR_OF_PC[foreground & BASIC_BITS], TERMINAL_COLOUR_OF_PC[background & BASIC_BITS],
            is_bright(foreground), false};
}
