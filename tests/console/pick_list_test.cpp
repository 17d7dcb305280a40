#include "kartovia/console/pick_list.hpp"
#include "kartovia/platform/pc_colours.hpp"
#include "kartovia/tests/console/console_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

constexpr std::uint8_t NORMAL = 0x17;  // light grey on blue
constexpr std::uint8_t BAR = 0x71;     // blue on light grey
constexpr std::uint8_t POINTER = 0x10; // black on blue
constexpr std::uint8_t BLANKED = 0x10;  // the box is blanked in the background on black
constexpr std::uint8_t POINTER_GLYPH = 16;

// Items laid end to end, each padded with NUL bytes to the width.
std::vector<char> items_of(const std::vector<std::string>& texts, std::size_t width)
{
    std::vector<char> items;
    for (const std::string& text : texts) {
        std::string item = text.substr(0, width);
        item.resize(width, '\0');
        items.insert(items.end(), item.begin(), item.end());
    }
    return items;
}

class PickListTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        pick_foreground = LIGHT_GREY;
        pick_background = BLUE;
        fill_screen_with_pattern();
        set_cursor(20, 3);
        before = displayed_screen();
        cursor_before = pc_cursor();
    }

    // Calls the list and checks that it left the screen and the cursor as they were.
    std::int16_t pick(const std::vector<char>& items, std::int16_t initial, std::int16_t count,
                      std::int16_t width)
    {
        std::int16_t result = pick_from_list(items.data(), initial, count, width);
        EXPECT_EQ(displayed_screen(), before) << "the screen under the list is given back";
        EXPECT_EQ(pc_cursor(), cursor_before) << "the list neither moves nor hides the cursor";
        return result;
    }

    // The item under the bar at each wait for a key, from the bar's colour in
    // the item's first column, checking the pointer glyph stands beside it alone.
    std::vector<int> bar_items(int top, int left, int count) const
    {
        std::vector<int> items;
        for (const KeyWait& wait : waits) {
            int bar = 0;
            for (int item = 1; item <= count; ++item) {
                int row = top + item;
                bool barred = attr_of(wait.screen, row, left + 2) == BAR;
                if (barred)
                    bar = bar == 0 ? item : -1;
                EXPECT_EQ(char_of(wait.screen, row, left + 1), barred ? POINTER_GLYPH : ' ')
                    << "item " << item;
                EXPECT_EQ(attr_of(wait.screen, row, left + 1), POINTER) << "item " << item;
            }
            items.push_back(bar);
        }
        return items;
    }

    Screen before;
    CursorState cursor_before;
};

TEST_F(PickListTest, TheInitialSettingsPlaceFiveItemsOfWidthTwentyOnRowsSevenToThirteen)
{
    const std::vector<std::string> texts = {"Item one", "Item two", "Item three", "Item four",
                                            "Item five"};
    std::vector<char> items = items_of(texts, 20);
    script_keys({KEY_ENTER});
    EXPECT_EQ(pick(items, 1, 5, 20), 1);
    ASSERT_EQ(waits.size(), 1u);
    const Screen& shown = waits[0].screen;

    EXPECT_EQ(text_of(shown, 7, 49, 25), "\xDA" + std::string(23, '\xC4') + "\xBF");
    EXPECT_EQ(text_of(shown, 13, 49, 25), "\xC0" + std::string(23, '\xC4') + "\xD9");
    for (int item = 1; item <= 5; ++item) {
        int row = 7 + item;
        std::string text = texts[item - 1];
        EXPECT_EQ(text_of(shown, row, 49, 1), "\xB3");
        EXPECT_EQ(text_of(shown, row, 51, 22), text + std::string(22 - text.size(), ' '));
        EXPECT_EQ(text_of(shown, row, 73, 1), "\xB3");
        for (int column = 51; column <= 72; ++column) {
            bool text_cell = column < 51 + static_cast<int>(text.size());
            std::uint8_t off_bar = text_cell ? NORMAL : BLANKED;
            EXPECT_EQ(attr_of(shown, row, column), item == 1 && column <= 71 ? BAR : off_bar)
                << row << "," << column;
        }
    }
    EXPECT_EQ(char_of(shown, 8, 50), POINTER_GLYPH);
    EXPECT_EQ(attr_of(shown, 7, 49), NORMAL);
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row)
        for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column)
            if (row < 7 || row > 13 || column < 49 || column > 73) {
                ASSERT_EQ(char_of(shown, row, column), char_of(before, row, column))
                    << row << "," << column;
            }
}

