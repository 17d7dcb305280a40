/*
 * Tests draw_box by drawing on a screen filled with grey dots and collecting the cells that no
 * longer match that background. The collected map is compared as a whole, so a missing cell and a
 * stray one both fail. Beyond ordinary frames, the cases cover boxes one or two cells wide or
 * high, unknown types and boxes that reach off the screen. A test that draws more than once
 * refills the screen in between, because drawn cells would otherwise add up.
 */
#include "kartovia/console/boxes.hpp"
#include "kartovia/tests/console/console_fixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace kartovia {

namespace {

constexpr std::uint8_t SINGLE_TOP_LEFT = 0xDA, SINGLE_TOP_RIGHT = 0xBF, SINGLE_BOTTOM_RIGHT = 0xD9,
                       SINGLE_BOTTOM_LEFT = 0xC0, SINGLE_HORIZONTAL = 0xC4, SINGLE_VERTICAL = 0xB3;

class BoxesTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        fill_screen('.', 0x07);
    }

    // The cells that differ from the dotted screen, by (row, column).
    static std::map<std::pair<int, int>, std::uint8_t> drawn_cells()
    {
        // Only characters are kept, so colours need checks of their own. A dot drawn in attribute
        // 0x07 would go unnoticed; the frame characters all differ from it.
        std::map<std::pair<int, int>, std::uint8_t> cells;
        Screen screen = displayed_screen();
        for (int row = 0; row < TEXT_SCREEN_ROWS; ++row)
            for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column)
                if (char_of(screen, row, column) != '.' || attr_of(screen, row, column) != 0x07)
                    cells[{row, column}] = char_of(screen, row, column);
        return cells;
    }
};

TEST_F(BoxesTest, ASingleLineBoxDrawsItsFrameOnlyInItsColours)
{
    draw_box(14, 1, 2, 10, 5, 20, BOX_SINGLE_LINE);
    std::map<std::pair<int, int>, std::uint8_t> expected = {
        {{2, 10}, SINGLE_TOP_LEFT}, {{2, 20}, SINGLE_TOP_RIGHT},
        {{5, 20}, SINGLE_BOTTOM_RIGHT}, {{5, 10}, SINGLE_BOTTOM_LEFT},
    };
    for (int column = 11; column <= 19; ++column)
        expected[{2, column}] = expected[{5, column}] = SINGLE_HORIZONTAL;
    for (int row = 3; row <= 4; ++row)
        expected[{row, 10}] = expected[{row, 20}] = SINGLE_VERTICAL;
    EXPECT_EQ(drawn_cells(), expected);
    // Four corners, nine cells in each horizontal edge and two in each vertical one make 26. This
    // guards the expected map itself against entries that fall on the same cell.
    EXPECT_EQ(expected.size(), 4u + 2 * 9 + 2 * 2);
    // Background 1 in the high four bits and foreground 14 in the low ones give 0x1E.
    EXPECT_EQ(attr_at(2, 10), 0x1E);
    EXPECT_EQ(attr_at(4, 20), 0x1E);
}

TEST_F(BoxesTest, ADoubleLineBoxUsesTheDoubleLineCharacters)
{
    draw_box(7, 0, 0, 0, 2, 2, BOX_DOUBLE_LINE);
    EXPECT_EQ(text_of(displayed_screen(), 0, 0, 3), "\xC9\xCD\xBB");
    // The dot in the middle shows that the inside of the box is left as it was.
    EXPECT_EQ(text_of(displayed_screen(), 1, 0, 3), "\xBA.\xBA");
    EXPECT_EQ(text_of(displayed_screen(), 2, 0, 3), "\xC8\xCD\xBC");
}

TEST_F(BoxesTest, AnyOtherTypeDrawsNothing)
{
    // 257 has a low byte of 1, so this also catches a type cut down to eight bits.
    for (std::int16_t type : {0, 3, -1, 257})
        draw_box(7, 0, 2, 10, 5, 20, type);
    EXPECT_TRUE(drawn_cells().empty());
}

