// kartovia-tools on a terminal without an alternate screen, on terminals of
// any size, and in a window that is made too small while the screen is shown.

#include "kartovia/tests/toolbox/tmux_fixture.hpp"

#include <csignal>
#include <string>
#include <vector>

namespace kartovia {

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

// Albany, Boston and Chicago make a box on rows 7 to 11, columns 49 to 60 of
// the screen; Boston's text begins at row 9, column 51.
constexpr int BOX_TOP = 7;
constexpr int BOX_LEFT = 49;
constexpr int BOSTON_ROW = 9;
constexpr int TEXT_COLUMN = 51;

// The screen through a window as large as the terminal: the rows and columns
// from the window's top left, the box and its bar whole, and a click on a
// cell of the terminal taken as the screen's cell that it shows.
TEST_F(TerminalSessionTest, AnyTerminalThatHoldsTheListsBoxShowsItAndClicksReachItThroughTheWindow)
{
    struct Case {
        int columns;
        int rows;
        // The screen's cell at the terminal's top left: the window stands
        // at the screen's top left until the box would leave it, and then
        // moves just far enough to hold it.
        int window_top;
        int window_left;
    };
    const std::vector<Case> cases{{80, 25, 0, 0}, {80, 24, 0, 0}, {40, 10, 2, 21}, {13, 5, 7, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        start(c.columns, c.rows, "pick Albany Boston Chicago");
        std::string screen;
        ASSERT_TRUE(wait_for_text("►Albany", screen)) << screen;
        ASSERT_TRUE(wait_until_the_tool_waits());
        screen = capture();
        std::vector<std::string> lines = lines_of(screen);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.rows)) << screen;
        int top = BOX_TOP - c.window_top;
        int left = BOX_LEFT - c.window_left;
        EXPECT_EQ(cell(top, left).glyph, "┌") << screen;
        EXPECT_EQ(cell(top + 4, left + 11).glyph, "┘") << screen;
        EXPECT_EQ(cell(top + 1, left + 2).background, 16) << "the bar on Albany, black:\n" << screen;
        // What lies outside the window is not drawn: the title on row 0
        // shows only where the window holds row 0, the help line of row 24
        // only on a terminal of 25 rows.
        EXPECT_EQ(lines[0].find("kartovia-tools pick") != std::string::npos, c.window_top == 0) << screen;
        EXPECT_EQ(screen.find("Enter chooses") != std::string::npos, c.rows == 25) << screen;

        // A click on Boston moves the bar to it, a second one chooses it.
        std::string boston = sgr_click(BOSTON_ROW - c.window_top, TEXT_COLUMN - c.window_left);
        send_bytes(boston);
        ASSERT_TRUE(wait_for_text("►Boston", screen)) << screen;
        send_bytes(boston);
        ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
        expect_terminal_as_found(screen, "2\nexit=0\n");
    }
}

// Too small for the box, the terminal shows a notice naming the size it
// needs, and takes no key; large enough again, it shows the screen through
// a window that holds the box, and a resize that still holds it moves the
// window at once, as little as it takes.
TEST_F(TerminalSessionTest, AWindowMadeTooSmallShowsANoticeUntilItHoldsTheListAgainThenTheWindowFollowsTheSize)
{
    start(80, 25, "pick Albany Boston Chicago");
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany   │", screen)) << screen;

    const std::string notice = "kartovia-tools: make the window at least 12 x 5";
    // On a narrow terminal the notice's words are set in lines of its width.
    const std::vector<std::vector<std::string>> too_small{{"80", "4", notice}, {"11", "25", "window at\nleast 12 x\n5\n"}};
    for (const std::vector<std::string>& size : too_small) {
        SCOPED_TRACE(size[0] + " x " + size[1]);
        // The window changes while the list waits for a key.
        ASSERT_TRUE(wait_until_the_tool_waits());
        ASSERT_EQ(run_tmux({"resize-window", "-x", size[0], "-y", size[1]}).exit_status, 0);
        ASSERT_TRUE(wait_for_text(size[2], screen)) << screen;
        EXPECT_EQ(screen.find("Albany"), std::string::npos) << screen;
        // Keys typed meanwhile are ignored, not taken by the hidden list.
        send_keys({"Down"});
        ASSERT_TRUE(wait_until_typing_is_read());
    }
    struct Step {
        std::string columns;
        std::string rows;
        // Where the box's top left cell stands on the terminal.
        int box_row;
        int box_column;
    };
    // From the window at the screen's top left, 40 x 10 moves it to row 2,
    // column 21, the least that holds the box; 30 x 10 moves it on to
    // column 31, and its row stays; the whole screen is shown again at 80 x 25.
    const std::vector<Step> steps{{"40", "10", 5, 28}, {"30", "10", 5, 18}, {"80", "25", 7, 49}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.columns + " x " + step.rows);
        ASSERT_TRUE(wait_until_the_tool_waits());
        ASSERT_EQ(run_tmux({"resize-window", "-x", step.columns, "-y", step.rows}).exit_status, 0);
        ASSERT_TRUE(wait_until([&](const std::string& pane) {
            std::vector<std::string> lines = lines_of(pane);
            return lines.size() > static_cast<std::size_t>(step.box_row) &&
                   lines[static_cast<std::size_t>(step.box_row)].find("┌──────────┐") != std::string::npos &&
                   pane.find("12 x 5") == std::string::npos;
        }, screen)) << screen;
        EXPECT_EQ(cell(step.box_row, step.box_column).glyph, "┌") << screen;
        EXPECT_NE(screen.find("│►Albany   │"), std::string::npos) << "the bar did not move: " << screen;
        EXPECT_EQ(cell(step.box_row + 1, step.box_column + 2).background, 16) << "the bar is drawn again, black";
    }
    std::vector<std::string> lines = lines_of(screen);
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[0].substr(0, 20), " kartovia-tools pick");

    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    expect_terminal_as_found(screen, "1\nexit=0\n");
}

} // namespace

} // namespace kartovia
