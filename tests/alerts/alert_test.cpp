#include "kartovia/alerts/alert.hpp"
#include "kartovia/tests/alerts/alerts_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kartovia {

namespace {

const std::string PROMPT_LINE =
    std::string(25, ' ') + "Hit any key to continue..." + std::string(27, ' ');

using AlertTest = AlertsTest;

TEST(AlertStartValuesTest, TheAlertStartsSilent)
{
    EXPECT_EQ(ALERTS_AT_START.beep_duration, 0);
    EXPECT_EQ(ALERTS_AT_START.beep_frequency, 0);
}

TEST_F(AlertTest, TheSettingsChooseBetweenSilenceTheBellAndATimedTone)
{
    struct Case {
        std::uint16_t duration;
        std::uint16_t frequency;
        std::vector<TimerCall> timer_calls;
        std::string standard_error;
    };
    const Case cases[] = {
        // The start values: no sound and no output.
        {0, 0, {}, ""},
        // The duration is looked at first: 0 silences any frequency.
        {0, 440, {}, ""},
        // No frequency: the console's bell, one byte, and no wait.
        {100, 0, {}, "\x07"},
        // The shortest alert of each kind.
        {1, 0, {}, "\x07"},
        {1, 440, {waited(1), sounded(440), waited(1), silenced()}, ""},
        {100, 440, {waited(1), sounded(440), waited(100), silenced()}, ""},
        {65535, 65535, {waited(1), sounded(65535), waited(65535), silenced()}, ""},
        // The lowest frequency whose timer divisor fits 16 bits.
        {100, 19, {waited(1), sounded(19), waited(100), silenced()}, ""},
        // Below it the speaker stays silent but the alert takes as long.
        {100, 18, {waited(1), waited(100), silenced()}, ""},
        {250, 1, {waited(1), waited(250), silenced()}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "duration " << c.duration << ", frequency " << c.frequency);
        timer_calls.clear();
        beep_duration = c.duration;
        beep_frequency = c.frequency;
        EXPECT_EQ(alert_beep(), 1);
        EXPECT_EQ(timer_calls, c.timer_calls);
        EXPECT_EQ(standard_error.take(), c.standard_error);
        EXPECT_EQ(standard_output.take(), "");
        // The settings are the caller's: the alert only reads them.
        EXPECT_EQ(beep_duration, c.duration);
        EXPECT_EQ(beep_frequency, c.frequency);
    }
}

class PromptTest : public AlertsTest {
protected:
    void SetUp() override
    {
        AlertsTest::SetUp();
        set_pc_cursor_shape(11, 12);
        video_init();
        hide_cursor();
        set_pc_cursor_position(9, 30);
        fill_screen_with_pattern();
    }
};

// While it waits, the prompt's line must be seen beside what was to be seen
// before; afterwards that is back as it was.
TEST_F(PromptTest, ItsLineMustBeSeenWhileItWaitsBesideWhatWasToBeSeenBefore)
{
    struct Case {
        std::optional<ScreenArea> before;
        ScreenArea while_waiting;
    };
    const Case cases[] = {
        {std::nullopt, {24, 1, 24, 78}},
        {ScreenArea{7, 49, 11, 60}, {7, 1, 24, 78}},
        {ScreenArea{24, 0, 24, 79}, {24, 0, 24, 79}},
        {ScreenArea{0, 5, 3, 6}, {0, 1, 24, 78}},
    };
    for (const Case& c : cases) {
        set_pc_must_see(c.before);
        script_keys({KEY_ENTER});
        prompt_any_key();
        ASSERT_FALSE(waits.empty());
        EXPECT_EQ(waits.back().must_see, c.while_waiting);
        EXPECT_EQ(pc_must_see(), c.before);
    }
}

TEST_F(PromptTest, ShowsTheLineOutOfTheCursorsWayUntilAnyKeyThenPutsTheCursorHome)
{
    const KeyStroke keys[] = {KEY_ENTER, KEY_ESC, typed('q'), KEY_SPACE,
                              KEY_F1,    KEY_UP,  {0xB8, 0x48}};
    for (const KeyStroke& key : keys) {
        SCOPED_TRACE(testing::Message()
                     << "key " << int{key.character} << "/" << int{key.scan_code});
        fill_screen_with_pattern();
        Screen expected = displayed_screen();
        for (std::size_t i = 0; i < PROMPT_LINE.size(); ++i) {
            std::size_t offset = cell_offset(24, static_cast<int>(1 + i));
            expected[offset] = static_cast<std::uint8_t>(PROMPT_LINE[i]);
            expected[offset + 1] = 0x0F;
        }
        std::size_t waits_before = waits.size();
        script_keys({key});

        EXPECT_EQ(prompt_any_key(), 1);

        ASSERT_EQ(waits.size(), waits_before + 1) << "one key ends the prompt";
        const KeyWait& wait = waits.back();
        for (int row = 0; row < TEXT_SCREEN_ROWS; ++row)
            for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column) {
                EXPECT_EQ(char_of(wait.screen, row, column), char_of(expected, row, column))
                    << row << "," << column;
                EXPECT_EQ(attr_of(wait.screen, row, column), attr_of(expected, row, column))
                    << row << "," << column;
            }
        // Parked off the screen, so no cursor shows while the prompt waits.
        EXPECT_EQ(wait.cursor, (CursorState{255, 255, 11, 12}));

        // Afterwards the line is still there and the cursor is back, visible in its saved shape.
        EXPECT_EQ(displayed_screen(), expected);
        EXPECT_EQ(pc_cursor(), (CursorState{0, 0, 11, 12}));
        EXPECT_TRUE(pc_cursor_visible());
    }
    EXPECT_TRUE(timer_calls.empty());
    EXPECT_EQ(standard_error.take(), "");
    EXPECT_EQ(standard_output.take(), "");
}

} // namespace

} // namespace kartovia
