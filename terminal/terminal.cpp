#include "kartovia/terminal/terminal.hpp"

#include "kartovia/platform/code_page_437.hpp"
#include "kartovia/platform/pc_colours.hpp"
#include "kartovia/platform/text_screen.hpp"
#include "kartovia/terminal/ascii_glyphs.hpp"
#include "kartovia/terminal/pc_palette.hpp"
#include "kartovia/terminal/screen_window.hpp"
#include "kartovia/terminal/terminal_colours.hpp"
#include "kartovia/terminal/terminal_constants.hpp"
#include "kartovia/terminal/terminal_input.hpp"
#include "kartovia/terminal/terminal_signals.hpp"
#include "kartovia/terminal/terminal_steps.hpp"
#include "kartovia/terminal/terminal_type.hpp"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

using kartovia::Problem;

namespace kartovia {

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
    ColourKind kind = ColourKind::none;
};

Palette palette;
// The name that heads the notice shown while the window is too small.
std::string shown_program_name;
// The part of the screen the terminal shows, and whether it has been shown
// since the terminal was taken.
ScreenWindow window;
bool screen_presented = false;
// Whether the locale's character set is UTF-8, which every glyph can be sent
// in; in any other only ASCII and the terminal's line-drawing set are sent.
bool glyphs_in_utf8 = false;
// Whether the type can hide the cursor. Asked of the description once: the
// terminal library answers a request it could not carry out as done the
// second time it is made.
bool cursor_hides = false;

// Hidden where the type can hide it, else parked at the given cell: after
// every update, since each one leaves the cursor where it last wrote.
void hide_or_park_cursor(int row, int column)
{
    curs_set(0);
    if (!cursor_hides)
        move(row, column);
}

bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

int pair_number(int foreground, int background)
{
    return palette.first_pair + background * palette.colour_count + foreground;
}

// The colour a pair is sent for one of the sixteen the cells are folded to,
// which are numbered as the terminal's own.
int colour_sent_for(int own_colour)
{
    if (palette.kind == ColourKind::eight || palette.kind == ColourKind::sixteen)
        return own_colour;
    return terminal_colour_number(pc_colour_of_own(own_colour), palette.kind);
}

// Pair 0 stands for the terminal's own default colours and cannot be
// redefined, so the pairs start at 1 where the terminal has room for all of
// them. Where it has room for one pair too few, black on black takes pair 0
// and the terminal library is told that its default colours are those.
void set_up_colours()
{
    palette.colour_count = 0;
    palette.kind = ColourKind::none;
    if (!has_colors() || start_color() != OK)
        return;
    palette.kind = colour_kind_of({COLORS, COLOR_PAIRS, type_takes_direct_colour(), kartovia::keep_terminal_colours});
    int colour_count = palette.kind == ColourKind::none    ? 0
                       : palette.kind == ColourKind::eight ? BASIC_PALETTE
                                                           : FULL_PALETTE;
    int pairs_needed = colour_count * colour_count;
    if (colour_count == 0)
        return;
    palette.colour_count = colour_count;
    palette.first_pair = COLOR_PAIRS > pairs_needed ? 1 : 0;
    if (palette.first_pair == 0)
        assume_default_colors(colour_sent_for(COLOR_BLACK), colour_sent_for(COLOR_BLACK));
    for (int background = 0; background < colour_count; ++background) {
        for (int foreground = 0; foreground < colour_count; ++foreground) {
            int pair = pair_number(foreground, background);
            if (pair != 0)
                init_extended_pair(pair, colour_sent_for(foreground), colour_sent_for(background));
        }
    }
}

// A cell in the colours of a list's bar is told apart from its list.
TerminalColours colours_of_cell(std::uint8_t attribute)
{
    std::optional<BarColours> bar = pc_bar_colours();
    if (bar && attribute == bar->bar)
        return bar_colours_of(attribute, bar->list, palette.colour_count);
    return terminal_colours_of(attribute, palette.colour_count);
}

