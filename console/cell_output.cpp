#include "kartovia/console/cell_output.hpp"

#include "kartovia/console/screen_cells.hpp"
#include "kartovia/platform/bios.hpp"

namespace kartovia {

namespace {

constexpr char NEWLINE = '\n';

// The length of the text up to its NUL byte, but at most limit: bytes past
// the limit are never read.
long bounded_length(const char* text, long limit)
{
    long length = 0;
    while (length < limit && text[length] != '\0')
        ++length;
    return length;
}

// Writes the first count bytes of the text from (row, column) rightwards,
// cut at the right edge of the screen, a final newline among those shown
// left out. The text is not read when nothing would be shown.
void put_run(const char* text, long count, std::int16_t foreground, std::int16_t background,
             std::int16_t row, std::int16_t column)
{
    long room = TEXT_SCREEN_COLUMNS - column;
    if (count > room)
        count = room;
    if (count < 1)
        return;
    if (text[count - 1] == NEWLINE)
        --count;
    for (long i = 0; i < count; ++i)
        put_cell(static_cast<unsigned char>(text[i]), foreground, background, row,
                 static_cast<std::int16_t>(column + i));
}

} // namespace

} // namespace kartovia

using namespace kartovia;

void put_cell(std::int16_t character, std::int16_t foreground, std::int16_t background,
              std::int16_t row, std::int16_t column)
{
    if (!cell_on_screen(row, column))
        return;
    // An OR, not a sum: a foreground above 15 lands its high bits in the background half.
    auto attribute = static_cast<std::uint8_t>(low_byte(background * 16) | low_byte(foreground));
    write_cell(row, column, {low_byte(character), attribute});
}

void put_text(const char* text, std::int16_t foreground, std::int16_t background, std::int16_t row,
              std::int16_t column)
{
    // Only as far as the screen can show: the length past the right edge does not matter.
    put_run(text, bounded_length(text, TEXT_SCREEN_COLUMNS - column), foreground, background, row,
            column);
}

void put_text_n(const char* text, std::int16_t count, std::int16_t foreground,
                std::int16_t background, std::int16_t row, std::int16_t column)
{
    put_run(text, count, foreground, background, row, column);
}

void put_block(const char* buffer, std::int16_t foreground, std::int16_t background,
               std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right)
{
    if (right < left || bottom < top)
        return;
    const char* next = buffer;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            put_cell(static_cast<unsigned char>(*next++), foreground, background,
                     static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
}

std::uint8_t get_cell_char(std::int16_t row, std::int16_t column)
{
    return read_cell(row, column).character;
}

void recolour_cell(std::int16_t foreground, std::int16_t background, std::int16_t row,
                   std::int16_t column)
{
    put_cell(get_cell_char(row, column), foreground, background, row, column);
}
