// kartovia-tools where the terminal on its standard input and output is not
// the one that controls it: the message says which, and what runs without.

#include "tests/toolbox/tmux_fixture.hpp"

#include <string>

namespace {

// setsid puts the tool in a session of its own: the pane's terminal stays
// its standard input and output, but controls it no longer.
TEST_F(TerminalSessionTest, ATerminalThatDoesNotControlTheProgramIsNamedAsSuch)
{
    const std::string setsid = "/usr/bin/setsid";
    if (!std::filesystem::exists(setsid))
        GTEST_SKIP() << "no setsid here";
    start_server(80, 25, {"sh", "-c", "TERM=xterm-256color " + setsid + " -w '" + TOOLS_PROGRAM +
                                          "' pick Albany Boston; echo \"exit=$?\"; exec sleep 600"});
    std::string screen;
    ASSERT_TRUE(wait_for_text("exit=1", screen)) << screen;
    EXPECT_NE(capture(false, true).find("kartovia-tools: cannot show the screen: the terminal on standard input or "
                                        "output does not control the program (--keys runs without a terminal)"),
              std::string::npos)
        << capture(false, true);
}

} // namespace
