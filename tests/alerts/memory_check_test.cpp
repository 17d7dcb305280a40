/*
 * Tests check_memory on a simulated PC: each test sets how much of the far heap is free, scripts a
 * key where a shortage will ask for one, and compares what was recorded with the expected state.
 * Recordings are taken at the alert's clock and speaker calls, at the wait for the key and at the
 * shortage hook, so the order of events is checked as well as the end state. Expected screens are
 * built cell by cell, starting from a blank one. The fixture swaps the global hook and changes the
 * heap's capacity, and puts both back afterwards.
 */
#include "kartovia/alerts/memory_check.hpp"
#include "kartovia/platform/far_heap.hpp"
#include "kartovia/tests/alerts/alerts_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kartovia {

namespace {

const std::string BANNER_TOP = "\xC9" + std::string(77, '\xCD') + "\xBB";
// The parts add up to 20 + 20 + 8 + 17 + 14 = 79 cells, the width of the top and bottom lines, so
// that the frame closes. A longer or shorter text has to be made up in the blanks.
const std::string BANNER_MIDDLE = "\xBA (C) KARTOVIA Corp." + std::string(20, ' ') + "KARTOVIA" +
                                  std::string(17, ' ') + "Version 6.00 \xBA";
const std::string BANNER_BOTTOM = "\xC8" + std::string(77, '\xCD') + "\xBC";
// 25 blanks, 26 characters and 27 blanks make 78 cells, columns 1 to 78. The blanks count too,
// since they take the bright attribute; the alert test wipes exactly these columns.
const std::string PROMPT_LINE =
    std::string(25, ' ') + "Hit any key to continue..." + std::string(27, ' ');

struct ScreenLine {
    int row;
    int column;
    std::string text;
};

Screen blank_screen()
{
    Screen screen;
    for (std::size_t offset = 0; offset < screen.size(); offset += TEXT_SCREEN_BYTES_PER_CELL) {
        screen[offset] = ' ';
        screen[offset + 1] = 0x07;
    }
    return screen;
}

// Everything on the shortage screen in bright white on black; every other
// cell a blank in light grey on black.
Screen shortage_screen(unsigned available_k, unsigned additional_k)
{
    // Rows and columns count from 0, so row 24 is the bottom one. Blanks inside a text are part of
    // what is expected, such as the three that end row 9: they must be bright white, unlike the
    // grey blanks around them.
    const ScreenLine lines[] = {
        {2, 1, BANNER_TOP},
        {3, 1, BANNER_MIDDLE},
        {4, 1, BANNER_BOTTOM},
        {7, 13, "ERROR: There is not enough memory to run KARTOVIA"},
        {9, 13, "       There must be 480 K available in RAM   "},
        {11, 21, "You have " + std::to_string(available_k) + " K available in RAM"},
        {13, 12,
         "You need an additional " + std::to_string(additional_k) + " K to properly run KARTOVIA"},
        {17, 15, "Please remove any other memory resident programs"},
        {19, 21, "and try running KARTOVIA again"},
        {24, 1, PROMPT_LINE},
    };
    Screen screen = blank_screen();
    for (const ScreenLine& line : lines)
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            std::size_t offset = cell_offset(line.row, line.column + static_cast<int>(i));
            screen[offset] = static_cast<std::uint8_t>(line.text[i]);
            screen[offset + 1] = 0x0F;
        }
    return screen;
}

// Comparing cell by cell makes a failure name its row and column and tell a wrong character from a
// wrong colour. The checks carry on after a difference, so one run shows the whole extent of it.
void expect_same_cells(const Screen& shown, const Screen& expected)
{
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row)
        for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column) {
            EXPECT_EQ(char_of(shown, row, column), char_of(expected, row, column))
                << row << "," << column;
            EXPECT_EQ(attr_of(shown, row, column), attr_of(expected, row, column))
                << row << "," << column;
        }
}

// What the shortage hook saw each time it was called.
struct ShortageCall {
    std::int16_t code;
    Screen screen;
    CursorState cursor;
};
// Kept outside the fixture because the hook is a plain function pointer, which cannot carry a test
// object along. It outlives each test, so SetUp has to clear it.
std::vector<ShortageCall> shortage_calls;

void record_shortage(std::int16_t code)
{
    shortage_calls.push_back({code, displayed_screen(), pc_cursor()});
}

