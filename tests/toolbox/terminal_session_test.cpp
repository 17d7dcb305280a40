// kartovia-tools on a real terminal: each run inside a tmux server of its own,
// keys typed with send-keys and the screen read with capture-pane. Skipped
// where tmux is not installed.

#include "tests/toolbox/toolbox_fixture.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Long enough for a slow, sanitized build to start; polling ends as soon as
// the screen shows what is awaited.
constexpr auto LONGEST_WAIT = 10s;
constexpr auto POLL_INTERVAL = 20ms;

std::string program_on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

// A cell of the pane as capture-pane shows it: its glyph and its colours as
// terminal colour numbers, -1 for the terminal's default.
struct PaneCell {
    std::string glyph;
    int foreground = -1;
    int background = -1;
};

void apply_colour_codes(const std::string& codes, PaneCell& pen)
{
    std::vector<int> numbers;
    std::stringstream parts(codes);
    std::string part;
    while (std::getline(parts, part, ';'))
        numbers.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
    if (numbers.empty())
        numbers.push_back(0);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        int n = numbers[i];
        if (n == 0) {
            pen.foreground = pen.background = -1;
        } else if (n >= 30 && n <= 37) {
            pen.foreground = n - 30;
        } else if (n >= 90 && n <= 97) {
            pen.foreground = n - 90 + 8;
        } else if (n == 39) {
            pen.foreground = -1;
        } else if (n >= 40 && n <= 47) {
            pen.background = n - 40;
        } else if (n >= 100 && n <= 107) {
            pen.background = n - 100 + 8;
        } else if (n == 49) {
            pen.background = -1;
        } else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
            (n == 38 ? pen.foreground : pen.background) = numbers[i + 2];
            i += 2;
        }
    }
}

// One line of capture-pane -e: its cells with the colours in force.
std::vector<PaneCell> cells_of(const std::string& line)
{
    std::vector<PaneCell> cells;
    PaneCell pen;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
            std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
            if (end == std::string::npos)
                break;
            if (line[end] == 'm')
                apply_colour_codes(line.substr(i + 2, end - i - 2), pen);
            i = end + 1;
            continue;
        }
        std::vector<std::string> glyph = glyphs_of(line.substr(i, 4));
        PaneCell cell = pen;
        cell.glyph = glyph.front();
        cells.push_back(cell);
        i += cell.glyph.size();
    }
    return cells;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

class TerminalSessionTest : public ToolboxTest {
protected:
    void SetUp() override
    {
        tmux = program_on_path("tmux");
        if (tmux.empty())
            GTEST_SKIP() << "tmux is not installed";
        // The tmux client looks at TERM even when it attaches to nothing.
        setenv("TERM", "xterm-256color", 1);
    }

    void TearDown() override
    {
        if (started)
            run_tmux({"kill-server"});
    }

