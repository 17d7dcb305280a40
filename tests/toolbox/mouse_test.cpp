// kartovia-tools' pick list by mouse on a real terminal: the bytes a
// terminal sends for the mouse typed into the pane, in xterm's SGR form and
// the older one, and through tmux's own mouse handling; mouse reporting on
// only while the list is up, and nothing of the mouse left behind for the
// shell.

#include "kartovia/terminal/terminal_constants.hpp"
#include "kartovia/tests/toolbox/tmux_fixture.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// Albany, Boston and bangor in a box on rows 7 to 11 and columns 49 to 59.
constexpr int ALBANY_ROW = 8;
constexpr int BOSTON_ROW = 9;
constexpr int BANGOR_ROW = 10;
constexpr int TEXT_COLUMN = 51;

constexpr int LEFT = 0;
constexpr int MIDDLE = 1;
constexpr int RIGHT = 2;
constexpr int WHEEL_UP = 64;
constexpr int WHEEL_DOWN = 65;

// ESC [ M and the button, column and row as bytes 32 above them, the column
// and row from 1; a release is button 3.
std::string older(int button, int row, int column)
{
    return hex_of(std::string("\x1b[M") + static_cast<char>(button + 32) + static_cast<char>(column + 33) +
                  static_cast<char>(row + 33));
}

std::string older_click(int row, int column) { return older(LEFT, row, column) + older(3, row, column); }

class MouseTest : public TerminalSessionTest {
protected:
    std::string mouse_reporting() const
    {
        return run_tmux({"display-message", "-p", "#{mouse_any_flag}"}).standard_output;
    }

    void start_list(const std::string& options = "")
    {
        start(80, 25, "pick " + options + "Albany Boston bangor");
        std::string screen;
        ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    }

