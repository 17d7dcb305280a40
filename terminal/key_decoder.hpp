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

#include "platform/pc_machine.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A report of the mouse: ESC [ < b ; x ; y and M for a press or m for a
// release (SGR, mode 1006), or ESC [ M and the bytes b + 32, x + 32, y + 32.
struct MouseReport {
    // xterm's button code: 0 to 2 the left, middle and right button (3 a
    // release in the older form), 64 and 65 the wheel up and down; 4 for
    // Shift, 8 for Alt, 16 for Ctrl and 32 for a motion added to it.
    int button = 0;
    bool released = false;
    // From 0, the window's top row and left column; a number beyond
    // MOUSE_LARGEST_NUMBER is taken as that.
    int row = 0;
    int column = 0;
};
inline constexpr int MOUSE_LARGEST_NUMBER = 65535;
// The parts of MouseReport's button code.
inline constexpr int MOUSE_LEFT_BUTTON = 0;
inline constexpr int MOUSE_MODIFIER_BITS = 4 | 8 | 16; // Shift, Alt, Ctrl
inline constexpr int MOUSE_MOTION_BIT = 32;
inline constexpr int MOUSE_WHEEL_BIT = 64;
inline constexpr int MOUSE_WHEEL_UP = MOUSE_WHEEL_BIT;
inline constexpr int MOUSE_WHEEL_DOWN = MOUSE_WHEEL_BIT + 1;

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
