// The console example on a terminal: the list in white on blue over the
// screen, the bar moved by a key, the choice printed once the terminal is
// given back.

#include "tests/toolbox/tmux_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
