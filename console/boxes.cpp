/*
 * Picks a glyph set by the type, then puts the four corners and the edges between them, leaving
 * clipping to put_cell.
 */
#include "kartovia/console/boxes.hpp"

#include "kartovia/console/cell_output.hpp"

using namespace kartovia;

void draw_box(std::int16_t foreground, std::int16_t background, std::int16_t top,
              std::int16_t left, std::int16_t bottom, std::int16_t right, std::int16_t type)
{
    if (type != BOX_SINGLE_LINE && type != BOX_DOUBLE_LINE)
        return;
    const BoxGlyphs& frame = type == BOX_SINGLE_LINE ? SINGLE_LINE_GLYPHS : DOUBLE_LINE_GLYPHS;
    // The casts lose nothing: each row and column put lies within the 16-bit corners given.
    auto put = [&](std::int16_t character, int row, int column) {
        put_cell(character, foreground, background, static_cast<std::int16_t>(row),
                 static_cast<std::int16_t>(column));
    };
    // The order decides a degenerate box: on a single row or column the later
    // corners overwrite the earlier ones.
    put(frame.top_left, top, left);
    put(frame.top_right, top, right);
    put(frame.bottom_right, bottom, right);
    put(frame.bottom_left, bottom, left);
    // Stops short of both corners: left 10 and right 12 give column 11 only, right 11 gives none.
    for (int column = right - 1; column >= left + 1; --column) {
        put(frame.horizontal, top, column);
        put(frame.horizontal, bottom, column);
    }
    // Reversed or adjacent rows leave this loop empty, so only corners mark the sides.
    for (int row = bottom - 1; row >= top + 1; --row) {
        put(frame.vertical, row, left);
        put(frame.vertical, row, right);
    }
}
