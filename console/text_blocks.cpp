#include "kartovia/console/text_blocks.hpp"

#include "kartovia/console/cell_output.hpp"
#include "kartovia/console/video.hpp"

std::int16_t text_block_background = 0;

namespace kartovia {

namespace {

// Blanks the row of the last line, then writes the lines; foreground_of
// gives the foreground of each line as it is written.
template <typename ForegroundOf>
void show_block(const char* text, std::int16_t row, std::int16_t column, std::int16_t count,
                std::int16_t width, ForegroundOf foreground_of, std::int16_t background)
{
    // Only the last row: the rows above keep what the lines do not overwrite.
    auto last_row = static_cast<std::int16_t>(row + count - 1);
    clear_window(last_row, column, last_row, static_cast<std::int16_t>(column + width - 1),
                 background);
    // A line of no bytes is never written, and its start is never computed.
    if (width < 1)
        return;
    for (int line = 0; line < count; ++line)
        put_text_n(text + static_cast<long>(line) * width, width, foreground_of(), background,
                   static_cast<std::int16_t>(row + line), column);
}

} // namespace

} // namespace kartovia

using namespace kartovia;

std::int16_t put_text_block(const char* text, std::int16_t row, std::int16_t column,
                            std::int16_t count, std::int16_t width, std::int16_t foreground,
                            std::int16_t background)
{
    show_block(text, row, column, count, width, [foreground] { return foreground; }, background);
    return 1;
}

std::int16_t put_text_block_ref(const char* text, std::int16_t row, std::int16_t column,
                                std::int16_t count, std::int16_t width,
                                const std::int16_t* foreground)
{
    show_block(text, row, column, count, width, [foreground] { return *foreground; },
               text_block_background);
    return 1;
}
