// The pieces every data format writes alike: stored text in UTF-8 with each
// format's escapes, and the numbers. The glyphs are those the display shows
// for the code page's bytes, written here as the characters themselves.

#include "kartovia/report/format_fields.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace kartovia {

namespace {

std::string utf8_text(std::string_view stored, Quoting quoting)
{
    std::string out = "[";
    add_utf8_text(out, stored, quoting);
    return out;
}

TEST(FormatFieldsTest, StoredTextIsUtf8WithGlyphsForControlBytesAndEachFormatsEscapes)
{
    struct Case {
        std::string_view stored;
        Quoting quoting;
        const char* expected; // after the "[" already in the text
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"Albany, NY", Quoting::none, "[Albany, NY"},
        {"", Quoting::csv_field, "["},
        // Controls as their pictures, the upper half as its letters and
        // symbols; a NUL ends every field and gives nothing.
        {"Tab\tLF\nEnd\x01\x7F", Quoting::none, "[Tab○LF◙End☺⌂"},
        // The edges of what goes out as it is: 0x1F and 0x7F are pictures.
        {"\x1F \x7E\x7F", Quoting::none, "[▼ ~⌂"},
        {"Montr\x82" "al \xFF\xB3"sv, Quoting::none, "[Montréal \u00A0│"},
        {"a\0b"sv, Quoting::none, "[ab"},
        // Each format escapes its own quotes and leaves the others' alone.
        {"Joe's \"Diner\" \\", Quoting::none, "[Joe's \"Diner\" \\"},
        {"Joe's \"Diner\" \\", Quoting::csv_field, "[Joe's \"\"Diner\"\" \\"},
        {"Joe's \"Diner\" \\", Quoting::json_string, "[Joe's \\\"Diner\\\" \\\\"},
        {"Joe's \"Diner\" \\", Quoting::sql_literal, "[Joe''s \"Diner\" \\"},
        {"''\"\"", Quoting::sql_literal, "[''''\"\""},
        {"\"\x0A\"", Quoting::json_string, "[\\\"◙\\\""},
        // COPY's fields: the backslash doubled; a tab or line end is its glyph,
        // so it can end no field nor row.
        {"Joe's \"Diner\" \\", Quoting::copy_field, "[Joe's \"Diner\" \\\\"},
        {"C:\\new\tone\r\n", Quoting::copy_field, "[C:\\\\new○one♪◙"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8_text(c.stored, c.quoting), c.expected) << static_cast<int>(c.quoting) << " " << c.stored;
}

TEST(FormatFieldsTest, NumbersAreTheIntegersDigitsAndTenthsHaveOneDigitAfterThePoint)
{
    constexpr std::int64_t LOWEST = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t HIGHEST = std::numeric_limits<std::int64_t>::max();
    const std::pair<std::int64_t, const char*> integers[] = {
        {0, "0"}, {-5, "-5"}, {159998, "159998"}, {LOWEST, "-9223372036854775808"}, {HIGHEST, "9223372036854775807"}};
    for (const auto& [value, expected] : integers) {
        std::string out = "=";
        add_integer(out, value);
        EXPECT_EQ(out, std::string("=") + expected) << value;
    }
    const std::pair<std::int64_t, const char*> tenths[] = {
        {0, "0.0"},         {5, "0.5"},     {-5, "-0.5"},
        {10, "1.0"},        {-10, "-1.0"},  {11025, "1102.5"},
        {-11025, "-1102.5"}, {LOWEST, "-922337203685477580.8"}, {HIGHEST, "922337203685477580.7"},
    };
    for (const auto& [value, expected] : tenths) {
        std::string out = "=";
        add_tenths(out, value);
        EXPECT_EQ(out, std::string("=") + expected) << value;
    }
}

TEST(FormatFieldsTest, OnlyTrailingBlanksGo)
{
    EXPECT_EQ(without_trailing_blanks("  Lead  "), "  Lead");
    EXPECT_EQ(without_trailing_blanks("    "), "");
    EXPECT_EQ(without_trailing_blanks("Tab\t "), "Tab\t");
}

} // namespace

} // namespace kartovia
