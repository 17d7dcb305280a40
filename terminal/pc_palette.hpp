#pragma once
// The sixteen PC text colours as the colour adapters show them, and the
// colours a terminal is sent for them: its own sixteen, the nearest of the
// 256-colour palette's fixed colours, or the exact colour where it takes
// any colour directly.

#include <cstdint>

namespace kartovia {

struct RgbColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    bool operator==(const RgbColour&) const = default;
};

// 0x00, 0xAA, 0x55 and 0xFF per primary; brown is 0xAA5500, not the dark
// yellow 0xAAAA00 the rule would give.
RgbColour pc_colour_rgb(std::uint8_t pc_colour);

// Colours 16-255 of a 256-colour terminal: a 6 x 6 x 6 cube (16-231, levels
// 0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF) and a ramp of 24 greys (232-255, 0x08
// to 0xEE in steps of 10). 0-15 are the terminal's own and have no fixed RGB.
RgbColour fixed_256_colour_rgb(int index);

// Of colours 16-255, the one nearest to the colour: the least sum of the
// squared differences of red, green and blue; of two as near, the lower
// number.
int nearest_256_colour(RgbColour colour);

enum class ColourKind : std::uint8_t {
    none,
    eight,
    sixteen,      // the terminal's own sixteen
    palette_256,  // the nearest fixed colour of 256
    direct,       // any colour, given as 0xRRGGBB
};

// What a terminal can show, as its type description and environment say.
struct ColourAbilities {
    int colours = 0;             // the type's colour count
    int pairs = 0;               // the type's colour pair count
    bool takes_direct = false;   // the type says so (RGB)
    bool own_palette_wanted = false;
};

// Sixteen colours or more (and 256 pairs) show each PC colour as its own:
// the terminal's own sixteen when it has fewer than 256 or its own palette
// is wanted, else the PC's colours, exactly where the terminal takes any
// colour and as the nearest of 256 where not. A type that takes any colour
// names only eight of the terminal's own, so its own palette is eight
// colours there. Eight colours with 64 pairs fold the bright ones; fewer
// show none.
ColourKind colour_kind_of(const ColourAbilities& abilities);

// The colour number a terminal of the kind is sent for a PC colour 0-15;
// -1 where it has no colours.
int terminal_colour_number(std::uint8_t pc_colour, ColourKind kind);

// The PC colour that a terminal's own colour 0-15 stands for.
std::uint8_t pc_colour_of_own(int own_colour);

} // namespace kartovia
