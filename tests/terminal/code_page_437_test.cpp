/*
 * Checks the conversions between code page 437 bytes, Unicode code points and UTF-8, then the text
 * made from a whole screen's memory. The glyph tests encode the result of cp437_glyph with
 * utf8_encode and compare it with rows written as UTF-8 literals, so a failure there can come from
 * either function. Typed characters go the other way through cp437_code_of, which gives no value
 * for what the code page lacks. The screen tests pass character and attribute bytes to screen_text
 * and compare the lines it returns.
 */
#include "platform/text_screen.hpp"
#include "terminal/code_page_437.hpp"
#include "terminal/screen_text.hpp"
#include "terminal/utf8.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The PC character set as the display shows it, sixteen codes a row, written
// out here independently of the table under test.
const std::vector<std::string> PICTURES_OF_CONTROL_CODES{
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", // 0x00 is a blank cell
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",
};

// Row n starts at code 0x20 + 16 * n, so the order of the rows matters as much as their contents.
const std::vector<std::string> CODE_PAGE_437_FROM_0X20{
    " !\"#$%&'()*+,-./",
    "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO",
    "PQRSTUVWXYZ[\\]^_",
    "`abcdefghijklmno",
    "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ",
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",
    "áíóúñÑªº¿⌐¬½¼¡«»",
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",
    "αßΓπΣσµτΦΘΩδ∞φε∩",
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■", // 0xF0-0xFE; 0xFF, a no-break space, is a blank cell
};

// Joins the glyphs of count codes from first on; first + count must not pass 0x100, or the cast
// would wrap round to code 0x00.
std::string glyphs_as_utf8(unsigned first, unsigned count)
{
    std::string text;
    for (unsigned code = first; code < first + count; ++code)
        text += utf8_encode(cp437_glyph(static_cast<std::uint8_t>(code)));
    return text;
}

void expect_rows(const std::vector<std::string>& rows, unsigned first_code)
{
    for (std::size_t row = 0; row < rows.size(); ++row) {
        unsigned first = first_code + static_cast<unsigned>(row) * 16;
        // The row at 0xF0 is the 14th of the printable table: 0x20 + 13 * 16 = 0xF0. It holds 15
        // glyphs, since 0xFF is checked on its own as a space.
        unsigned count = first == 0xF0 ? 15 : 16;
        EXPECT_EQ(glyphs_as_utf8(first, count), rows[row]) << "the row of codes from 0x" << std::hex << first;
    }
}

TEST(CodePage437Test, GlyphsFrom0x20To0xFEAreTheCodePagesCharacters)
{
    expect_rows(CODE_PAGE_437_FROM_0X20, 0x20);
}

TEST(CodePage437Test, ControlCodesShowTheirPicturesAndTheTwoBlankCodesShowAsSpaces)
{
    expect_rows(PICTURES_OF_CONTROL_CODES, 0x00);
    EXPECT_EQ(cp437_glyph(0x00), U' ');
    EXPECT_EQ(cp437_glyph(0xFF), U' ');
}

TEST(CodePage437Test, EveryCharacterAboveAsciiTypesAsItsOwnCode)
{
    // The loop stops before 0xFF, whose glyph is the same plain space as that of 0x20 and so
    // cannot lead back to one code. The round trip also proves that no two codes in this range
    // share a glyph.
    for (unsigned code = 0x80; code <= 0xFE; ++code) {
        std::optional<std::uint8_t> typed = cp437_code_of(cp437_glyph(static_cast<std::uint8_t>(code)));
        ASSERT_TRUE(typed.has_value()) << "code 0x" << std::hex << code;
        EXPECT_EQ(*typed, code) << "code 0x" << std::hex << code;
    }
}