class MemoryCheckTest : public AlertsTest {
protected:
    void SetUp() override
    {
        AlertsTest::SetUp();
        // check_memory has to do its own video_init, so the toolkit starts untouched.
        restore_toolkit_start_values();
        // Shape and position are chosen to be recognised later: 20, 40 means the cursor was left
        // alone, 0, 0 that it was sent home, and 11, 12 that its shape was kept.
        set_pc_cursor_shape(11, 12);
        set_pc_cursor_position(20, 40);
        fill_screen_with_pattern();
        capacity_at_start = far_heap_capacity();
        // Read before the recorder is installed; the other way round, TearDown would put the
        // recorder back instead of the earlier hook.
        saved_shortage_hook = on_memory_shortage;
        shortage_calls.clear();
        on_memory_shortage = record_shortage;
    }

    void TearDown() override
    {
        on_memory_shortage = saved_shortage_hook;
        set_far_heap_capacity(capacity_at_start);
        AlertsTest::TearDown();
    }

    // Nothing is allocated from the far heap here, so its capacity is its free figure.
    static void set_free_far_memory(std::uint32_t bytes)
    {
        // The assertion below leaves only this helper when it fails; the calling test runs on.
        set_far_heap_capacity(bytes);
        ASSERT_EQ(far_free_bytes(), bytes);
    }

    std::uint32_t capacity_at_start = 0;
    void (*saved_shortage_hook)(std::int16_t) = nullptr;
};

TEST_F(MemoryCheckTest, ShowsTheShortageScreenWithItsFiguresWhileItWaitsForTheKey)
{
    struct Case {
        std::uint32_t free_bytes;
        std::int16_t allowance_flag;
        unsigned available_k;
        unsigned additional_k;
    };
    // The figures come from whole thousands of free bytes. 250000 gives 250: 250 + 140 = 390
    // available with flag 0, 250 + 120 = 370 with another flag, and 320 - 250 = 70 missing either
    // way. The flag 0x100 has a low byte of 0, so a flag cut to eight bits would wrongly show 140
    // in place of 120.
    const Case cases[] = {
        // A shortfall under 1,000 bytes shows as 0 K.
        {319999, 0, 459, 0},
        {319999, 1, 439, 0},
        {250000, 0, 390, 70},
        {250000, -1, 370, 70},
        {0, 0, 140, 320},
        {0, 0x100, 120, 320},
    };
    // Each banner line fills columns 1 to 79.
    ASSERT_EQ(BANNER_TOP.size(), 79u);
    ASSERT_EQ(BANNER_MIDDLE.size(), 79u);
    ASSERT_EQ(BANNER_BOTTOM.size(), 79u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.free_bytes << " bytes free, flag " << c.allowance_flag);
        // The case before has set up the video and blanked the screen. Without these resets a
        // later case could pass on what an earlier one left behind.
        restore_toolkit_start_values();
        fill_screen_with_pattern();
        set_free_far_memory(c.free_bytes);
        std::size_t waits_before = waits.size();
        script_keys({typed('x')});

        // The result is 1 here just as when memory suffices, so a shortage shows only through the
        // screen, the alert and the hook.
        EXPECT_EQ(check_memory(c.allowance_flag), 1);

        ASSERT_EQ(waits.size(), waits_before + 1);
        expect_same_cells(waits.back().screen, shortage_screen(c.available_k, c.additional_k));
        // While the key is awaited the cursor is parked at 255, 255, off the screen, with its
        // shape unchanged.
        EXPECT_EQ(waits.back().cursor, (CursorState{255, 255, 11, 12}));
        // The banner to the prompt's row must be seen, and nothing once the
        // screen is blank again.
        EXPECT_EQ(waits.back().must_see, (ScreenArea{2, 1, 24, 79}));
        EXPECT_EQ(pc_must_see(), std::nullopt);
    }
}

