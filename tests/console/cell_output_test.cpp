#include "console/cell_output.hpp"
#include "console/rectangles.hpp"
#include "tests/console/console_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

class CellOutputTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        fill_screen('.', 0x07);
    }

    // The cells of a row as characters.
    static std::string row_text(int row)
    {
        return text_of(displayed_screen(), row, 0, TEXT_SCREEN_COLUMNS);
    }

    static std::string dots(std::size_t count) { return std::string(count, '.'); }
};

TEST_F(CellOutputTest, PutCellWritesTheLastCellAndSkipsCellsOffTheScreen)
{
    put_cell('Z', 15, 1, 24, 79);
    Screen screen = displayed_screen();
    EXPECT_EQ(screen[3998], 'Z');
    EXPECT_EQ(screen[3999], 0x1F);

    fill_screen('.', 0x07);
    Screen before = displayed_screen();
    const std::int16_t off_screen[][2] = {{25, 0}, {0, 80}, {-1, 0}, {0, -1}, {-32768, 32767}};
    for (const auto& cell : off_screen)
        put_cell('Z', 15, 1, cell[0], cell[1]);
    EXPECT_EQ(displayed_screen(), before);
}

TEST_F(CellOutputTest, PutCellOrsTheColoursIntoTheAttributeAndKeepsTheLowByteOfTheCharacter)
{
    struct Case {
        std::int16_t character, foreground, background;
        std::uint8_t stored_character, attribute;
    };
    const Case cases[] = {
        {'A', 15, 0, 'A', 0x0F},
        {'A', 0, 1, 'A', 0x10},
        {'A', 17, 1, 'A', 0x11}, // a sum would give 0x21
        {'A', 7, 17, 'A', 0x17},
        {0x141, 7, 0, 0x41, 0x07},
        {-1, 7, 0, 0xFF, 0x07},
    };
    for (const Case& c : cases) {
        put_cell(c.character, c.foreground, c.background, 3, 3);
        EXPECT_EQ(char_at(3, 3), c.stored_character) << c.character;
        EXPECT_EQ(attr_at(3, 3), c.attribute) << c.foreground << " on " << c.background;
    }
}

TEST_F(CellOutputTest, PutTextIsCutAtTheEdgesAndDropsAFinalNewline)
{
    const std::string letters79(79, 'L');
    std::string with_newline_80th(81, 'M');
    with_newline_80th[79] = '\n';
    struct Case {
        std::string text;
        std::int16_t row;
        std::int16_t column;
        std::string row_after;
    };
    const Case cases[] = {
        {letters79, 2, 1, "." + letters79},
        {letters79 + "X", 2, 1, "." + letters79},
        {"HELLO\n", 2, 0, "HELLO" + dots(75)},
        {"AB\nCD", 2, 0, "AB\nCD" + dots(75)},
        {with_newline_80th, 2, 0, std::string(79, 'M') + "."},
        {"ABCDEF", 2, -3, "DEF" + dots(77)},
        {"ABC", 2, 78, dots(78) + "AB"},
        {"ABC", 2, 80, dots(80)},
        {"ABC", 2, 300, dots(80)},
        {"", 2, 10, dots(80)},
        {"\n", 2, 10, dots(80)},
        {"ABC", 25, 0, dots(80)},
        {"ABC", -1, 0, dots(80)},
    };
    for (const Case& c : cases) {
        fill_screen('.', 0x07);
        put_text(c.text.c_str(), 14, 1, c.row, c.column);
        EXPECT_EQ(row_text(2), c.row_after)
            << "\"" << c.text << "\" at " << c.row << "," << c.column;
        EXPECT_EQ(row_text(1), dots(80));
        EXPECT_EQ(row_text(3), dots(80));
    }
    put_text("HI", 14, 1, 2, 0);
    EXPECT_EQ(attr_at(2, 0), 0x1E);
    EXPECT_EQ(attr_at(2, 2), 0x07);
}

TEST_F(CellOutputTest, PutTextNWritesNulBytesAsCharacterZero)
{
    put_text_n("AB\0\0\0XYZ", 5, 7, 0, 4, 10);
    EXPECT_EQ(row_text(4), dots(10) + std::string("AB\0\0\0", 5) + dots(65));

    fill_screen('.', 0x07);
    Screen before = displayed_screen();
    put_text_n("ABC", 0, 7, 0, 4, 10);
    put_text_n("ABC", -5, 7, 0, 4, 10);
    put_text_n("ABC\n", 4, 7, 0, 4, 80);
    EXPECT_EQ(displayed_screen(), before);

    put_text_n("ABC\n", 4, 7, 0, 4, 0);
    EXPECT_EQ(row_text(4), "ABC" + dots(77));
}

