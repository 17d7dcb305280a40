/*
 * Converts between single code points and UTF-8 bytes in both directions, keeping no state between
 * calls. The encoder gives bytes for every input, putting a replacement character where a value
 * has no encoding, while the decoder returns nothing for a start it cannot accept. A caller walks
 * a longer text by dropping the returned length from its front and decoding again.
 */
#include "kartovia/platform/utf8.hpp"

namespace kartovia {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr char32_t LAST_CODE_POINT = 0x10FFFF;

bool is_surrogate(char32_t code_point) { return code_point >= 0xD800 && code_point <= 0xDFFF; }

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

std::string utf8_encode(char32_t code_point)
{
    // Replaced before the length is chosen, so that 0xD800 takes the three-byte branch as U+FFFD
    // and leaves as EF BF BD.
    if (code_point > LAST_CODE_POINT || is_surrogate(code_point))
        code_point = REPLACEMENT_CHARACTER;
    std::string bytes;
    if (code_point < 0x80) {
        bytes += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        bytes += static_cast<char>(0xC0 | (code_point >> 6));
        bytes += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        // U+2192 shows the split: its top four bits give E2, the middle six 86 and the low six 92.
        bytes += static_cast<char>(0xE0 | (code_point >> 12));
        bytes += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code_point >> 18));
        bytes += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return bytes;
}

std::optional<DecodedCodePoint> utf8_decode_first(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t code_point = 0;
    // The smallest value that needs this length. C0 AF decodes to 0x2F, below 0x80, and is refused
    // at the end as an overlong form.
    char32_t shortest = 0;
    if (lead < 0x80) {
        return DecodedCodePoint{lead, 1};
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code_point = lead & 0x1F;
        shortest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code_point = lead & 0x0F;
        shortest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code_point = lead & 0x07;
        shortest = 0x10000;
    } else {
        return std::nullopt;
    }
    // Must come before the loop, which reads text[i] up to length without a check of its own.
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (!is_continuation(byte))
            return std::nullopt;
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    if (code_point < shortest || code_point > LAST_CODE_POINT || is_surrogate(code_point))
        return std::nullopt;
    return DecodedCodePoint{code_point, length};
}

} // namespace kartovia
