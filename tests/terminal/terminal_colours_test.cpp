#include "kartovia/terminal/terminal_colours.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// Terminal colour numbers.
enum : std::int16_t { BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE, BRIGHT = 8 };

// An entry's place in PC_COLOURS is its PC number, so the order must stay. The PC and the terminal
// count differently: PC 1 is blue and PC 4 red, while the terminal has RED 1 and BLUE 4.
struct PcColour {
    const char* name;
    std::int16_t terminal; // its colour among sixteen
};
// The PC's sixteen text colours in their order.
const std::vector<PcColour> PC_COLOURS{
    {"black", BLACK},
    {"blue", BLUE},
    {"green", GREEN},
    {"cyan", CYAN},
    {"red", RED},
    {"magenta", MAGENTA},
    {"brown", YELLOW},
    {"light grey", WHITE},
    {"dark grey", BRIGHT + BLACK},
    {"light blue", BRIGHT + BLUE},
    {"light green", BRIGHT + GREEN},
    {"light cyan", BRIGHT + CYAN},
    {"light red", BRIGHT + RED},
    {"light magenta", BRIGHT + MAGENTA},
    {"yellow", BRIGHT + YELLOW},
    {"white", BRIGHT + WHITE},
};

TEST(TerminalColoursTest, WithSixteenColoursEveryPcColourHasItsOwnAsForegroundAndBackground)
{
    for (int pc = 0; pc < 16; ++pc) {
        const PcColour& colour = PC_COLOURS[static_cast<std::size_t>(pc)];
        TerminalColours as_foreground = terminal_colours_of(static_cast<std::uint8_t>(pc), 16);
        // The two calls use 16 and 256 colours, so both counts are held to the same table.
        // Shifting by four moves the colour to the background and leaves foreground 0, black: 4
        // becomes 0x40.
        TerminalColours as_background = terminal_colours_of(static_cast<std::uint8_t>(pc << 4), 256);
        EXPECT_EQ(as_foreground.foreground, colour.terminal) << colour.name;
        EXPECT_EQ(as_foreground.background, BLACK) << colour.name;
        EXPECT_EQ(as_background.background, colour.terminal) << colour.name;
        EXPECT_EQ(as_background.foreground, BLACK) << colour.name;
        EXPECT_FALSE(as_foreground.bold || as_foreground.reverse || as_background.bold || as_background.reverse)
            << colour.name;
    }
}

TEST(TerminalColoursTest, WithEightColoursBrightForegroundsAreBoldAndBrightBackgroundsTheirDarkForm)
{
    struct Case {
        std::uint8_t attribute;
        TerminalColours expected;
    };
    // 0x9E has background 9, light blue, and foreground 14, yellow: the ground drops to BLUE,
    // while the text becomes YELLOW with bold for its brightness.
    const std::vector<Case> cases{
        {0x1F, {WHITE, BLUE, true, false}},  // white on blue
        {0x9E, {YELLOW, BLUE, true, false}}, // yellow on light blue
        {0x70, {BLACK, WHITE, false, false}},
        {0x87, {WHITE, BLACK, false, false}}, // light grey on dark grey
        {0x46, {YELLOW, RED, false, false}},  // brown on red
    };
    for (const Case& c : cases) {
        TerminalColours shown = terminal_colours_of(c.attribute, 8);
        EXPECT_EQ(shown.foreground, c.expected.foreground) << int{c.attribute};
        EXPECT_EQ(shown.background, c.expected.background) << int{c.attribute};
        EXPECT_EQ(shown.bold, c.expected.bold) << int{c.attribute};
        EXPECT_FALSE(shown.reverse) << int{c.attribute};
    }
}

// Both orders of each pair that differs only in brightness: the ground stays
// the background's basic colour, the text takes the colour that reads on it.
TEST(TerminalColoursTest, WithEightColoursTextInItsGroundsColourTakesOneThatReadsOnIt)
{
    struct Case {
        std::uint8_t attribute;
        TerminalColours expected;
        const char* what;
    };
    // In 0x19 the colours 9 and 1 both reduce to BLUE, so the text has to change: to WHITE on
    // black, red, blue and magenta grounds, to BLACK on green, cyan, yellow and white ones. Bold
    // still follows the text's own brightness, so 0x19 is bold and 0x91 is not.
    const std::vector<Case> cases{
        {0x19, {WHITE, BLUE, true, false}, "light blue on blue"},
        {0x91, {WHITE, BLUE, false, false}, "blue on light blue"},
        {0x80, {WHITE, BLACK, false, false}, "black on dark grey"},
        {0x08, {WHITE, BLACK, true, false}, "dark grey on black"},
        {0x4C, {WHITE, RED, true, false}, "light red on red"},
        {0x5D, {WHITE, MAGENTA, true, false}, "light magenta on magenta"},
        {0xA2, {BLACK, GREEN, false, false}, "green on light green"},
        {0x3B, {BLACK, CYAN, true, false}, "light cyan on cyan"},
        {0x6E, {BLACK, YELLOW, true, false}, "yellow on brown"},
        {0xE6, {BLACK, YELLOW, false, false}, "brown on yellow"},
        {0xF7, {BLACK, WHITE, false, false}, "light grey on white"},
        {0x7F, {BLACK, WHITE, true, false}, "white on light grey"},
        {0x11, {BLUE, BLUE, false, false}, "blue on blue stays as the PC shows it"},
    };
    for (const Case& c : cases) {
        TerminalColours shown = terminal_colours_of(c.attribute, 8);
        EXPECT_EQ(shown.foreground, c.expected.foreground) << c.what;
        EXPECT_EQ(shown.background, c.expected.background) << c.what;
        EXPECT_EQ(shown.bold, c.expected.bold) << c.what;
    }
}

