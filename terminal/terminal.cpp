#include "terminal/terminal.hpp"

#include "platform/code_page_437.hpp"
#include "terminal/pc_keys.hpp"
#include "terminal/terminal_colours.hpp"
#include "terminal/terminal_constants.hpp"
#include "terminal/terminal_hold.hpp"
#include "terminal/terminal_signals.hpp"
#include "platform/pc_colours.hpp"
#include "platform/text_screen.hpp"

#include <curses.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <span>

namespace {

constexpr int FULL_PALETTE = 16;
constexpr int BASIC_PALETTE = 8;
// The colours of the notice about the window's size.
constexpr std::uint8_t NOTICE_ATTRIBUTE = LIGHT_GREY_ON_BLACK;

struct Palette {
    // Colours the cell pairs are built for: 16, 8, or 0 for none.
    int colour_count = 0;
    // The colour pair of black on black; the others follow it.
    int first_pair = 1;
};

Palette palette;
// Shown in place of the screen while the window is too small.
std::string size_notice;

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

int pair_number(int foreground, int background)
{
    return palette.first_pair + background * palette.colour_count + foreground;
}

// Pair 0 stands for the terminal's own default colours and cannot be
// redefined, so the pairs start at 1 where the terminal has room for all of
// them. Where it has room for one pair too few, black on black takes pair 0
// and the terminal library is told that its default colours are those.
void set_up_colours()
{
    palette.colour_count = 0;
    if (!has_colors() || start_color() != OK)
        return;
    int colour_count = COLORS >= FULL_PALETTE ? FULL_PALETTE : COLORS >= BASIC_PALETTE ? BASIC_PALETTE : 0;
    int pairs_needed = colour_count * colour_count;
    if (colour_count == 0 || COLOR_PAIRS < pairs_needed)
        return;
    palette.colour_count = colour_count;
    palette.first_pair = COLOR_PAIRS > pairs_needed ? 1 : 0;
    if (palette.first_pair == 0)
        assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int background = 0; background < colour_count; ++background) {
        for (int foreground = 0; foreground < colour_count; ++foreground) {
            int pair = pair_number(foreground, background);
            if (pair != 0)
                init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                          static_cast<short>(background));
        }
    }
}

cchar_t cell_glyph(std::uint8_t character, std::uint8_t attribute)
{
    TerminalColours colours = terminal_colours_of(attribute, palette.colour_count);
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

void release_at_exit() { release_terminal(); }

cchar_t notice_glyph(char character) { return cell_glyph(static_cast<std::uint8_t>(character), NOTICE_ATTRIBUTE); }

bool window_too_small() { return LINES < TERMINAL_MINIMUM_ROWS || COLS < TERMINAL_MINIMUM_COLUMNS; }

// One line in place of the screen, cut to the window's width.
void show_size_notice()
{
    erase();
    for (int column = 0; column < COLS && static_cast<std::size_t>(column) < size_notice.size(); ++column) {
        cchar_t glyph = notice_glyph(size_notice[static_cast<std::size_t>(column)]);
        mvadd_wch(0, column, &glyph);
    }
    curs_set(0);
    refresh();
}

void draw_screen()
{
    std::span<const std::uint8_t> memory = pc_video_memory(pc_displayed_segment());
    std::array<cchar_t, TEXT_SCREEN_COLUMNS> row_cells{};
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row) {
        for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column) {
            std::size_t offset = cell_offset(row, column);
            bool inside = offset + 1 < memory.size();
            row_cells[static_cast<std::size_t>(column)] =
                cell_glyph(inside ? memory[offset] : BLANK_CHARACTER,
                           inside ? memory[offset + 1] : LIGHT_GREY_ON_BLACK);
        }
        // Written without moving the cursor, so the last cell of the screen
        // takes no wrap.
        mvadd_wchnstr(row, 0, row_cells.data(), TEXT_SCREEN_COLUMNS);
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

// After a stop the terminal shows nothing of the screen and its cursor is
// visible, whatever the terminal library believes: the library is told so,
// and everything is sent again.
void catch_up_after_continue()
{
    if (!terminal_was_continued())
        return;
    curs_set(1);
    clearok(curscr, TRUE);
}

} // namespace

std::string take_terminal(std::string_view program_name)
{
    if (terminal_held())
        return {};
    std::string problem = hold_terminal();
    static bool exit_hook = (std::atexit(release_at_exit), true);
    (void)exit_hook;
    if (!problem.empty())
        return problem;
    size_notice = std::string(program_name) + ": make the window at least " +
                  std::to_string(TERMINAL_MINIMUM_COLUMNS) + " x " + std::to_string(TERMINAL_MINIMUM_ROWS);
    set_up_colours();
    erase();
    return {};
}

bool terminal_taken() { return terminal_held(); }

void release_terminal() { let_terminal_go(); }

void present_on_terminal()
{
    if (!terminal_held() || terminal_given_back())
        return;
    catch_up_after_continue();
    if (window_too_small())
        show_size_notice();
    else
        draw_screen();
}

std::optional<KeyStroke> read_terminal_key()
{
    bool after_interruption = false;
    for (;;) {
        if (!terminal_held())
            return std::nullopt;
        wint_t value = 0;
        errno = 0;
        int status = get_wch(&value);
        if (status == ERR) {
            bool interrupted = errno == EINTR;
            // The terminal library hands out a read that a signal cut short
            // once more as a failure: only one that does not follow such a
            // read means that the terminal is gone.
            if (!interrupted && !after_interruption)
                return std::nullopt;
            after_interruption = interrupted;
            present_on_terminal();
            continue;
        }
        after_interruption = false;
        if (status == KEY_CODE_YES && value == KEY_RESIZE) {
            clearok(curscr, TRUE);
            present_on_terminal();
            continue;
        }
        if (window_too_small())
            continue;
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
