// kartovia-tools where the terminal on its standard input and output is not
// the one that controls it: the message says which, and what runs without.
// And where the machine has no description of the terminal's type: the
// screen goes on as an xterm's, saying so once.

#include "kartovia/tests/toolbox/tmux_fixture.hpp"

#include <string>
#include <vector>

namespace kartovia {

namespace {

// setsid puts the tool in a session of its own: the pane's terminal stays
// its standard input and output (the second time its output alone), but
// controls it no longer.
TEST_F(TerminalSessionTest, ATerminalThatDoesNotControlTheProgramIsNamedAsSuch)
{
    const std::string setsid = "/usr/bin/setsid";
    if (!std::filesystem::exists(setsid))
        GTEST_SKIP() << "no setsid here";
    const std::string run = "TERM=xterm-256color " + setsid + " -w '" + TOOLS_PROGRAM + "' pick Albany Boston";
    start_server(80, 25,
                 {"sh", "-c", run + "; echo \"exit=$?\"; " + run + " </dev/null; echo \"second=$?\"; exec sleep 600"});
    std::string screen;
    ASSERT_TRUE(wait_for_text("second=1", screen)) << screen;
    EXPECT_NE(screen.find("exit=1"), std::string::npos) << screen;
    const std::string message = "kartovia-tools: cannot show the screen: the terminal on standard input or "
                                "output does not control the program (--keys runs without a terminal)";
    std::string pane = capture(false, true);
    std::size_t first = pane.find(message);
    ASSERT_NE(first, std::string::npos) << pane;
    EXPECT_NE(pane.find(message, first + message.size()), std::string::npos) << pane;
}

// Types whose descriptions a minimal machine lacks (they live in
// ncurses-term), where this one lacks them too, and a name no machine has.
std::vector<std::string> undescribed_types()
{
    std::vector<std::string> types{"kartovia-no-such-type"};
    const std::string infocmp = program_on_path("infocmp");
    for (const char* type : {"wezterm", "foot", "xterm-kitty"}) {
        if (!infocmp.empty() && run_process(infocmp, {type}, std::filesystem::current_path()).exit_status != 0)
            types.emplace_back(type);
    }
    return types;
}

constexpr const char* NOTE_AFTER_TYPE =
    "\" is not known here; going on as an xterm (the package ncurses-term has the descriptions of many more types)";

// The list works with the keys in either cursor mode, the screen is drawn
// in eight colours, the terminal is left as found, and the note is said once,
// on standard error, on the lines the screen covered.
TEST_F(TerminalSessionTest, ATypeTheMachineHasNoDescriptionOfGoesOnAsAnXtermSayingSoOnce)
{
    for (const std::string& type : undescribed_types()) {
        SCOPED_TRACE(type);
        start(PaneRun{"pick Albany Boston bangor 2>note.txt", 80, 25, type, ""});
        std::string screen;
        ASSERT_TRUE(wait_for_whole_screen("│►Albany  │", screen)) << screen;
        EXPECT_EQ(cell(8, 51).background, 0) << "the bar, black, in the eight colours";
        EXPECT_EQ(cell(9, 51).background, 7) << "the items on light grey";
        send_bytes("1b 4f 42");
        ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
        send_bytes("1b 5b 42");
        ASSERT_TRUE(wait_for_text("│►bangor  │", screen)) << screen;
        send_keys({"Up", "Enter"});
        ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
        expect_terminal_as_found(screen, "2\nexit=0\n");
        EXPECT_EQ(directory.read("note.txt"), "kartovia-tools: the terminal type \"" + type + NOTE_AFTER_TYPE + "\n");
    }
}

// In a locale that is not UTF-8 the built-in type's line-drawing set draws
// the frame.
TEST_F(TerminalSessionTest, TheBuiltInTypeDrawsTheFrameInTheLineDrawingSetOutsideUtf8)
{
    start(PaneRun{"pick Albany Boston 2>/dev/null", 80, 25, "kartovia-no-such-type", "", "C"});
    std::string screen;
    ASSERT_TRUE(wait_for_whole_screen("x>Albany  x", screen)) << screen;
    std::vector<std::string> lines = lines_of(screen);
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[7].substr(49, 11), "lqqqqqqqqqk") << lines[7];
    EXPECT_EQ(lines[10].substr(49, 11), "mqqqqqqqqqj") << lines[10];
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
}

// Without TERM at all, empty, or "dumb", there is no screen to go on with.
TEST_F(TerminalSessionTest, ATerminalTypeUnsetEmptyOrDumbIsStillRefused)
{
    struct Case {
        std::string environment;
        std::string reason;
    };
    for (const Case& c : {Case{"env -u TERM", "the terminal type is not set (TERM is empty)"},
                          Case{"env TERM=", "the terminal type is not set (TERM is empty)"},
                          Case{"env TERM=dumb", "the terminal type \"dumb\" cannot place the cursor"}}) {
        SCOPED_TRACE(c.environment);
        start_server(80, 25,
                     {"sh", "-c", c.environment + " '" + TOOLS_PROGRAM +
                                      "' pick Albany Boston 2>message.txt; echo \"exit=$?\"; exec sleep 600"});
        std::string screen;
        ASSERT_TRUE(wait_for_text("exit=1", screen)) << screen;
        EXPECT_EQ(directory.read("message.txt"),
                  "kartovia-tools: cannot show the screen: " + c.reason + " (--keys runs without a terminal)\n");
    }
}

} // namespace

} // namespace kartovia
