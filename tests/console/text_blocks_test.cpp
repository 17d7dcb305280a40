/*
 * Checks the writing of a block of fixed-width lines, laid end to end in memory, onto a screen
 * filled with one known cell so that a stray write shows. The last row is blanked in the
 * background colour before the lines go over it. A newline byte writes no cell, so what its place
 * shows depends on whether the blanking reached that row.
 */
#include "kartovia/console/text_blocks.hpp"
#include "kartovia/tests/console/console_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kartovia {

namespace {

class TextBlocksTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        fill_screen('x', 0x4E);
    }
};

// A row of the screen that the fixture filled and nothing wrote on.
const std::string UNTOUCHED_ROW(TEXT_SCREEN_COLUMNS, 'x');

// Three lines of ten bytes; the first and the last end in a newline.
const std::string THREE_LINES = std::string("Line one \n") + "Line two.." + "Line 3   \n";

TEST_F(TextBlocksTest, TheLastRowIsBlankedFirstThenEveryLineIsWritten)
{
    // Three lines of ten bytes go to rows 5 to 7, columns 20 to 29, in 14 on 1, which makes the
    // attribute 1 * 16 + 14 = 0x1E.
    EXPECT_EQ(put_text_block(THREE_LINES.data(), 5, 20, 3, 10, 14, 1), 1);
    Screen screen = displayed_screen();
    EXPECT_EQ(text_of(screen, 5, 19, 12), "xLine one xx") << "the newline cell keeps what it held";
    EXPECT_EQ(attr_of(screen, 5, 29), 0x4E);
    EXPECT_EQ(text_of(screen, 6, 19, 12), "xLine two..x");
    EXPECT_EQ(text_of(screen, 7, 19, 12), "xLine 3    x") << "the newline cell shows the blank";
    EXPECT_EQ(attr_of(screen, 7, 29), 0x10);
    EXPECT_EQ(attr_of(screen, 7, 20), 0x1E);
    EXPECT_EQ(attr_of(screen, 7, 30), 0x4E);
    EXPECT_EQ(text_of(screen, 4, 0, TEXT_SCREEN_COLUMNS), UNTOUCHED_ROW);
    EXPECT_EQ(text_of(screen, 8, 0, TEXT_SCREEN_COLUMNS), UNTOUCHED_ROW);
}

TEST_F(TextBlocksTest, LinesAreCutAtTheRightEdge)
{
    // Column 75 leaves five cells. The second line still begins at byte 10, so the five bytes cut
    // from the first are dropped and not carried over.
    const std::string lines = "ABCDEFGHIJabcdefghij";
    EXPECT_EQ(put_text_block(lines.data(), 10, 75, 2, 10, 7, 0), 1);
    EXPECT_EQ(text_of(displayed_screen(), 10, 74, 6), "xABCDE");
    EXPECT_EQ(text_of(displayed_screen(), 11, 74, 6), "xabcde");
    EXPECT_EQ(text_of(displayed_screen(), 12, 0, TEXT_SCREEN_COLUMNS), UNTOUCHED_ROW);
}

TEST_F(TextBlocksTest, TheRefFormTakesItsForegroundThroughThePointerAndTheGlobalBackground)
{
    std::int16_t foreground = 14;
    EXPECT_EQ(put_text_block_ref(THREE_LINES.data(), 5, 20, 3, 10, &foreground), 1);
    EXPECT_EQ(attr_at(5, 20), 0x0E);
    EXPECT_EQ(attr_at(7, 20), 0x0E);
    EXPECT_EQ(attr_at(7, 29), 0x00) << "the blanked newline cell";

    // The global is read at each call: 2 * 16 + 15 gives 0x2F from here on.
    text_block_background = 2;
    foreground = 15;
    put_text_block_ref(THREE_LINES.data(), 5, 20, 3, 10, &foreground);
    EXPECT_EQ(attr_at(6, 25), 0x2F);
    EXPECT_EQ(attr_at(7, 29), 0x20);
}

TEST_F(TextBlocksTest, AnEmptyBlockWritesNoLineButStillHandsItsLastRowToTheBlanking)
{
    // With no lines the last row works out as 5 + 0 - 1 = 4, so the row above the block is blanked
    // in columns 20 to 29.
    EXPECT_EQ(put_text_block(THREE_LINES.data(), 5, 20, 0, 10, 7, 1), 1);
    Screen screen = displayed_screen();
    EXPECT_EQ(text_of(screen, 4, 19, 12), "x          x");
    EXPECT_EQ(text_of(screen, 5, 0, TEXT_SCREEN_COLUMNS), UNTOUCHED_ROW);

    // No line of no bytes, and a window running backwards blanks nothing.
    fill_screen('x', 0x4E);
    Screen before = displayed_screen();
    // The right edge is 20 + 0 - 1 = 19, left of column 20; a width of -4 puts it at 15.
    EXPECT_EQ(put_text_block(THREE_LINES.data(), 5, 20, 3, 0, 7, 1), 1);
    EXPECT_EQ(put_text_block(THREE_LINES.data(), 5, 20, 3, -4, 7, 1), 1);
    EXPECT_EQ(displayed_screen(), before);
}

} // namespace

} // namespace kartovia
