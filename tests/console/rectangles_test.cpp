/*
 * Checks saving, restoring and recolouring rectangles of the text screen by comparing snapshots of
 * the whole screen cell by cell. Each test starts from a patterned screen, so a cell that was lost
 * or misplaced can be told from its neighbours. The saved form is a byte buffer: four header bytes
 * for top, left, bottom and right, then a character and an attribute for each cell, row by row.
 * Tests fill that buffer with save_rect or write it by hand, then give it to restore_rect, which
 * learns place and size from the header alone.
 */
#include "kartovia/console/cell_output.hpp"
#include "kartovia/console/rectangles.hpp"
#include "kartovia/console/video.hpp"
#include "kartovia/tests/console/console_fixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kartovia {

namespace {

class RectanglesTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        fill_screen_with_pattern();
    }

    // A buffer with a sentinel tail that shows how far save_rect wrote.
    static std::vector<std::uint8_t> buffer_of(std::size_t size)
    {
        return std::vector<std::uint8_t>(size, 0xEE);
    }
};

TEST_F(RectanglesTest, SaveDrawAndRestoreGiveBackTheRectangleCellForCell)
{
    Screen original = displayed_screen();
    std::vector<std::uint8_t> buffer = buffer_of(SAVED_RECT_SCREEN_SIZE);
    save_rect(buffer.data(), 3, 5, 10, 30);
    // Clearing the whole screen means the old cells can come back only from the buffer.
    clear_screen(2);
    // The text runs along row 5 from column 0 to 37, so it crosses the rectangle's columns 5 to 30
    // and sticks out on both sides.
    put_text("drawn over the rectangle and beside it", 14, 4, 5, 0);
    Screen drawn = displayed_screen();
    restore_rect(buffer.data());
    Screen restored = displayed_screen();
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row) {
        for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column) {
            bool inside = row >= 3 && row <= 10 && column >= 5 && column <= 30;
            // Inside the rectangle the first picture must return; outside it the later drawing
            // must stay, which shows that the restore writes nothing beyond its corners.
            const Screen& expected = inside ? original : drawn;
            ASSERT_EQ(char_of(restored, row, column), char_of(expected, row, column))
                << row << "," << column;
            ASSERT_EQ(attr_of(restored, row, column), attr_of(expected, row, column))
                << row << "," << column;
        }
    }
}

TEST_F(RectanglesTest, SavedRectHoldsTheHeaderThenEachCellsCharacterAndAttribute)
{
    std::vector<std::uint8_t> buffer = buffer_of(16);
    save_rect(buffer.data(), 7, 9, 7, 9);
    Screen screen = displayed_screen();
    // Both corners are inclusive, so 7,9 to 7,9 is one cell and takes 4 + 2 = 6 bytes.
    const std::vector<std::uint8_t> one_cell = {7, 9, 7, 9, char_of(screen, 7, 9),
                                                attr_of(screen, 7, 9)};
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 6), one_cell);
    EXPECT_EQ(buffer[6], 0xEE) << "six bytes for one cell";

    buffer = buffer_of(16);
    save_rect(buffer.data(), 1, 2, 2, 3);
    // Cells go along a row before moving down: 1,2 then 1,3 then 2,2 then 2,3, giving 4 + 4 * 2 =
    // 12 bytes.
    const std::vector<std::uint8_t> two_by_two = {
        1, 2, 2, 3,
        char_of(screen, 1, 2), attr_of(screen, 1, 2), char_of(screen, 1, 3), attr_of(screen, 1, 3),
        char_of(screen, 2, 2), attr_of(screen, 2, 2), char_of(screen, 2, 3), attr_of(screen, 2, 3),
    };
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 12), two_by_two);
    EXPECT_EQ(buffer[12], 0xEE);
}

TEST_F(RectanglesTest, AnInvertedRectangleSavesItsHeaderOnlyAndWritesNothing)
{
    Screen before = displayed_screen();
    // The first has its bottom above its top, the second its right edge left of its left edge;
    // either alone leaves the rectangle without cells.
    const std::int16_t inverted[][4] = {{5, 10, 4, 20}, {5, 10, 6, 9}};
    for (const auto& r : inverted) {
        std::vector<std::uint8_t> buffer = buffer_of(8);
        save_rect(buffer.data(), r[0], r[1], r[2], r[3]);
        EXPECT_EQ(buffer[4], 0xEE);
        // This byte stands where the first cell's character would be, so an X on the screen would
        // mean that the restore took a cell from an empty rectangle.
        buffer[4] = 'X';
        restore_rect(buffer.data());
        fill_attr(1, 2, r[0], r[1], r[2], r[3]);
    }
    EXPECT_EQ(displayed_screen(), before);

    // Corners past a signed byte that would read back as a rectangle with
    // cells: the header says rows 127 down to -128 instead, so that a
    // restore fetches nothing from beyond it (here a whole screen's room of
    // bytes that would show if it did).
    struct Wrapping {
        std::int16_t top, left, bottom, right;
        std::vector<std::uint8_t> header;
    };
    // A header byte above 127 reads back less 256, so 200 becomes -56 and rows 200 to 100 would
    // turn into 157 rows. The rows carry the 127 to 128 mark even when it is the columns that are
    // inverted; the columns keep their own low bytes.
    const Wrapping wrapping[] = {
        {200, 10, 100, 20, {127, 10, 128, 20}},  // rows 200 to 100 read back as -56 to 100
        {5, 200, 6, 100, {127, 200, 128, 100}}, // columns likewise
        {-1, 10, -129, 20, {127, 10, 128, 20}}, // -129 reads back as 127
    };
    for (const Wrapping& w : wrapping) {
        SCOPED_TRACE(testing::Message() << w.top << "," << w.left << " to " << w.bottom << "," << w.right);
        std::vector<std::uint8_t> buffer = buffer_of(4 + TEXT_SCREEN_BYTES);
        save_rect(buffer.data(), w.top, w.left, w.bottom, w.right);
        EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 4), w.header);
        EXPECT_EQ(buffer[4], 0xEE);
        restore_rect(buffer.data());
    }
    EXPECT_EQ(displayed_screen(), before);
}

