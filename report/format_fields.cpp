/*
 * Appends numbers and stored text to a string that the caller owns and goes on building. Text is
 * scanned byte by byte, and each byte is kept, escaped or replaced by its glyph; numbers are
 * formatted in a small stack buffer and then appended. Nothing here clears the string or adds
 * separators.
 */
#include "kartovia/report/format_fields.hpp"

#include "kartovia/platform/code_page_437.hpp"

#include <charconv>

namespace kartovia {

namespace {

// Room for every 64-bit integer with its sign, or its tenths with the point.
constexpr std::size_t NUMBER_TEXT_SIZE = 24;

// An empty result means that the byte needs no escape, not that it is dropped.
std::string_view escape_of(unsigned char byte, Quoting quoting)
{
    switch (quoting) {
    case Quoting::none: return {};
    case Quoting::csv_field: return byte == '"' ? "\"\"" : std::string_view();
    case Quoting::json_string:
        if (byte == '"')
            return "\\\"";
        return byte == '\\' ? "\\\\" : std::string_view();
    case Quoting::sql_literal: return byte == '\'' ? "''" : std::string_view();
    case Quoting::copy_field: return byte == '\\' ? "\\\\" : std::string_view();
    }
    return {};
}

} // namespace

void add_utf8_text(std::string& out, std::string_view stored, Quoting quoting)
{
    // Runs of bytes that go out as they are, are appended whole.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        auto byte = static_cast<unsigned char>(stored[i]);
        std::string_view escaped = escape_of(byte, quoting);
        bool printable = byte >= 0x20 && byte < 0x7F;
        if (printable && escaped.empty())
            continue;
        // With csv_field, a"b appends a here, then the doubled quote, and leaves b for the append
        // after the loop.
        out.append(stored.substr(plain, i - plain));
        out.append(escaped.empty() ? cp437_utf8(byte) : escaped);
        plain = i + 1;
    }
    out.append(stored.substr(plain));
}

void add_integer(std::string& out, std::int64_t value)
{
    char text[NUMBER_TEXT_SIZE];
    // to_chars writes no terminator, so the returned end bounds the text.
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void add_tenths(std::string& out, std::int64_t tenths)
{
    // Negating as unsigned also covers the lowest 64-bit value. The sign is written separately
    // because -5 / 10 is 0 and would lose it: magnitude 5 gives "-", "0", ".", "5".
    std::uint64_t magnitude =
        tenths < 0 ? 0 - static_cast<std::uint64_t>(tenths) : static_cast<std::uint64_t>(tenths);
    char text[NUMBER_TEXT_SIZE];
    char* at = text;
    if (tenths < 0)
        *at++ = '-';
    at = std::to_chars(at, text + sizeof text, magnitude / 10).ptr;
    *at++ = '.';
    *at++ = static_cast<char>('0' + magnitude % 10);
    out.append(text, at);
}

std::string_view without_trailing_blanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace kartovia
