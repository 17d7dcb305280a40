#include "kartovia/terminal/terminal_input.hpp"

#include "kartovia/platform/host_descriptors.hpp"
#include "kartovia/terminal/key_decoder.hpp"
#include "kartovia/terminal/pc_keys.hpp"
#include "kartovia/terminal/terminal_constants.hpp"
#include "kartovia/terminal/terminal_signals.hpp"
#include "kartovia/terminal/terminal_steps.hpp"
#include "kartovia/terminal/terminal_type.hpp"

#include <curses.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace kartovia {

namespace {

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

bool is_cursor_key(TerminalKey key)
{
    return key == TerminalKey::up || key == TerminalKey::down || key == TerminalKey::left ||
           key == TerminalKey::right || key == TerminalKey::home || key == TerminalKey::end;
}

// A cursor key sent as Esc O and a letter in the keypad's mode is sent as
// Esc [ and the letter outside it; a terminal that left the mode (after a
// reset, say) still has its arrows. Only the cursor keys: the keypad's Enter
// (Esc O M) is a plain Enter outside the mode, and Esc [ M is the mouse's.
void add_other_cursor_mode(const std::string& bytes, TerminalKey key)
{
    if (is_cursor_key(key) && bytes.size() == 3 && bytes[0] == '\x1b' && bytes[1] == 'O')
        decoder.known.push_back({std::string("\x1b[") + bytes[2], pc_key_of(key)});
}

// Read from the description that the terminal library set up; a key given
// as a single byte (Backspace as DEL, Enter as CR) is already a character.
void learn_key_sequences()
{
    decoder.known.clear();
    for (const KeyCapability& capability : KEY_CAPABILITIES) {
        const char* value = type_string(capability.name);
        if (value == nullptr || std::strlen(value) < 2)
            continue;
        KeyStroke stroke = pc_key_of(capability.key);
        decoder.known.push_back({value, stroke});
        add_other_cursor_mode(value, capability.key);
    }
}

struct MouseState {
    bool reported = false; // the type tells of a mouse
    bool on = false;
    bool button_down = false;
};
MouseState mouse;
// A signal that came while a button was let go of, told at the next read so
// that the screen is drawn again for it (a resize, a continue).
bool interruption_untold = false;

// A button goes down with a press and up with a release; the wheel and a
// motion leave it as it is.
void note_buttons(const MouseReport& report)
{
    if (report.released)
        mouse.button_down = false;
    else if (!report.is_wheel() && !report.motion)
        mouse.button_down = true;
}

// What the PC's pointer makes of a report: nothing for one that came while
// reporting was off.
std::optional<PointerEvent> pointer_event_of(const MouseReport& report, const ScreenWindow& window)
{
    bool on_screen = report.row >= 0 && report.row < window.row_count && report.column >= 0 &&
                     report.column < window.column_count;
    if (!mouse.on || report.released || report.motion || !on_screen)
        return std::nullopt;
    PointerAction action{};
    switch (report.button) {
    case MouseButton::left:
        action = PointerAction::press;
        break;
    case MouseButton::wheel_up:
        action = PointerAction::wheel_up;
        break;
    case MouseButton::wheel_down:
        action = PointerAction::wheel_down;
        break;
    default:
        return std::nullopt;
    }
    // The report names a cell of the terminal; the window maps it onto the screen.
    return PointerEvent{action, static_cast<std::uint8_t>(window.top + report.row),
                        static_cast<std::uint8_t>(window.left + report.column)};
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

// The release of a button that is down, taken while mouse reports are all
// that comes and the wait lasts; a key, or anything else, ends it unread.
void let_go_of_button()
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(MOUSE_RELEASE_WAIT_MS);
    while (mouse.button_down) {
        KeyDecoder ahead = decoder;
        DecodedInput next = next_typed_input(ahead, true);
        if (next.kind == DecodedKind::mouse) {
            decoder = std::move(ahead);
            note_buttons(next.mouse);
            continue;
        }
        if (next.kind != DecodedKind::incomplete)
            return;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        ReadOutcome outcome = read_typed_bytes(static_cast<int>(left.count()));
        if (outcome == ReadOutcome::interrupted)
            interruption_untold = true;
        if (outcome != ReadOutcome::bytes)
            return;
    }
}

} // namespace

void start_terminal_input(bool characters_in_utf8)
{
    learn_key_sequences();
    decoder.characters = characters_in_utf8 ? TypedCharacters::utf8 : TypedCharacters::locale;
    decoder.held.clear();
    decoder.discarding = Discarding::nothing;
    decoder.scanned = 0;
    mouse = MouseState{};
    interruption_untold = false;
    mouse.reported = type_has("kmous");
}

TerminalEvent next_terminal_event(const ScreenWindow& window)
{
    if (std::exchange(interruption_untold, false))
        return {TerminalEventKind::interrupted};
    for (;;) {
        DecodedInput decoded = next_typed_input(decoder, true);
        if (decoded.kind == DecodedKind::incomplete) {
            switch (read_typed_bytes(typed_input_wait_ms(decoder))) {
            case ReadOutcome::bytes:
                continue;
            case ReadOutcome::quiet:
                decoded = next_typed_input(decoder, false);
                break;
            case ReadOutcome::interrupted:
                return {TerminalEventKind::interrupted};
            case ReadOutcome::ended:
                return {TerminalEventKind::ended};
            }
        }
        if (decoded.kind == DecodedKind::key)
            return {TerminalEventKind::key, decoded.stroke};
        if (decoded.kind != DecodedKind::mouse)
            continue;
        note_buttons(decoded.mouse);
        if (std::optional<PointerEvent> pointer = pointer_event_of(decoded.mouse, window))
            return {TerminalEventKind::pointer, {}, *pointer};
    }
}

bool terminal_reports_mouse() { return mouse.reported; }

void set_mouse_reporting(bool on)
{
    int descriptor = taken_terminal_descriptor();
    if (on == mouse.on || descriptor < 0)
        return;
    if (on) {
        note_mouse_reporting(true);
        (void)write_all(descriptor, MOUSE_REPORTING_ON);
        mouse.button_down = false;
    } else {
        let_go_of_button();
        (void)write_all(descriptor, MOUSE_REPORTING_OFF);
        note_mouse_reporting(false);
    }
    mouse.on = on;
}

} // namespace kartovia
