/*
 * Keeps the emulated machine in a single state object, reached through pc() and put back to its
 * start by reset_pc. A wait that finds no key buffered tells the key-wait observer, then asks a
 * source. The key-or-pointer wait fills the one-key buffer and the plain key wait empties it, so a
 * caller that gets no pointer event reads its key with pc_wait_for_key next.
 */
#include "kartovia/platform/pc_machine.hpp"

#include "kartovia/platform/pc_colours.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <utility>

namespace kartovia {

namespace {

constexpr CursorState POWER_ON_CURSOR{0, 0, TEXT_MODE_CURSOR_START, TEXT_MODE_CURSOR_END};
constexpr std::uint8_t CURSOR_OFF_BIT = 0x20;

using TextScreen = std::array<std::uint8_t, TEXT_SCREEN_BYTES>;

struct PcState {
    TextScreen colour_screen;
    TextScreen monochrome_screen;
    std::uint16_t equipment_word;
    CursorState cursor;
    std::function<KeyStroke()> key_source;
    std::function<void()> key_wait_observer;
    bool pointer_shown;
    std::function<void()> pointer_observer;
    std::function<KeyOrPointer()> pointer_source;
    std::optional<BarColours> bar_colours;
    // The keyboard's buffer, one key deep: what a wait for a key or the
    // pointer got, until the keyboard's read takes it.
    std::optional<KeyStroke> waiting_key;
    std::optional<ScreenArea> must_see;
};

void blank(TextScreen& screen)
{
    for (std::size_t offset = 0; offset < screen.size(); offset += TEXT_SCREEN_BYTES_PER_CELL) {
        screen[offset] = BLANK_CHARACTER;
        screen[offset + 1] = LIGHT_GREY_ON_BLACK;
    }
}

// Sets every member, because reset_pc runs this over a used state: a member added to PcState but
// not set here would survive a reset.
void power_on(PcState& state)
{
    blank(state.colour_screen);
    blank(state.monochrome_screen);
    state.equipment_word = EQUIPMENT_COLOUR_80X25;
    state.cursor = POWER_ON_CURSOR;
    state.key_source = nullptr;
    state.key_wait_observer = nullptr;
    state.pointer_shown = false;
    state.pointer_observer = nullptr;
    state.pointer_source = nullptr;
    state.bar_colours.reset();
    state.waiting_key.reset();
    state.must_see.reset();
}

PcState& pc()
{
    // Powered on inside the initialiser, on the first call, since PcState gives its plain members
    // no values of their own.
    static PcState state = [] {
        PcState fresh;
        power_on(fresh);
        return fresh;
    }();
    return state;
}

void tell_key_wait_observer()
{
    // Called through copies: an observer or a source may replace itself.
    std::function<void()> observer = pc().key_wait_observer;
    if (observer)
        observer();
}

KeyStroke key_from_source()
{
    std::function<KeyStroke()> source = pc().key_source;
    if (!source) {
        // Nothing could ever press a key: waiting would hang for good.
        std::fputs("keyboard: a key was awaited, but no key source is attached\n", stderr);
        std::abort();
    }
    return source();
}

} // namespace

void reset_pc() { power_on(pc()); }

// The span points into the live state: writes through it change the screen, and it stays valid
// across reset_pc, which blanks the same arrays in place.
std::span<std::uint8_t> pc_video_memory(std::uint16_t segment)
{
    if (segment == COLOUR_TEXT_SEGMENT)
        return pc().colour_screen;
    if (segment == MONOCHROME_TEXT_SEGMENT)
        return pc().monochrome_screen;
    return {};
}

std::uint16_t pc_displayed_segment()
{
    // Both video bits must be set for monochrome: 0x0030 selects it, while 0x0020, 0x0010 and 0
    // all give colour.
    return (pc().equipment_word & EQUIPMENT_VIDEO_BITS) == EQUIPMENT_MONOCHROME_80X25
               ? MONOCHROME_TEXT_SEGMENT
               : COLOUR_TEXT_SEGMENT;
}

std::uint16_t pc_equipment_word() { return pc().equipment_word; }

void set_pc_equipment_word(std::uint16_t word) { pc().equipment_word = word; }

CursorState pc_cursor() { return pc().cursor; }

void set_pc_cursor_position(std::uint8_t row, std::uint8_t column)
{
    pc().cursor.row = row;
    pc().cursor.column = column;
}

void set_pc_cursor_shape(std::uint8_t start_line, std::uint8_t end_line)
{
    pc().cursor.start_line = start_line;
    pc().cursor.end_line = end_line;
}

bool pc_cursor_visible()
{
    const CursorState& cursor = pc().cursor;
    return (cursor.start_line & CURSOR_OFF_BIT) == 0 && cursor.row < TEXT_SCREEN_ROWS &&
           cursor.column < TEXT_SCREEN_COLUMNS;
}

std::ostream& operator<<(std::ostream& out, const CursorState& cursor)
{
    // The int conversions make the bytes print as numbers; a std::uint8_t would go out as a
    // character.
    return out << "row " << int{cursor.row} << ", column " << int{cursor.column} << ", lines "
               << int{cursor.start_line} << "-" << int{cursor.end_line};
}

void set_key_source(std::function<KeyStroke()> source) { pc().key_source = std::move(source); }

void set_key_wait_observer(std::function<void()> observer)
{
    pc().key_wait_observer = std::move(observer);
}

KeyStroke pc_wait_for_key()
{
    // The exchange empties the buffer as it reads, so a key is delivered once; the observer was
    // already told by the wait that fetched it.
    if (std::optional<KeyStroke> waiting = std::exchange(pc().waiting_key, std::nullopt))
        return *waiting;
    tell_key_wait_observer();
    return key_from_source();
}

void set_pc_pointer_shown(bool shown)
{
    // Stored before the observer runs, so that it reads the new value; it is told even when
    // nothing changed.
    pc().pointer_shown = shown;
    std::function<void()> observer = pc().pointer_observer;
    if (observer)
        observer();
}

bool pc_pointer_shown() { return pc().pointer_shown; }

void set_pc_bar_colours(std::optional<BarColours> colours) { pc().bar_colours = colours; }

std::optional<BarColours> pc_bar_colours() { return pc().bar_colours; }

void set_pointer_observer(std::function<void()> observer) { pc().pointer_observer = std::move(observer); }

void set_pointer_source(std::function<KeyOrPointer()> source) { pc().pointer_source = std::move(source); }

std::optional<PointerEvent> pc_wait_for_key_or_pointer()
{
    // An unread key ends the wait at once and stays buffered; fetching another would overwrite it.
    if (pc().waiting_key)
        return std::nullopt;
    tell_key_wait_observer();
    std::function<KeyOrPointer()> source = pc().pointer_source;
    if (!source) {
        // Calls key_from_source, not pc_wait_for_key, which would tell the observer a second time.
        pc().waiting_key = key_from_source();
        return std::nullopt;
    }
    KeyOrPointer input = source();
    // A pointer event wins, and the key field beside it is ignored.
    if (input.pointer)
        return input.pointer;
    pc().waiting_key = input.key;
    return std::nullopt;
}

ScreenArea joined_areas(std::optional<ScreenArea> one, ScreenArea other)
{
    if (!one)
        return other;
    // Rows 5-8, columns 10-20 joined with rows 2-6, columns 15-40 give rows 2-8, columns 10-40,
    // cells in neither area included.
    return {std::min(one->top, other.top), std::min(one->left, other.left), std::max(one->bottom, other.bottom),
            std::max(one->right, other.right)};
}

void set_pc_must_see(std::optional<ScreenArea> area) { pc().must_see = area; }

std::optional<ScreenArea> pc_must_see() { return pc().must_see; }

} // namespace kartovia