cchar_t cell_glyph(std::uint8_t character, std::uint8_t attribute)
{
    TerminalColours colours = colours_of_cell(attribute);
    attr_t look = A_NORMAL;
    if (colours.bold)
        look |= A_BOLD;
    if (colours.reverse)
        look |= A_REVERSE;
    short pair = 0;
    if (colours.foreground >= 0)
        pair = static_cast<short>(pair_number(colours.foreground, colours.background));
    if (colours.blank)
        character = BLANK_CHARACTER;
    std::array<wchar_t, 2> text{static_cast<wchar_t>(cp437_glyph(character)), L'\0'};
    if (!glyphs_in_utf8) {
        chtype drawn = static_cast<chtype>(static_cast<unsigned char>(ascii_glyph(character)));
        std::optional<char> piece = line_drawing_piece(character);
        // The library's map gives the piece in the terminal's line-drawing
        // set; where the type lacks it, the map's own stand-in would differ
        // from the one every other glyph takes.
        if (piece && (NCURSES_ACS(*piece) & A_ALTCHARSET) != 0)
            drawn = NCURSES_ACS(*piece);
        text[0] = static_cast<wchar_t>(drawn & A_CHARTEXT);
        look |= drawn & A_ATTRIBUTES;
    }
    cchar_t cell{};
    setcchar(&cell, text.data(), look, pair, nullptr);
    return cell;
}

void release_at_exit() { release_terminal(); }

cchar_t notice_glyph(char character) { return cell_glyph(static_cast<std::uint8_t>(character), NOTICE_ATTRIBUTE); }

// What must be seen now: the area the program declares, and the cursor's
// cell where the cursor shows.
std::optional<ScreenArea> area_to_show()
{
    std::optional<ScreenArea> declared = pc_must_see();
    if (!pc_cursor_visible())
        return declared;
    CursorState cursor = pc_cursor();
    return joined_areas(declared, ScreenArea{cursor.row, cursor.column, cursor.row, cursor.column});
}

CellSize terminal_size() { return {LINES, COLS}; }

// The window that holds what must be seen, from where the last one stood;
// nothing while the terminal is too small for it.
std::optional<ScreenWindow> fitting_window() { return place_window(terminal_size(), area_to_show(), window); }

std::string size_text(CellSize size) { return std::to_string(size.column_count) + " x " + std::to_string(size.row_count); }

// The notice's words in lines of at most the width; a word longer than that
// is cut.
std::vector<std::string> wrapped_lines(const std::string& text, std::size_t width)
{
    std::vector<std::string> notice_lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        const std::string& line = notice_lines.back();
        bool fits = line.empty() || line.size() + 1 + word.size() <= width;
        if (!fits)
            notice_lines.emplace_back();
        if (!notice_lines.back().empty())
            notice_lines.back() += ' ';
        notice_lines.back() += word.substr(0, width - notice_lines.back().size());
    }
    return notice_lines;
}

// In place of the screen, in lines as wide as the terminal.
void show_size_notice()
{
    std::string notice = shown_program_name + ": make the window at least " + size_text(size_needed(area_to_show()));
    std::vector<std::string> notice_lines = wrapped_lines(notice, static_cast<std::size_t>(std::max(COLS, 1)));
    erase();
    for (int row = 0; row < LINES && static_cast<std::size_t>(row) < notice_lines.size(); ++row) {
        const std::string& line = notice_lines[static_cast<std::size_t>(row)];
        for (std::size_t column = 0; column < line.size(); ++column) {
            cchar_t glyph = notice_glyph(line[column]);
            mvadd_wch(row, static_cast<int>(column), &glyph);
        }
    }
    hide_or_park_cursor(LINES - 1, COLS - 1);
    refresh();
}

// The screen's cells in the window, from the terminal's top left; the
// terminal beyond the window stays blank. A cursor that cannot be hidden
// waits in the window's last cell, away from the text, which the PC's screens
// keep for their frame or their shade.
void draw_screen()
{
    std::span<const std::uint8_t> memory = pc_video_memory(pc_displayed_segment());
    std::array<cchar_t, TEXT_SCREEN_COLUMNS> row_cells{};
    erase();
    for (int row = 0; row < window.row_count; ++row) {
        for (int column = 0; column < window.column_count; ++column) {
            std::size_t offset = cell_offset(window.top + row, window.left + column);
            bool inside = offset + 1 < memory.size();
            row_cells[static_cast<std::size_t>(column)] =
                cell_glyph(inside ? memory[offset] : BLANK_CHARACTER,
                           inside ? memory[offset + 1] : LIGHT_GREY_ON_BLACK);
        }
        // Written without moving the cursor, so the last cell of the screen
        // takes no wrap.
        mvadd_wchnstr(row, 0, row_cells.data(), window.column_count);
    }
    CursorState cursor = pc_cursor();
    if (pc_cursor_visible()) {
        curs_set(1);
        move(cursor.row - window.top, cursor.column - window.left);
    } else {
        hide_or_park_cursor(window.row_count - 1, window.column_count - 1);
    }
    refresh();
}

