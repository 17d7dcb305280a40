#pragma once
// kartovia-tools on a real terminal: each run inside a tmux server of its own,
// keys typed with send-keys and the screen read with capture-pane. The tests
// skip where tmux is not installed.

#include "kartovia/tests/toolbox/toolbox_fixture.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kartovia {

// Long enough for a slow, sanitized build to start on a machine busy
// compiling; polling ends as soon as the pane shows what is awaited, so a
// passing test never waits this long.
inline constexpr std::chrono::seconds LONGEST_WAIT{30};
inline constexpr std::chrono::milliseconds POLL_INTERVAL{20};
// The tool's screen is 25 rows; the terminal library writes them top to
// bottom, so the last is the last to show.
inline constexpr std::size_t LAST_SCREEN_ROW = 24;

inline std::string program_on_path(const std::string& name)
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

// A colour given as red, green and blue (38;2;r;g;b) is PANE_DIRECT_COLOUR
// with 0xRRGGBB in the low bits.
inline constexpr int PANE_DIRECT_COLOUR = 1 << 24;

// The bytes in hexadecimal, as send_bytes takes them.
inline std::string hex_of(const std::string& bytes)
{
    std::string hex;
    for (char byte : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02x ", static_cast<unsigned char>(byte));
        hex += pair;
    }
    return hex;
}

// A mouse report in xterm's SGR form: ESC [ < b ; x ; y M, or m for a release, the column and row from 1.
inline std::string sgr(int button, int row, int column, bool released = false)
{
    return hex_of("\x1b[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" +
                  std::to_string(row + 1) + (released ? "m" : "M"));
}

// A press and release of the left button (button 0).
inline std::string sgr_click(int row, int column) { return sgr(0, row, column) + sgr(0, row, column, true); }

// A cell of the pane as capture-pane shows it: its glyph and its colours as
// terminal colour numbers, -1 for the terminal's default.
struct PaneCell {
    std::string glyph;
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
};

inline void apply_colour_codes(const std::string& codes, PaneCell& pen)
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
            pen = PaneCell{};
        } else if (n == 1 || n == 22) {
            pen.bold = n == 1;
        } else if (n == 7 || n == 27) {
            pen.reverse = n == 7;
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
        } else if ((n == 38 || n == 48) && i + 4 < numbers.size() && numbers[i + 1] == 2) {
            (n == 38 ? pen.foreground : pen.background) =
                PANE_DIRECT_COLOUR | numbers[i + 2] << 16 | numbers[i + 3] << 8 | numbers[i + 4];
            i += 4;
        }
    }
}

// One line of capture-pane -e: its cells with the colours in force.
inline std::vector<PaneCell> cells_of(const std::string& line)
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
        // The shifts in and out of the line-drawing set take no cell.
        if (line[i] == '\x0e' || line[i] == '\x0f') {
            ++i;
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

inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}


