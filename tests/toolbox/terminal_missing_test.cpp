// kartovia-tools where the terminal on its standard input and output is not
// the one that controls it: the message says which, and what runs without.

#include "tests/toolbox/tmux_fixture.hpp"

#include <string>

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

} // namespace
