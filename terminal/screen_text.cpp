#include "terminal/screen_text.hpp"

#include "terminal/code_page_437.hpp"
#include "terminal/utf8.hpp"

namespace {

constexpr std::size_t ROWS = 25;
constexpr std::size_t COLUMNS = 80;
constexpr std::uint8_t BLANK = 0x20;

} // namespace

std::string screen_text(std::span<const std::uint8_t> video_memory)
{
    std::string text;
    for (std::size_t row = 0; row < ROWS; ++row) {
        for (std::size_t column = 0; column < COLUMNS; ++column) {
            std::size_t offset = (row * COLUMNS + column) * 2;
            std::uint8_t code = offset < video_memory.size() ? video_memory[offset] : BLANK;
            text += utf8_encode(cp437_glyph(code));
        }
        text += '\n';
    }
    return text;
}