    ProcessResult run_tmux(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {"-L", socket, "-f", "/dev/null"});
        return run_process(tmux, arguments, directory.path());
    }

    // The pane runs a shell that notes the terminal's modes, prints a marker
    // and waits for a line, so that the pane's flags can be noted before the
    // tool starts. Then it runs the tool, prints its status and notes the
    // modes again, and stays open until the server is killed. Its trap keeps
    // the shell itself alive through a Ctrl+C, which the tool still gets with
    // its normal effect.
    void start(int columns, int rows, const std::string& tool_arguments,
               const std::string& terminal_type = "xterm-256color")
    {
        // A server of its own each time: a socket is not reused while a
        // killed server may still be going away.
        static int servers = 0;
        socket = "kartovia-test-" + std::to_string(getpid()) + "-" + std::to_string(++servers);
        std::string command = "trap : INT; stty -g > modes-before.txt; echo MARKER-BEFORE; read go; "
                              "TERM='" + terminal_type + "' LC_ALL=C.UTF-8 '" +
                              TOOLS_PROGRAM + "' " + tool_arguments +
                              "; echo \"exit=$?\"; stty -g > modes-after.txt; exec sleep 600";
        ProcessResult result = run_tmux({"new-session", "-d", "-x", std::to_string(columns), "-y",
                                         std::to_string(rows), "sh", "-c", command});
        ASSERT_EQ(result.exit_status, 0) << result.standard_error;
        started = true;
        std::string screen;
        ASSERT_TRUE(wait_for_text("MARKER-BEFORE", screen)) << screen;
        pane_flags_at_start = pane_flags();
        send_keys({"Enter"});
    }

    // With joined lines, a line that the terminal wrapped comes back whole.
    std::string capture(bool with_colours = false, bool joined = false) const
    {
        std::vector<std::string> arguments{"capture-pane", "-p"};
        if (with_colours)
            arguments.push_back("-e");
        if (joined)
            arguments.push_back("-J");
        return run_tmux(arguments).standard_output;
    }

    // Polls the pane until it shows what is awaited; the last capture either way.
    bool wait_until(const std::function<bool(const std::string&)>& shown, std::string& screen) const
    {
        auto deadline = std::chrono::steady_clock::now() + LONGEST_WAIT;
        for (;;) {
            screen = capture();
            if (shown(screen))
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(POLL_INTERVAL);
        }
    }

    bool wait_for_text(const std::string& text, std::string& screen) const
    {
        return wait_until([&](const std::string& pane) { return pane.find(text) != std::string::npos; }, screen);
    }

    void send_keys(const std::vector<std::string>& keys) const
    {
        std::vector<std::string> arguments{"send-keys"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        ASSERT_EQ(run_tmux(arguments).exit_status, 0);
    }

    // Whether the pane is on its alternate screen, shows its cursor, has its
    // keypad in application mode.
    std::string pane_flags() const
    {
        return run_tmux({"display-message", "-p", "#{alternate_on} #{cursor_flag} #{keypad_flag} "
                                                  "#{keypad_cursor_flag} #{mouse_any_flag}"})
            .standard_output;
    }

    PaneCell cell(int row, int column) const
    {
        std::vector<std::string> lines = lines_of(capture(true));
        std::vector<PaneCell> cells = cells_of(lines.at(static_cast<std::size_t>(row)));
        return cells.at(static_cast<std::size_t>(column));
    }

    // The pane as the shell left it after the tool: the marker, the tool's
    // output and status, nothing of the tool's screen, and the terminal's
    // modes and flags as they were.
    void expect_terminal_as_found(const std::string& screen, const std::string& after_marker) const
    {
        std::vector<std::string> lines = lines_of(screen);
        ASSERT_GE(lines.size(), 2u) << screen;
        EXPECT_EQ(lines[0], "MARKER-BEFORE") << screen;
        // The empty line is the echo of the line that started the tool.
        EXPECT_EQ(screen.find("MARKER-BEFORE\n\n" + after_marker), 0u) << screen;
        for (const char* drawn : {"┌", "░", "╔", "Hit any key"})
            EXPECT_EQ(screen.find(drawn), std::string::npos) << drawn << " left on the terminal:\n" << screen;
        EXPECT_EQ(pane_flags(), pane_flags_at_start);
        std::string modes_after;
        std::string ignored;
        ASSERT_TRUE(wait_until([&](const std::string&) {
            modes_after = directory.read("modes-after.txt");
            return !modes_after.empty();
        }, ignored));
        EXPECT_EQ(modes_after, directory.read("modes-before.txt")) << "the terminal's modes changed";
    }

    std::string tmux;
    std::string socket;
    bool started = false;
    std::string pane_flags_at_start;
};

TEST_F(TerminalSessionTest, PickShowsTheBoxAndTheBarTakesKeysAndRestoresTheTerminal)
{
    start(100, 30, "pick Albany Boston bangor Chicago");
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany   │", screen)) << screen;
    std::vector<std::string> lines = lines_of(screen);
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[0].substr(0, 20), " kartovia-tools pick");
    EXPECT_NE(lines[7].find("┌──────────┐"), std::string::npos) << lines[7];
    EXPECT_NE(lines[12].find("└──────────┘"), std::string::npos) << lines[12];

    // The bar is light grey on black, the other items black on light grey
    // (terminal colours 7 and 0).
    PaneCell bar = cell(8, 51);
    EXPECT_EQ(bar.glyph, "A");
    EXPECT_EQ(bar.foreground, 7);
    EXPECT_EQ(bar.background, 0);
    PaneCell item = cell(9, 51);
    EXPECT_EQ(item.glyph, "B");
    EXPECT_EQ(item.foreground, 0);
    EXPECT_EQ(item.background, 7);
    EXPECT_EQ(cell(1, 0).background, 4) << "the background screen is blue";

    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("│►Boston   │", screen)) << screen;
    EXPECT_EQ(cell(9, 51).background, 0) << "the bar moved to Boston";
    EXPECT_EQ(cell(8, 51).background, 7) << "and left Albany";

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
    EXPECT_EQ(cell(11, 21).foreground, 15) << "bright white";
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
    expect_terminal_as_found(screen, "exit=130\n");
}

TEST_F(TerminalSessionTest, ATerminalSmallerThan80By25GetsAMessageAndNothingIsDrawn)
{
    for (std::pair<int, int> size : {std::pair{79, 25}, std::pair{80, 24}}) {
        start(size.first, size.second, "pick Albany Boston");
        std::string screen;
        ASSERT_TRUE(wait_for_text("exit=1", screen)) << screen;
        std::string message = "kartovia-tools: cannot show the screen: the terminal has " +
                              std::to_string(size.first) + " x " + std::to_string(size.second) +
                              " cells; 80 x 25 are needed";
        EXPECT_NE(capture(false, true).find(message), std::string::npos) << capture(false, true);
        expect_terminal_as_found(screen, "kartovia-tools: ");
        run_tmux({"kill-server"});
        started = false;
    }
}

TEST_F(TerminalSessionTest, ATerminalTypeThatIsUnknownOrCannotPlaceTheCursorGetsAMessage)
{
    struct Case {
        std::string type;
        std::string message;
    };
    const std::vector<Case> cases{
        {"no-such-terminal", "the terminal type \"no-such-terminal\" is not known"},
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
        run_tmux({"kill-server"});
        started = false;
    }
}

} // namespace
