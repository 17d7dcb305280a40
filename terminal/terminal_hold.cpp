#include "terminal/terminal_hold.hpp"

#include "platform/host_descriptors.hpp"
#include "terminal/terminal_constants.hpp"
#include "terminal/terminal_signals.hpp"
#include "terminal/terminal_type.hpp"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The glyphs are Unicode: without a UTF-8 locale the terminal library could
// not send the box-drawing pieces at all, and terminals today speak UTF-8.
void use_utf8_locale()
{
    std::setlocale(LC_CTYPE, "");
    if (!locale_is_utf8())
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A stream of its own on a copy of the terminal's descriptor, so that closing
// it leaves the descriptor alone.
std::FILE* stream_on_copy(int descriptor, const char* mode)
{
    int copy = duplicate_above_standard(descriptor);
    if (copy < 0)
        return nullptr;
    std::FILE* stream = fdopen(copy, mode);
    if (stream == nullptr)
        ::close(copy);
    return stream;
}

std::string with_reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// The terminal, taken in steps. Each step that was taken is undone, last
// first, on release or when a later step fails, so that a take that fails
// leaves the terminal and the process as they were.
class TerminalHold {
public:
    std::string take();
    void release();
    bool held() const { return steps_taken == STEPS.size(); }

private:
    struct Step {
        std::string (TerminalHold::*take)();
        void (TerminalHold::*undo)();
    };
    static const std::array<Step, 6> STEPS;

    std::string open_terminal();
    void close_terminal();
    std::string save_modes();
    void restore_modes();
    std::string check_type();
    void keep_type() {}
    std::string catch_signals();
    void release_signals();
    std::string open_streams();
    void close_streams();
    std::string start_curses();
    void end_curses();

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
const std::array<TerminalHold::Step, 6> TerminalHold::STEPS{{
    {&TerminalHold::open_terminal, &TerminalHold::close_terminal},
    {&TerminalHold::save_modes, &TerminalHold::restore_modes},
    {&TerminalHold::check_type, &TerminalHold::keep_type},
    {&TerminalHold::catch_signals, &TerminalHold::release_signals},
    {&TerminalHold::open_streams, &TerminalHold::close_streams},
    {&TerminalHold::start_curses, &TerminalHold::end_curses},
}};

std::string TerminalHold::take()
{
    if (held())
        return {};
    for (const Step& step : STEPS) {
        std::string problem = (this->*step.take)();
        if (!problem.empty()) {
            release();
            return problem;
        }
        ++steps_taken;
    }
    return {};
}

void TerminalHold::release()
{
    while (steps_taken > 0) {
        --steps_taken;
        (this->*STEPS[steps_taken].undo)();
    }
}

std::string TerminalHold::open_terminal()
{
    descriptor = open_above_standard("/dev/tty", O_RDWR | O_NOCTTY);
    if (descriptor < 0 || !isatty(descriptor)) {
        close_terminal();
        return "there is no terminal (--keys runs without one)";
    }
    return {};
}

void TerminalHold::close_terminal()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

std::string TerminalHold::save_modes()
{
    if (::tcgetattr(descriptor, &found_modes) != 0)
        return with_reason("the terminal's modes cannot be read");
    return {};
}

// The terminal library puts the modes back too; this is for a start that
// failed half way.
void TerminalHold::restore_modes() { ::tcsetattr(descriptor, TCSADRAIN, &found_modes); }

std::string TerminalHold::check_type()
{
    const char* name = std::getenv("TERM");
    if (name == nullptr || *name == '\0')
        return "the terminal type is not set (TERM is empty)";
    type = name;
    description = TerminalType{};
    return describe_terminal(descriptor, name, description);
}

std::string TerminalHold::catch_signals()
{
    TerminalRescue rescue;
    rescue.descriptor = descriptor;
    rescue.found_modes = found_modes;
    rescue.leave = description.leave;
    rescue.enter = description.enter;
    catch_terminal_signals(rescue);
    return {};
}

void TerminalHold::release_signals() { release_terminal_signals(); }

std::string TerminalHold::open_streams()
{
    output = stream_on_copy(descriptor, "w");
    input = stream_on_copy(descriptor, "r");
    if (output == nullptr || input == nullptr) {
        std::string problem = with_reason("the terminal cannot be opened");
        close_streams();
        return problem;
    }
    return {};
}

void TerminalHold::close_streams()
{
    if (output != nullptr)
        std::fclose(output);
    if (input != nullptr)
        std::fclose(input);
    output = nullptr;
    input = nullptr;
}

std::string TerminalHold::start_curses()
{
    use_utf8_locale();
    screen = newterm(type.c_str(), output, input);
    if (screen == nullptr)
        return "the terminal cannot be started";
    set_term(screen);
    cbreak(); // Ctrl+C stays the interrupt
    noecho();
    nonl(); // Enter comes as 13, as on the PC
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(TERMINAL_ESCAPE_DELAY_MS);
    return {};
}

// Without an alternate screen the shell's lines are gone under the program's
// screen anyway: a clear screen with the cursor at the top left leaves
// nothing of it behind.
void TerminalHold::end_curses()
{
    endwin();
    write_all_bytes(descriptor, description.clear.text());
    delscreen(screen);
    screen = nullptr;
}

TerminalHold hold;

} // namespace

std::string hold_terminal() { return hold.take(); }

void let_terminal_go() { hold.release(); }

bool terminal_held() { return hold.held(); }
