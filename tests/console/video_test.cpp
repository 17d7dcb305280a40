/*
 * Checks the set-up of the video state, the clearing of windows, the cursor and the reading of
 * keys against a simulated PC whose state the tests set and read directly. video_init comes first
 * in the life of the cursor functions: it records the shape then in force, and set_cursor and
 * show_cursor bring that shape back after hide_cursor. Keys are scripted ahead and taken one at a
 * time, and each wait for a key keeps a picture of the screen and cursor at that moment.
 */
#include "kartovia/console/cell_output.hpp"
#include "kartovia/console/video.hpp"
#include "kartovia/tests/console/console_fixture.hpp"

#include <gtest/gtest.h>

namespace kartovia {

namespace {

using VideoTest = ConsoleTest;

TEST_F(VideoTest, VideoInitChoosesTheSegmentByBitsFourAndFiveOfTheEquipmentWord)
{
    struct Case {
        std::uint16_t equipment_word;
        std::uint16_t segment;
    };
    // Only the mask 0x30 matters, and both bits must be set for 0xB000. 0xFFEF has bit 5 without
    // bit 4 and stays at 0xB800, while 0x4431 has both.
    const Case cases[] = {
        {0x0000, 0xB800}, {0x0010, 0xB800}, {0x0020, 0xB800}, {0x0030, 0xB000},
        {0xFFCF, 0xB800}, {0xFFEF, 0xB800}, {0xFFFF, 0xB000}, {0x4431, 0xB000},
    };
    for (const Case& c : cases) {
        set_pc_equipment_word(c.equipment_word);
        video_init();
        EXPECT_EQ(video_segment, c.segment) << std::hex << c.equipment_word;
    }
}

TEST_F(VideoTest, VideoInitSavesTheShapeInForceAndLeavesTheScreenAlone)
{
    fill_screen('x', 0x4E);
    Screen before = displayed_screen();
    // Shape and position are set on the PC itself, so video_init has to read the shape from there
    // to save 11 and 12.
    set_pc_cursor_shape(11, 12);
    set_pc_cursor_position(3, 4);
    video_init();
    EXPECT_EQ(saved_cursor_start, 11);
    EXPECT_EQ(saved_cursor_end, 12);
    EXPECT_EQ(displayed_screen(), before);
    EXPECT_EQ(pc_cursor(), (CursorState{3, 4, 11, 12}));
}

TEST_F(VideoTest, ClearWindowTurnsTheColourIntoAnAttribute)
{
    struct Case {
        std::int16_t colour;
        std::uint8_t attribute;
    };
    // Negative: a whole attribute; otherwise a background on black, kept to 8 bits.
    const Case cases[] = {{-7, 0x07},   {0, 0x00},     {1, 0x10},     {15, 0xF0},   {17, 0x10},
                          {-0x1E, 0x1E}, {-1, 0x01},    {-0x80, 0x80}, {-0xFF, 0xFF}, {-0x100, 0x00},
                          {16, 0x00},    {-0x101, 0x01}};
    // Traced through the cases: -0x1E gives 0x1E as it stands; 17 * 16 = 0x110 keeps 0x10; 16 * 16
    // = 0x100 keeps nothing; -0x101 keeps 0x01.
    for (const Case& c : cases) {
        fill_screen('x', 0x4E);
        clear_window(2, 3, 4, 6, c.colour);
        for (int row = 0; row < TEXT_SCREEN_ROWS; ++row) {
            for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column) {
                bool inside = row >= 2 && row <= 4 && column >= 3 && column <= 6;
                EXPECT_EQ(char_at(row, column), inside ? ' ' : 'x') << row << "," << column;
                EXPECT_EQ(attr_at(row, column), inside ? c.attribute : 0x4E)
                    << "colour " << c.colour << " at " << row << "," << column;
            }
        }
    }
}

TEST_F(VideoTest, ClearWindowIsClippedToTheScreenAndAnInvertedOneBlanksNothing)
{
    fill_screen('x', 0x4E);
    // Of this window only rows 22 to 24 and columns 77 to 79 lie on the screen.
    clear_window(22, 77, 30, 100, 1);
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row)
        for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column)
            EXPECT_EQ(char_at(row, column), row >= 22 && column >= 77 ? ' ' : 'x');

    fill_screen('x', 0x4E);
    Screen before = displayed_screen();
    clear_window(5, 10, 4, 20, 1); // bottom above top
    clear_window(5, 10, 6, 9, 1);  // right left of left
    clear_window(-1, 0, 3, 79, 1); // the top reaches the BIOS as row 255
    EXPECT_EQ(displayed_screen(), before);
}

TEST_F(VideoTest, ClearScreenBlanksEveryCell)
{
    fill_screen_with_pattern();
    clear_screen(-7);
    Screen screen = displayed_screen();
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row) {
        for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column) {
            ASSERT_EQ(char_of(screen, row, column), ' ');
            ASSERT_EQ(attr_of(screen, row, column), 0x07);
        }
    }
}

