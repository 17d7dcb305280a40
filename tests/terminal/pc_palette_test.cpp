/*
 * Checks how the sixteen PC colours reach a terminal, from choosing a colour kind to the number
 * sent for each colour. PC_COLOURS is the shared reference: its RGB values and hand-worked indices
 * are compared with the results of terminal_colour_number. The fixed colours and the
 * nearest-colour search are tested by themselves, then the whole path is followed from an
 * attribute byte through the terminal's own sixteen and back to a PC colour. The last test covers
 * the choice of kind from what a terminal can do.
 */
#include "kartovia/terminal/pc_palette.hpp"
#include "kartovia/terminal/terminal_colours.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kartovia {

namespace {

struct PcColour {
    const char* name;
    RgbColour rgb;        // as the colour adapters show it
    // For brown, the nearest cube levels to AA, 55 and 00 are AF, 5F and 00, at steps 3, 1 and 0,
    // so the index is 16 + 3 * 36 + 1 * 6 + 0 = 130. Light grey (170) is 2 away from the ramp's
    // 168 but 5 away from the cube's 175, so it takes the ramp's 248.
    int nearest_of_256;   // worked out by hand from the cube and the grey ramp
};
// The position in this table is the PC colour number, which the tests use as an index, so the
// order must not change.
const std::vector<PcColour> PC_COLOURS{
    {"black", {0x00, 0x00, 0x00}, 16},         {"blue", {0x00, 0x00, 0xAA}, 19},
    {"green", {0x00, 0xAA, 0x00}, 34},         {"cyan", {0x00, 0xAA, 0xAA}, 37},
    {"red", {0xAA, 0x00, 0x00}, 124},          {"magenta", {0xAA, 0x00, 0xAA}, 127},
    {"brown", {0xAA, 0x55, 0x00}, 130},        {"light grey", {0xAA, 0xAA, 0xAA}, 248},
    {"dark grey", {0x55, 0x55, 0x55}, 240},    {"light blue", {0x55, 0x55, 0xFF}, 63},
    {"light green", {0x55, 0xFF, 0x55}, 83},   {"light cyan", {0x55, 0xFF, 0xFF}, 87},
    {"light red", {0xFF, 0x55, 0x55}, 203},    {"light magenta", {0xFF, 0x55, 0xFF}, 207},
    {"yellow", {0xFF, 0xFF, 0x55}, 227},       {"white", {0xFF, 0xFF, 0xFF}, 231},
};

// Puts red in the highest of three bytes, the form expected for direct colour: brown becomes
// 0xAA5500.
int packed(RgbColour rgb) { return rgb.red << 16 | rgb.green << 8 | rgb.blue; }

TEST(PcPaletteTest, EachPcColourIsSentAsItsNearestOf256OrExactly)
{
    for (std::size_t pc = 0; pc < PC_COLOURS.size(); ++pc) {
        const PcColour& colour = PC_COLOURS[pc];
        auto number = static_cast<std::uint8_t>(pc);
        EXPECT_EQ(pc_colour_rgb(number), colour.rgb) << colour.name;
        EXPECT_EQ(terminal_colour_number(number, ColourKind::palette_256), colour.nearest_of_256) << colour.name;
        EXPECT_EQ(terminal_colour_number(number, ColourKind::direct), packed(colour.rgb)) << colour.name;
        // With no colours to send, the answer is -1, which cannot be mistaken for colour 0.
        EXPECT_EQ(terminal_colour_number(number, ColourKind::none), -1) << colour.name;
    }
}

TEST(PcPaletteTest, TheFixedColoursAreTheCubeAndTheGreyRamp)
{
    struct Case {
        int index;
        RgbColour rgb;
    };
    // 16 and 231 are the ends of the cube, 232 and 255 those of the ramp. 17, 22 and 52 each raise
    // one channel by a single step, which shows that blue counts 1, green 6 and red 36.
    for (const Case& c : {Case{16, {0, 0, 0}}, Case{17, {0, 0, 0x5F}}, Case{22, {0, 0x5F, 0}},
                          Case{52, {0x5F, 0, 0}}, Case{130, {0xAF, 0x5F, 0}}, Case{231, {0xFF, 0xFF, 0xFF}},
                          Case{232, {8, 8, 8}}, Case{240, {0x58, 0x58, 0x58}}, Case{255, {0xEE, 0xEE, 0xEE}}})
        EXPECT_EQ(fixed_256_colour_rgb(c.index), c.rgb) << c.index;
}

// Nearest by the sum of squared differences; a tie goes to the lower number.
TEST(PcPaletteTest, TheNearestFixedColourIsTheLeastSquaredDistanceTheLowerOfTwo)
{
    struct Case {
        RgbColour colour;
        int nearest;
    };
    // Grey 0x04 is a tie between the two parts of the palette: black and 0x08 are both 3 * 4 * 4 =
    // 48 away, so black wins as 16 against 232. Grey 0x0E is past the midpoint, 4 from 0x12 and 6
    // from 0x08, and goes to 233.
    for (const Case& c : {Case{{0xAF, 0x5F, 0x00}, 130}, Case{{0x09, 0x09, 0x09}, 232}, Case{{0x04, 0x04, 0x04}, 16},
                          // Grey 0x0D lies as far from 0x08 as from 0x12.
                          Case{{0x0D, 0x0D, 0x0D}, 232}, Case{{0x0E, 0x0E, 0x0E}, 233},
                          Case{{0xFF, 0xFF, 0xF8}, 231}, Case{{0xEE, 0xEE, 0xEF}, 255}})
        EXPECT_EQ(nearest_256_colour(c.colour), c.nearest)
            << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue};
}