TEST_F(RectanglesTest, FillAttrSumsTheColoursAndKeepsTheCharacters)
{
    struct Case {
        std::int16_t foreground, background;
        std::uint8_t attribute;
    };
    // The attribute is background * 16 + foreground, cut to 8 bits: 1 * 16 + 17 = 33, or 0x21. A
    // foreground above 15 therefore carries into the background, and -1 on 0 gives 0xFF.
    const Case cases[] = {{0, 7, 0x70}, {17, 1, 0x21}, {15, 15, 0xFF}, {-1, 0, 0xFF}};
    for (const Case& c : cases) {
        // The pattern is laid again for each case, so row 4 does not start with the previous
        // case's attribute.
        fill_screen_with_pattern();
        Screen before = displayed_screen();
        fill_attr(c.foreground, c.background, 4, 0, 4, 79);
        Screen after = displayed_screen();
        for (int row = 0; row < TEXT_SCREEN_ROWS; ++row) {
            for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column) {
                ASSERT_EQ(char_of(after, row, column), char_of(before, row, column));
                ASSERT_EQ(attr_of(after, row, column),
                    row == 4 ? c.attribute : attr_of(before, row, column))
                    << c.foreground << " on " << c.background << " at " << row << "," << column;
            }
        }
    }
}

TEST_F(RectanglesTest, RectanglesReachingOffTheScreenTouchOnlyItsCells)
{
    Screen before = displayed_screen();
    // Only rows 23 to 24 and columns 78 to 79 of this rectangle exist, four cells in all.
    fill_attr(0, 7, 23, 78, 26, 82);
    Screen after = displayed_screen();
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row)
        for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column)
            ASSERT_EQ(attr_of(after, row, column),
                      row >= 23 && column >= 78 ? 0x70 : attr_of(before, row, column));

    // The widest corners that 16 bits can hold must still come down to the screen's own cells,
    // each with attribute 2 * 16 + 0 = 0x20.
    fill_attr(0, 2, -32768, -32768, 32767, 32767);
    Screen whole = displayed_screen();
    for (std::size_t offset = 1; offset < whole.size(); offset += TEXT_SCREEN_BYTES_PER_CELL)
        ASSERT_EQ(whole[offset], 0x20);
    // The fill of the whole screen recoloured this corner, so it is set to 0x70 again. The
    // characters in the earlier snapshot still hold, because fill_attr leaves them alone.
    fill_attr(0, 7, 23, 78, 26, 82);

    // Rows 24-25 by columns 78-80: the off-screen cells are saved as blanks,
    // in their places in the layout.
    std::vector<std::uint8_t> buffer = buffer_of(4 + 2 * 6 + 1);
    // Row 24 gives two screen cells and one blank, row 25 three blanks: 6 cells or 12 bytes after
    // the header, with one sentinel byte left over.
    save_rect(buffer.data(), 24, 78, 25, 80);
    const std::vector<std::uint8_t> saved = {
        24, 78, 25, 80,
        char_of(after, 24, 78), 0x70, char_of(after, 24, 79), 0x70, ' ', 0x07,
        ' ', 0x07, ' ', 0x07, ' ', 0x07,
    };
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.end() - 1), saved);
    EXPECT_EQ(buffer.back(), 0xEE);

    // Columns -1 to 1 of rows 0 and 1: column -1 is skipped, yet its bytes are consumed.
    const std::vector<std::uint8_t> to_restore = {
        0, 0xFF, 1, 1,
        'a', 0x11, 'b', 0x12, 'c', 0x13,
        'd', 0x14, 'e', 0x15, 'f', 0x16,
    };
    // The left byte 0xFF reads as -1. In each row the first pair falls off the screen and the next
    // two land in columns 0 and 1, so 'a' and 'd' vanish.
    restore_rect(to_restore.data());
    Screen restored = displayed_screen();
    EXPECT_EQ(text_of(restored, 0, 0, 2), "bc");
    EXPECT_EQ(text_of(restored, 1, 0, 2), "ef");
    EXPECT_EQ(attr_of(restored, 1, 1), 0x16);
    EXPECT_EQ(text_of(restored, 0, 2, 78), text_of(after, 0, 2, 78)) << "nothing wraps to row 0";

    // Rows -1 and 0 of columns 5 and 6: row -1 is skipped the same way.
    const std::vector<std::uint8_t> from_above = {
        0xFF, 5, 0, 6,
        'g', 0x21, 'h', 0x22,
        'i', 0x23, 'j', 0x24,
    };
    restore_rect(from_above.data());
    Screen below = displayed_screen();
    EXPECT_EQ(text_of(below, 0, 5, 2), "ij");
    EXPECT_EQ(attr_of(below, 0, 6), 0x24);
    EXPECT_EQ(text_of(below, 24, 5, 2), text_of(restored, 24, 5, 2)) << "nothing wraps to row 24";
}

} // namespace

} // namespace kartovia