TEST_F(VideoTest, SetCursorAndShowCursorBringBackTheSavedShape)
{
    // The shape has to be in force before video_init, which is the call that saves it. An unusual
    // pair, 11 and 12, cannot be mistaken for the 6 and 7 that the other tests see.
    set_pc_cursor_shape(11, 12);
    video_init();

    hide_cursor();
    EXPECT_EQ(pc_cursor().start_line, 0x3F);
    EXPECT_EQ(pc_cursor().end_line, 0x3F);
    EXPECT_FALSE(pc_cursor_visible());
    EXPECT_EQ(saved_cursor_start, 11) << "hiding keeps the saved shape";

    // set_cursor does two things, moving the cursor and putting the saved shape back, so it also
    // ends a hide.
    set_cursor(10, 20);
    EXPECT_EQ(pc_cursor(), (CursorState{10, 20, 11, 12}));
    EXPECT_TRUE(pc_cursor_visible());

    hide_cursor();
    show_cursor();
    EXPECT_EQ(pc_cursor(), (CursorState{10, 20, 11, 12})) << "show_cursor does not move the cursor";
}

TEST_F(VideoTest, CursorPositionsReachTheBiosAsTheirLowBytes)
{
    // The low byte of -1 is 255, which lies beyond both the last row and the last column. The
    // shape stays 6 to 7, so here it is the position alone that makes the cursor invisible.
    set_cursor(-1, -1);
    EXPECT_EQ(pc_cursor(), (CursorState{255, 255, 6, 7}));
    EXPECT_FALSE(pc_cursor_visible()) << "parked off the screen";
    std::int16_t row = 0;
    std::int16_t column = 0;
    get_cursor(&row, &column);
    EXPECT_EQ(row, 255) << "zero-extended";
    EXPECT_EQ(column, 255);

    hide_cursor();
    show_cursor();
    EXPECT_EQ(pc_cursor(), (CursorState{255, 255, 6, 7}));

    set_cursor(0, 0);
    EXPECT_EQ(pc_cursor(), (CursorState{0, 0, 6, 7}));
    EXPECT_TRUE(pc_cursor_visible());
}

// video_init saves whatever shape it finds. Called after hide_cursor it saves the hidden one, and
// set_cursor then faithfully brings that back, so code that wants a visible cursor must call
// video_init before hiding.
TEST_F(VideoTest, VideoInitWhileTheCursorIsHiddenKeepsItHidden)
{
    hide_cursor();
    video_init();
    set_cursor(5, 5);
    EXPECT_EQ(pc_cursor().start_line, 0x3F);
    EXPECT_FALSE(pc_cursor_visible());
}

TEST_F(VideoTest, SetTextModeBlanksTheScreenAndHomesTheCursor)
{
    fill_screen_with_pattern();
    set_cursor(12, 40);
    hide_cursor();
    set_text_mode();
    Screen screen = displayed_screen();
    for (std::size_t offset = 0; offset < screen.size(); offset += TEXT_SCREEN_BYTES_PER_CELL) {
        ASSERT_EQ(screen[offset], ' ');
        ASSERT_EQ(screen[offset + 1], 0x07);
    }
    EXPECT_EQ(pc_cursor(), (CursorState{0, 0, 6, 7}));
    EXPECT_EQ(video_segment, 0xB800);
    EXPECT_EQ(saved_cursor_start, 6);
    EXPECT_EQ(saved_cursor_end, 7);
}

TEST_F(VideoTest, ReadKeyGivesCharacterCodesAsSignedBytesAndMinusTheScanCodeOtherwise)
{
    struct Case {
        KeyStroke key;
        std::int16_t code;
    };
    // A character is read as a signed byte, so 184 becomes -72, the same code as the Up key. With
    // character 0 the scan code is read as a signed byte and negated: 132 is -124 and gives 124,
    // and 128 gives 128.
    const Case cases[] = {
        {KEY_ENTER, 13},    {KEY_ESC, 27},   {KEY_BACKSPACE, 8}, {KEY_SPACE, 32},
        {KEY_UP, -72},      {KEY_DOWN, -80}, {KEY_LEFT, -75},    {KEY_F1, -59},
        {{184, 0x48}, -72}, // keypad Alt+184: a character beyond 127
        {{0, 132}, 124},    // Ctrl+PgUp: a scan code beyond 127
        {{0, 128}, 128},    {{255, 0}, -1},  {{'a', 0x1E}, 'a'},
    };
    // All keys are queued before the first read, so this also checks that they come out in the
    // order they were scripted.
    for (const Case& c : cases)
        script_keys({c.key});
    for (const Case& c : cases)
        EXPECT_EQ(read_key(), c.code) << int(c.key.character) << "/" << int(c.key.scan_code);
}

TEST_F(VideoTest, EachWaitForAKeyIsSeenWithTheScreenAsItStood)
{
    script_keys({typed('a'), typed('b')});
    put_text("first", 7, 0, 0, 0);
    set_cursor(1, 2);
    read_key();
    put_text("second", 7, 0, 0, 0);
    read_key();
    // The check stops the test here if a wait is missing, since the lines below index both.
    ASSERT_EQ(waits.size(), 2u);
    // The picture was taken at the first wait, so the later "second" must not show in it.
    EXPECT_EQ(text_of(waits[0].screen, 0, 0, 6), "first ");
    EXPECT_EQ(waits[0].cursor.row, 1);
    EXPECT_EQ(waits[0].cursor.column, 2);
    EXPECT_EQ(text_of(waits[1].screen, 0, 0, 6), "second");
}

} // namespace

} // namespace kartovia
