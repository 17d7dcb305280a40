#include "terminal/terminal.hpp"

#include "terminal/code_page_437.hpp"
#include "terminal/pc_keys.hpp"
#include "terminal/terminal_colours.hpp"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;
constexpr std::size_t BYTES_PER_ROW = 160;
constexpr int FULL_PALETTE = 16;
constexpr int BASIC_PALETTE = 8;

struct TerminalSession {
    SCREEN* screen = nullptr;
    FILE* output = nullptr;
    FILE* input = nullptr;
    // Colours the cell pairs are built for: 16, 8, or 0 for none.
    int palette = 0;
    // The colour pair of black on black; the others follow it.
    int first_pair = 1;
};

TerminalSession session;
// Read by the signal handler.
volatile std::sig_atomic_t session_active = 0;

constexpr std::array<int, 5> LEAVING_SIGNALS{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

struct CursesKey {
    int code;
    TerminalKey key;
};

// The keypad's own codes (A1 upper left ... C3 lower right) stand for the
// keys printed on them when Num Lock is off.
constexpr std::array<CursesKey, 28> CURSES_KEYS{{
    {KEY_ENTER, TerminalKey::enter},
    {KEY_BACKSPACE, TerminalKey::backspace},
    {KEY_UP, TerminalKey::up},
    {KEY_DOWN, TerminalKey::down},
    {KEY_LEFT, TerminalKey::left},
    {KEY_RIGHT, TerminalKey::right},
    {KEY_HOME, TerminalKey::home},
    {KEY_END, TerminalKey::end},
    {KEY_PPAGE, TerminalKey::page_up},
    {KEY_NPAGE, TerminalKey::page_down},
    {KEY_IC, TerminalKey::insert},
    {KEY_DC, TerminalKey::delete_key},
    {KEY_A1, TerminalKey::home},
    {KEY_A3, TerminalKey::page_up},
    {KEY_C1, TerminalKey::end},
    {KEY_C3, TerminalKey::page_down},
    {KEY_FIND, TerminalKey::home},
    {KEY_SELECT, TerminalKey::end},
    {KEY_F(1), TerminalKey::f1},
    {KEY_F(2), TerminalKey::f2},
    {KEY_F(3), TerminalKey::f3},
    {KEY_F(4), TerminalKey::f4},
    {KEY_F(5), TerminalKey::f5},
    {KEY_F(6), TerminalKey::f6},
    {KEY_F(7), TerminalKey::f7},
    {KEY_F(8), TerminalKey::f8},
    {KEY_F(9), TerminalKey::f9},
    {KEY_F(10), TerminalKey::f10},
}};

// The terminal state is put back first, then the signal takes its normal
// course (the disposition was reset on entry, and the signal stays blocked
// until the handler returns).
void leave_on_signal(int signal_number)
{
    if (session_active != 0) {
        session_active = 0;
        endwin();
    }
    std::raise(signal_number);
}

void install_signal_handlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int signal_number : LEAVING_SIGNALS) {
        struct sigaction previous {};
        if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue; // a signal the program was told to ignore stays ignored
        struct sigaction leaving {};
        leaving.sa_handler = leave_on_signal;
        sigemptyset(&leaving.sa_mask);
        leaving.sa_flags = SA_RESETHAND;
        sigaction(signal_number, &leaving, nullptr);
    }
}

void release_at_exit() { release_terminal(); }

bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The glyphs are Unicode: without a UTF-8 locale the terminal library could
// not send the box-drawing pieces at all, and terminals today speak UTF-8.
void use_utf8_locale()
{
    std::setlocale(LC_CTYPE, "");
    if (!locale_is_utf8())
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Not "columns" or "lines": the terminal description header takes those
// names for its capabilities.
struct TerminalSize {
    int row_count;
    int column_count;
};

// The size the terminal reports, or else the one its type description gives.
TerminalSize size_of_terminal(int descriptor)
{
    struct winsize size {};
    if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        return {size.ws_row, size.ws_col};
    return {tigetnum("lines"), tigetnum("cols")};
}

// Everything is checked with the type description alone, which sends nothing
// to the terminal; the terminal library's start would already switch screens.
std::string check_terminal(int descriptor, const char* type)
{
    int status = 0;
    if (setupterm(type, descriptor, &status) != OK)
        return std::string("the terminal type \"") + type + "\" is not known";
    TerminalSize size = size_of_terminal(descriptor);
    // A terminal that cannot move its cursor (a "dumb" one) cannot show a screen.
    const char* move_sequence = tigetstr("cup");
    bool addressable = move_sequence != nullptr && move_sequence != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    if (!addressable)
        return std::string("the terminal type \"") + type + "\" cannot place the cursor";
    if (size.row_count < TERMINAL_MINIMUM_ROWS || size.column_count < TERMINAL_MINIMUM_COLUMNS)
        return "the terminal has " + std::to_string(size.column_count) + " x " + std::to_string(size.row_count) +
               " cells; " + std::to_string(TERMINAL_MINIMUM_COLUMNS) + " x " +
               std::to_string(TERMINAL_MINIMUM_ROWS) + " are needed";
    return {};
}

int pair_number(int foreground, int background)
{
    return session.first_pair + background * session.palette + foreground;
}

// Pair 0 stands for the terminal's own default colours and cannot be
// redefined, so the pairs start at 1 where the terminal has room for all of
// them. Where it has room for one pair too few, black on black takes pair 0
// and the terminal library is told that its default colours are those.
void set_up_colours()
{
    session.palette = 0;
    if (!has_colors() || start_color() != OK)
        return;
    int palette = COLORS >= FULL_PALETTE ? FULL_PALETTE : COLORS >= BASIC_PALETTE ? BASIC_PALETTE : 0;
    int pairs_needed = palette * palette;
    if (palette == 0 || COLOR_PAIRS < pairs_needed)
        return;
    session.palette = palette;
    session.first_pair = COLOR_PAIRS > pairs_needed ? 1 : 0;
    if (session.first_pair == 0)
        assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int background = 0; background < palette; ++background) {
        for (int foreground = 0; foreground < palette; ++foreground) {
            int pair = pair_number(foreground, background);
            if (pair != 0)
                init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                          static_cast<short>(background));
        }
    }
}

