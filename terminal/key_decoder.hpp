#pragma once
// The bytes a terminal sends, taken apart into PC keys and mouse reports. A
// key's escape sequence is one of those the terminal's type description
// names; a mouse report is xterm's, in its SGR form or its older one; any
// other escape sequence or control string (a key the PC lacks, a paste
// bracket, the terminal's reply to a query) is taken whole and dropped, as
// is Esc before a whole sequence (Alt with such a key) and a byte that
// starts no character. Only a lone Esc byte, with nothing after it in time,
// is the Esc key. No key is ever taken from the inside of a sequence or
// string, however long it runs.

#include "kartovia/platform/pc_machine.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kartovia {

// A key's sequence as the terminal sends it.
struct KnownSequence {
    std::string bytes;
    KeyStroke stroke;
};

enum class TypedCharacters : std::uint8_t {
    utf8,
    // The locale's own character set, one character at a time as the C
    // library reads it.
    locale,
};

// The rest of a sequence or string too long to be held, thrown away as it
// comes.
enum class Discarding : std::uint8_t {
    nothing,
    control_sequence, // up to its final byte
    control_string,   // up to its string terminator or BEL
};

// One terminal's decoder: the keys its type names, its character set, the
// bytes read from it and not yet taken apart, and what is being thrown away.
struct KeyDecoder {
    std::vector<KnownSequence> known;
    TypedCharacters characters = TypedCharacters::utf8;
    std::string held;
    Discarding discarding = Discarding::nothing;
    // How far the held bytes were looked at without finding the end of the
    // sequence they begin: the next look goes on from there.
    std::size_t scanned = 0;
};

// Which button a mouse report is about.
enum class MouseButton : std::uint8_t {
    left,
    middle,
    right,
    none, // a release in the older form, which names no button; a motion with none held
    wheel_up,
    wheel_down,
    other_wheel, // a tilt of the wheel, or a step beyond those two
    other,       // a button beyond the third
};

// A report of the mouse: ESC [ < b ; x ; y and M for a press or m for a
// release (SGR, mode 1006), or ESC [ M and the bytes b + 32, x + 32, y + 32.
// xterm's button code b is taken apart here, once; the Shift, Alt and Ctrl
// that it adds are of no use to the PC's pointer and are left out.
struct MouseReport {
    MouseButton button = MouseButton::left;
    bool released = false;
    // The pointer moved, with the button held or with none.
    bool motion = false;
    // From 0, the window's top row and left column; a number beyond
    // MOUSE_LARGEST_NUMBER is taken as that.
    int row = 0;
    int column = 0;

    bool is_wheel() const
    {
        return button == MouseButton::wheel_up || button == MouseButton::wheel_down ||
               button == MouseButton::other_wheel;
    }
};
inline constexpr int MOUSE_LARGEST_NUMBER = 65535;

enum class DecodedKind : std::uint8_t {
    key,        // a PC key, in stroke
    mouse,      // a mouse report, in mouse
    dropped,    // bytes that are no PC key: a sequence or character it lacks
    incomplete, // nothing decided yet: the next bytes may finish what stands
};

struct DecodedInput {
    DecodedKind kind = DecodedKind::incomplete;
    KeyStroke stroke{};
    // Bytes taken from the held bytes; 0 when incomplete.
    std::size_t length = 0;
    MouseReport mouse{};
};

// Bytes as they were read from the terminal, after those held.
void add_typed_bytes(KeyDecoder& decoder, std::string_view bytes);

// Takes the first key, mouse report or dropped piece off the held bytes. While more bytes
// may still come, a beginning that they could finish is incomplete; once
// none will (a quiet gap of TERMINAL_SEQUENCE_DELAY_MS, or of
// TERMINAL_ESCAPE_DELAY_MS after a lone Esc), whatever stands is decided: a
// lone Esc byte is the Esc key, a sequence or character cut short is
// dropped, and a sequence being thrown away has ended.
DecodedInput next_typed_input(KeyDecoder& decoder, bool more_may_come);

// How long to wait for the next bytes before deciding with none to come:
// -1 (as long as it takes) when nothing is under way.
int typed_input_wait_ms(const KeyDecoder& decoder);

// The longest escape sequence or control string, a terminal's reply
// included, that is held whole; what comes of a longer one is dropped as it
// comes, up to its end.
inline constexpr std::size_t LONGEST_SEQUENCE = 4096;

} // namespace kartovia