    // The bytes the pane's terminal holds that nobody has read: what the
    // shell would read next. The terminal is back in its line mode, where
    // only whole lines count, so a line is ended first: its end is the one
    // byte held when nothing else is.
    int bytes_left_for_the_shell() const
    {
        std::string terminal = run_tmux({"display-message", "-p", "#{pane_tty}"}).standard_output;
        if (!terminal.empty() && terminal.back() == '\n')
            terminal.pop_back();
        int descriptor = open(terminal.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (descriptor < 0)
            return -1;
        send_keys({"Enter"});
        int held = 0;
        std::string screen;
        wait_until([&](const std::string&) { return ioctl(descriptor, FIONREAD, &held) == 0 && held > 0; }, screen);
        close(descriptor);
        return held;
    }

    void expect_chosen(const std::string& printed, int status = 0)
    {
        std::string screen;
        std::string exit_line = "exit=" + std::to_string(status);
        ASSERT_TRUE(wait_for_text(exit_line, screen)) << screen;
        expect_terminal_as_found(screen, printed + "\n" + exit_line + "\n");
        EXPECT_EQ(bytes_left_for_the_shell(), 1) << "mouse bytes were left for the shell";
    }
};

TEST_F(MouseTest, AClickMovesTheBarAndAClickOnItsItemChoosesInEitherForm)
{
    start_list();
    EXPECT_EQ(mouse_reporting(), "1\n") << "reporting is on while the list is up";
    std::string screen;
    send_bytes(sgr_click(BOSTON_ROW, TEXT_COLUMN));
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    EXPECT_EQ(cell(BOSTON_ROW, TEXT_COLUMN).background, 16) << "the bar moved to Boston (black)";
    send_bytes(sgr_click(BOSTON_ROW, TEXT_COLUMN + 3));
    expect_chosen("2");

    // The older form, and a double click on an item away from the bar.
    start_list();
    send_bytes(older_click(BANGOR_ROW, TEXT_COLUMN) + older_click(BANGOR_ROW, TEXT_COLUMN));
    expect_chosen("3");
}

TEST_F(MouseTest, TheWheelMovesTheBarAStepAtATime)
{
    start_list();
    std::string screen;
    // Anywhere on the screen, its last cell included.
    send_bytes(sgr(WHEEL_DOWN, 24, 79));
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    send_bytes(sgr(WHEEL_UP, 0, 0));
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    send_bytes(sgr(WHEEL_DOWN, 0, 0) + sgr(WHEEL_DOWN, 0, 0));
    ASSERT_TRUE(wait_for_text("│►bangor  │", screen)) << screen;
    send_bytes(older(WHEEL_UP, 20, 5));
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    send_keys({"Enter"});
    expect_chosen("2");
}

// Other buttons, a release or a motion on their own, the frame and cells
// outside the box: none moves the bar; the keys still work.
TEST_F(MouseTest, OtherButtonsAndPressesOffTheItemsAreIgnored)
{
    start_list();
    const std::vector<std::string> ignored{
        sgr(MIDDLE, BOSTON_ROW, TEXT_COLUMN),         sgr(RIGHT, BOSTON_ROW, TEXT_COLUMN),
        sgr(LEFT, BOSTON_ROW, TEXT_COLUMN, true),     sgr(LEFT + 32, BOSTON_ROW, TEXT_COLUMN),
        sgr(LEFT, BOSTON_ROW, 49),                    sgr(LEFT, 7, TEXT_COLUMN),
        sgr(LEFT, 11, TEXT_COLUMN),                   sgr(LEFT, 0, 0),
        sgr(LEFT, BOSTON_ROW, 300),                   older(MIDDLE, BANGOR_ROW, TEXT_COLUMN),
        older(3, BANGOR_ROW, TEXT_COLUMN),            older(LEFT, 24, 79),
        sgr(WHEEL_DOWN, 25, 0),                       sgr(WHEEL_DOWN, 0, 80), // just off the screen
    };
    for (const std::string& report : ignored)
        send_bytes(report);
    ASSERT_TRUE(wait_until_typing_is_read());
    std::string screen = capture();
    EXPECT_NE(screen.find("│►Albany  │"), std::string::npos) << screen;
    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    send_keys({"Enter"});
    expect_chosen("2");
}

// The button that chose is still down as the list closes: its release,
// which comes a moment later, is taken by the tool, not left to the shell.
TEST_F(MouseTest, TheReleaseOfTheClickThatChoseIsNotLeftForTheShell)
{
    // The tool waits MOUSE_RELEASE_WAIT_MS for the release once the press
    // has chosen. Where the release was sent well within that (half of it,
    // counted from before the press was sent), it must be taken; a machine
    // too busy to send it that soon proves nothing, and the try is made
    // again, so that the test judges the tool, not the machine's load.
    using Clock = std::chrono::steady_clock;
    constexpr auto WELL_WITHIN = std::chrono::milliseconds(MOUSE_RELEASE_WAIT_MS / 2);
    for (int attempt = 1; attempt <= 5; ++attempt) {
        start_list();
        Clock::time_point pressed = Clock::now();
        send_bytes(sgr(LEFT, ALBANY_ROW, TEXT_COLUMN));
        wait_until_typing_is_read();
        send_bytes(sgr(LEFT, ALBANY_ROW, TEXT_COLUMN, true));
        if (Clock::now() - pressed > WELL_WITHIN)
            continue;
        expect_chosen("1");
        return;
    }
    GTEST_SKIP() << "the machine never sent a release within " << WELL_WITHIN.count() << " ms of its press";
}

// Esc, Ctrl+C and a signal end the list each its own way; mouse reporting
// is off after each, as it is while the memory check waits.
TEST_F(MouseTest, MouseReportingIsOffAfterEveryWayOut)
{
    struct Case {
        std::vector<std::string> keys;
        int signal_number;
        std::string status;
    };
    for (const Case& c : {Case{{"Escape"}, 0, "exit=1"}, Case{{"C-c"}, 0, "exit=130"}, Case{{}, SIGTERM, "exit=143"}}) {
        SCOPED_TRACE(c.status);
        start_list();
        EXPECT_EQ(mouse_reporting(), "1\n");
        if (c.signal_number != 0)
            send_signal_to_tool(c.signal_number);
        else
            send_keys(c.keys);
        std::string screen;
        ASSERT_TRUE(wait_for_text(c.status, screen)) << screen;
        expect_modes_and_flags_as_found(screen);
        EXPECT_EQ(bytes_left_for_the_shell(), 1);
    }

    start(80, 25, "memcheck --free 250000");
    std::string screen;
    ASSERT_TRUE(wait_for_text("Hit any key to continue...", screen)) << screen;
    EXPECT_EQ(mouse_reporting(), "0\n") << "only a pick list takes the mouse";
    send_keys({"q"});
    ASSERT_TRUE(wait_for_text("exit=25", screen)) << screen;
}

TEST_F(MouseTest, CtrlZTurnsMouseReportingOffWhileStoppedAndFgOnAgain)
{
    start_interactive_shell();
    type_line(tool_command("xterm-256color", "pick Albany Boston bangor"));
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    EXPECT_EQ(mouse_reporting(), "1\n");
    send_keys({"C-z"});
    ASSERT_TRUE(wait_for_text("Stopped", screen)) << screen;
    type_line("stty -g > modes-stopped.txt");
    expect_modes_and_flags_as_found(screen, "modes-stopped.txt");
    type_line("fg");
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    EXPECT_EQ(mouse_reporting(), "1\n") << "on again after fg";
    send_bytes(sgr_click(BANGOR_ROW, TEXT_COLUMN) + sgr_click(BANGOR_ROW, TEXT_COLUMN));
    ASSERT_TRUE(wait_until([](const std::string& pane) { return pane.find("\n3\n") != std::string::npos; }, screen))
        << screen;
    type_line("echo \"exit=$?\"; stty -g > modes-after.txt");
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    expect_modes_and_flags_as_found(screen);
}

// --no-mouse leaves the mouse to the terminal: reporting stays off, and a
// report that comes anyway moves nothing.
TEST_F(MouseTest, NoMouseLeavesTheMouseToTheTerminal)
{
    start_list("--no-mouse ");
    EXPECT_EQ(mouse_reporting(), "0\n");
    send_bytes(sgr_click(BOSTON_ROW, TEXT_COLUMN));
    ASSERT_TRUE(wait_until_typing_is_read());
    std::string screen = capture();
    EXPECT_NE(screen.find("│►Albany  │"), std::string::npos) << screen;
    send_keys({"Enter"});
    expect_chosen("1");
}

// Through tmux's own mouse handling, as a user's clicks come: a tmux client
// in the pane of the test's server, attached to a second server whose pane
// runs the list. The client asks its terminal for mouse reports as the list
// asks it, the click's bytes reach the client as its terminal's, and tmux
// hands the clicks on the list's pane to it, whether its mouse option is off
// or on.
TEST_F(MouseTest, InTmuxAClickReachesTheListWithTmuxsMouseOptionOffAndOn)
{
    for (const char* option : {"off", "on"}) {
        SCOPED_TRACE(std::string("mouse ") + option);
        const std::string inner_socket = socket + "-inner-" + option;
        auto run_inner = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(), {"-L", inner_socket, "-f", "/dev/null"});
            return run_process(tmux, arguments, directory.path());
        };
        struct InnerServer {
            std::function<void()> stop;
            ~InnerServer() { stop(); }
        } inner{[&] { run_inner({"kill-server"}); }};
        std::string list = tool_command("xterm-256color", "pick Albany Boston bangor") + "; echo exit=$?; exec sleep 600";
        ASSERT_EQ(run_inner({"new-session", "-d", "-x", "80", "-y", "25", "sh", "-c", list}).exit_status, 0);
        ASSERT_EQ(run_inner({"set-option", "-g", "status", "off"}).exit_status, 0);
        ASSERT_EQ(run_inner({"set-option", "-g", "mouse", option}).exit_status, 0);
        start_server(80, 25, {"env", "TERM=xterm-256color", "TMUX=", tmux, "-L", inner_socket, "-f", "/dev/null",
                              "attach"});
        ASSERT_EQ(run_tmux({"set-option", "-g", "status", "off"}).exit_status, 0);
        std::string screen;
        ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
        // The client asks its own terminal for the reports, so that a real
        // one sends the clicks.
        EXPECT_EQ(mouse_reporting(), "1\n");
        send_bytes(sgr_click(BOSTON_ROW, TEXT_COLUMN));
        ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
        send_bytes(sgr_click(BOSTON_ROW, TEXT_COLUMN));
        ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
        std::string inner_pane = run_inner({"capture-pane", "-p"}).standard_output;
        EXPECT_EQ(inner_pane.find("2\nexit=0\n"), 0u) << inner_pane;
    }
}

} // namespace

} // namespace kartovia