cchar_t cell_glyph(std::uint8_t character, std::uint8_t attribute)
{
    TerminalColours colours = terminal_colours_of(attribute, session.palette);
    attr_t look = A_NORMAL;
    if (colours.bold)
        look |= A_BOLD;
    if (colours.reverse)
        look |= A_REVERSE;
    short pair = 0;
    if (colours.foreground >= 0)
        pair = static_cast<short>(pair_number(colours.foreground, colours.background));
    std::array<wchar_t, 2> text{static_cast<wchar_t>(cp437_glyph(character)), L'\0'};
    cchar_t cell{};
    setcchar(&cell, text.data(), look, pair, nullptr);
    return cell;
}

void close_files()
{
    if (session.output != nullptr)
        std::fclose(session.output);
    if (session.input != nullptr)
        std::fclose(session.input);
    session.output = nullptr;
    session.input = nullptr;
}

} // namespace

std::string take_terminal()
{
    if (session.screen != nullptr)
        return {};
    int descriptor = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0 || !isatty(descriptor)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return "there is no terminal (--keys runs without one)";
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        ::close(descriptor);
        return "the terminal type is not set (TERM is empty)";
    }
    std::string problem = check_terminal(descriptor, type);
    int second = problem.empty() ? ::dup(descriptor) : -1;
    if (problem.empty() && second < 0)
        problem = std::string("the terminal cannot be opened: ") + std::strerror(errno);
    if (!problem.empty()) {
        ::close(descriptor);
        return problem;
    }
    session.output = fdopen(descriptor, "w");
    session.input = fdopen(second, "r");
    if (session.output == nullptr || session.input == nullptr) {
        if (session.output == nullptr)
            ::close(descriptor);
        if (session.input == nullptr)
            ::close(second);
        close_files();
        return "the terminal cannot be opened";
    }

    use_utf8_locale();
    // Before the terminal library starts, so that it leaves these signals to us.
    install_signal_handlers();
    static bool exit_hook = (std::atexit(release_at_exit), true);
    (void)exit_hook;

    session.screen = newterm(type, session.output, session.input);
    if (session.screen == nullptr) {
        close_files();
        return "the terminal cannot be started";
    }
    set_term(session.screen);
    session_active = 1;
    cbreak(); // Ctrl+C stays the interrupt
    noecho();
    nonl(); // Enter comes as 13, as on the PC
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(TERMINAL_ESCAPE_DELAY_MS);
    set_up_colours();
    erase();
    return {};
}

bool terminal_taken() { return session.screen != nullptr; }

void release_terminal()
{
    if (session.screen == nullptr)
        return;
    if (session_active != 0) {
        session_active = 0;
        endwin();
    }
    delscreen(session.screen);
    session.screen = nullptr;
    close_files();
}

void present_on_terminal()
{
    if (session.screen == nullptr || session_active == 0)
        return;
    std::span<const std::uint8_t> memory = pc_video_memory(pc_displayed_segment());
    std::array<cchar_t, SCREEN_COLUMNS> row_cells{};
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            std::size_t offset = static_cast<std::size_t>(row) * BYTES_PER_ROW +
                                 static_cast<std::size_t>(column) * 2;
            bool inside = offset + 1 < memory.size();
            row_cells[static_cast<std::size_t>(column)] =
                cell_glyph(inside ? memory[offset] : ' ', inside ? memory[offset + 1] : 0x07);
        }
        // Written without moving the cursor, so the last cell of the screen
        // takes no wrap.
        mvadd_wchnstr(row, 0, row_cells.data(), SCREEN_COLUMNS);
    }
    CursorState cursor = pc_cursor();
    if (pc_cursor_visible()) {
        curs_set(1);
        move(cursor.row, cursor.column);
    } else {
        curs_set(0);
    }
    refresh();
}

std::optional<KeyStroke> read_terminal_key()
{
    if (session.screen == nullptr || session_active == 0)
        return std::nullopt;
    for (;;) {
        wint_t value = 0;
        errno = 0;
        int status = get_wch(&value);
        if (status == ERR) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (status == KEY_CODE_YES && value == KEY_RESIZE) {
            present_on_terminal();
            continue;
        }
        std::optional<KeyStroke> key = pc_key_of_terminal_input(status == KEY_CODE_YES, value);
        if (key)
            return key;
    }
}

std::optional<KeyStroke> pc_key_of_terminal_input(bool is_key_code, std::uint32_t value)
{
    if (!is_key_code)
        return pc_key_of_character(static_cast<char32_t>(value));
    for (const CursesKey& entry : CURSES_KEYS) {
        if (static_cast<std::uint32_t>(entry.code) == value)
            return pc_key_of(entry.key);
    }
    return std::nullopt;
}
