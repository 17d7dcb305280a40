/*
 * Sweeps all 256 byte codes through ascii_glyph and line_drawing_piece, and pins chosen codes to
 * exact characters with tables. The first must give a printable character for every code, while
 * the second returns an optional that is empty outside 0xB0-0xDA. The tests share no state, so
 * they can run in any order.
 */
#include "kartovia/terminal/ascii_glyphs.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kartovia {

namespace {

TEST(AsciiGlyphsTest, EveryCodeIsOnePrintableAsciiCharacter)
{
    // The counter is wider than the code it feeds: a std::uint8_t would wrap from 0xFF to 0 and
    // the loop would never end.
    for (unsigned code = 0; code <= 0xFF; ++code) {
        auto glyph = static_cast<unsigned char>(ascii_glyph(static_cast<std::uint8_t>(code)));
        EXPECT_TRUE(glyph >= 0x20 && glyph <= 0x7E) << "code 0x" << std::hex << code;
    }
    // Printable codes map to themselves. 0x7F is left out because it has a glyph of its own,
    // expected as '^' in the table below.
    for (unsigned code = 0x20; code <= 0x7E; ++code)
        EXPECT_EQ(ascii_glyph(static_cast<std::uint8_t>(code)), static_cast<char>(code));
}

TEST(AsciiGlyphsTest, GlyphsBecomeTheNearestAsciiCharacter)
{
    struct Case {
        std::uint8_t code;
        char ascii;
        const char* glyph;
    };
    const std::vector<Case> cases{
        {0x00, ' ', "blank"}, {0x01, 'o', "☺"}, {0x03, '*', "♥"}, {0x0D, 'd', "♪"}, {0x10, '>', "►"},
        {0x11, '<', "◄"},    {0x18, '^', "↑"}, {0x19, 'v', "↓"}, {0x14, 'P', "¶"}, {0x15, 'S', "§"},
        {0x7F, '^', "⌂"},    {0x80, 'C', "Ç"}, {0x81, 'u', "ü"}, {0x82, 'e', "é"}, {0x9A, 'U', "Ü"},
        {0xA5, 'N', "Ñ"},    {0xAE, '<', "«"}, {0xB3, '|', "│"}, {0xC4, '-', "─"}, {0xCD, '=', "═"},
        {0xC9, '+', "╔"},    {0xDB, '#', "█"}, {0xE1, 'B', "ß"}, {0xE3, 'p', "π"}, {0xF1, '+', "±"},
        {0xF8, 'o', "°"},    {0xFD, '2', "²"}, {0xFF, ' ', "no-break space"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ascii_glyph(c.code), c.ascii) << c.glyph;
}

// Only the corners, lines, tees, the cross and the checkerboard, which every
// terminal of the VT100's family draws; never a letter outside those.
TEST(AsciiGlyphsTest, BoxPiecesAndShadesAndNothingElseAreInTheLineDrawingSet)
{
    struct Case {
        std::string_view glyphs;
        std::uint8_t first_code;
        std::string_view letters;
    };
    // Every piece of 0xB0-0xDA in order, double lines as single ones.
    const std::vector<Case> rows{
        {"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐", 0xB0, "aaaxuuukkuxkjjjk"},
        {"└┴┬├─┼╞╟╚╔╩╦╠═╬╧", 0xC0, "mvwtqnttmlvwtqnv"},
        {"╨╤╥╙╘╒╓╫╪┘┌", 0xD0, "vwwmmllnnjl"},
    };
    for (const Case& row : rows) {
        // Counts letters, not glyphs, since each glyph takes several bytes in UTF-8. In the second
        // row i = 4 gives code 0xC4, whose letter is 'q'.
        for (std::size_t i = 0; i < row.letters.size(); ++i) {
            auto code = static_cast<std::uint8_t>(row.first_code + i);
            std::optional<char> piece = line_drawing_piece(code);
            // Stops the test here when there is no piece, because the next line dereferences the
            // optional.
            ASSERT_TRUE(piece.has_value()) << "code 0x" << std::hex << int{code};
            EXPECT_EQ(*piece, row.letters[i]) << "code 0x" << std::hex << int{code};
        }
    }
    const std::string_view every_terminal_draws = "lkmjqxtuvwna";
    for (unsigned code = 0; code <= 0xFF; ++code) {
        std::optional<char> piece = line_drawing_piece(static_cast<std::uint8_t>(code));
        bool box_piece_or_shade = code >= 0xB0 && code <= 0xDA;
        EXPECT_EQ(piece.has_value(), box_piece_or_shade) << "code 0x" << std::hex << code;
        if (piece) {
            EXPECT_NE(every_terminal_draws.find(*piece), std::string_view::npos) << "code 0x" << std::hex << code;
        }
    }
}

} // namespace

} // namespace kartovia
