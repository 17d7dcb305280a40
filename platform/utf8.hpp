#pragma once
// UTF-8, the host's text encoding, for the few places where code page 437
// text meets the terminal, the command line or a screen dump.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kartovia {

// The bytes of one code point; a value past U+10FFFF or a surrogate gives U+FFFD.
std::string utf8_encode(char32_t code_point);

struct DecodedCodePoint {
    char32_t code_point;
    std::size_t length; // bytes taken from the text
};
// The code point at the start of text, or nothing when the text is empty or
// does not start with a well-formed, shortest-form sequence.
std::optional<DecodedCodePoint> utf8_decode_first(std::string_view text);

} // namespace kartovia
