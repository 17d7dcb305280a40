#include "report/format_fields.hpp"

#include <charconv>

std::string_view integer_text(char (&text)[NUMBER_TEXT_SIZE], std::int64_t value)
{
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string_view(text, static_cast<std::size_t>(end - text));
}

std::string_view tenths_text(char (&text)[NUMBER_TEXT_SIZE], std::int64_t tenths)
{
    std::uint64_t magnitude =
        tenths < 0 ? 0 - static_cast<std::uint64_t>(tenths) : static_cast<std::uint64_t>(tenths);
    char* at = text;
    if (tenths < 0)
        *at++ = '-';
    at = std::to_chars(at, text + sizeof text, magnitude / 10).ptr;
    *at++ = '.';
    *at++ = static_cast<char>('0' + magnitude % 10);
    return std::string_view(text, static_cast<std::size_t>(at - text));
}

std::string_view without_trailing_blanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}
