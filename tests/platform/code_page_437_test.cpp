#include "kartovia/platform/code_page_437.hpp"
#include "kartovia/platform/utf8.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartovia {

namespace {

// The PC character set as the display shows it, sixteen codes a row, written
// out here independently of the table under test.
const std::vector<std::string> PICTURES_OF_CONTROL_CODES{
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", // 0x00 is a blank cell
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",
};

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

TEST(CodePage437Test, EveryGlyphTheDisplayShowsMapsBackToItsCode)
{
    for (unsigned code = 0x01; code <= 0xFE; ++code) {
        std::optional<std::uint8_t> back = cp437_code_of(cp437_glyph(static_cast<std::uint8_t>(code)));
        ASSERT_TRUE(back.has_value()) << "code 0x" << std::hex << code;
        EXPECT_EQ(*back, code) << "code 0x" << std::hex << code;
    }
}

TEST(CodePage437Test, AsciiIsItselfTheNoBreakSpaceIs0xFFAndOtherCharactersAreNothing)
{
    struct Case {
        char32_t character;
        std::optional<std::uint8_t> code;
    };
    const std::array<Case, 12> cases{{
        {U'A', 0x41},
        {U'\u007F', 0x7F}, // the last of ASCII, as itself
        {U'\u0080', std::nullopt}, // the first past it, which no code shows
        {U'\u00A1', 0xAD},
        {U' ', 0x20},
        {U'\r', 0x0D}, // a control character, not the picture shown for it
        {U'\0', 0x00},
        {U'\u00A0', 0xFF},
        {U'\u20AC', std::nullopt}, // the euro sign is not in the code page
        {U'\u0102', std::nullopt},
        {U'\uFFFD', std::nullopt},
        {U'\U0001F600', std::nullopt},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(cp437_code_of(c.character), c.code) << "U+" << std::hex << static_cast<std::uint32_t>(c.character);
}

TEST(CodePage437Test, Utf8TextBecomesCodePageBytesWithAMarkForWhatItLacks)
{
    struct Case {
        std::string text;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {"Zürich", "Z\x81rich"},
        {"½ €", "\xAB ?"},
        {"☺ ♥ ♪ ► ↑ ¶ § ⌂", "\x01 \x03 \x0D \x10 \x18 \x14 \x15 \x7F"},
        {"╔═╗", "\xC9\xCD\xBB"},
        {"a\xFF" "b", "a?b"}, // a byte that starts no character
        {"\xC3", "?"},         // a character cut short
        {"\xC0\xAF", "??"},   // an overlong slash, two bytes that are no character
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp437_from_utf8(c.text), c.bytes) << c.text;
    EXPECT_EQ(cp437_from_utf8("€", '#'), "#");
}

TEST(CodePage437Test, TextIsTheGlyphAsUtf8WithoutAControlByteAndTheNoBreakSpaceFor0xFF)
{
    for (unsigned code = 0x01; code <= 0xFE; ++code)
        EXPECT_EQ(cp437_utf8(static_cast<std::uint8_t>(code)), utf8_encode(cp437_glyph(static_cast<std::uint8_t>(code))))
            << "code 0x" << std::hex << code;
    EXPECT_EQ(cp437_utf8(0xFF), "\u00A0");
    EXPECT_EQ(cp437_utf8(0x00), "");
    for (unsigned code = 0x01; code <= 0xFF; ++code) {
        for (char byte : cp437_utf8(static_cast<std::uint8_t>(code))) {
            auto value = static_cast<unsigned char>(byte);
            EXPECT_TRUE(value >= 0x20 && value != 0x7F) << "code 0x" << std::hex << code;
        }
    }
}

TEST(Utf8Test, EncodesEachLengthAndReplacesWhatIsNoCharacter)
{
    EXPECT_EQ(utf8_encode(U'A'), "A");
    EXPECT_EQ(utf8_encode(U'\u00E9'), "\xC3\xA9");
    EXPECT_EQ(utf8_encode(U'\u2554'), "\xE2\x95\x94");
    EXPECT_EQ(utf8_encode(U'\U0001F600'), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8_encode(static_cast<char32_t>(0xD800)), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8_encode(static_cast<char32_t>(0x110000)), "\xEF\xBF\xBD");
    // Each length from its first code point to its last.
    const std::pair<char32_t, std::string> edges[] = {
        {0x0000, std::string(1, '\0')},
        {0x007F, "\x7F"},
        {0x0080, "\xC2\x80"},
        {0x07FF, "\xDF\xBF"},
        {0x0800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xDFFF, "\xEF\xBF\xBD"}, // the last surrogate
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xFFFFFFFF, "\xEF\xBF\xBD"},
    };
    for (const auto& [code_point, bytes] : edges)
        EXPECT_EQ(utf8_encode(code_point), bytes) << "U+" << std::hex << static_cast<std::uint32_t>(code_point);
}

TEST(Utf8Test, DecodesOnlyWellFormedShortestSequences)
{
    struct Case {
        std::string text;
        char32_t code_point;
        std::size_t length; // 0: not decodable
    };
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
        // The first and last code point of each length.
        {"\x7F", 0x7F, 1},
        {"\xC2\x80", 0x80, 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xE0\xA0\x80", 0x800, 3},
        {"\xEF\xBF\xBF", 0xFFFF, 3},
        {"\xF0\x90\x80\x80", 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"\xC1\xBF", 0, 0},         // 0x7F in two bytes, one too many
        {"\xE0\x9F\xBF", 0, 0},     // 0x7FF in three
        {"\xF0\x8F\xBF\xBF", 0, 0}, // 0xFFFF in four
        // Either side of the surrogates.
        {"\xED\x9F\xBF", 0xD7FF, 3},
        {"\xED\xBF\xBF", 0, 0},
        {"\xEE\x80\x80", 0xE000, 3},
        // Cut one byte short at each length, and leads that begin no sequence.
        {"\xE2\x95", 0, 0},
        {"\xF0\x9F\x98", 0, 0},
        {"\xF8\x88\x80\x80\x80", 0, 0},
        {"\xFC\x84\x80\x80\x80\x80", 0, 0},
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
    // A text that ends inside a sequence is cut short even when the bytes
    // after its end would complete it.
    const std::string_view sequences[] = {"\xC3\xA9", "\xE2\x95\x94", "\xF0\x9F\x98\x80"};
    for (std::string_view whole : sequences) {
        ASSERT_TRUE(utf8_decode_first(whole).has_value());
        for (std::size_t cut = 1; cut < whole.size(); ++cut)
            EXPECT_FALSE(utf8_decode_first(whole.substr(0, cut)).has_value()) << cut << " of " << whole.size();
    }
}

} // namespace

} // namespace kartovia
