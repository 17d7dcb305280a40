#pragma once
// The emulated PC behind the BIOS stand-in: the text video memory of the
// colour and the monochrome adapter, the equipment word, the cursor of display
// page 0, the keyboard and a pointing device. The BIOS services of bios.hpp
// change this state; presenters and tests read it here.

#include "kartovia/platform/text_screen.hpp"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>

namespace kartovia {

inline constexpr std::uint16_t COLOUR_TEXT_SEGMENT = 0xB800;
inline constexpr std::uint16_t MONOCHROME_TEXT_SEGMENT = 0xB000;

// Bits 4-5 of the equipment word give the initial video mode.
inline constexpr std::uint16_t EQUIPMENT_VIDEO_BITS = 0x0030;
inline constexpr std::uint16_t EQUIPMENT_COLOUR_80X25 = 0x0020;
inline constexpr std::uint16_t EQUIPMENT_MONOCHROME_80X25 = 0x0030;

// The colour adapter's cursor in text mode: the two scan lines under the
// character. The machine starts with it and mode 3 puts it back.
inline constexpr std::uint8_t TEXT_MODE_CURSOR_START = 6;
inline constexpr std::uint8_t TEXT_MODE_CURSOR_END = 7;

// Power-on state: both screens blank (spaces in light grey on black), the
// equipment word 80 x 25 colour, the cursor home in the start shape 6-7, no
// key source and no key-wait observer, the pointer hidden with no source and
// no observer, no bar's colours named, no key waiting, no area that must be
// seen.
void reset_pc();

// The text memory at a segment: TEXT_SCREEN_BYTES bytes for the two adapter
// segments, empty for any other segment.
std::span<std::uint8_t> pc_video_memory(std::uint16_t segment);
// The segment that the display shows: monochrome when the equipment word says so.
std::uint16_t pc_displayed_segment();

std::uint16_t pc_equipment_word();
void set_pc_equipment_word(std::uint16_t word);

struct CursorState {
    std::uint8_t row;
    std::uint8_t column;
    std::uint8_t start_line;
    std::uint8_t end_line;

    bool operator==(const CursorState&) const = default;
};
// As "row 3, column 4, lines 6-7", for messages.
std::ostream& operator<<(std::ostream& out, const CursorState& cursor);
// The cursor of display page 0.
CursorState pc_cursor();
void set_pc_cursor_position(std::uint8_t row, std::uint8_t column);
void set_pc_cursor_shape(std::uint8_t start_line, std::uint8_t end_line);
// False when bit 5 of the start line switches the cursor off or it stands off the screen.
bool pc_cursor_visible();

// One key as the keyboard delivers it; extended keys have character 0.
struct KeyStroke {
    std::uint8_t character;
    std::uint8_t scan_code;
};
// Where waits for a key take their keys from. Without a source, a wait stops
// the program with a message rather than hang.
void set_key_source(std::function<KeyStroke()> source);
// Called each time the program is about to wait for a key, before the source is asked.
void set_key_wait_observer(std::function<void()> observer);
// Tells the observer, then takes the next key from the source; a key that
// pc_wait_for_key_or_pointer left waiting is taken at once instead.
KeyStroke pc_wait_for_key();

// The pointing device (a mouse): a press of its button, or a step of its
// wheel, at a cell of the text screen.
enum class PointerAction : std::uint8_t {
    press,
    wheel_up,
    wheel_down,
};
struct PointerEvent {
    PointerAction action;
    std::uint8_t row;
    std::uint8_t column;
};
// What a wait for a key or the pointer gives: a key, or a pointer event.
struct KeyOrPointer {
    KeyStroke key{};
    std::optional<PointerEvent> pointer;
};
// A routine that takes the pointer shows it while it does (the pick list,
// while it is up), as a DOS program shows the mouse driver's pointer; the
// observer is told each time it is shown or hidden.
void set_pc_pointer_shown(bool shown);
bool pc_pointer_shown();
void set_pointer_observer(std::function<void()> observer);
// The colours of a list's lines and of the bar over one of them, named by a
// routine that shows such a bar (the pick list, while it is up), so that a
// display that cannot show every colour keeps the bar apart from its list;
// none otherwise. The display's observers are not told: the list names them
// before it first waits.
struct BarColours {
    std::uint8_t list; // attribute bytes
    std::uint8_t bar;

    bool operator==(const BarColours&) const = default;
};
void set_pc_bar_colours(std::optional<BarColours> colours);
std::optional<BarColours> pc_bar_colours();
// Where waits for a key or the pointer take their input from. Without a
// source they take a key from the key source, so that only keys come.
void set_pointer_source(std::function<KeyOrPointer()> source);
// Tells the key-wait observer, then waits for a key or a pointer event: a
// pointer event is the result; a key is left waiting for the next
// pc_wait_for_key (the keyboard's read), and the result is nothing.
std::optional<PointerEvent> pc_wait_for_key_or_pointer();

// A rectangle of the text screen, both corners included.
struct ScreenArea {
    std::uint8_t top;
    std::uint8_t left;
    std::uint8_t bottom;
    std::uint8_t right;

    bool operator==(const ScreenArea&) const = default;
};
// The smallest area that holds both; the other one alone where one is none.
ScreenArea joined_areas(std::optional<ScreenArea> one, ScreenArea other);
// The part of the screen that the user must see, as the routine that drew it
// declares it: the pick list its box while it is up, the key prompt its line
// while it waits, the memory check its text. A presenter smaller than the
// screen shows a window that holds it (and the cursor's cell, where the
// cursor shows); none leaves the window where it stands. A routine that
// declares an area gives the one before it back when it is done. The area
// changes nothing on the screen, and nobody is told of a change: presenters
// read it as they draw.
void set_pc_must_see(std::optional<ScreenArea> area);
std::optional<ScreenArea> pc_must_see();

} // namespace kartovia
