#include "kartovia/terminal/pc_palette.hpp"

#include "kartovia/platform/pc_colours.hpp"

#include <array>

namespace kartovia {

namespace {

constexpr int FIRST_FIXED_COLOUR = 16;
constexpr int FIRST_GREY = 232;
constexpr int LAST_FIXED_COLOUR = 255;
constexpr int CUBE_SIDE = 6;
constexpr std::array<std::uint8_t, CUBE_SIDE> CUBE_LEVELS{0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
constexpr int FIRST_GREY_LEVEL = 0x08;
constexpr int GREY_STEP = 10;
constexpr int SIXTEEN = 16;
constexpr int EIGHT = 8;

// PC order black, blue, green, cyan, red, magenta, brown, light grey, then
// the bright forms; the same colours in the adapters' RGB.
constexpr std::array<RgbColour, PC_COLOUR_COUNT> PC_RGB{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// The terminal's own colours number the basic eight black, red, green,
// yellow, blue, magenta, cyan, white; brown is its dark yellow.
constexpr std::array<int, PC_COLOUR_COUNT> OWN_COLOUR_OF_PC{
    0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15,
};

int squared_distance(RgbColour a, RgbColour b)
{
    auto square = [](int difference) { return difference * difference; };
    return square(a.red - b.red) + square(a.green - b.green) + square(a.blue - b.blue);
}

} // namespace

RgbColour pc_colour_rgb(std::uint8_t pc_colour) { return PC_RGB[pc_colour % PC_COLOUR_COUNT]; }

RgbColour fixed_256_colour_rgb(int index)
{
    if (index >= FIRST_GREY && index <= LAST_FIXED_COLOUR) {
        auto level = static_cast<std::uint8_t>(FIRST_GREY_LEVEL + (index - FIRST_GREY) * GREY_STEP);
        return {level, level, level};
    }
    int cube = index >= FIRST_FIXED_COLOUR && index < FIRST_GREY ? index - FIRST_FIXED_COLOUR : 0;
    return {CUBE_LEVELS[static_cast<std::size_t>(cube / (CUBE_SIDE * CUBE_SIDE))],
            CUBE_LEVELS[static_cast<std::size_t>(cube / CUBE_SIDE % CUBE_SIDE)],
            CUBE_LEVELS[static_cast<std::size_t>(cube % CUBE_SIDE)]};
}

int nearest_256_colour(RgbColour colour)
{
    int nearest = FIRST_FIXED_COLOUR;
    int least = squared_distance(colour, fixed_256_colour_rgb(nearest));
    for (int index = FIRST_FIXED_COLOUR + 1; index <= LAST_FIXED_COLOUR; ++index) {
        int distance = squared_distance(colour, fixed_256_colour_rgb(index));
        if (distance < least) {
            least = distance;
            nearest = index;
        }
    }
    return nearest;
}

ColourKind colour_kind_of(const ColourAbilities& abilities)
{
    if (abilities.colours >= SIXTEEN && abilities.pairs >= SIXTEEN * SIXTEEN) {
        // A type that takes any colour names only the first eight of the
        // terminal's own, as 0-7.
        if (abilities.takes_direct)
            return abilities.own_palette_wanted ? ColourKind::eight : ColourKind::direct;
        if (abilities.own_palette_wanted)
            return ColourKind::sixteen;
        return abilities.colours >= 256 ? ColourKind::palette_256 : ColourKind::sixteen;
    }
    if (abilities.colours >= EIGHT && abilities.pairs >= EIGHT * EIGHT)
        return ColourKind::eight;
    return ColourKind::none;
}

int terminal_colour_number(std::uint8_t pc_colour, ColourKind kind)
{
    std::uint8_t colour = pc_colour % PC_COLOUR_COUNT;
    switch (kind) {
    case ColourKind::none:
        return -1;
    case ColourKind::eight:
        return OWN_COLOUR_OF_PC[colour & (EIGHT - 1)];
    case ColourKind::sixteen:
        return OWN_COLOUR_OF_PC[colour];
    case ColourKind::palette_256:
        return nearest_256_colour(PC_RGB[colour]);
    case ColourKind::direct: {
        // Such types send 0-7 as the terminal's own first eight: black, the
        // one PC colour there, is the terminal's.
        RgbColour rgb = PC_RGB[colour];
        return rgb.red << 16 | rgb.green << 8 | rgb.blue;
    }
    }
    return -1;
}

std::uint8_t pc_colour_of_own(int own_colour)
{
    // The exchange of red with blue and of yellow with cyan undoes itself.
    return static_cast<std::uint8_t>(OWN_COLOUR_OF_PC[static_cast<std::size_t>(own_colour) % PC_COLOUR_COUNT]);
}

} // namespace kartovia
