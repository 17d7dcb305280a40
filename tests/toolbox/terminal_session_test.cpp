// kartovia-tools on a real terminal: the screen, the keys, and the terminal
// left as it was found.

#include "kartovia/tests/toolbox/tmux_fixture.hpp"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

namespace {

TEST_F(TerminalSessionTest, PickShowsTheBoxAndTheBarTakesKeysAndRestoresTheTerminal)
{
    start(100, 30, "pick Albany Boston bangor Chicago");
    std::string screen;
    ASSERT_TRUE(wait_for_whole_screen("│►Albany   │", screen)) << screen;
    std::vector<std::string> lines = lines_of(screen);
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[0].substr(0, 20), " kartovia-tools pick");
    EXPECT_NE(lines[7].find("┌──────────┐"), std::string::npos) << lines[7];
    EXPECT_NE(lines[12].find("└──────────┘"), std::string::npos) << lines[12];

    // The bar is light grey on black, the other items black on light grey,
    // the PC's colours as the nearest of 256 (248 and 16).
    PaneCell bar = cell(8, 51);
    EXPECT_EQ(bar.glyph, "A");
    EXPECT_EQ(bar.foreground, 248);
    EXPECT_EQ(bar.background, 16);
    PaneCell item = cell(9, 51);
    EXPECT_EQ(item.glyph, "B");
    EXPECT_EQ(item.foreground, 16);
    EXPECT_EQ(item.background, 248);
    EXPECT_EQ(cell(1, 0).background, 19) << "the background screen is blue";

    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("│►Boston   │", screen)) << screen;
    EXPECT_EQ(cell(9, 51).background, 16) << "the bar moved to Boston";
    EXPECT_EQ(cell(8, 51).background, 248) << "and left Albany";

    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    expect_terminal_as_found(screen, "2\nexit=0\n");
}

TEST_F(TerminalSessionTest, EscCancelsThePick)
{
    start(80, 25, "pick --initial 2 one two three");
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►two    │", screen)) << screen;
    send_keys({"Escape"});
    // This text would also match exit=130; the newline after the status in the next check rules
    // that out.
    ASSERT_TRUE(wait_for_text("exit=1", screen)) << screen;
    expect_terminal_as_found(screen, "-1\nexit=1\n");
}

TEST_F(TerminalSessionTest, MemcheckShowsTheShortageScreenUntilAKeyIsPressed)
{
    start(80, 25, "memcheck --free 250000");
    std::string screen;
    ASSERT_TRUE(wait_for_text("Hit any key to continue...", screen)) << screen;
    std::vector<std::string> lines = lines_of(screen);
    ASSERT_GE(lines.size(), 25u);
    EXPECT_NE(lines[2].find("╔═══"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("KARTOVIA"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[11], std::string(21, ' ') + "You have 390 K available in RAM");
    EXPECT_EQ(lines[13], std::string(12, ' ') + "You need an additional 70 K to properly run KARTOVIA");
    EXPECT_EQ(cell(11, 21).foreground, 231) << "bright white";
    EXPECT_EQ(run_tmux({"display-message", "-p", "#{cursor_flag}"}).standard_output, "0\n")
        << "the prompt parks the cursor off the screen, which hides it";

    send_keys({"q"});
    ASSERT_TRUE(wait_for_text("exit=25", screen)) << screen;
    expect_terminal_as_found(screen, "exit=25\n");
}

TEST_F(TerminalSessionTest, CtrlCEndsTheRunAndStillRestoresTheTerminal)
{
    start(80, 25, "pick Albany Boston");
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    send_keys({"C-c"});
    ASSERT_TRUE(wait_for_text("exit=130", screen)) << screen; // the shell's status for SIGINT
    // Unlike Esc, Ctrl+C leaves no -1 before the status.
    expect_terminal_as_found(screen, "exit=130\n");
}

// Opened on the lowest free number, the terminal would take the place of the
// closed input or error, and messages meant for standard error would go to it.
TEST_F(TerminalSessionTest, WithStandardInputAndErrorClosedTheTerminalIsOpenedAboveThem)
{
    // The shell applies these redirections to the process that becomes the tool, so it starts with
    // descriptors 0 and 2 already closed.
    start(80, 25, "pick Albany Boston <&- 2>&-");
    std::string screen;
    // The process number is noted before the tool itself runs, so only the drawn list shows that
    // the terminal has been opened and the descriptors can be looked at.
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    std::filesystem::path descriptors = "/proc/" + std::to_string(tool_pid()) + "/fd";
    EXPECT_FALSE(std::filesystem::exists(descriptors / "0"));
    EXPECT_FALSE(std::filesystem::exists(descriptors / "2"));
    // With descriptor 0 closed, these keys can reach the list only through the terminal the tool
    // opened itself.
    send_keys({"Down"});
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    expect_terminal_as_found(screen, "2\nexit=0\n");
}

// A terminal too small for what the screen must show (the list's box, the
// memory check's text with its prompt) gets a message naming the size that
// screen needs, and nothing is drawn. Albany and Boston make a box of 11 x 4.
TEST_F(TerminalSessionTest, ATerminalTooSmallForWhatTheScreenMustShowGetsAMessageAndNothingIsDrawn)
{
    struct Case {
        int columns;
        int rows;
        std::string arguments;
        std::string needed;
    };
    const std::vector<Case> cases{
        {10, 25, "pick Albany Boston", "11 x 4"},
        {80, 22, "memcheck --free 250000", "79 x 23"},
        {78, 25, "memcheck --free 250000", "79 x 23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments + " at " + std::to_string(c.columns) + " x " + std::to_string(c.rows));
        start(c.columns, c.rows, c.arguments);
        std::string screen;
        ASSERT_TRUE(wait_for_text("exit=1", screen)) << screen;
        std::string message = "kartovia-tools: cannot show the screen: the terminal has " +
                              std::to_string(c.columns) + " x " + std::to_string(c.rows) +
                              " cells; this screen needs " + c.needed;
        EXPECT_NE(capture(false, true).find(message), std::string::npos) << capture(false, true);
        // Joined, as a narrow pane wraps the lines.
        expect_terminal_as_found(capture(false, true), "kartovia-tools: ");
    }
}

TEST_F(TerminalSessionTest, ATerminalTypeThatCannotPlaceTheCursorOrIsNotSetGetsAMessage)
{
    struct Case {
        std::string type;
        std::string message;
    };
    const std::vector<Case> cases{
        {"dumb", "the terminal type \"dumb\" cannot place the cursor"},
        {"", "the terminal type is not set (TERM is empty)"},
    };
    for (const Case& c : cases) {
        start(80, 25, "memcheck --free 0", c.type);
        std::string screen;
        ASSERT_TRUE(wait_for_text("exit=1", screen)) << screen;
        EXPECT_NE(capture(false, true).find("kartovia-tools: cannot show the screen: " + c.message), std::string::npos)
            << capture(false, true);
        expect_terminal_as_found(screen, "kartovia-tools: ");
    }
}

} // namespace

} // namespace kartovia