TEST_F(PickListTest, TheSettingsPlaceTheBoxAndPullAWideOneLeft)
{
    struct Case {
        std::int16_t row_base, row_offset, column_slot, width, count;
        int top, left;
    };
    const Case cases[] = {
        {2, 4, 4, 30, 3, 7, 44}, // right border in column 78
        {0, 0, 0, 10, 2, 1, 9},
        {0, -1, 0, 1, 1, 0, 9},  // top row 0
        {2, 4, 4, 74, 1, 7, 0},  // the widest item
        {2, 4, 6, 5, 16, 7, 69}, // bottom row 24
    };
    // What must be seen as the pointer shows: a presenter draws the list then.
    std::vector<std::optional<ScreenArea>> as_the_pointer_shows;
    set_pointer_observer([&] {
        if (pc_pointer_shown())
            as_the_pointer_shows.push_back(pc_must_see());
    });
    // Declared before the list, and back once it has closed.
    const ScreenArea declared_before{0, 0, 0, 20};
    for (const Case& c : cases) {
        pick_row_base = c.row_base;
        pick_row_offset = c.row_offset;
        pick_column_slot = c.column_slot;
        waits.clear();
        as_the_pointer_shows.clear();
        set_pc_must_see(declared_before);
        std::vector<char> items = items_of(std::vector<std::string>(c.count, "x"), c.width);
        script_keys({KEY_ESC});
        EXPECT_EQ(pick(items, 1, c.count, c.width), -1);
        ASSERT_EQ(waits.size(), 1u);
        const Screen& shown = waits[0].screen;
        int bottom = c.top + c.count + 1;
        int right = c.left + c.width + 4;
        // The box alone must be seen while the list is up.
        ScreenArea box{static_cast<std::uint8_t>(c.top), static_cast<std::uint8_t>(c.left),
                       static_cast<std::uint8_t>(bottom), static_cast<std::uint8_t>(right)};
        EXPECT_EQ(waits[0].must_see, box) << c.width;
        EXPECT_EQ(as_the_pointer_shows, (std::vector<std::optional<ScreenArea>>{box})) << c.width;
        EXPECT_EQ(pc_must_see(), declared_before) << c.width;
        EXPECT_EQ(char_of(shown, c.top, c.left), 0xDA) << c.width;
        EXPECT_EQ(char_of(shown, c.top, right), 0xBF) << c.width;
        EXPECT_EQ(char_of(shown, bottom, right), 0xD9) << c.width;
        EXPECT_EQ(char_of(shown, bottom, c.left), 0xC0) << c.width;
        EXPECT_EQ(char_of(shown, c.top + 1, c.left + 1), POINTER_GLYPH) << c.width;
        EXPECT_EQ(char_of(shown, c.top + 1, c.left + 2), 'x') << c.width;
    }
}

TEST_F(PickListTest, ItemsShowAtMostSixtyCharactersAndNothingFromANulByteOn)
{
    std::string long_text;
    for (int i = 0; i < 70; ++i)
        long_text += static_cast<char>('A' + i % 26);
    std::vector<char> items = items_of({long_text, std::string("AB\0CD", 5)}, 70);
    script_keys({KEY_ESC});
    pick(items, 1, 2, 70);
    ASSERT_EQ(waits.size(), 1u);
    const Screen& shown = waits[0].screen;
    // Pulled left to column 4: the field runs from column 6, the border stands in column 78.
    EXPECT_EQ(text_of(shown, 8, 6, 72), long_text.substr(0, 60) + std::string(12, ' '));
    EXPECT_EQ(text_of(shown, 9, 6, 72), "AB" + std::string(70, ' '));
    EXPECT_EQ(char_of(shown, 8, 78), 0xB3);
    EXPECT_EQ(attr_of(shown, 8, 76), BAR);
    EXPECT_EQ(attr_of(shown, 8, 77), BLANKED);
}

