// kartovia-tools on terminals that show less than the PC: a cursor that
// cannot be hidden, a locale that is not UTF-8, few colours or none. What
// each cell shows, and where the cursor waits.

#include "tests/toolbox/tmux_fixture.hpp"

#include <string>
#include <vector>

namespace {

class TerminalCellsTest : public TerminalSessionTest {
protected:
    // Waits for the cursor to stand there: a drawing ends with it.
    bool wait_for_cursor(const std::string& column_and_row)
    {
        std::string screen;
        return wait_until([&](const std::string&) { return cursor_position() == column_and_row + "\n"; }, screen);
    }

    // Too small for a moment, then the screen's size again: the screen is
    // drawn whole, after the notice.
    void shrink_and_restore(const std::string& shown_again)
    {
        const std::string notice = "kartovia-tools: make the window at least 80 x 25";
        std::string screen;
        ASSERT_EQ(run_tmux({"resize-window", "-x", "79", "-y", "25"}).exit_status, 0);
        ASSERT_TRUE(wait_for_text(notice, screen)) << screen;
        ASSERT_EQ(run_tmux({"resize-window", "-x", "80", "-y", "25"}).exit_status, 0);
        ASSERT_TRUE(wait_until([&](const std::string& pane) {
            return pane.find(shown_again) != std::string::npos && pane.find(notice) == std::string::npos;
        }, screen)) << screen;
    }
};

const std::string PARKED = "79,24";

// vt100 has no way to hide the cursor: it waits in the screen's last cell,
// out of the text, after the first drawing and after every later one.
TEST_F(TerminalCellsTest, OnVt100TheCursorIsParkedAfterEveryUpdateResizeAndContinue)
{
    start(80, 25, "pick Albany Boston bangor", "vt100");
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "at the start: " << cursor_position();
    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "after a key: " << cursor_position();
    shrink_and_restore("│►Boston  │");
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "after a resize: " << cursor_position();
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;

    start(80, 25, "memcheck --free 250000", "vt100");
    ASSERT_TRUE(wait_for_text("Hit any key to continue...", screen)) << screen;
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "on the memory check: " << cursor_position();
    shrink_and_restore("Hit any key to continue...");
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "on the memory check after a resize: " << cursor_position();
    send_keys({"q"});
    ASSERT_TRUE(wait_for_text("exit=25", screen)) << screen;

    start_interactive_shell();
    type_line(tool_command("vt100", "pick Albany Boston bangor"));
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    send_keys({"C-z"});
    ASSERT_TRUE(wait_for_text("Stopped", screen)) << screen;
    type_line("fg");
    ASSERT_TRUE(wait_until([](const std::string& pane) {
        return pane.find("│►Albany  │") != std::string::npos && pane.find("Stopped") == std::string::npos;
    }, screen)) << screen;
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "after fg: " << cursor_position();
    send_keys({"Enter"});
    type_line("echo \"exit=$?\"");
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
}

} // namespace
