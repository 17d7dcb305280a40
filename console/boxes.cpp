#include "console/boxes.hpp"

#include "console/cell_output.hpp"

namespace {

struct FrameCharacters {
    std::int16_t top_left;
    std::int16_t top_right;
    std::int16_t bottom_right;
    std::int16_t bottom_left;
    std::int16_t horizontal;
    std::int16_t vertical;
};

constexpr FrameCharacters SINGLE_LINE_FRAME{0xDA, 0xBF, 0xD9, 0xC0, 0xC4, 0xB3};
constexpr FrameCharacters DOUBLE_LINE_FRAME{0xC9, 0xBB, 0xBC, 0xC8, 0xCD, 0xBA};

} // namespace

void draw_box(std::int16_t foreground, std::int16_t background, std::int16_t top,
              std::int16_t left, std::int16_t bottom, std::int16_t right, std::int16_t type)
{
    if (type != BOX_SINGLE_LINE && type != BOX_DOUBLE_LINE)
        return;
    const FrameCharacters& frame = type == BOX_SINGLE_LINE ? SINGLE_LINE_FRAME : DOUBLE_LINE_FRAME;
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
    for (int column = right - 1; column >= left + 1; --column) {
        put(frame.horizontal, top, column);
        put(frame.horizontal, bottom, column);
    }
    for (int row = bottom - 1; row >= top + 1; --row) {
        put(frame.vertical, row, left);
        put(frame.vertical, row, right);
    }
}