TEST_F(PickListTest, TheBarMovesWithTheKeysAndStopsAtBothEnds)
{
    std::vector<char> items = items_of({"one", "two", "three"}, 10);
    script_keys({KEY_UP, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_BACKSPACE, KEY_SPACE, KEY_ENTER});
    EXPECT_EQ(pick(items, 1, 3, 10), 3);
    EXPECT_EQ(bar_items(7, 49, 3), (std::vector<int>{1, 1, 2, 3, 3, 2, 3}));
}

TEST_F(PickListTest, EnterGivesTheCurrentItemAndEscMinusOne)
{
    struct Case {
        std::vector<KeyStroke> keys;
        std::int16_t result;
    };
    const Case cases[] = {
        {{KEY_ENTER}, 2},
        {{KEY_DOWN, KEY_ENTER}, 3},
        {{KEY_ESC}, -1},
        {{KEY_DOWN, KEY_ESC}, -1},
    };
    std::vector<char> items = items_of({"one", "two", "three", "four"}, 10);
    for (const Case& c : cases) {
        for (KeyStroke key : c.keys)
            script_keys({key});
        EXPECT_EQ(pick(items, 2, 4, 10), c.result);
    }
}

TEST_F(PickListTest, ALetterStepsThroughTheItemsItBeginsAndAUniqueOneClosesTheList)
{
    std::vector<char> items = items_of({"Albany", "Boston", "bangor", "Chicago"}, 8);
    script_keys({typed('b'), typed('b'), typed('c')});
    EXPECT_EQ(pick(items, 1, 4, 8), 4);
    EXPECT_EQ(bar_items(7, 49, 4), (std::vector<int>{1, 2, 3}));

    waits.clear();
    script_keys({typed('a')});
    EXPECT_EQ(pick(items, 1, 4, 8), 1) << "the current item's own letter, no other item's";
    EXPECT_EQ(waits.size(), 1u);
}

TEST_F(PickListTest, LeadingBlanksOfAnItemAreSkipped)
{
    std::vector<char> items = items_of({"Albany", "  Denver", "Dallas"}, 10);
    script_keys({typed('d'), typed('D'), KEY_ESC});
    EXPECT_EQ(pick(items, 1, 3, 10), -1);
    EXPECT_EQ(bar_items(7, 49, 3), (std::vector<int>{1, 2, 3}));
}

TEST_F(PickListTest, DigitsPairWithTheRememberedDigit)
{
    struct Case {
        std::vector<KeyStroke> keys;
        std::int16_t result;
        std::vector<int> bars;
    };
    const Case cases[] = {
        {{typed('1'), typed('5')}, 3, {1, 2}},
        {{typed('1'), typed('2')}, 2, {1, 2}},
        {{typed('2'), typed('5')}, 5, {1, 4}},
        // A key that matches nothing leaves the bar and the memory.
        {{typed('1'), typed('z'), typed('5')}, 3, {1, 2, 2}},
        // Down forgets the digit: 5 alone begins no item.
        {{typed('1'), KEY_DOWN, typed('5'), KEY_ENTER}, 3, {1, 2, 3, 3}},
    };
    std::vector<char> items = items_of({"10 ten", "12 twelve", "15 fifteen", "21", "25"}, 12);
    for (const Case& c : cases) {
        waits.clear();
        for (KeyStroke key : c.keys)
            script_keys({key});
        EXPECT_EQ(pick(items, 1, 5, 12), c.result);
        EXPECT_EQ(bar_items(7, 49, 5), c.bars);
    }
}

TEST_F(PickListTest, ALetterAfterADigitUsesTheSingleCharacterRuleAndClearsTheMemory)
{
    std::vector<char> items = items_of({"10", "12", "Apple", "Avocado", "15"}, 8);
    // Were the 1 still remembered, the 5 would pick item 5 at once.
    script_keys({typed('1'), typed('a'), typed('5'), KEY_ENTER});
    EXPECT_EQ(pick(items, 1, 5, 8), 3);
    EXPECT_EQ(bar_items(7, 49, 5), (std::vector<int>{1, 2, 3, 3}));
}

TEST_F(PickListTest, OtherExtendedKeysAreSearchKeysByTheirLowByte)
{
    // Left arrow, -75, reduces to the byte 181.
    std::vector<char> items = items_of({"Albany", "\xB5 one", "Boston", "\xB5 two"}, 8);
    script_keys({KEY_F1, KEY_LEFT, KEY_LEFT, KEY_ENTER});
    EXPECT_EQ(pick(items, 1, 4, 8), 4);
    EXPECT_EQ(bar_items(7, 49, 4), (std::vector<int>{1, 1, 2, 4}));
}

