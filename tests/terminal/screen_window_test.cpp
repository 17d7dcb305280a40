// Which part of the 80 x 25 screen a terminal of any size shows.

#include "kartovia/terminal/screen_window.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace kartovia {

// Lets GoogleTest print a window readably when a comparison fails. It stands outside the unnamed
// namespace so that lookup by argument type can find it.
std::ostream& operator<<(std::ostream& out, const ScreenWindow& window)
{
    return out << "rows " << window.top << "+" << window.row_count << ", columns " << window.left << "+"
               << window.column_count;
}

namespace {

// The box of Albany, Boston and Chicago with the list's start settings.
constexpr ScreenArea THREE_ITEM_BOX{7, 49, 11, 60};

TEST(ScreenWindowTest, TheWindowHoldsTheAreaAndMovesFromWhereItStoodNoFurtherThanThatTakes)
{
    struct Case {
        const char* what;
        CellSize terminal;
        std::optional<ScreenArea> area;
        // The empty value acts as a window at the top left corner, from which the smallest move is
        // counted.
        ScreenWindow previous;
        // Empty when the terminal has fewer rows or columns than the area, since no position could
        // then hold it.
        std::optional<ScreenWindow> expected;
    };
    // Sizes are rows, then columns, and an area's last row and column belong to it. For 10 rows by
    // 40 columns, the box's last row 11 needs a top of at least 11 - 10 + 1 = 2 and its last
    // column 60 a left of 60 - 40 + 1 = 21. Each direction moves by itself: from top 15 and left
    // 40 only the top changes, to 7, as columns 40 to 79 already hold the box. The window must
    // also end on the screen, so its top is at most 25 - 10 = 15 and its left at most 80 - 40 =
    // 40.
    const std::vector<Case> cases{
        {"the whole screen on a terminal of its size", {25, 80}, THREE_ITEM_BOX, {}, ScreenWindow{0, 0, 25, 80}},
        {"a larger terminal shows the whole screen", {50, 132}, THREE_ITEM_BOX, {}, ScreenWindow{0, 0, 25, 80}},
        {"80 x 24 holds the box where it stands", {24, 80}, THREE_ITEM_BOX, {}, ScreenWindow{0, 0, 24, 80}},
        {"40 x 10 moves down and right just far enough", {10, 40}, THREE_ITEM_BOX, {}, ScreenWindow{2, 21, 10, 40}},
        {"exactly the box's size", {5, 12}, THREE_ITEM_BOX, {}, ScreenWindow{7, 49, 5, 12}},
        {"one row too few", {4, 80}, THREE_ITEM_BOX, {}, std::nullopt},
        {"one column too few", {25, 11}, THREE_ITEM_BOX, {}, std::nullopt},
        {"a window that holds the box stays", {10, 40}, THREE_ITEM_BOX, {5, 30, 10, 40}, ScreenWindow{5, 30, 10, 40}},
        {"from below and right of the box, up and left", {10, 40}, THREE_ITEM_BOX, {15, 40, 10, 40},
         ScreenWindow{7, 40, 10, 40}},
        {"a narrower terminal moves only the columns", {10, 30}, THREE_ITEM_BOX, {2, 21, 10, 40},
         ScreenWindow{2, 31, 10, 30}},
        {"kept on the screen at its bottom right", {10, 40}, ScreenArea{20, 70, 24, 79}, {},
         ScreenWindow{15, 40, 10, 40}},
        {"a window past the screen is brought back", {10, 40}, std::nullopt, {20, 60, 10, 40},
         ScreenWindow{15, 40, 10, 40}},
        {"nothing to hold: the window stays", {10, 40}, std::nullopt, {3, 7, 10, 40}, ScreenWindow{3, 7, 10, 40}},
        {"nothing to hold fits one cell", {1, 1}, std::nullopt, {}, ScreenWindow{0, 0, 1, 1}},
        {"the memory check's text on 80 x 24", {24, 80}, ScreenArea{2, 1, 24, 79}, {}, ScreenWindow{1, 0, 24, 80}},
        {"the memory check's text on 79 x 23", {23, 79}, ScreenArea{2, 1, 24, 79}, {}, ScreenWindow{2, 1, 23, 79}},
        {"an area past the screen's edge is held as far as the screen goes", {25, 80}, ScreenArea{20, 70, 200, 255},
         {}, ScreenWindow{0, 0, 25, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(place_window(c.terminal, c.area, c.previous), c.expected);
    }
}

TEST(ScreenWindowTest, TheSizeNeededIsTheAreasWithBothCornersAndOneCellForNone)
{
    struct Case {
        std::optional<ScreenArea> area;
        int rows;
        int columns;
    };
    // Both ends count, so columns 1 to 78 need 78 - 1 + 1 = 78. The last area lies wholly off the
    // screen and needs one cell, just as no area does.
    const std::vector<Case> cases{
        {THREE_ITEM_BOX, 5, 12},
        {ScreenArea{24, 1, 24, 78}, 1, 78},
        {ScreenArea{0, 0, 24, 79}, 25, 80},
        {ScreenArea{3, 3, 3, 3}, 1, 1},
        {std::nullopt, 1, 1},
        {ScreenArea{30, 90, 40, 100}, 1, 1},
    };
    for (const Case& c : cases) {
        CellSize size = size_needed(c.area);
        EXPECT_EQ(size.row_count, c.rows);
        EXPECT_EQ(size.column_count, c.columns);
    }
}

} // namespace

} // namespace kartovia
