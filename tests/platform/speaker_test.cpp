/*
 * Checks tones and timed waits by swapping the speaker, the clock and the wait observer for
 * callbacks that log what they are asked to do. The fixture installs a recording speaker before
 * each test, and most tests compare its log, so the order of calls counts as much as their values.
 * Tests that leave the clock alone, or put it back, wait in real time. The replacements outlive a
 * single call, so they are reset after each test.
 */
#include "kartovia/platform/speaker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// The host's speaker is never reached: a test run must not sound the console.
class SpeakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_speaker({[this](std::uint16_t divisor) {
                         calls.push_back("sound " + std::to_string(divisor));
                     },
                     [this] { calls.push_back("silence"); }});
    }
    // The callbacks hold a pointer to this fixture, so they must be gone before it is destroyed
    // and the next test begins.
    void TearDown() override { reset_speaker_and_clock(); }

    std::vector<std::string> calls;
};

TEST_F(SpeakerTest, ATonesDivisorIsTheTimerClockOverTheFrequencyWhenItFitsSixteenBits)
{
    struct Case {
        std::uint16_t frequency;
        std::vector<std::string> calls;
    };
    // The PC's timer runs at about 1,193,182 Hz and the quotient is cut, not rounded: 440 gives
    // 2711.8 and so 2711. 18 would need about 66,288, more than 65,535, so it makes no sound, and
    // 19 is the lowest frequency that does. For 0, 1 and 18, start and stop together log just one
    // silence.
    const Case cases[] = {
        {0, {"silence"}},
        {1, {"silence"}},
        {18, {"silence"}},
        {19, {"sound 62799", "silence"}},
        {440, {"sound 2711", "silence"}},
        {1000, {"sound 1193", "silence"}},
        {65535, {"sound 18", "silence"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        calls.clear();
        start_tone(c.frequency);
        stop_tone();
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(SpeakerTest, TheObserverHearsOfEachWaitAndItsLengthBeforeTheClockRuns)
{
    // With the clock replaced, the wait of 65535 milliseconds below takes no time instead of over
    // a minute.
    set_clock([this](std::uint16_t milliseconds) {
        calls.push_back("clock " + std::to_string(milliseconds));
    });
    set_time_wait_observer([this](std::uint16_t milliseconds) {
        calls.push_back("observed " + std::to_string(milliseconds));
    });
    wait_milliseconds(1);
    start_tone(440);
    wait_milliseconds(65535);
    stop_tone();
    EXPECT_EQ(calls, (std::vector<std::string>{"observed 1", "clock 1", "sound 2711",
                                               "observed 65535", "clock 65535", "silence"}));
}

TEST_F(SpeakerTest, TheRealClockWaitsAtLeastAsLongAsAsked)
{
    std::vector<std::uint16_t> observed;
    set_time_wait_observer(
        [&observed](std::uint16_t milliseconds) { observed.push_back(milliseconds); });
    auto start = std::chrono::steady_clock::now();
    wait_milliseconds(20);
    auto waited = std::chrono::steady_clock::now() - start;
    // Only a lower bound is checked, because a busy host may wake the program late.
    EXPECT_GE(waited, std::chrono::milliseconds(20));
    EXPECT_EQ(observed, std::vector<std::uint16_t>{20});
}

// Half a speaker is none: the host's speaker comes back (silent here, where
// standard error is no console), and so does the real clock for an empty one.
TEST_F(SpeakerTest, AnEmptySpeakerOrClockPutsTheHostsBack)
{
    // Each pair leaves one callback empty, and the one that is present would log its call if it
    // were used.
    const std::pair<Speaker, const char*> halves[] = {
        {{[this](std::uint16_t) { calls.push_back("sound"); }, nullptr}, "without its silence"},
        {{nullptr, [this] { calls.push_back("silence"); }}, "without its sound"},
    };
    for (const auto& [speaker, what] : halves) {
        SCOPED_TRACE(what);
        set_speaker(speaker);
        start_tone(440);
        stop_tone();
        // An empty log shows that neither the half speaker nor the fixture's recording one was
        // called.
        EXPECT_TRUE(calls.empty());
    }
    std::vector<std::uint16_t> observed;
    set_time_wait_observer([&observed](std::uint16_t milliseconds) { observed.push_back(milliseconds); });
    set_clock(nullptr);
    wait_milliseconds(1);
    // Putting the real clock back leaves the observer in place, so it still hears of the wait.
    EXPECT_EQ(observed, std::vector<std::uint16_t>{1});
}

TEST_F(SpeakerTest, ResetDropsTheReplacementClockAndTheObserver)
{
    set_clock([this](std::uint16_t) { calls.push_back("clock"); });
    set_time_wait_observer([this](std::uint16_t) { calls.push_back("observed"); });
    reset_speaker_and_clock();
    wait_milliseconds(0);
    EXPECT_TRUE(calls.empty());
}

} // namespace

} // namespace kartovia
