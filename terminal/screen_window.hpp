#pragma once
// Which part of the 80 x 25 screen a terminal shows when it is smaller than
// the screen: a window as large as the terminal allows, placed so that it
// holds what the user must see, and moved as little as that takes when it
// moves. Worked out without the terminal, from sizes alone.

#include "kartovia/platform/pc_machine.hpp"

#include <optional>

namespace kartovia {

// A window onto the screen: its top left cell on the screen and its size.
struct ScreenWindow {
    int top = 0;
    int left = 0;
    int row_count = 0;
    int column_count = 0;

    bool operator==(const ScreenWindow&) const = default;
};

// A size in cells.
struct CellSize {
    int row_count = 0;
    int column_count = 0;
};

// The size a terminal needs for the area: at least one cell.
CellSize size_needed(std::optional<ScreenArea> area);

// The window that a terminal of the given size shows: the whole screen where
// the terminal is at least as large, else as many rows and columns as it
// has, holding the area and moved from where the previous window stood just
// far enough to hold it. Nothing when the area cannot fit in the terminal.
std::optional<ScreenWindow> place_window(CellSize terminal, std::optional<ScreenArea> area,
                                         const ScreenWindow& previous);

} // namespace kartovia