TEST_F(BoxesTest, LaterCornersOverwriteEarlierOnesInAFlatOrNarrowBox)
{
    // Both rows are row 5, so the bottom corners replace the top ones: 0xC0 is left at column 10
    // and 0xD9 at column 15.
    draw_box(7, 0, 5, 10, 5, 15, BOX_SINGLE_LINE);
    EXPECT_EQ(text_of(displayed_screen(), 5, 10, 6), "\xC0\xC4\xC4\xC4\xC4\xD9");
    EXPECT_EQ(drawn_cells().size(), 6u);

    fill_screen('.', 0x07);
    draw_box(7, 0, 5, 10, 9, 10, BOX_SINGLE_LINE);
    // With a single column, the left and right corners share a cell. The right one remains at the
    // top and the left one at the bottom, which fixes the drawing order as top left, top right,
    // bottom right, bottom left.
    std::map<std::pair<int, int>, std::uint8_t> column = {
        {{5, 10}, SINGLE_TOP_RIGHT}, {{6, 10}, SINGLE_VERTICAL}, {{7, 10}, SINGLE_VERTICAL},
        {{8, 10}, SINGLE_VERTICAL}, {{9, 10}, SINGLE_BOTTOM_LEFT},
    };
    EXPECT_EQ(drawn_cells(), column);
}

TEST_F(BoxesTest, TwoColumnsOrTwoRowsHaveNoEdgeCellsBetweenTheCorners)
{
    draw_box(7, 0, 5, 10, 8, 11, BOX_SINGLE_LINE);
    std::map<std::pair<int, int>, std::uint8_t> narrow = {
        {{5, 10}, SINGLE_TOP_LEFT}, {{5, 11}, SINGLE_TOP_RIGHT},
        {{8, 11}, SINGLE_BOTTOM_RIGHT}, {{8, 10}, SINGLE_BOTTOM_LEFT},
        {{6, 10}, SINGLE_VERTICAL}, {{6, 11}, SINGLE_VERTICAL},
        {{7, 10}, SINGLE_VERTICAL}, {{7, 11}, SINGLE_VERTICAL},
    };
    EXPECT_EQ(drawn_cells(), narrow);

    fill_screen('.', 0x07);
    draw_box(7, 0, 5, 10, 6, 13, BOX_SINGLE_LINE);
    std::map<std::pair<int, int>, std::uint8_t> flat = {
        {{5, 10}, SINGLE_TOP_LEFT}, {{5, 13}, SINGLE_TOP_RIGHT},
        {{6, 13}, SINGLE_BOTTOM_RIGHT}, {{6, 10}, SINGLE_BOTTOM_LEFT},
        {{5, 11}, SINGLE_HORIZONTAL}, {{5, 12}, SINGLE_HORIZONTAL},
        {{6, 11}, SINGLE_HORIZONTAL}, {{6, 12}, SINGLE_HORIZONTAL},
    };
    EXPECT_EQ(drawn_cells(), flat);
}

TEST_F(BoxesTest, ABoxReachingPastTheScreenDrawsItsCellsOnTheScreen)
{
    // Row 25 and column 80 lie just off the screen, so three corners and two edges vanish. They
    // must not wrap round or move to the last row or column.
    draw_box(7, 0, 20, 70, 25, 80, BOX_SINGLE_LINE);
    std::map<std::pair<int, int>, std::uint8_t> expected = {{{20, 70}, SINGLE_TOP_LEFT}};
    for (int column = 71; column <= 79; ++column)
        expected[{20, column}] = SINGLE_HORIZONTAL;
    for (int row = 21; row <= 24; ++row)
        expected[{row, 70}] = SINGLE_VERTICAL;
    EXPECT_EQ(drawn_cells(), expected);

    fill_screen('.', 0x07);
    // Cell 0, 0 is the inside of this box and stays a dot; the top and left edges fall at -1.
    draw_box(7, 0, -1, -1, 1, 1, BOX_SINGLE_LINE);
    std::map<std::pair<int, int>, std::uint8_t> corner = {
        {{1, 1}, SINGLE_BOTTOM_RIGHT}, {{1, 0}, SINGLE_HORIZONTAL}, {{0, 1}, SINGLE_VERTICAL},
    };
    EXPECT_EQ(drawn_cells(), corner);
}

} // namespace

} // namespace kartovia