TEST(CodePage437Test, TypedCharactersOutsideTheHighHalfMapAsAsciiOrNothing)
{
    struct Case {
        char32_t typed;
        std::optional<std::uint8_t> code;
    };
    // NUL expects a present value of 0x00, which is not the same as no value, so callers must test
    // the optional and not the number in it.
    const std::array<Case, 8> cases{{
        {U'A', 0x41},
        {U'\r', 0x0D},
        {U'\0', 0x00},
        {U'\u00A0', 0xFF}, // the no-break space that 0xFF is
        {U'\u20AC', std::nullopt}, // the euro sign is not in the code page
        {U'\u263A', std::nullopt}, // the face shown for 0x01 is never typed as 0x01
        {U'\u2302', std::nullopt}, // nor the house of 0x7F
        {U'\U0001F600', std::nullopt},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(cp437_code_of(c.typed), c.code) << "U+" << std::hex << static_cast<std::uint32_t>(c.typed);
}

TEST(CodePage437Test, Utf8TextBecomesCodePageBytesWithAMarkForWhatItLacks)
{
    EXPECT_EQ(cp437_from_utf8("Zürich"), "Z\x81rich");
    EXPECT_EQ(cp437_from_utf8("½ €"), "\xAB ?");
    // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(cp437_from_utf8("a\xFF" "b"), "a?b"); // a byte that starts no character
    EXPECT_EQ(cp437_from_utf8("\xC3"), "?");         // a character cut short
    EXPECT_EQ(cp437_from_utf8("x", '#'), "x");
    EXPECT_EQ(cp437_from_utf8("€", '#'), "#");
}

TEST(Utf8Test, EncodesEachLengthAndReplacesWhatIsNoCharacter)
{
    EXPECT_EQ(utf8_encode(U'A'), "A");
    EXPECT_EQ(utf8_encode(U'\u00E9'), "\xC3\xA9");
    EXPECT_EQ(utf8_encode(U'\u2554'), "\xE2\x95\x94");
    EXPECT_EQ(utf8_encode(U'\U0001F600'), "\xF0\x9F\x98\x80");
    // Surrogates and values past U+10FFFF are no characters, so both encode as U+FFFD, the bytes
    // EF BF BD. The casts are needed because a character literal cannot name such values.
    EXPECT_EQ(utf8_encode(static_cast<char32_t>(0xD800)), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8_encode(static_cast<char32_t>(0x110000)), "\xEF\xBF\xBD");
}

TEST(Utf8Test, DecodesOnlyWellFormedShortestSequences)
{
    struct Case {
        std::string text;
        char32_t code_point;
        std::size_t length; // 0: not decodable
    };
    // Only the first character is decoded, and length tells how many bytes it took: the second
    // case has 5 bytes but expects 2. Overlong forms must fail even though their bits give a valid
    // number, as E0 80 AF would give 0x2F.
    const std::vector<Case> cases{
        {"A rest", U'A', 1},
        {"\xC3\xA9t\xC3\xA9", U'\u00E9', 2},
        {"\xE2\x95\x94", U'\u2554', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"", 0, 0},
        {"\x80", 0, 0},             // a continuation byte first
        {"\xC3", 0, 0},             // cut short
        {"\xC3(", 0, 0},            // not continued
        {"\xC0\x80", 0, 0},         // an overlong NUL
        {"\xE0\x80\xAF", 0, 0},     // an overlong slash
        {"\xED\xA0\x80", 0, 0},     // a surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // past U+10FFFF
        {"\xFF", 0, 0},
    };
    for (const Case& c : cases) {
        std::optional<DecodedCodePoint> decoded = utf8_decode_first(c.text);
        if (c.length == 0) {
            EXPECT_FALSE(decoded.has_value()) << "text of " << c.text.size() << " bytes";
            continue;
        }
        ASSERT_TRUE(decoded.has_value()) << "text of " << c.text.size() << " bytes";
        EXPECT_EQ(decoded->code_point, c.code_point);
        EXPECT_EQ(decoded->length, c.length);
    }
}

TEST(ScreenTextTest, TheScreenIsTwentyFiveLinesOfEightyGlyphsWithoutAttributes)
{
    std::array<std::uint8_t, TEXT_SCREEN_BYTES> memory{};
    for (std::size_t offset = 0; offset < memory.size(); offset += TEXT_SCREEN_BYTES_PER_CELL) {
        // Cell n gets the attribute n modulo 256, so cell 10 carries 0x0A. An attribute that
        // leaked into the text would add a line feed and upset the line count below.
        memory[offset] = ' ';
        // Attributes play no part.
        memory[offset + 1] = static_cast<std::uint8_t>(offset / TEXT_SCREEN_BYTES_PER_CELL);
    }
    memory[cell_offset(0, 0)] = 0xC9;
    memory[cell_offset(0, 1)] = 'K';
    memory[cell_offset(0, 79)] = 0xBB;
    memory[cell_offset(24, 0)] = 0x00;
    memory[cell_offset(24, 1)] = 0x10;
    memory[cell_offset(24, 79)] = 0xFF;
    std::string text = screen_text(memory);

    std::vector<std::string> lines;
    std::size_t start = 0;
    // After each line start points just past its line feed, so it equals text.size() only when
    // nothing follows the last one.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(start, text.size()) << "the text ends in a line feed";
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "╔K" + std::string(77, ' ') + "╗");
    EXPECT_EQ(lines[12], std::string(80, ' '));
    // Code 0x00 gives the leading space, and the 78 trailing ones are 77 untouched cells plus 0xFF
    // in the last column.
    EXPECT_EQ(lines[24], " ►" + std::string(78, ' '));
}

TEST(ScreenTextTest, MemoryShorterThanAScreenShowsBlanksForTheMissingCells)
{
    std::array<std::uint8_t, 4> memory{'A', 0x07, 'B', 0x07};
    std::string text = screen_text(memory);
    EXPECT_EQ(text.substr(0, 81), "AB" + std::string(78, ' ') + "\n");
    // All glyphs here are ASCII, one byte each, so a line is 80 bytes and its line feed. With box
    // pieces, which take three bytes in UTF-8, the size would be larger.
    EXPECT_EQ(text.size(), 25u * 81u);
}

} // namespace
