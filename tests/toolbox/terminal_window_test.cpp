// kartovia-tools on a terminal without an alternate screen, and in a window
// that is made too small while the screen is shown.

#include "tests/toolbox/tmux_fixture.hpp"

#include <csignal>
#include <string>
#include <vector>

namespace {

// The program's screen stands where the shell's lines were: at the end the
// screen is clear and the cursor at the top left, so the tool's own output
// is the first line.
TEST_F(TerminalSessionTest, OnATerminalWithoutAnAlternateScreenNothingOfTheListStaysBehind)
{
    for (const char* type : {"vt100", "linux"}) {
        SCOPED_TRACE(type);
        start(80, 25, "pick Albany Boston", type);
        std::string screen;
        ASSERT_TRUE(wait_for_text("Albany", screen)) << screen;
        send_keys({"Down"});
        send_keys({"Enter"});
        ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
        EXPECT_EQ(screen.find("2\nexit=0\n"), 0u) << screen;
        EXPECT_EQ(screen.find("MARKER-BEFORE"), std::string::npos) << screen;
        expect_modes_and_flags_as_found(screen);
    }
}

// Ended by a signal, the program clears such a terminal too, from the
// handler, before the signal takes its course.
TEST_F(TerminalSessionTest, OnATerminalWithoutAnAlternateScreenARunEndedByASignalLeavesNothingOfTheList)
{
    for (const char* type : {"vt100", "linux"}) {
        SCOPED_TRACE(type);
        start(80, 25, "pick Albany Boston", type);
        std::string screen;
        ASSERT_TRUE(wait_for_text("Albany", screen)) << screen;
        send_signal_to_tool(SIGTERM);
        ASSERT_TRUE(wait_for_text("exit=143", screen)) << screen;
        EXPECT_EQ(screen.find("Albany"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("MARKER-BEFORE"), std::string::npos) << screen;
        expect_modes_and_flags_as_found(screen);
    }
}

TEST_F(TerminalSessionTest, AWindowMadeTooSmallShowsANoticeUntilItIsLargeEnoughThenTheWholeScreen)
{
    start(80, 25, "pick Albany Boston");
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;

    const std::string notice = "kartovia-tools: make the window at least 80 x 25";
    for (std::vector<std::string> size : {std::vector<std::string>{"79", "25"}, {"80", "24"}}) {
        // The window changes while the list waits for a key.
        ASSERT_TRUE(wait_until_the_tool_waits());
        ASSERT_EQ(run_tmux({"resize-window", "-x", size[0], "-y", size[1]}).exit_status, 0);
        ASSERT_TRUE(wait_for_text(notice, screen)) << screen;
        EXPECT_EQ(screen.find("Albany"), std::string::npos) << screen;
        // Keys typed meanwhile are ignored, not taken by the hidden list.
        send_keys({"Down"});
        ASSERT_TRUE(wait_until_typing_is_read());
        ASSERT_EQ(run_tmux({"resize-window", "-x", "80", "-y", "25"}).exit_status, 0);
        ASSERT_TRUE(wait_for_whole_screen("│►Albany  │", screen)) << screen;
    }
    std::vector<std::string> lines = lines_of(screen);
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[0].substr(0, 20), " kartovia-tools pick");
    EXPECT_NE(lines[7].find("┌─────────┐"), std::string::npos) << lines[7];
    EXPECT_NE(lines[10].find("└─────────┘"), std::string::npos) << lines[10];
    EXPECT_EQ(screen.find(notice), std::string::npos) << screen;
    EXPECT_EQ(cell(8, 51).background, 16) << "the bar is drawn again, black";

    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    expect_terminal_as_found(screen, "1\nexit=0\n");
}

} // namespace