// A blank cell shows nothing but its ground, so every cell on one background
// (the list's blanks, its text, its frame) stands on the same ground,
// whatever its text's colour; and that text stays visible unless it is in
// the background's own colour, as on the PC.
TEST(TerminalColoursTest, EveryCellOnABackgroundHasOneGroundAndVisibleText)
{
    for (int colour_count : {256, 16, 8, 2}) {
        for (int background = 0; background < 16; ++background) {
            // Foreground 0 stands for the blank cell, and the ground found here is the one that
            // all sixteen texts on this background are compared with.
            const TerminalColours blank = terminal_colours_of(static_cast<std::uint8_t>(background << 4), colour_count);
            for (int foreground = 0; foreground < 16; ++foreground) {
                SCOPED_TRACE(std::to_string(colour_count) + " colours, " + std::to_string(foreground) + " on " +
                             std::to_string(background));
                TerminalColours text =
                    terminal_colours_of(static_cast<std::uint8_t>(background << 4 | foreground), colour_count);
                EXPECT_EQ(text.background, blank.background);
                EXPECT_EQ(text.reverse, blank.reverse);
                if (colour_count >= 8) {
                    // Both sides are truth values: the shown colours may coincide exactly when the
                    // PC's do. So 0x19 has to end in two different colours and 0x11 in one.
                    EXPECT_EQ(text.foreground == text.background, foreground == background);
                    EXPECT_FALSE(text.blank);
                } else {
                    // With two colours both numbers are -1 and cannot tell, so the blank flag has
                    // to mark text in its ground's colour.
                    EXPECT_EQ(text.blank, foreground == background);
                }
            }
        }
    }
}

// The pick list shows its items in one pair of colours and its bar in the
// same pair swapped: every pair of two different colours, as both.
void for_each_item_and_bar(int colour_count,
                           const std::function<void(const TerminalColours&, const TerminalColours&)>& check)
{
    for (int foreground = 0; foreground < 16; ++foreground) {
        for (int background = 0; background < 16; ++background) {
            if (foreground == background)
                continue;
            SCOPED_TRACE(std::to_string(foreground) + " on " + std::to_string(background));
            // For 1 on 7 the item is 0x71 and the bar 0x17. Equal colours are left out because
            // their swap is the same attribute.
            check(terminal_colours_of(static_cast<std::uint8_t>(background << 4 | foreground), colour_count),
                  terminal_colours_of(static_cast<std::uint8_t>(foreground << 4 | background), colour_count));
        }
    }
}

TEST(TerminalColoursTest, WithEightColoursEveryPairStaysReadableAndItsSwapDistinct)
{
    for_each_item_and_bar(8, [](const TerminalColours& item, const TerminalColours& bar) {
        EXPECT_NE(item.foreground, item.background);
        EXPECT_NE(bar.foreground, bar.background);
        // One difference of the three is enough: 0x19 and 0x91 both give WHITE on BLUE, and bold
        // alone sets them apart.
        EXPECT_TRUE(item.foreground != bar.foreground || item.background != bar.background || item.bold != bar.bold);
        EXPECT_FALSE(item.reverse || bar.reverse || item.blank || bar.blank);
    });
}

