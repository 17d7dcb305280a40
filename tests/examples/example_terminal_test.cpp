// The console example on a terminal: the list in white on blue over the
// screen, the bar moved by a key, the choice printed once the terminal is
// given back; the cursor hidden while the list is up; a terminal of any size
// that holds the list.

#include "kartovia/tests/toolbox/tmux_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kartovia {

namespace {

using PickOnTerminalTest = TerminalSessionTest;

TEST_F(PickOnTerminalTest, ShowsTheListTakesKeysAndPrintsTheChoice)
{
    start(80, 25, "");
    std::string screen;
    // The box comes first and the bar over its first item after it: the
    // list is whole once both show.
    ASSERT_TRUE(wait_until([](const std::string& pane) {
        return pane.find("└──────────┘") != std::string::npos && pane.find("│►Albany   │") != std::string::npos;
    }, screen)) << screen;
    EXPECT_NE(screen.find("│ Chicago  │"), std::string::npos) << screen;
    // The cursor is hidden while the list is up, as kartovia-tools pick hides it.
    EXPECT_EQ(run_tmux({"display-message", "-p", "#{cursor_flag}"}).standard_output, "0\n");
    send_keys({"Down", "Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    EXPECT_NE(screen.find("2\n"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Chicago"), std::string::npos) << "the terminal was given back: " << screen;
}

TEST_F(PickOnTerminalTest, EscCancels)
{
    start(80, 25, "");
    std::string screen;
    ASSERT_TRUE(wait_for_text("Albany", screen)) << screen;
    send_keys({"Escape"});
    ASSERT_TRUE(wait_for_text("exit=1", screen)) << screen;
    EXPECT_NE(screen.find("-1\n"), std::string::npos) << screen;
}

// Four items of width 7 make a box of 12 x 6: a terminal too narrow for it
// gets the message, and a small one that holds it shows the list.
TEST_F(PickOnTerminalTest, ATerminalTooSmallForTheBoxGetsAMessageAndOneThatHoldsItShowsTheList)
{
    start(11, 25, "");
    std::string screen;
    ASSERT_TRUE(wait_for_text("exit=1", screen)) << screen;
    EXPECT_NE(capture(false, true).find("pick-on-terminal: cannot show the screen: the terminal has 11 x 25 cells; "
                                        "this screen needs 12 x 6"),
              std::string::npos)
        << capture(false, true);
    // Joined, as the narrow pane wraps the lines.
    expect_terminal_as_found(capture(false, true), "pick-on-terminal: ");

    start(14, 6, "");
    ASSERT_TRUE(wait_for_text("│►Albany   │", screen)) << screen;
    EXPECT_EQ(run_tmux({"display-message", "-p", "#{cursor_flag}"}).standard_output, "0\n");
    send_keys({"Down", "Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
}

} // namespace

} // namespace kartovia