TEST_F(CellOutputTest, PutBlockTakesTheBufferRowAfterRowEvenWhereCellsAreCut)
{
    put_block("ABCDEF", 7, 1, 5, 10, 6, 12);
    EXPECT_EQ(text_of(displayed_screen(), 5, 9, 5), ".ABC.");
    EXPECT_EQ(text_of(displayed_screen(), 6, 9, 5), ".DEF.");
    EXPECT_EQ(attr_at(6, 12), 0x17);

    // The third column of each row and the third row are off the screen, yet
    // their bytes are consumed.
    fill_screen('.', 0x07);
    put_block("ABCDEFGHI", 7, 1, 23, 78, 25, 80);
    EXPECT_EQ(text_of(displayed_screen(), 23, 78, 2), "AB");
    EXPECT_EQ(text_of(displayed_screen(), 24, 78, 2), "DE");

    fill_screen('.', 0x07);
    Screen before = displayed_screen();
    put_block("ABCDEF", 7, 1, 5, 12, 6, 10);
    put_block("ABCDEF", 7, 1, 6, 10, 5, 12);
    EXPECT_EQ(displayed_screen(), before);
}

TEST_F(CellOutputTest, GetCellCharReadsTheCharacterAndABlankOffTheScreen)
{
    put_cell('Q', 7, 0, 24, 79);
    put_cell('R', 7, 0, 0, 0);
    EXPECT_EQ(get_cell_char(24, 79), 'Q');
    EXPECT_EQ(get_cell_char(0, 0), 'R');
    const std::int16_t off_screen[][2] = {{25, 0}, {0, 80}, {-1, 0}, {0, -1}, {32767, -32768}};
    for (const auto& cell : off_screen)
        EXPECT_EQ(get_cell_char(cell[0], cell[1]), ' ') << cell[0] << "," << cell[1];
}

TEST_F(CellOutputTest, RecolourCellKeepsTheCharacterAndLeavesCellsOffTheScreenAlone)
{
    put_cell('K', 7, 0, 8, 8);
    recolour_cell(14, 4, 8, 8);
    EXPECT_EQ(char_at(8, 8), 'K');
    EXPECT_EQ(attr_at(8, 8), 0x4E);

    Screen before = displayed_screen();
    recolour_cell(14, 4, 25, 8);
    recolour_cell(14, 4, 8, -1);
    EXPECT_EQ(displayed_screen(), before);
}

// Before video_init, video_segment is 0: no memory lies behind it.
class BeforeVideoInitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_pc();
        restore_toolkit_start_values();
    }
    void TearDown() override { reset_pc(); }
};

TEST_F(BeforeVideoInitTest, CellWritesGoNowhereAndReadsGiveBlanks)
{
    std::span<std::uint8_t> colour = pc_video_memory(COLOUR_TEXT_SEGMENT);
    std::span<std::uint8_t> monochrome = pc_video_memory(MONOCHROME_TEXT_SEGMENT);
    colour[0] = 'c';
    monochrome[0] = 'm';
    Screen colour_before;
    Screen monochrome_before;
    std::copy(colour.begin(), colour.end(), colour_before.begin());
    std::copy(monochrome.begin(), monochrome.end(), monochrome_before.begin());

    put_cell('X', 7, 0, 0, 0);
    put_text("TEXT", 7, 0, 1, 0);
    put_block("ABCD", 7, 0, 2, 0, 3, 1);
    recolour_cell(1, 2, 0, 0);
    fill_attr(1, 2, 0, 0, 24, 79);
    std::uint8_t saved[SAVED_RECT_HEADER_SIZE + 2] = {0, 0, 0, 0, 'S', 0x70};
    restore_rect(saved);

    EXPECT_TRUE(std::equal(colour.begin(), colour.end(), colour_before.begin()));
    EXPECT_TRUE(std::equal(monochrome.begin(), monochrome.end(), monochrome_before.begin()));
    EXPECT_EQ(get_cell_char(0, 0), ' ');

    save_rect(saved, 0, 0, 0, 0);
    EXPECT_EQ(saved[4], ' ');
    EXPECT_EQ(saved[5], 0x07);
}

} // namespace