TEST(TerminalColoursTest, WithoutColoursALightGroundReversesAndLighterTextIsBoldWhereItMustShow)
{
    struct Case {
        std::uint8_t attribute;
        bool bold;
        bool reverse;
        bool blank;
    };
    // 0x14 and 0x41 both have dark grounds, so neither reverses and bold on 0x14 is what separates
    // them. 0xC7 and 0x7C both reverse and differ in bold in the same way.
    for (const Case& c : {Case{0x07, false, false, false}, Case{0x0F, true, false, false},
                          Case{0x70, false, true, false}, Case{0x1F, true, false, false},
                          Case{0xF1, false, true, false}, Case{0x19, true, false, false},
                          Case{0x14, true, false, false}, Case{0x41, false, false, false},
                          Case{0xC7, true, true, false}, Case{0x7C, false, true, false},
                          Case{0x00, false, false, true}, Case{0x77, false, true, true},
                          // Cyan, the lightest of the dark grounds, and light
                          // red, the darkest of the light ones.
                          Case{0x30, false, false, false}, Case{0xC0, false, true, false}}) {
        TerminalColours shown = terminal_colours_of(c.attribute, 2);
        EXPECT_EQ(shown.foreground, -1);
        EXPECT_EQ(shown.background, -1);
        EXPECT_EQ(shown.bold, c.bold) << int{c.attribute};
        EXPECT_EQ(shown.reverse, c.reverse) << int{c.attribute};
        EXPECT_EQ(shown.blank, c.blank) << int{c.attribute};
    }
    // A count of 0 has to work too: with no colours to compare, an item and its bar must differ in
    // reverse or bold.
    for_each_item_and_bar(0, [](const TerminalColours& item, const TerminalColours& bar) {
        EXPECT_TRUE(item.reverse != bar.reverse || item.bold != bar.bold);
    });
}

// What a cell's ground looks like: its background colour, or its text's in
// reverse video; without colours, only whether it is reversed.
std::string ground_of(const TerminalColours& shown)
{
    if (shown.background < 0)
        return shown.reverse ? "reversed" : "plain";
    return std::to_string(shown.reverse ? shown.foreground : shown.background);
}

std::string text_of(const TerminalColours& shown)
{
    if (shown.background < 0)
        return shown.reverse ? "plain" : "reversed";
    return std::to_string(shown.reverse ? shown.background : shown.foreground);
}

// Every pair of settings, at every kind of terminal: the bar stands on
// another ground than its list, and its text differs from that ground. Where
// the folding already gives it another ground, it is shown as any cell of
// its colours.
TEST(TerminalColoursTest, TheBarStandsOnAnotherGroundThanItsListForEveryPair)
{
    for (int colour_count : {256, 16, 8, 2}) {
        for (int foreground = 0; foreground < 16; ++foreground) {
            for (int background = 0; background < 16; ++background) {
                if (foreground == background)
                    continue;
                SCOPED_TRACE(std::to_string(colour_count) + " colours, list " + std::to_string(foreground) + " on " +
                             std::to_string(background));
                auto list_attribute = static_cast<std::uint8_t>(background << 4 | foreground);
                auto bar_attribute = static_cast<std::uint8_t>(foreground << 4 | background);
                TerminalColours list = terminal_colours_of(list_attribute, colour_count);
                TerminalColours bar = bar_colours_of(bar_attribute, list_attribute, colour_count);
                TerminalColours as_any_cell = terminal_colours_of(bar_attribute, colour_count);
                EXPECT_NE(ground_of(bar), ground_of(list));
                if (colour_count >= 8) {
                    EXPECT_NE(text_of(bar), ground_of(bar));
                }
                EXPECT_FALSE(bar.blank);
                bool folded_onto_one_ground = ground_of(as_any_cell) == ground_of(list);
                EXPECT_EQ(bar.reverse, as_any_cell.reverse != folded_onto_one_ground);
                EXPECT_EQ(bar.foreground, as_any_cell.foreground);
                EXPECT_EQ(bar.background, as_any_cell.background);
                EXPECT_EQ(bar.bold, as_any_cell.bold);
            }
        }
    }
}

// The pairs users met, and one that folds apart: which are reversed.
TEST(TerminalColoursTest, OnlyABarThatWouldStandOnItsListsGroundIsReversed)
{
    struct Case {
        int foreground;
        int background;
        int colour_count;
        bool reversed;
    };
    for (const Case& c : {Case{14, 6, 8, true}, Case{15, 7, 8, true}, Case{9, 1, 8, true}, Case{0, 8, 8, true},
                          Case{11, 3, 8, true}, Case{6, 14, 8, true}, Case{15, 1, 8, false}, Case{0, 7, 8, false},
                          Case{14, 6, 16, false}, Case{14, 6, 256, false},
                          // Without colours: yellow is light and brown dark,
                          // white and light grey both light, light blue and
                          // blue both dark.
                          Case{14, 6, 2, false}, Case{15, 7, 2, true}, Case{9, 1, 2, true}, Case{0, 7, 2, false}}) {
        auto list_attribute = static_cast<std::uint8_t>(c.background << 4 | c.foreground);
        auto bar_attribute = static_cast<std::uint8_t>(c.foreground << 4 | c.background);
        TerminalColours bar = bar_colours_of(bar_attribute, list_attribute, c.colour_count);
        TerminalColours as_any_cell = terminal_colours_of(bar_attribute, c.colour_count);
        EXPECT_EQ(bar.reverse != as_any_cell.reverse, c.reversed)
            << c.foreground << " on " << c.background << " with " << c.colour_count << " colours";
    }
}

} // namespace

} // namespace kartovia
