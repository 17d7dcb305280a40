#include "kartovia/console/screen_cells.hpp"

#include "kartovia/console/video.hpp"
#include "kartovia/platform/pc_colours.hpp"
#include "kartovia/platform/pc_machine.hpp"

#include <cstddef>
#include <span>

namespace kartovia {

namespace {

constexpr Cell BLANK_CELL{BLANK_CHARACTER, LIGHT_GREY_ON_BLACK};

// The character byte of the cell in video memory, or nullptr when the cell
// is off the screen or has no memory behind it.
std::uint8_t* cell_bytes(int row, int column)
{
    if (!cell_on_screen(row, column))
        return nullptr;
    // Looked up afresh for each cell, so a new video_segment counts from the next access.
    std::span<std::uint8_t> screen = pc_video_memory(video_segment);
    std::size_t offset = cell_offset(row, column);
    // Both bytes must fit: offset 3998 needs a span of at least 4000.
    if (offset + TEXT_SCREEN_BYTES_PER_CELL > screen.size())
        return nullptr;
    return screen.data() + offset;
}

} // namespace

bool cell_on_screen(int row, int column)
{
    return row >= 0 && row < TEXT_SCREEN_ROWS && column >= 0 && column < TEXT_SCREEN_COLUMNS;
}

Cell read_cell(int row, int column)
{
    const std::uint8_t* bytes = cell_bytes(row, column);
    return bytes != nullptr ? Cell{bytes[0], bytes[1]} : BLANK_CELL;
}

void write_cell(int row, int column, Cell cell)
{
    std::uint8_t* bytes = cell_bytes(row, column);
    if (bytes == nullptr)
        return;
    bytes[0] = cell.character;
    bytes[1] = cell.attribute;
}

// The character byte stays as it is, so fill_attr can recolour text without reading it.
void write_cell_attribute(int row, int column, std::uint8_t attribute)
{
    std::uint8_t* bytes = cell_bytes(row, column);
    if (bytes != nullptr)
        bytes[1] = attribute;
}

} // namespace kartovia
