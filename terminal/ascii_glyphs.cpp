#include "kartovia/terminal/ascii_glyphs.hpp"

#include <array>
#include <string_view>

namespace kartovia {

namespace {

constexpr std::uint8_t FIRST_ASCII = 0x20;
constexpr std::uint8_t HOUSE_CODE = 0x7F;
constexpr std::uint8_t FIRST_HIGH_CODE = 0x80;
constexpr std::uint8_t FIRST_LINE_CODE = 0xB0;
constexpr std::uint8_t LAST_LINE_CODE = 0xDF;

// Sixteen codes a row. The pictures: faces and circles 'o', card suits and
// bullets '*', the inverse circles '#', the signs of male and female 'm' and
// 'f', the notes 'd', the arrows as the way they point; a letter as itself
// without its mark, a Greek letter as the Latin one it looks or sounds like;
// the box pieces '+', '-', '=', '|'.
constexpr std::string_view CONTROL_PICTURES = " oo*****#o#mfdd*"  // 0x00
                                              "><|!PS_|^v><L-^v"; // 0x10
constexpr char HOUSE = '^';
constexpr std::string_view HIGH_ROWS = "CueaaaaceeeiiiAA"   // 0x80
                                       "EaAooouuyOUcLYPf"   // 0x90
                                       "aiounNao?--%%!<>"   // 0xA0
                                       ".:#|++++++|+++++"   // 0xB0
                                       "++++-++++++++=++"   // 0xC0
                                       "+++++++++++#_[]\""  // 0xD0
                                       "aBGpSsutFOOd8fen"   // 0xE0
                                       "=+><()/~o..vn2# ";  // 0xF0
static_assert(CONTROL_PICTURES.size() == FIRST_ASCII && HIGH_ROWS.size() == 128);

// The line-drawing letters of 0xB0-0xDF; a blank where a code is none of the
// pieces that every terminal of the VT100's family draws. Others of the set
// (its block among them) are drawn differently, or as a letter or digit, from
// one terminal to the next: they take their ASCII stand-in.
constexpr std::string_view LINE_LETTERS = "aaaxuuukkuxkjjjk"  // 0xB0
                                          "mvwtqnttmlvwtqnv"  // 0xC0
                                          "vwwmmllnnjl     "; // 0xD0
static_assert(LINE_LETTERS.size() == LAST_LINE_CODE - FIRST_LINE_CODE + 1);

} // namespace

char ascii_glyph(std::uint8_t code)
{
    if (code < FIRST_ASCII)
        return CONTROL_PICTURES[code];
    if (code < HOUSE_CODE)
        return static_cast<char>(code);
    if (code == HOUSE_CODE)
        return HOUSE;
    return HIGH_ROWS[code - FIRST_HIGH_CODE];
}

std::optional<char> line_drawing_piece(std::uint8_t code)
{
    if (code < FIRST_LINE_CODE || code > LAST_LINE_CODE)
        return std::nullopt;
    char letter = LINE_LETTERS[code - FIRST_LINE_CODE];
    if (letter == ' ')
        return std::nullopt;
    return letter;
}

} // namespace kartovia
