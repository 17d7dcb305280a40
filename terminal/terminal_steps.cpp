#include "kartovia/terminal/terminal_steps.hpp"

#include "kartovia/platform/dos_error.hpp"
#include "kartovia/platform/host_descriptors.hpp"
#include "kartovia/terminal/builtin_type.hpp"
#include "kartovia/terminal/terminal_signals.hpp"
#include "kartovia/terminal/terminal_type.hpp"

#include <curses.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

using kartovia::Problem;

namespace kartovia {

namespace {

struct TerminalStream {
    std::FILE* stream = nullptr;
    DosError error; // why there is none
};

// A stream of its own on a copy of the terminal's descriptor, so that closing
// it leaves the descriptor alone.
TerminalStream stream_on_copy(int descriptor, const char* mode)
{
    DosResult<int> copy = duplicate_above_standard(descriptor);
    if (copy.failed())
        return {nullptr, copy.error};
    std::FILE* stream = fdopen(copy.value, mode);
    if (stream == nullptr) {
        DosError error = host_error(errno);
        ::close(copy.value);
        return {nullptr, error};
    }
    return {stream, {}};
}

Problem with_reason(const std::string& what, const DosError& error)
{
    return Problem::because(what + ": " + dos_error_text(error));
}

// Said before the screen is shown, so that it stays on the terminal's lines
// under it; once, however often the terminal is taken.
void note_builtin_type(std::string_view program_name, const std::string& type)
{
    static bool noted = false;
    if (noted)
        return;
    noted = true;
    std::string note = std::string(program_name) + ": the terminal type \"" + type +
                       "\" is not known here; going on as an xterm (the package ncurses-term has the "
                       "descriptions of many more types)\n";
    (void)write_all(STDERR_FILENO, note);
}

// The terminal, taken in steps. Each step that was taken is undone, last
// first, on release or when a later step fails, so that a take that fails
// leaves the terminal and the process as they were.
class TerminalSteps {
public:
    Problem take(std::string_view program_name);
    void release();
    bool taken() const { return steps_taken == STEPS.size(); }
    int terminal() const { return taken() ? descriptor : -1; }

private:
    struct Step {
        Problem (TerminalSteps::*take)();
        void (TerminalSteps::*undo)();
    };
    static const std::array<Step, 6> STEPS;

    Problem open_terminal();
    void close_terminal();
    Problem save_modes();
    void restore_modes();
    Problem check_type();
    void keep_type() {}
    Problem catch_signals();
    void release_signals();
    Problem open_streams();
    void close_streams();
    Problem start_curses();
    void end_curses();