TEST_F(PickListTest, TheSearchReadsNothingPastTheLastItem)
{
    // The last item's first non-blank byte is the array's last byte: it cannot start a pair.
    std::vector<char> items = {'1', 'x', '1', '2', ' ', '1'};
    script_keys({typed('1'), typed('2')});
    EXPECT_EQ(pick(items, 1, 3, 2), 2);
    EXPECT_EQ(bar_items(7, 49, 3), (std::vector<int>{1, 2}));
}

// The blanks skipped before an item's first byte are the six codes 9 to 13
// and 32: the bytes either side of that run, 8 and 14, are an item's first.
TEST_F(PickListTest, TheBlanksAreTabToCarriageReturnAndSpace)
{
    std::vector<char> items = items_of({"\tTa", "\nLf", "\x0BVt", "\x0C" "Ff", "\rCr", " Sp", "\x08" "Bs", "\x0E" "So"}, 4);
    struct Case {
        std::vector<KeyStroke> keys;
        std::int16_t result;
    };
    const Case cases[] = {
        {{typed('t')}, 1}, {{typed('l')}, 2}, {{typed('v')}, 3}, {{typed('f')}, 4},
        {{typed('c')}, 5}, {{typed('s')}, 6}, {{typed('\x0E')}, 8},
        {{typed('b'), KEY_ESC}, -1}, // byte 8 is no blank: no item begins with B
    };
    for (const Case& c : cases) {
        for (KeyStroke key : c.keys)
            script_keys({key});
        EXPECT_EQ(pick(items, 7, 8, 4), c.result) << c.keys.front().character;
    }
}

// The digits are 0 to 9, the ends included, and only letters fold: "{"
// is not "[" in another case.
TEST_F(PickListTest, TheDigitsAndLettersReachTheirEnds)
{
    struct Case {
        std::vector<std::string> texts;
        std::vector<KeyStroke> keys;
        std::int16_t result;
    };
    const Case cases[] = {
        {{"05", "00", "50"}, {typed('0'), typed('5')}, 1},
        {{"90", "95", "59"}, {typed('9'), typed('5')}, 2},
        {{"Zulu", "alpha", "[x"}, {typed('z')}, 1},
        {{"zulu", "alpha", "[x"}, {typed('Z')}, 1},
        {{"Zulu", "alpha", "[x"}, {typed('{'), KEY_ENTER}, 3},
    };
    for (const Case& c : cases) {
        std::vector<char> items = items_of(c.texts, 6);
        for (KeyStroke key : c.keys)
            script_keys({key});
        EXPECT_EQ(pick(items, 3, 3, 6), c.result) << c.texts.front();
    }
}

// An item's bytes are its own: an item of blanks only begins with nothing,
// and a pair is never made with the next item's first byte.
TEST_F(PickListTest, AnItemIsReadOnlyWithinItsOwnBytes)
{
    const std::vector<char> blanks_first = {' ', ' ', ' ', 'B', ' ', ' '};
    script_keys({typed('b')});
    EXPECT_EQ(pick(blanks_first, 1, 2, 3), 2) << "only the second item begins with B";

    // "1" ends the first item; the second begins with "2".
    const std::vector<char> pairs = {' ', '1', '2', 'x', '1', 'y'};
    script_keys({typed('1'), typed('2'), KEY_ENTER});
    EXPECT_EQ(pick(pairs, 2, 3, 2), 3);
}

// Only a digit is remembered: after a letter that several items begin with,
// a digit is matched by itself.
TEST_F(PickListTest, ALetterIsNeverRememberedForAPair)
{
    std::vector<char> items = items_of({"a1", "a2", "b"}, 4);
    script_keys({typed('a'), typed('1'), KEY_ENTER});
    EXPECT_EQ(pick(items, 1, 3, 4), 2);
    EXPECT_EQ(bar_items(7, 49, 3), (std::vector<int>{1, 2, 2}));
}

