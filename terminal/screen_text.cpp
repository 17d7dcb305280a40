/*
 * Reads the character byte of each screen cell and appends its code page 437 glyph as UTF-8, row
 * by row.
 */
#include "kartovia/terminal/screen_text.hpp"

#include "kartovia/platform/code_page_437.hpp"
#include "kartovia/platform/text_screen.hpp"
#include "kartovia/platform/utf8.hpp"

namespace kartovia {

std::string screen_text(std::span<const std::uint8_t> video_memory)
{
    std::string text;
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row) {
        for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column) {
            std::size_t offset = cell_offset(row, column);
            // The bounds check comes before the read, so a short or empty span is never overrun.
            std::uint8_t code = offset < video_memory.size() ? video_memory[offset] : BLANK_CHARACTER;
            text += utf8_encode(cp437_glyph(code));
        }
        text += '\n';
    }
    return text;
}

} // namespace kartovia