    std::string program;
    // The machine has no description of TERM's type: the built-in one is used.
    bool builtin_type = false;
    std::size_t steps_taken = 0;
    int descriptor = -1;
    termios found_modes{};
    std::string type;
    TerminalType description;
    std::FILE* output = nullptr;
    std::FILE* input = nullptr;
    SCREEN* screen = nullptr;
};

// The handlers are in place before the terminal library starts: it catches
// SIGINT, SIGTERM and SIGTSTP itself only when they still have their default
// action, so it leaves them to these. Its own handling of window changes is kept.
const std::array<TerminalSteps::Step, 6> TerminalSteps::STEPS{{
    {&TerminalSteps::open_terminal, &TerminalSteps::close_terminal},
    {&TerminalSteps::save_modes, &TerminalSteps::restore_modes},
    {&TerminalSteps::check_type, &TerminalSteps::keep_type},
    {&TerminalSteps::catch_signals, &TerminalSteps::release_signals},
    {&TerminalSteps::open_streams, &TerminalSteps::close_streams},
    {&TerminalSteps::start_curses, &TerminalSteps::end_curses},
}};

Problem TerminalSteps::take(std::string_view program_name)
{
    if (taken())
        return {};
    program = program_name;
    for (const Step& step : STEPS) {
        Problem problem = (this->*step.take)();
        if (problem) {
            release();
            return problem;
        }
        ++steps_taken;
    }
    return {};
}

void TerminalSteps::release()
{
    while (steps_taken > 0) {
        --steps_taken;
        (this->*STEPS[steps_taken].undo)();
    }
}

Problem TerminalSteps::open_terminal()
{
    descriptor = open_above_standard("/dev/tty", O_RDWR | O_NOCTTY).value;
    if (descriptor < 0 || !isatty(descriptor)) {
        close_terminal();
        // The screen goes to the terminal that controls the program, which
        // standard input and output usually are, even when redirected.
        if (isatty(STDIN_FILENO) || isatty(STDOUT_FILENO))
            return Problem::because("the terminal on standard input or output does not control the program");
        return Problem::because("there is no terminal: neither standard input nor standard output is one, and "
                                "none controls the program");
    }
    return {};
}

void TerminalSteps::close_terminal()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

Problem TerminalSteps::save_modes()
{
    if (::tcgetattr(descriptor, &found_modes) != 0)
        return with_reason("the terminal's modes cannot be read", host_error(errno));
    return {};
}

// The terminal library puts the modes back too; this is for a start that
// failed half way.
void TerminalSteps::restore_modes() { ::tcsetattr(descriptor, TCSADRAIN, &found_modes); }

Problem TerminalSteps::check_type()
{
    const char* name = std::getenv("TERM");
    if (name == nullptr || *name == '\0')
        return Problem::because("the terminal type is not set (TERM is empty)");
    description = TerminalType{};
    builtin_type = !type_is_described(descriptor, name);
    if (!builtin_type) {
        type = name;
        return describe_terminal(descriptor, name, description);
    }
    type = BUILTIN_TYPE_NAME;
    Problem problem;
    if (DosError error = with_builtin_type(
            [&] { problem = describe_terminal(descriptor, BUILTIN_TYPE_NAME, description); }))
        return with_reason(std::string("the terminal type \"") + name +
                               "\" is not known, and the built-in one cannot be written",
                           error);
    if (!problem)
        note_builtin_type(program, name);
    return problem;
}

Problem TerminalSteps::catch_signals()
{
    TerminalRescue rescue;
    rescue.descriptor = descriptor;
    rescue.found_modes = found_modes;
    rescue.leave = description.leave;
    rescue.enter = description.enter;
    catch_terminal_signals(rescue);
    return {};
}

void TerminalSteps::release_signals() { release_terminal_signals(); }

Problem TerminalSteps::open_streams()
{
    TerminalStream writing = stream_on_copy(descriptor, "w");
    TerminalStream reading = writing.stream != nullptr ? stream_on_copy(descriptor, "r") : TerminalStream{};
    output = writing.stream;
    input = reading.stream;
    if (output == nullptr || input == nullptr) {
        close_streams();
        return with_reason("the terminal cannot be opened", writing.error ? writing.error : reading.error);
    }
    return {};
}

void TerminalSteps::close_streams()
{
    if (output != nullptr)
        std::fclose(output);
    if (input != nullptr)
        std::fclose(input);
    output = nullptr;
    input = nullptr;
}

Problem TerminalSteps::start_curses()
{
    // The glyphs and the typed characters follow the locale's character set:
    // a terminal that is not told UTF-8 is sent none.
    std::setlocale(LC_CTYPE, "");
    auto start = [this] { screen = newterm(type.c_str(), output, input); };
    if (!builtin_type)
        start();
    else if (with_builtin_type(start))
        screen = nullptr;
    if (screen == nullptr)
        return Problem::because("the terminal cannot be started");
    set_term(screen);
    cbreak(); // Ctrl+C stays the interrupt
    noecho();
    nonl(); // Enter comes as 13, as on the PC
    intrflush(stdscr, FALSE);
    // The keypad is switched to the mode whose sequences the type
    // description names; the keys themselves are read and taken apart by
    // the presenter, never by the library.
    keypad(stdscr, TRUE);
    // The screen is brought up to date whole even while keys are waiting.
    typeahead(-1);
    note_program_modes();
    return {};
}

// Without an alternate screen the shell's lines are gone under the program's
// screen anyway: a clear screen with the cursor at the top left leaves
// nothing of it behind.
void TerminalSteps::end_curses()
{
    endwin();
    (void)write_all(descriptor, description.clear.text());
    delscreen(screen);
    screen = nullptr;
}

TerminalSteps steps;

} // namespace

Problem take_terminal_steps(std::string_view program_name) { return steps.take(program_name); }

void release_terminal_steps() { steps.release(); }

bool terminal_steps_taken() { return steps.taken(); }

int taken_terminal_descriptor() { return steps.terminal(); }

} // namespace kartovia