// The pointer: a press on an item's row inside the frame moves the bar
// there, a press on the item under the bar chooses it, the wheel moves the
// bar as Up and Down do; the frame and the cells outside it take no press.
// The pointer is shown while the list is up and hidden once it is gone.
TEST_F(PickListTest, ThePointerMovesTheBarAndAPressOnTheBarChooses)
{
    // Three items of width 10: the box spans rows 7 to 11, columns 49 to 63.
    struct Case {
        const char* what;
        std::vector<KeyOrPointer> inputs;
        std::int16_t result;
    };
    auto press = [](int row, int column) {
        return KeyOrPointer{{}, PointerEvent{PointerAction::press, static_cast<std::uint8_t>(row),
                                             static_cast<std::uint8_t>(column)}};
    };
    auto wheel = [](PointerAction action) { return KeyOrPointer{{}, PointerEvent{action, 0, 0}}; };
    const KeyOrPointer enter{KEY_ENTER, std::nullopt};
    const Case cases[] = {
        {"a press on another item, then on it", {press(10, 55), press(10, 55)}, 3},
        {"a press on the bar's item", {press(9, 62)}, 2},
        {"the item's row, just inside the frame", {press(8, 50), enter}, 1},
        {"the frame and the cells outside it",
         {press(8, 49), press(8, 63), press(7, 55), press(11, 55), press(12, 55), press(8, 48), press(8, 64),
          press(0, 0), enter},
         2},
        {"the wheel, stopping at the ends",
         {wheel(PointerAction::wheel_down), wheel(PointerAction::wheel_down), wheel(PointerAction::wheel_up),
          enter},
         2},
        {"the wheel up past the first", {wheel(PointerAction::wheel_up), wheel(PointerAction::wheel_up), enter}, 1},
    };
    std::vector<char> items = items_of({"one", "two", "three"}, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<KeyOrPointer> inputs = c.inputs;
        std::size_t next = 0;
        std::vector<bool> shown;
        set_pointer_source([&] {
            shown.push_back(pc_pointer_shown());
            if (next == inputs.size()) {
                ADD_FAILURE() << "the list waited on after its last input";
                return KeyOrPointer{KEY_ESC, std::nullopt};
            }
            return inputs[next++];
        });
        EXPECT_FALSE(pc_pointer_shown());
        EXPECT_EQ(pick(items, 2, 3, 10), c.result);
        EXPECT_EQ(next, inputs.size());
        EXPECT_EQ(shown, std::vector<bool>(inputs.size(), true));
        EXPECT_FALSE(pc_pointer_shown());
    }
}

// While the list waits, the colours of its rows and of its bar are named for
// the display, as the cells of each hold them; none before and after.
TEST_F(PickListTest, TheListNamesItsRowsAndItsBarsColoursWhileItIsUp)
{
    std::vector<std::optional<BarColours>> named;
    std::vector<std::uint8_t> bar_cells;
    set_pointer_source([&] {
        named.push_back(pc_bar_colours());
        bar_cells.push_back(attr_of(displayed_screen(), 8, 51));
        return KeyOrPointer{KEY_ENTER, std::nullopt};
    });
    EXPECT_FALSE(pc_bar_colours());
    EXPECT_EQ(pick(items_of({"one", "two", "three"}, 10), 1, 3, 10), 1);
    EXPECT_FALSE(pc_bar_colours()) << "none once the list is closed";
    ASSERT_EQ(named.size(), 1u);
    ASSERT_TRUE(named[0]);
    EXPECT_EQ(*named[0], (BarColours{NORMAL, BAR}));
    EXPECT_EQ(bar_cells[0], BAR) << "as the bar's cells hold them";
    // Colours above 15 are combined as the bar's and the rows' recolouring combines them.
    pick_foreground = 0x12;
    pick_background = BLUE;
    set_pointer_source([&] {
        named.push_back(pc_bar_colours());
        bar_cells.push_back(attr_of(displayed_screen(), 8, 51));
        return KeyOrPointer{KEY_ENTER, std::nullopt};
    });
    EXPECT_EQ(pick(items_of({"one"}, 10), 1, 1, 10), 1);
    ASSERT_EQ(named.size(), 2u);
    ASSERT_TRUE(named[1]);
    EXPECT_EQ(named[1]->bar, bar_cells[1]);
    EXPECT_EQ(named[1]->list, static_cast<std::uint8_t>(0x12 + BLUE * 16));
}

