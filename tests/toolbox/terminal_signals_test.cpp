// kartovia-tools on a real terminal, ended or stopped by a signal, or by a
// dump that can no longer be written: the terminal is given back each time.

#include "kartovia/tests/toolbox/tmux_fixture.hpp"

#include <csignal>
#include <string>
#include <vector>

namespace kartovia {

namespace {

TEST_F(TerminalSessionTest, ASignalThatEndsTheRunGivesTheTerminalBackAndEndsItWithThatSignal)
{
    struct Case {
        int signal_number;
        const char* name;
    };
    const std::vector<Case> cases{{SIGUSR1, "SIGUSR1"}, {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"},
                                  {SIGHUP, "SIGHUP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(80, 25, "pick Albany Boston");
        std::string screen;
        ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
        send_signal_to_tool(c.signal_number);
        // The shell's status for a process ended by a signal.
        std::string status = "exit=" + std::to_string(128 + c.signal_number);
        ASSERT_TRUE(wait_for_text(status, screen)) << screen;
        // The shell names the signal on its own line before the status.
        EXPECT_EQ(lines_of(screen).at(0), "MARKER-BEFORE");
        EXPECT_EQ(lines_of(screen).at(3), status) << screen;
        expect_modes_and_flags_as_found(screen);
    }
}

// A signal the program was started ignoring stays ignored: it neither ends
// the run nor gives the terminal back, and the list goes on.
TEST_F(TerminalSessionTest, ASignalTheProgramWasStartedIgnoringStaysIgnoredAndTheListGoesOn)
{
    PaneRun run;
    run.prelude = "trap '' USR1; ";
    run.tool_arguments = "pick Albany Boston";
    start(run);
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    send_signal_to_tool(SIGUSR1);
    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    expect_terminal_as_found(screen, "2\nexit=0\n");
}

// The reader of the dump takes its first bytes and goes; the next screen's
// dump then meets a closed pipe.
TEST_F(TerminalSessionTest, ADumpWhoseReaderStopsEarlyFailsWithAMessageAfterTheTerminalIsGivenBack)
{
    PaneRun run;
    run.prelude = "mkfifo dump.fifo; (head -c 10 dump.fifo > head.txt; echo gone > reader-gone.txt) & ";
    run.tool_arguments = "--dump dump.fifo pick Albany Boston";
    start(run);
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    ASSERT_TRUE(wait_until([&](const std::string&) { return directory.exists("reader-gone.txt"); }, screen));
    EXPECT_EQ(directory.read("head.txt"), "--- key 1 ");
    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("exit=1", screen)) << screen;
    expect_terminal_as_found(screen, "kartovia-tools: cannot write the screen dump dump.fifo: Broken pipe\nexit=1\n");
}

// Ctrl+Z in a shell with job control, the terminal noted while the tool is
// stopped, then fg: the screen comes back whole, in its colours, and the keys
// work as before (an arrow key that came without keypad mode would cancel
// the list as an Esc).
TEST_F(TerminalSessionTest, CtrlZGivesTheTerminalBackWhileStoppedAndFgTakesItAgainWithEveryKeyWorking)
{
    start_interactive_shell();
    type_line(tool_command("xterm-256color", "pick Albany Boston bangor"));
    std::string screen;
    ASSERT_TRUE(wait_for_whole_screen("│►Albany  │", screen)) << screen;

    send_keys({"C-z"});
    ASSERT_TRUE(wait_for_text("Stopped", screen)) << screen;
    type_line("stty -g > modes-stopped.txt");
    expect_modes_and_flags_as_found(screen, "modes-stopped.txt");

    type_line("fg");
    ASSERT_TRUE(wait_for_whole_screen("│►Albany  │", screen)) << screen;
    EXPECT_NE(screen.find("kartovia-tools pick"), std::string::npos) << "the background is drawn again:\n" << screen;
    EXPECT_EQ(cell(8, 51).background, 16) << "the bar is drawn again, black";
    EXPECT_EQ(cell(9, 51).background, 248) << "light grey";
    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_prompt_after("2", screen)) << screen;
    type_line("echo \"exit=$?\"; stty -g > modes-after.txt");
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    EXPECT_NE(screen.find("\n2\n"), std::string::npos) << screen;
    expect_modes_and_flags_as_found(screen);
}

} // namespace

} // namespace kartovia
