#pragma once
// The sixteen text colours of the PC's display adapters, in the numbering
// that the console toolkit's routines take, and the attribute byte of a cell:
// the foreground in bits 0-3, the background in bits 4-7.

#include <cstdint>

namespace kartovia {

inline constexpr std::int16_t BLACK = 0;
inline constexpr std::int16_t BLUE = 1;
inline constexpr std::int16_t GREEN = 2;
inline constexpr std::int16_t CYAN = 3;
inline constexpr std::int16_t RED = 4;
inline constexpr std::int16_t MAGENTA = 5;
inline constexpr std::int16_t BROWN = 6;
inline constexpr std::int16_t LIGHT_GREY = 7;
// 8-15 are the bright forms of 0-7.
inline constexpr std::int16_t DARK_GREY = 8;
inline constexpr std::int16_t LIGHT_BLUE = 9;
inline constexpr std::int16_t LIGHT_GREEN = 10;
inline constexpr std::int16_t LIGHT_CYAN = 11;
inline constexpr std::int16_t LIGHT_RED = 12;
inline constexpr std::int16_t LIGHT_MAGENTA = 13;
inline constexpr std::int16_t YELLOW = 14;
inline constexpr std::int16_t WHITE = 15;

inline constexpr int PC_COLOUR_COUNT = 16;
// Set in the bright form of each colour.
inline constexpr std::uint8_t BRIGHT_COLOUR_BIT = 0x08;

// The attribute of two colours 0-15. The toolkit's own routines combine
// colours by their own rules, which differ for values above 15.
constexpr std::uint8_t colour_attribute(std::int16_t foreground, std::int16_t background)
{
    return static_cast<std::uint8_t>(background << 4 | foreground);
}

// The adapters' blank: a powered-on screen and a cleared one in text mode 3.
inline constexpr std::uint8_t LIGHT_GREY_ON_BLACK = colour_attribute(LIGHT_GREY, BLACK);
static_assert(LIGHT_GREY_ON_BLACK == 0x07);

} // namespace kartovia