// A screen that cannot be shown from the start ends the program as a
// terminal that cannot be taken does: with a message and status 1.
[[noreturn]] void end_for_size()
{
    Problem problem = terminal_size_problem();
    release_terminal();
    std::fprintf(stderr, "%s: cannot show the screen: %s\n", shown_program_name.c_str(), problem.reason().c_str());
    std::exit(1);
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

// The PC's pointer is the terminal's mouse while it is shown, where the type
// tells of a mouse and the program leaves it so.
bool mouse_wanted() { return terminal_takes_mouse && terminal_reports_mouse() && pc_pointer_shown(); }

// After a resize or a continue: the terminal library is told the window's
// size, and the screen is drawn whole.
void redraw_after_signal()
{
    struct winsize size {};
    if (ioctl(taken_terminal_descriptor(), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != LINES || size.ws_col != COLS))
        resize_term(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);
    present_on_terminal();
}

// The next key, or where the pointer is wanted a pointer event, while the
// window holds the screen (each is dropped while it does not); nothing once
// the terminal is gone. A resize or a continue draws the screen again.
std::optional<KeyOrPointer> next_screen_input(bool pointer_wanted)
{
    for (;;) {
        if (!terminal_taken())
            return std::nullopt;
        TerminalEvent event = next_terminal_event(window);
        switch (event.kind) {
        case TerminalEventKind::ended:
            return std::nullopt;
        case TerminalEventKind::interrupted:
            redraw_after_signal();
            break;
        case TerminalEventKind::key:
            if (fitting_window())
                return KeyOrPointer{event.key, std::nullopt};
            break;
        case TerminalEventKind::pointer:
            if (pointer_wanted && fitting_window())
                return KeyOrPointer{{}, event.pointer};
            break;
        }
    }
}

} // namespace

bool terminal_takes_mouse = true;

} // namespace kartovia

bool kartovia::keep_terminal_colours = false;

namespace kartovia {

Problem take_terminal(std::string_view program_name)
{
    if (terminal_steps_taken())
        return {};
    Problem problem = take_terminal_steps(program_name);
    static bool exit_hook = (std::atexit(release_at_exit), true);
    (void)exit_hook;
    if (problem)
        return problem;
    shown_program_name = program_name;
    window = ScreenWindow{};
    screen_presented = false;
    glyphs_in_utf8 = locale_is_utf8();
    cursor_hides = type_has("civis");
    start_terminal_input(glyphs_in_utf8);
    set_up_colours();
    erase();
    return {};
}

bool terminal_taken() { return terminal_steps_taken(); }

void release_terminal()
{
    if (terminal_taken() && !terminal_given_back())
        set_mouse_reporting(false);
    release_terminal_steps();
}

void present_on_terminal()
{
    if (!terminal_taken() || terminal_given_back())
        return;
    catch_up_after_continue();
    std::optional<ScreenWindow> placed = fitting_window();
    if (!placed && !screen_presented)
        end_for_size();
    screen_presented = true;
    if (placed) {
        window = *placed;
        draw_screen();
    } else {
        show_size_notice();
    }
    // After the drawing: turning reporting off may wait for a button to be
    // let go of, and the screen is up to date meanwhile.
    set_mouse_reporting(mouse_wanted());
}

Problem terminal_size_problem()
{
    if (!terminal_taken() || fitting_window())
        return {};
    return Problem::because("the terminal has " + size_text(terminal_size()) + " cells; this screen needs " +
                            size_text(size_needed(area_to_show())));
}

std::optional<KeyStroke> read_terminal_key()
{
    std::optional<KeyOrPointer> input = next_screen_input(false);
    if (!input)
        return std::nullopt;
    return input->key;
}

std::optional<KeyOrPointer> read_terminal_input()
{
    if (terminal_taken() && !terminal_given_back())
        set_mouse_reporting(mouse_wanted());
    return next_screen_input(true);
}

} // namespace kartovia