// What a run of the tool in a pane looks like.
struct PaneRun {
    std::string tool_arguments;
    int columns = 80;
    int rows = 25;
    std::string terminal_type = "xterm-256color";
    // Shell commands run before the tool, in the pane's directory.
    std::string prelude;
    // The tool's LC_ALL.
    std::string locale = "C.UTF-8";
};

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

    void TearDown() override { stop_server(); }

    // The one way a server ends, at the end of a test and before a test
    // starts another one.
    void stop_server()
    {
        if (started)
            run_tmux({"kill-server"});
        started = false;
    }

    ProcessResult run_tmux(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {"-L", socket, "-f", "/dev/null"});
        return run_process(tmux, arguments, directory.path());
    }

    // The tool's command line for a shell: its terminal type and locale set,
    // and its process number noted in tool.pid (the shell execs it).
    std::string tool_command(const std::string& terminal_type, const std::string& tool_arguments,
                             const std::string& locale = "C.UTF-8") const
    {
        return "TERM='" + terminal_type + "' LC_ALL=" + locale + " sh -c 'echo $$ > tool.pid; exec \"$0\" \"$@\"' '" +
               TOOLS_PROGRAM + "' " + tool_arguments;
    }

    void start_server(int columns, int rows, const std::vector<std::string>& command)
    {
        stop_server();
        for (const char* note : {"modes-before.txt", "modes-after.txt", "modes-stopped.txt", "tool.pid"})
            std::filesystem::remove(directory.path() / note);
        // A server of its own each time: a socket is not reused while a
        // killed server may still be going away.
        static int servers = 0;
        socket = "kartovia-test-" + std::to_string(getpid()) + "-" + std::to_string(++servers);
        std::vector<std::string> arguments{"new-session", "-d", "-x", std::to_string(columns), "-y",
                                           std::to_string(rows)};
        arguments.insert(arguments.end(), command.begin(), command.end());
        ProcessResult result = run_tmux(arguments);
        ASSERT_EQ(result.exit_status, 0) << result.standard_error;
        started = true;
    }

    // The pane runs a shell that notes the terminal's modes, prints a marker
    // and waits for a line, so that the pane's flags can be noted before the
    // tool starts. Then it runs the tool, prints its status and notes the
    // modes again, and stays open until the server is killed. Its trap keeps
    // the shell itself alive through a Ctrl+C, which the tool still gets with
    // its normal effect.
    void start(const PaneRun& run)
    {
        std::string command = "trap : INT; " + run.prelude + "stty -g > modes-before.txt; echo MARKER-BEFORE; read go; " +
                              tool_command(run.terminal_type, run.tool_arguments, run.locale) +
                              "; echo \"exit=$?\"; stty -g > modes-after.txt; exec sleep 600";
        start_server(run.columns, run.rows, {"sh", "-c", command});
        std::string screen;
        // Joined, as a pane narrower than the marker wraps it.
        ASSERT_TRUE(wait_until([&](const std::string&) {
            return capture(false, true).find("MARKER-BEFORE") != std::string::npos;
        }, screen)) << screen;
        pane_flags_at_start = pane_flags();
        send_keys({"Enter"});
    }

    void start(int columns, int rows, const std::string& tool_arguments,
               const std::string& terminal_type = "xterm-256color")
    {
        start(PaneRun{tool_arguments, columns, rows, terminal_type, ""});
    }

    // An interactive shell with job control, its prompt "$ "; the terminal's
    // modes are noted in modes-before.txt before anything else runs.
    void start_interactive_shell()
    {
        start_server(80, 25, {"env", "PS1=$ ", "HISTFILE=/dev/null", "bash", "--norc", "--noprofile", "-i"});
        std::string screen;
        // The capture drops the blank after the prompt.
        ASSERT_TRUE(wait_for_text("$", screen)) << screen;
        type_line("stty -g > modes-before.txt");
        ASSERT_TRUE(wait_until([&](const std::string&) { return !directory.read("modes-before.txt").empty(); },
                               screen));
        pane_flags_at_start = pane_flags();
    }

    void type_line(const std::string& line) const
    {
        ASSERT_EQ(run_tmux({"send-keys", "-l", line}).exit_status, 0);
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

    // Polls until the text is shown on a screen of the tool's drawn to its
    // last row. The text alone can show while the rows below it are still
    // those of before, when a whole screen comes in pieces.
    bool wait_for_whole_screen(const std::string& text, std::string& screen) const
    {
        return wait_until([&](const std::string& pane) {
            std::vector<std::string> lines = lines_of(pane);
            return pane.find(text) != std::string::npos && lines.size() > LAST_SCREEN_ROW &&
                   lines[LAST_SCREEN_ROW].find_first_not_of(' ') != std::string::npos;
        }, screen);
    }

    // Polls until the interactive shell prompts again on the line after the
    // tool's output: the tool has ended, and a line typed now goes to the
    // shell, not into the tool's last read of the keys.
    bool wait_for_prompt_after(const std::string& output, std::string& screen) const
    {
        // The capture drops the blank after the prompt.
        return wait_for_text("\n" + output + "\n$", screen);
    }

    bool wait_for_cursor_at(const std::string& position) const
    {
        std::string ignored;
        return wait_until([&](const std::string&) { return cursor_position() == position + "\n"; }, ignored);
    }

    // Bytes typed as they are, given in hexadecimal ("1b 5b 41").
    void send_bytes(const std::string& hex) const
    {
        std::vector<std::string> arguments{"send-keys", "-H"};
        std::stringstream bytes(hex);
        std::string byte;
        while (bytes >> byte)
            arguments.push_back(byte);
        ASSERT_EQ(run_tmux(arguments).exit_status, 0);
    }

    void send_keys(const std::vector<std::string>& keys) const
    {
        std::vector<std::string> arguments{"send-keys"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        ASSERT_EQ(run_tmux(arguments).exit_status, 0);
    }

    // The tool's process number, once its shell has noted it; 0 when it never does.
    pid_t tool_pid() const
    {
        std::string screen;
        std::string noted;
        bool found = wait_until([&](const std::string&) {
            noted = directory.read("tool.pid");
            return !noted.empty();
        }, screen);
        return found ? static_cast<pid_t>(std::stol(noted)) : 0;
    }

    // Whether the process sleeps in a wait for a descriptor (poll or
    // select), as the kernel's note of where it sleeps tells. A kernel that
    // keeps that to itself leaves the sleep alone to go by.
    static bool waits_for_a_descriptor(pid_t process)
    {
        std::string folder = "/proc/" + std::to_string(process);
        std::string status = read_whole_file(folder + "/stat");
        std::size_t name_end = status.rfind(')');
        if (name_end == std::string::npos || name_end + 2 >= status.size() || status[name_end + 2] != 'S')
            return false;
        std::string sleeping_in = read_whole_file(folder + "/wchan");
        if (sleeping_in.empty() || sleeping_in == "0")
            return true;
        return sleeping_in.find("poll") != std::string::npos || sleeping_in.find("select") != std::string::npos;
    }

    // Polls until the tool waits for a key: a resize or a key that comes
    // now meets the wait rather than the drawing before it.
    bool wait_until_the_tool_waits() const
    {
        pid_t tool = tool_pid();
        std::string ignored;
        return tool > 0 && wait_until([&](const std::string&) { return waits_for_a_descriptor(tool); }, ignored);
    }

    // Polls until the tool has read every byte typed to it and waits for
    // more, so that a key is known to have been taken before the next step.
    // The tool's standard input is the pane's terminal.
    bool wait_until_typing_is_read() const
    {
        std::string terminal = "/proc/" + std::to_string(tool_pid()) + "/fd/0";
        int descriptor = open(terminal.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (descriptor < 0)
            return false;
        std::string screen;
        bool read = wait_until([&](const std::string&) {
            int waiting = -1;
            return ioctl(descriptor, FIONREAD, &waiting) == 0 && waiting == 0;
        }, screen);
        close(descriptor);
        return read && wait_until_the_tool_waits();
    }

    void send_signal_to_tool(int signal_number) const
    {
        pid_t tool = tool_pid();
        ASSERT_GT(tool, 0);
        ASSERT_EQ(kill(tool, signal_number), 0);
    }

    // Whether the pane is on its alternate screen, shows its cursor, has its
    // keypad in application mode.
    std::string pane_flags() const
    {
        return run_tmux({"display-message", "-p", "#{alternate_on} #{cursor_flag} #{keypad_flag} "
                                                  "#{keypad_cursor_flag} #{mouse_any_flag}"})
            .standard_output;
    }

    std::string cursor_position() const
    {
        return run_tmux({"display-message", "-p", "#{cursor_x},#{cursor_y}"}).standard_output;
    }

    PaneCell cell(int row, int column) const
    {
        std::vector<std::string> lines = lines_of(capture(true));
        std::vector<PaneCell> cells = cells_of(lines.at(static_cast<std::size_t>(row)));
        return cells.at(static_cast<std::size_t>(column));
    }

    // Nothing of the tool's screen on the pane, and the terminal's modes (as
    // the shell noted them in the file) and the pane's flags as they were.
    void expect_modes_and_flags_as_found(const std::string& screen, const std::string& modes_file = "modes-after.txt")
    {
        for (const char* drawn : {"┌", "░", "╔", "►", "Hit any key"})
            EXPECT_EQ(screen.find(drawn), std::string::npos) << drawn << " left on the terminal:\n" << screen;
        EXPECT_EQ(pane_flags(), pane_flags_at_start);
        std::string modes;
        std::string ignored;
        ASSERT_TRUE(wait_until([&](const std::string&) {
            modes = directory.read(modes_file);
            return !modes.empty();
        }, ignored));
        EXPECT_EQ(modes, directory.read("modes-before.txt")) << "the terminal's modes changed";
    }

    // The pane as the shell left it after the tool: the marker, the tool's
    // output and status, and the rest as found.
    void expect_terminal_as_found(const std::string& screen, const std::string& after_marker)
    {
        std::vector<std::string> lines = lines_of(screen);
        ASSERT_GE(lines.size(), 2u) << screen;
        EXPECT_EQ(lines[0], "MARKER-BEFORE") << screen;
        // The empty line is the echo of the line that started the tool.
        EXPECT_EQ(screen.find("MARKER-BEFORE\n\n" + after_marker), 0u) << screen;
        expect_modes_and_flags_as_found(screen);
    }

    std::string tmux;
    std::string socket;
    bool started = false;
    std::string pane_flags_at_start;
};

} // namespace kartovia