TEST_F(MemoryCheckTest, TheFreeFigureIsWhatTheFarHeapCanStillHandOut)
{
    set_far_heap_capacity(500000);
    void* block = far_alloc(200000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(free_far_memory(), 300000u);
    script_keys({KEY_ENTER});

    check_memory(0);

    ASSERT_EQ(waits.size(), 1u);
    expect_same_cells(waits.back().screen, shortage_screen(440, 20));
    far_free(block);
    EXPECT_EQ(free_far_memory(), 500000u);
}

TEST_F(MemoryCheckTest, EnoughMemoryPassesSilentlyWithoutTouchingTheConsole)
{
    beep_duration = 100; // an alert would ring the bell
    Screen before = displayed_screen();
    // The first value is the limit itself, which must pass. 0xFFFFFFFF read as a signed number
    // would be -1 and look like a shortage.
    const std::uint32_t enough[] = {REQUIRED_FREE_MEMORY, REQUIRED_FREE_MEMORY + 1, 0xFFFFFFFF};
    for (std::uint32_t free_bytes : enough)
        for (std::int16_t flag : {0, 1}) {
            SCOPED_TRACE(testing::Message() << free_bytes << " bytes free, flag " << flag);
            set_free_far_memory(free_bytes);
            EXPECT_EQ(check_memory(flag), 1);
            EXPECT_EQ(video_segment, 0) << "video_init was not called";
            EXPECT_EQ(displayed_screen(), before);
            EXPECT_EQ(pc_cursor(), (CursorState{20, 40, 11, 12}));
        }
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(shortage_calls.empty());
    EXPECT_TRUE(timer_calls.empty());
    EXPECT_EQ(standard_error.take(), "");
    EXPECT_EQ(standard_output.take(), "");
}

TEST_F(MemoryCheckTest, LeavesABlankScreenAndTheCursorHomeThenCallsTheHookOnce)
{
    set_free_far_memory(100000);
    script_keys({KEY_ESC});

    EXPECT_EQ(check_memory(0), 1);

    ASSERT_EQ(shortage_calls.size(), 1u);
    EXPECT_EQ(shortage_calls[0].code, 25);
    // By the time of the hook the key has been read and the screen is blank again.
    EXPECT_EQ(waits.size(), 1u);
    expect_same_cells(shortage_calls[0].screen, blank_screen());
    expect_same_cells(displayed_screen(), blank_screen());
    EXPECT_EQ(pc_cursor(), (CursorState{0, 0, 11, 12}));
    EXPECT_TRUE(pc_cursor_visible());
    EXPECT_EQ(video_segment, COLOUR_TEXT_SEGMENT);
    // These hold the shape set in SetUp, which shows that it was read from the PC and not assumed.
    EXPECT_EQ(saved_cursor_start, 11);
    EXPECT_EQ(saved_cursor_end, 12);
}

TEST_F(MemoryCheckTest, TheAlertSoundsOnceTheTextsAreShownAndBeforeThePrompt)
{
    set_free_far_memory(319999);
    beep_duration = 50;
    beep_frequency = 880;
    script_keys({KEY_ENTER});

    check_memory(1);

    EXPECT_EQ(timer_calls,
              (std::vector<TimerCall>{waited(1), sounded(880), waited(50), silenced()}));
    ASSERT_FALSE(timer_moments.empty());
    // The screen as it stood when the alert began: all texts, no prompt yet.
    Screen without_prompt = shortage_screen(439, 0);
    for (int column = 1; column <= 78; ++column) {
        std::size_t offset = cell_offset(24, column);
        without_prompt[offset] = ' ';
        without_prompt[offset + 1] = 0x07;
    }
    expect_same_cells(timer_moments.front().screen, without_prompt);
    EXPECT_EQ(timer_moments.front().cursor, (CursorState{6, 1, 11, 12}));
    // The prompt's row is to be seen from the start, before the prompt shows.
    EXPECT_EQ(timer_moments.front().must_see, (ScreenArea{2, 1, 24, 79}));
    for (std::size_t key_waits : key_waits_before_timer_call)
        EXPECT_EQ(key_waits, 0u) << "the tone is over before the key is asked for";
    EXPECT_EQ(waits.size(), 1u);
    EXPECT_EQ(standard_error.take(), "");
}

TEST_F(MemoryCheckTest, TheBellAlertGoesToStandardErrorAndNothingToStandardOutput)
{
    set_free_far_memory(0);
    // At 200 the alert is the bell, where 50 in the test before drove the speaker: the duration
    // decides which of the two is used.
    beep_duration = 200;
    script_keys({KEY_ENTER});

    check_memory(0);

    EXPECT_EQ(standard_error.take(), "\x07");
    EXPECT_EQ(standard_output.take(), "");
    EXPECT_TRUE(timer_calls.empty());
}

} // namespace

} // namespace kartovia
