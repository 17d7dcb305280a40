#include "kartovia/console/rectangles.hpp"

#include "kartovia/console/screen_cells.hpp"

#include <algorithm>
#include <cstdint>

using namespace kartovia;

void fill_attr(std::int16_t foreground, std::int16_t background, std::int16_t top,
               std::int16_t left, std::int16_t bottom, std::int16_t right)
{
    auto attribute = static_cast<std::uint8_t>(foreground + background * 16);
    // Cells off the screen take no attribute, so only the part on the screen
    // is visited: a rectangle of 16-bit corners could otherwise take billions of steps.
    int last_row = std::min<int>(bottom, TEXT_SCREEN_LAST_ROW);
    int last_column = std::min<int>(right, TEXT_SCREEN_LAST_COLUMN);
    for (int row = std::max<int>(top, 0); row <= last_row; ++row)
        for (int column = std::max<int>(left, 0); column <= last_column; ++column)
            write_cell_attribute(row, column, attribute);
}

void save_rect(std::uint8_t* buffer, std::int16_t top, std::int16_t left, std::int16_t bottom,
               std::int16_t right)
{
    buffer[0] = static_cast<std::uint8_t>(top);
    buffer[1] = static_cast<std::uint8_t>(left);
    buffer[2] = static_cast<std::uint8_t>(bottom);
    buffer[3] = static_cast<std::uint8_t>(right);
    // Corners beyond a signed byte can wrap so that a rectangle of no cells
    // reads back as one with cells, which restore_rect would then fetch from
    // beyond the header; such a header is stored as rows 127 down to -128.
    bool has_cells = top <= bottom && left <= right;
    auto header = [buffer](int i) { return static_cast<std::int8_t>(buffer[i]); };
    bool reads_back_with_cells = header(0) <= header(2) && header(1) <= header(3);
    if (!has_cells && reads_back_with_cells) {
        buffer[0] = static_cast<std::uint8_t>(INT8_MAX);
        buffer[2] = static_cast<std::uint8_t>(INT8_MIN);
    }
    std::uint8_t* next = buffer + SAVED_RECT_HEADER_SIZE;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            Cell cell = read_cell(row, column);
            *next++ = cell.character;
            *next++ = cell.attribute;
        }
    }
}

void restore_rect(const std::uint8_t* buffer)
{
    int top = static_cast<std::int8_t>(buffer[0]);
    int left = static_cast<std::int8_t>(buffer[1]);
    int bottom = static_cast<std::int8_t>(buffer[2]);
    int right = static_cast<std::int8_t>(buffer[3]);
    const std::uint8_t* next = buffer + SAVED_RECT_HEADER_SIZE;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            write_cell(row, column, {next[0], next[1]});
            next += 2;
        }
    }
}
