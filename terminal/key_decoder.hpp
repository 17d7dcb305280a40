#pragma once
// The bytes a terminal sends, taken apart into PC keys. A key's escape
// sequence is one of those the terminal's type description names; any other
// escape sequence (a key the PC lacks, a paste bracket, a mouse report, the
// terminal's reply to a query) is taken whole and dropped, as is a byte that
// starts no character. Only a lone Esc byte, with nothing after it in time,
// is the Esc key.

#include "platform/pc_machine.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

enum class DecodedKind : std::uint8_t {
    key,        // a PC key, in stroke
    dropped,    // bytes that are no PC key: a sequence or character it lacks
    incomplete, // the start of something that the next bytes may finish
};

struct DecodedInput {
    DecodedKind kind = DecodedKind::incomplete;
    KeyStroke stroke{};
    // Bytes taken from the start of the input; 0 when incomplete.
    std::size_t length = 0;
};

// The first key of bytes (never empty). While more bytes may still come,
// a beginning that they could finish is incomplete; once none will come,
// whatever stands is decided: a lone Esc byte is the Esc key, and a sequence
// or character cut short is dropped.
DecodedInput decode_terminal_input(std::string_view bytes, std::span<const KnownSequence> known,
                                   TypedCharacters characters, bool more_may_come);

// The longest escape sequence, a terminal's reply included, that is taken
// apart; one that runs on past it is dropped as far as it came.
inline constexpr std::size_t LONGEST_SEQUENCE = 4096;
