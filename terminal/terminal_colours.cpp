#include "kartovia/terminal/terminal_colours.hpp"

#include "kartovia/platform/pc_colours.hpp"
#include "kartovia/terminal/pc_palette.hpp"

#include <array>

namespace kartovia {

namespace {

constexpr std::uint8_t COLOUR_BITS = 0x0F;
constexpr std::uint8_t BASIC_BITS = 0x07;
// Palettes that give every PC colour its own, or only the basic eight.
constexpr int FULL_PALETTE = PC_COLOUR_COUNT;
constexpr int BASIC_PALETTE = 8;
// A background this light or lighter is shown reversed on a terminal without
// colours: light grey and the light colours, not the dark ones.
constexpr int LIGHT_LUMA = 128;
// Text on a basic background this light or lighter reads best in black, on
// a darker one in light grey: black on green, cyan, brown and light grey.
constexpr int LIGHT_BASIC_LUMA = 100;

std::int16_t own_colour(std::uint8_t pc_colour)
{
    return static_cast<std::int16_t>(terminal_colour_number(pc_colour, ColourKind::sixteen));
}

// How light each PC colour looks: 0.299 R + 0.587 G + 0.114 B of the RGB
// that the colour adapters give it (0x00, 0x55, 0xAA, 0xFF per primary,
// brown being 0xAA5500). No two colours are alike.
constexpr std::array<int, PC_COLOUR_COUNT> LUMA{
    0, 19, 100, 119, 51, 70, 101, 170, 85, 105, 184, 203, 136, 155, 235, 255,
};

bool is_bright(std::uint8_t colour) { return (colour & BRIGHT_COLOUR_BIT) != 0; }
bool is_light(std::uint8_t colour) { return LUMA[colour] >= LIGHT_LUMA; }

// A blank cell shows nothing but its background, so what a background looks
// like is decided by the background alone, never by the text on it: a
// list's blanks and its text stand on one ground. Only the text is changed
// to keep it readable.

// Eight colours: a bright background is its basic colour, and so is a bright
// text, in bold. Text that would come out in its own background's colour
// (light blue on blue, blue on light blue) takes the colour that reads best
// on that background, still in bold when it is the bright one, so that the
// pick list's bar (its list's colours swapped) stays distinct.
TerminalColours in_eight_colours(std::uint8_t foreground, std::uint8_t background)
{
    auto basic_background = static_cast<std::uint8_t>(background & BASIC_BITS);
    auto basic_foreground = static_cast<std::uint8_t>(foreground & BASIC_BITS);
    if (basic_foreground == basic_background && foreground != background)
        basic_foreground = LUMA[basic_background] >= LIGHT_BASIC_LUMA ? BLACK : LIGHT_GREY;
    return {own_colour(basic_foreground), own_colour(basic_background), is_bright(foreground),
            false};
}

// No colours: a light background is reverse video. Bold shows text lighter
// than its background where it is bright, as the PC's intensity does, and
// where reverse video cannot tell the two apart (both light or both dark),
// so that the bar stays distinct from its list there too. Text in the colour
// of its background is a blank, as the PC shows it.
TerminalColours without_colours(std::uint8_t foreground, std::uint8_t background)
{
    bool reverse = is_light(background);
    if (foreground == background)
        return {-1, -1, false, reverse, true};
    bool text_lighter = LUMA[foreground] > LUMA[background];
    bool same_side = is_light(foreground) == reverse;
    return {-1, -1, text_lighter && (is_bright(foreground) || same_side), reverse};
}

} // namespace

TerminalColours terminal_colours_of(std::uint8_t attribute, int terminal_colour_count)
{
    auto foreground = static_cast<std::uint8_t>(attribute & COLOUR_BITS);
    auto background = static_cast<std::uint8_t>((attribute >> 4) & COLOUR_BITS);
    if (terminal_colour_count >= FULL_PALETTE)
        return {own_colour(foreground), own_colour(background), false, false};
    if (terminal_colour_count < BASIC_PALETTE)
        return without_colours(foreground, background);
    return in_eight_colours(foreground, background);
}

TerminalColours bar_colours_of(std::uint8_t bar_attribute, std::uint8_t list_attribute, int terminal_colour_count)
{
    TerminalColours bar = terminal_colours_of(bar_attribute, terminal_colour_count);
    TerminalColours list = terminal_colours_of(list_attribute, terminal_colour_count);
    bool on_the_lists_ground = bar.background == list.background && bar.reverse == list.reverse;
    if (on_the_lists_ground && bar_attribute != list_attribute)
        bar.reverse = !bar.reverse;
    return bar;
}

} // namespace kartovia
