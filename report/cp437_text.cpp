#include "report/cp437_text.hpp"

#include <array>
#include <cstddef>

namespace {

constexpr std::size_t CODES = 256;
constexpr std::size_t CODES_PER_ROW = 16;

// Sixteen codes a row, as the display shows them; rows 0x20-0x7E are ASCII
// and are not needed here.
constexpr std::string_view CONTROL_ROWS[] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", // 0x00, whose blank is never used
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",
};
constexpr std::string_view HOUSE = "⌂"; // 0x7F
constexpr std::string_view HIGH_ROWS[] = {
    "ÇüéâäàåçêëèïîìÄÅ", // 0x80
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", // 0x90
    "áíóúñÑªº¿⌐¬½¼¡«»", // 0xA0
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐", // 0xB0
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", // 0xC0
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", // 0xD0
    "αßΓπΣσµτΦΘΩδ∞φε∩", // 0xE0
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0", // 0xF0; 0xFF is the no-break space
};

// A UTF-8 sequence's length from its first byte.
std::size_t sequence_length(unsigned char first)
{
    if (first < 0x80)
        return 1;
    if (first < 0xE0)
        return 2;
    return first < 0xF0 ? 3 : 4;
}

void split_row(std::array<std::string_view, CODES>& table, std::size_t first_code, std::string_view row)
{
    for (std::size_t code = first_code; code < first_code + CODES_PER_ROW && !row.empty(); ++code) {
        std::size_t length = sequence_length(static_cast<unsigned char>(row[0]));
        table[code] = row.substr(0, length);
        row.remove_prefix(length);
    }
}

std::array<std::string_view, CODES> build_table()
{
    static constexpr std::array<char, 0x80> ASCII = [] {
        std::array<char, 0x80> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i);
        return bytes;
    }();
    std::array<std::string_view, CODES> table{};
    for (std::size_t code = 0x20; code < 0x7F; ++code)
        table[code] = std::string_view(&ASCII[code], 1);
    for (std::size_t row = 0; row < std::size(CONTROL_ROWS); ++row)
        split_row(table, row * CODES_PER_ROW, CONTROL_ROWS[row]);
    table[0x00] = "";
    table[0x7F] = HOUSE;
    for (std::size_t row = 0; row < std::size(HIGH_ROWS); ++row)
        split_row(table, 0x80 + row * CODES_PER_ROW, HIGH_ROWS[row]);
    return table;
}

} // namespace

std::string_view cp437_utf8(std::uint8_t code)
{
    static const std::array<std::string_view, CODES> table = build_table();
    return table[code];
}
