/*
 * Checks that screen_text turns text screen memory, a character byte and an attribute byte per
 * cell, into lines of UTF-8 text that each end in a line feed. One test fills a whole screen and
 * looks at its edges, the other passes memory that ends early.
 */
#include "kartovia/platform/text_screen.hpp"
#include "kartovia/terminal/screen_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kartovia {

namespace {

TEST(ScreenTextTest, TheScreenIsTwentyFiveLinesOfEightyGlyphsWithoutAttributes)
{
    std::array<std::uint8_t, TEXT_SCREEN_BYTES> memory{};
    for (std::size_t offset = 0; offset < memory.size(); offset += TEXT_SCREEN_BYTES_PER_CELL) {
        memory[offset] = ' ';
        // Attributes play no part.
        memory[offset + 1] = static_cast<std::uint8_t>(offset / TEXT_SCREEN_BYTES_PER_CELL);
    }
    memory[cell_offset(0, 0)] = 0xC9;
    memory[cell_offset(0, 1)] = 'K';
    memory[cell_offset(0, 79)] = 0xBB;
    // Codes 0x00 and 0xFF must both come out as spaces, so the expected last line is a space, the
    // arrow and 78 more spaces.
    memory[cell_offset(24, 0)] = 0x00;
    memory[cell_offset(24, 1)] = 0x10;
    memory[cell_offset(24, 79)] = 0xFF;
    std::string text = screen_text(memory);

    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // After the last line feed start is one past it, so any text left over would make the two
    // differ.
    ASSERT_EQ(start, text.size()) << "the text ends in a line feed";
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "╔K" + std::string(77, ' ') + "╗");
    EXPECT_EQ(lines[12], std::string(80, ' '));
    EXPECT_EQ(lines[24], " ►" + std::string(78, ' '));
}

TEST(ScreenTextTest, MemoryShorterThanAScreenShowsBlanksForTheMissingCells)
{
    std::array<std::uint8_t, 4> memory{'A', 0x07, 'B', 0x07};
    std::string text = screen_text(memory);
    EXPECT_EQ(text.substr(0, 81), "AB" + std::string(78, ' ') + "\n");
    // Every character here is one byte, so a line is 80 + 1 bytes; box characters would take more.
    EXPECT_EQ(text.size(), 25u * 81u);
}

} // namespace

} // namespace kartovia
