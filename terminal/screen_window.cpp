#include "kartovia/terminal/screen_window.hpp"

#include "kartovia/platform/text_screen.hpp"

#include <algorithm>

namespace kartovia {

namespace {

// The first row (or column) of a window of the given length that holds
// first to last, nearest to where it began; kept on the screen.
int placed_start(int previous_start, int length, int first, int last, int screen_length)
{
    int start = std::clamp(previous_start, last - length + 1, first);
    return std::clamp(start, 0, screen_length - length);
}

// The part of the area on the screen, and never inverted: an area declared
// past the screen's edge is held as far as the screen goes.
ScreenArea on_screen(ScreenArea area)
{
    auto last_row = static_cast<std::uint8_t>(TEXT_SCREEN_LAST_ROW);
    auto last_column = static_cast<std::uint8_t>(TEXT_SCREEN_LAST_COLUMN);
    area.top = std::min(area.top, last_row);
    area.left = std::min(area.left, last_column);
    area.bottom = std::clamp(area.bottom, area.top, last_row);
    area.right = std::clamp(area.right, area.left, last_column);
    return area;
}

} // namespace

CellSize size_needed(std::optional<ScreenArea> area)
{
    if (!area)
        return {1, 1};
    area = on_screen(*area);
    return {area->bottom - area->top + 1, area->right - area->left + 1};
}

std::optional<ScreenWindow> place_window(CellSize terminal, std::optional<ScreenArea> area,
                                         const ScreenWindow& previous)
{
    if (area)
        area = on_screen(*area);
    CellSize needed = size_needed(area);
    if (terminal.row_count < needed.row_count || terminal.column_count < needed.column_count)
        return std::nullopt;
    ScreenWindow window;
    window.row_count = std::min(terminal.row_count, TEXT_SCREEN_ROWS);
    window.column_count = std::min(terminal.column_count, TEXT_SCREEN_COLUMNS);
    if (!area) {
        // Nothing to hold: the window keeps its place, as far as the screen allows.
        window.top = std::clamp(previous.top, 0, TEXT_SCREEN_ROWS - window.row_count);
        window.left = std::clamp(previous.left, 0, TEXT_SCREEN_COLUMNS - window.column_count);
        return window;
    }
    window.top = placed_start(previous.top, window.row_count, area->top, area->bottom, TEXT_SCREEN_ROWS);
    window.left = placed_start(previous.left, window.column_count, area->left, area->right, TEXT_SCREEN_COLUMNS);
    return window;
}

} // namespace kartovia
