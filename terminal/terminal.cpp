#include "terminal/terminal.hpp"

#include "platform/code_page_437.hpp"
#include "platform/pc_colours.hpp"
#include "platform/text_screen.hpp"
#include "terminal/ascii_glyphs.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/pc_keys.hpp"
#include "terminal/terminal_colours.hpp"
#include "terminal/terminal_constants.hpp"
#include "terminal/terminal_signals.hpp"
#include "terminal/terminal_steps.hpp"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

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
// Whether the locale's character set is UTF-8, which every glyph can be sent
// in; in any other only ASCII and the terminal's line-drawing set are sent.
bool glyphs_in_utf8 = false;
// Where a cursor that cannot be hidden waits: the last cell, away from the
// text, which the PC's screens keep for their frame or their shade.
constexpr int PARKED_ROW = TEXT_SCREEN_LAST_ROW;
constexpr int PARKED_COLUMN = TEXT_SCREEN_LAST_COLUMN;
// Whether the type can hide the cursor. Asked of the description once: the
// terminal library answers a request it could not carry out as done the
// second time it is made.
bool cursor_hides = false;

bool type_has(const char* capability_name)
{
    const char* value = tigetstr(capability_name);
    return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
}

// Hidden where the type can hide it, else parked at the given cell: after
// every update, since each one leaves the cursor where it last wrote.
void hide_or_park_cursor(int row, int column)
{
    curs_set(0);
    if (!cursor_hides)
        move(row, column);
}

// The keys' sequences that the type description names, and the bytes read
// from the terminal that are not yet taken apart.
KeyDecoder decoder;
constexpr std::size_t READ_CHUNK = 256;

struct KeyCapability {
    const char* name;
    TerminalKey key;
};

// The keypad's own keys (A1 upper left ... C3 lower right) stand for the
// keys printed on them when Num Lock is off.
constexpr std::array<KeyCapability, 28> KEY_CAPABILITIES{{
    {"kent", TerminalKey::enter},      {"kbs", TerminalKey::backspace},   {"kcuu1", TerminalKey::up},
    {"kcud1", TerminalKey::down},      {"kcub1", TerminalKey::left},      {"kcuf1", TerminalKey::right},
    {"khome", TerminalKey::home},      {"kend", TerminalKey::end},        {"kpp", TerminalKey::page_up},
    {"knp", TerminalKey::page_down},   {"kich1", TerminalKey::insert},    {"kdch1", TerminalKey::delete_key},
    {"ka1", TerminalKey::home},        {"ka3", TerminalKey::page_up},     {"kc1", TerminalKey::end},
    {"kc3", TerminalKey::page_down},   {"kfnd", TerminalKey::home},       {"kslt", TerminalKey::end},
    {"kf1", TerminalKey::f1},          {"kf2", TerminalKey::f2},          {"kf3", TerminalKey::f3},
    {"kf4", TerminalKey::f4},          {"kf5", TerminalKey::f5},          {"kf6", TerminalKey::f6},
    {"kf7", TerminalKey::f7},          {"kf8", TerminalKey::f8},          {"kf9", TerminalKey::f9},
    {"kf10", TerminalKey::f10},
}};

// A cursor key sent as Esc O and a letter in the keypad's mode is sent as
// Esc [ and the letter outside it; a terminal that left the mode (after a
// reset, say) still has its arrows.
void add_other_cursor_mode(const std::string& bytes, KeyStroke stroke)
{
    if (bytes.size() == 3 && bytes[0] == '\x1b' && bytes[1] == 'O')
        decoder.known.push_back({std::string("\x1b[") + bytes[2], stroke});
}

// Read from the description that the terminal library set up; a key given
// as a single byte (Backspace as DEL, Enter as CR) is already a character.
void learn_key_sequences()
{
    decoder.known.clear();
    for (const KeyCapability& capability : KEY_CAPABILITIES) {
        const char* value = tigetstr(capability.name);
        if (value == nullptr || value == reinterpret_cast<const char*>(-1) || std::strlen(value) < 2)
            continue;
        KeyStroke stroke = pc_key_of(capability.key);
        decoder.known.push_back({value, stroke});
        add_other_cursor_mode(value, stroke);
    }
}

bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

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

bool window_too_small() { return LINES < TERMINAL_MINIMUM_ROWS || COLS < TERMINAL_MINIMUM_COLUMNS; }

// One line in place of the screen, cut to the window's width.
void show_size_notice()
{
    erase();
    for (int column = 0; column < COLS && static_cast<std::size_t>(column) < size_notice.size(); ++column) {
        cchar_t glyph = notice_glyph(size_notice[static_cast<std::size_t>(column)]);
        mvadd_wch(0, column, &glyph);
    }
    hide_or_park_cursor(LINES - 1, COLS - 1);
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
        hide_or_park_cursor(PARKED_ROW, PARKED_COLUMN);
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

enum class ReadOutcome : std::uint8_t {
    bytes,       // some came, and were added to the typed bytes
    quiet,       // none came within the wait
    interrupted, // a signal came first: a resize, or a continue after a stop
    ended,       // the terminal is gone
};

// Waits up to wait_ms (-1: for as long as it takes) for bytes from the
// terminal. Keys are read here rather than by the terminal library, which
// would take a byte that starts no character for the end of input, and the
// start of a sequence it does not know for the Esc key.
ReadOutcome read_typed_bytes(int wait_ms)
{
    int descriptor = taken_terminal_descriptor();
    pollfd waiting{descriptor, POLLIN, 0};
    int ready = ::poll(&waiting, 1, wait_ms);
    if (ready < 0)
        return errno == EINTR ? ReadOutcome::interrupted : ReadOutcome::ended;
    if (ready == 0)
        return ReadOutcome::quiet;
    std::array<char, READ_CHUNK> chunk{};
    ssize_t count = ::read(descriptor, chunk.data(), chunk.size());
    if (count > 0) {
        add_typed_bytes(decoder, std::string_view(chunk.data(), static_cast<std::size_t>(count)));
        return ReadOutcome::bytes;
    }
    if (count < 0 && errno == EINTR)
        return ReadOutcome::interrupted;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return ReadOutcome::quiet;
    return ReadOutcome::ended;
}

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

} // namespace

std::string take_terminal(std::string_view program_name)
{
    if (terminal_steps_taken())
        return {};
    std::string problem = take_terminal_steps();
    static bool exit_hook = (std::atexit(release_at_exit), true);
    (void)exit_hook;
    if (!problem.empty())
        return problem;
    size_notice = std::string(program_name) + ": make the window at least " +
                  std::to_string(TERMINAL_MINIMUM_COLUMNS) + " x " + std::to_string(TERMINAL_MINIMUM_ROWS);
    glyphs_in_utf8 = locale_is_utf8();
    cursor_hides = type_has("civis");
    learn_key_sequences();
    decoder.characters = glyphs_in_utf8 ? TypedCharacters::utf8 : TypedCharacters::locale;
    decoder.held.clear();
    decoder.discarding = Discarding::nothing;
    set_up_colours();
    erase();
    return {};
}

bool terminal_taken() { return terminal_steps_taken(); }

void release_terminal() { release_terminal_steps(); }

void present_on_terminal()
{
    if (!terminal_taken() || terminal_given_back())
        return;
    catch_up_after_continue();
    if (window_too_small())
        show_size_notice();
    else
        draw_screen();
}

std::optional<KeyStroke> read_terminal_key()
{
    for (;;) {
        if (!terminal_taken())
            return std::nullopt;
        DecodedInput decoded = next_typed_input(decoder, true);
        if (decoded.kind == DecodedKind::incomplete) {
            switch (read_typed_bytes(typed_input_wait_ms(decoder))) {
            case ReadOutcome::bytes:
                continue;
            case ReadOutcome::quiet:
                decoded = next_typed_input(decoder, false);
                break;
            case ReadOutcome::interrupted:
                redraw_after_signal();
                continue;
            case ReadOutcome::ended:
                return std::nullopt;
            }
        }
        if (decoded.kind == DecodedKind::key && !window_too_small())
            return decoded.stroke;
    }
}
