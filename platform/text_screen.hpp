#pragma once
// The PC's 80 x 25 text screen as it lies in video memory: row after row from
// the top, each row its cells from the left, each cell its character byte
// (code page 437) and then its attribute byte. The adapters, the BIOS, the
// console toolkit and the presenters all address cells this way.

#include <cstddef>
#include <cstdint>

namespace kartovia {

inline constexpr int TEXT_SCREEN_ROWS = 25;
inline constexpr int TEXT_SCREEN_COLUMNS = 80;
inline constexpr int TEXT_SCREEN_LAST_ROW = TEXT_SCREEN_ROWS - 1;
inline constexpr int TEXT_SCREEN_LAST_COLUMN = TEXT_SCREEN_COLUMNS - 1;

inline constexpr std::size_t TEXT_SCREEN_BYTES_PER_CELL = 2;
inline constexpr std::size_t TEXT_SCREEN_BYTES_PER_ROW =
    TEXT_SCREEN_COLUMNS * TEXT_SCREEN_BYTES_PER_CELL;
// One whole screen of character and attribute bytes.
inline constexpr std::size_t TEXT_SCREEN_BYTES = TEXT_SCREEN_ROWS * TEXT_SCREEN_BYTES_PER_ROW;
static_assert(TEXT_SCREEN_BYTES_PER_ROW == 160);
static_assert(TEXT_SCREEN_BYTES == 4000);

// What a blanked cell holds, in whatever attribute it was blanked.
inline constexpr std::uint8_t BLANK_CHARACTER = ' ';

// The offset of the cell's character byte; its attribute byte follows. Only
// for a cell on the screen: the callers test the row and the column first.
constexpr std::size_t cell_offset(int row, int column)
{
    return static_cast<std::size_t>(row) * TEXT_SCREEN_BYTES_PER_ROW +
           static_cast<std::size_t>(column) * TEXT_SCREEN_BYTES_PER_CELL;
}
static_assert(cell_offset(TEXT_SCREEN_LAST_ROW, TEXT_SCREEN_LAST_COLUMN) == 3998);

} // namespace kartovia
