// The report's code page 437 text against the terminal's glyph table, which
// was written and tested apart from it: the two must agree on every code the
// report can meet, except 0xFF, which the display shows as a blank cell and
// text writes as the no-break space it is.

#include "report/cp437_text.hpp"
#include "terminal/code_page_437.hpp"
#include "terminal/utf8.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Cp437TextTest, EveryCodeIsTheGlyphTheDisplayShows)
{
    for (unsigned code = 0x01; code <= 0xFE; ++code)
        EXPECT_EQ(cp437_utf8(static_cast<std::uint8_t>(code)), utf8_encode(cp437_glyph(static_cast<std::uint8_t>(code))))
            << "code " << code;
    EXPECT_EQ(cp437_utf8(0xFF), "\u00A0");
    EXPECT_EQ(cp437_utf8(0x00), "");
}

TEST(Cp437TextTest, NoControlByteSurvives)
{
    for (unsigned code = 0x01; code <= 0xFF; ++code) {
        std::string_view text = cp437_utf8(static_cast<std::uint8_t>(code));
        ASSERT_FALSE(text.empty()) << code;
        for (char byte : text) {
            auto value = static_cast<unsigned char>(byte);
            EXPECT_TRUE(value >= 0x20 && value != 0x7F) << "code " << code;
        }
    }
}

} // namespace
