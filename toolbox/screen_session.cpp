#include "kartovia/toolbox/screen_session.hpp"

#include "kartovia/platform/screen_dump.hpp"
#include "kartovia/platform/speaker.hpp"
#include "kartovia/terminal/screen_text.hpp"
#include "kartovia/terminal/terminal.hpp"
#include "kartovia/toolbox/tool_arguments.hpp"

#include <cstddef>
#include <vector>

namespace kartovia {

namespace {

struct ScreenSession {
    bool scripted = false;
    // A vector, not a deque: an empty one takes no memory, so that the
    // session, made before main, cannot run out of it.
    std::vector<KeyOrPointer> input;
    std::size_t next_input = 0;
    int dump = -1;
    std::string dump_path;
    int key_waits = 0;
};

ScreenSession session;

// The terminal is given back first, so that the message is seen on it.
[[noreturn]] void stop(const std::string& message)
{
    release_terminal();
    fail(message);
}

[[noreturn]] void stop_on_dump_error(const DosError& error)
{
    stop("cannot write the screen dump " + session.dump_path + ": " + dos_error_text(error));
}

// Written straight to the file each time, so that a script sees every
// screen even when the program is stopped while it waits.
void write_dump(const std::string& heading)
{
    if (session.dump < 0)
        return;
    std::string text = heading + "\n" + screen_text(pc_video_memory(pc_displayed_segment()));
    if (DosError error = write_screen_dump(session.dump, text))
        stop_on_dump_error(error);
}

void show_on_terminal()
{
    if (!terminal_taken()) {
        if (kartovia::Problem problem = take_terminal(TOOL_NAME))
            stop("cannot show the screen: " + problem.reason() + " (--keys runs without a terminal)");
        if (kartovia::Problem too_small = terminal_size_problem())
            stop("cannot show the screen: " + too_small.reason());
    }
    present_on_terminal();
}

void before_key_wait()
{
    ++session.key_waits;
    write_dump("--- key " + std::to_string(session.key_waits) + " ---");
    if (!session.scripted)
        show_on_terminal();
}

KeyOrPointer next_scripted_input()
{
    if (session.next_input == session.input.size())
        stop("the keys of --keys ran out: key " + std::to_string(session.key_waits) +
             " was waited for");
    return session.input[session.next_input++];
}

// Where only a key is waited for, a click goes by unseen, as the mouse of a
// terminal does.
KeyStroke next_scripted_key()
{
    for (;;) {
        KeyOrPointer next = next_scripted_input();
        if (!next.pointer)
            return next.key;
    }
}

[[noreturn]] void stop_unread() { stop("the terminal can no longer be read"); }

KeyStroke next_terminal_key()
{
    std::optional<KeyStroke> key = read_terminal_key();
    if (!key)
        stop_unread();
    return *key;
}

KeyOrPointer next_terminal_input()
{
    std::optional<KeyOrPointer> input = read_terminal_input();
    if (!input)
        stop_unread();
    return *input;
}

// The pointer is shown as a list opens and hidden as it closes: the
// terminal's mouse follows at once, once the terminal is taken.
void pointer_shown_or_hidden()
{
    if (terminal_taken())
        present_on_terminal();
}

} // namespace

void start_screen_session(const ScreenSettings& settings)
{
    session.scripted = settings.scripted_input.has_value();
    if (session.scripted)
        session.input.assign(settings.scripted_input->begin(), settings.scripted_input->end());
    session.next_input = 0;
    session.dump_path = settings.dump_path;
    if (!session.dump_path.empty()) {
        DosResult<int> opened = open_screen_dump(session.dump_path.c_str());
        if (opened.failed())
            stop_on_dump_error(opened.error);
        session.dump = opened.value;
    }
    set_key_wait_observer(before_key_wait);
    set_key_source(session.scripted ? next_scripted_key : next_terminal_key);
    set_pointer_source(session.scripted ? next_scripted_input : next_terminal_input);
    if (!session.scripted) {
        set_pointer_observer(pointer_shown_or_hidden);
        set_time_wait_observer([](std::uint16_t) { show_on_terminal(); });
    }
}

void end_screen_session()
{
    write_dump("--- end ---");
    int dump = session.dump;
    session.dump = -1;
    if (DosError error = dump >= 0 ? close_screen_dump(dump) : DosError{})
        stop_on_dump_error(error);
    release_terminal();
}

} // namespace kartovia