TEST_F(PickListTest, ArgumentsOutsideTheLimitsGiveMinusOneAndDrawNothing)
{
    struct Case {
        std::int16_t initial, count, width, row_base, column_slot;
    };
    const Case cases[] = {
        {1, 0, 10, 2, 4},  {1, -3, 10, 2, 4},   // no items
        {0, 3, 10, 2, 4},  {4, 3, 10, 2, 4},    // initial outside the items
        {1, 3, 0, 2, 4},   {1, 3, 75, 2, 4},    // width outside 1 to 74
        {1, 17, 10, 2, 4},                      // bottom row 25
        {1, 3, 10, 20, 4},                      // bottom row past the screen
        {1, 3, 10, -8, 4},                      // top row -1
        {1, 3, 10, 2, -1},                      // left column -1
        {1, 3, 10, 32767, 4}, {1, 3, 10, 2, -32768},
    };
    std::vector<char> items(TEXT_SCREEN_ROWS * TEXT_SCREEN_COLUMNS, 'x');
    std::vector<std::uint8_t> save_area_before(
        pick_save_area, pick_save_area + PICK_SAVE_AREA_SIZE);
    for (const Case& c : cases) {
        pick_row_base = c.row_base;
        pick_column_slot = c.column_slot;
        EXPECT_EQ(pick(items, c.initial, c.count, c.width), -1)
            << c.initial << " of " << c.count << ", width " << c.width;
    }
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(std::equal(save_area_before.begin(), save_area_before.end(), pick_save_area));
}

// The box that pick_box reports is the one the list then draws, and it
// reports none for exactly the settings that make the list refuse.
TEST_F(PickListTest, PickBoxGivesTheBoxTheListDrawsOrNoneWhenTheListWouldRefuse)
{
    struct Case {
        std::int16_t count, width, row_base, row_offset, column_slot;
        std::optional<PickBox> box;
    };
    const Case cases[] = {
        {5, 20, 2, 4, 4, PickBox{7, 49, 13, 73}},
        {5, 30, 2, 4, 4, PickBox{7, 44, 13, 78}},        // pulled left
        {4, PICK_MAX_WIDTH, 0, 0, 0, PickBox{1, 0, 6, 78}},
        {16, 10, 2, 4, 4, PickBox{7, 49, 24, 63}},        // bottom row 24, the last
        {17, 10, 2, 4, 4, std::nullopt},                  // bottom row 25
        {3, 10, -8, 4, 4, std::nullopt},                  // top row -1
        {3, 10, 2, 4, -1, std::nullopt},                  // left column -1
        {3, 10, 32767, 32767, 4, std::nullopt},           // no wrap round 16 bits
        {3, 10, 2, 4, -32768, std::nullopt},
        {0, 10, 2, 4, 4, std::nullopt},
        {3, 0, 2, 4, 4, std::nullopt},
        {3, PICK_MAX_WIDTH + 1, 2, 4, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items of width " << c.width << ", rows "
                                        << c.row_base << " + " << c.row_offset << ", slot "
                                        << c.column_slot);
        pick_row_base = c.row_base;
        pick_row_offset = c.row_offset;
        pick_column_slot = c.column_slot;
        std::optional<PickBox> box = pick_box(c.count, c.width);
        ASSERT_EQ(box.has_value(), c.box.has_value());
        std::vector<char> items(static_cast<std::size_t>(std::max(c.count, std::int16_t{1})) *
                                    static_cast<std::size_t>(std::max(c.width, std::int16_t{1})),
                                'x');
        waits.clear();
        if (c.box)
            script_keys({KEY_ENTER});
        std::int16_t chosen = pick(items, 1, c.count, c.width);
        if (!c.box) {
            EXPECT_EQ(chosen, -1);
            EXPECT_TRUE(waits.empty()) << "nothing drawn, no key read";
            continue;
        }
        EXPECT_EQ(box->top, c.box->top);
        EXPECT_EQ(box->left, c.box->left);
        EXPECT_EQ(box->bottom, c.box->bottom);
        EXPECT_EQ(box->right, c.box->right);
        EXPECT_EQ(chosen, 1);
        ASSERT_EQ(waits.size(), 1u);
        const Screen& shown = waits[0].screen;
        EXPECT_EQ(char_of(shown, c.box->top, c.box->left), 0xDA) << "top left corner";
        EXPECT_EQ(char_of(shown, c.box->bottom, c.box->right), 0xD9) << "bottom right corner";
    }
}

} // namespace

} // namespace kartovia