// The cells fold to the terminal's own sixteen, and the presenter's pairs
// send each of those as the PC colour it stands for: every pair of two
// different PC colours stays two different colours, the PC's exactly.
TEST(PcPaletteTest, EveryPairOfDifferentColoursIsReadableWith256AndDirectColour)
{
    for (ColourKind kind : {ColourKind::palette_256, ColourKind::direct}) {
        for (int background = 0; background < 16; ++background) {
            for (int foreground = 0; foreground < 16; ++foreground) {
                SCOPED_TRACE(std::to_string(foreground) + " on " + std::to_string(background));
                // The background is the high half of the attribute, so 14 on 1 is 0x1E. Folding to
                // 16 gives terminal numbers, which order the colours differently from the PC.
                TerminalColours shown = terminal_colours_of(static_cast<std::uint8_t>(background << 4 | foreground), 16);
                // PC red is 4 but the terminal's own red is 1; pc_colour_of_own must turn that
                // back into 4 before the number is looked up, or another colour would be sent.
                int text = terminal_colour_number(pc_colour_of_own(shown.foreground), kind);
                int ground = terminal_colour_number(pc_colour_of_own(shown.background), kind);
                // This holds in both directions: different colours stay apart, and text in its
                // ground's colour stays invisible.
                EXPECT_EQ(text != ground, foreground != background);
                // Bold, reverse or blank would alter the look of the cell beyond the two colour
                // numbers compared here.
                EXPECT_FALSE(shown.bold || shown.reverse || shown.blank);
                if (kind == ColourKind::direct) {
                    EXPECT_EQ(text, packed(PC_COLOURS[static_cast<std::size_t>(foreground)].rgb));
                    EXPECT_EQ(ground, packed(PC_COLOURS[static_cast<std::size_t>(background)].rgb));
                }
            }
        }
    }
}

TEST(PcPaletteTest, TheKindFollowsTheColoursThePairsAndTheWishForTheTerminalsOwn)
{
    struct Case {
        ColourAbilities abilities;
        ColourKind kind;
    };
    // The rows sit on both sides of each limit. Sixteen colours need 16 * 16 = 256 pairs, so 255
    // pairs drop even a 256-colour terminal to eight; eight colours need 8 * 8 = 64, so 63 leave
    // none. Wanting the terminal's own colours turns 256 into sixteen, but direct colour into
    // eight.
    const std::vector<Case> cases{
        {{1 << 24, 65536, true, false}, ColourKind::direct},
        {{1 << 24, 65536, true, true}, ColourKind::eight},
        {{256, 65536, false, false}, ColourKind::palette_256},
        {{256, 65536, false, true}, ColourKind::sixteen},
        {{256, 255, false, false}, ColourKind::eight},
        {{88, 7744, false, false}, ColourKind::sixteen},
        {{16, 256, false, false}, ColourKind::sixteen},
        {{16, 64, false, false}, ColourKind::eight},
        {{15, 256, false, false}, ColourKind::eight},
        {{8, 64, false, false}, ColourKind::eight},
        {{8, 63, false, false}, ColourKind::none},
        {{7, 64, false, false}, ColourKind::none},
        {{0, 0, false, false}, ColourKind::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kind, colour_kind_of(c.abilities))
            << c.abilities.colours << " colours, " << c.abilities.pairs << " pairs, direct "
            << c.abilities.takes_direct << ", own wanted " << c.abilities.own_palette_wanted;
}

} // namespace

} // namespace kartovia
