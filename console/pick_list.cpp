#include "kartovia/console/pick_list.hpp"

#include "kartovia/console/boxes.hpp"
#include "kartovia/console/cell_output.hpp"
#include "kartovia/console/rectangles.hpp"
#include "kartovia/console/screen_cells.hpp"
#include "kartovia/console/video.hpp"
#include "kartovia/platform/pc_colours.hpp"
#include "kartovia/platform/pc_machine.hpp"
#include "kartovia/platform/text_screen.hpp"

#include <algorithm>
#include <cstring>

std::int16_t pick_row_base = 2;
std::int16_t pick_box_type = 1;
std::int16_t pick_column_slot = 4;
std::int16_t pick_row_offset = 4;
std::int16_t pick_background = 0;
std::int16_t pick_foreground = 0;

using namespace kartovia;

std::uint8_t pick_save_area[PICK_SAVE_AREA_SIZE];

namespace kartovia {

namespace {

// A box is pulled left so that left + width stays at most this, which keeps
// its right border (left + width + 4) at column 78 or before.
constexpr int RIGHT_LIMIT = 74;
constexpr int MAX_SHOWN_CHARACTERS = 60;

constexpr std::int16_t POINTER_GLYPH = 16; // right-pointing triangle

constexpr int NO_DIGIT = -1;

// Worked out in int: settings near the ends of 16 bits must not wrap round
// into a box that looks as if it were on the screen.
struct BoxGeometry {
    int top;
    int left;
    int bottom;
    int right;
};

BoxGeometry box_geometry(int count, int width)
{
    BoxGeometry box{};
    box.top = pick_row_base + pick_row_offset + 1;
    box.left = pick_column_slot * 10 + 9;
    if (box.left + width > RIGHT_LIMIT)
        box.left = RIGHT_LIMIT - width;
    box.bottom = box.top + count + 1;
    box.right = box.left + width + 4;
    return box;
}

bool box_on_screen(const BoxGeometry& box)
{
    return box.top >= 0 && box.left >= 0 && box.bottom < TEXT_SCREEN_ROWS &&
           box.right < TEXT_SCREEN_COLUMNS;
}

std::int16_t narrow(int value) { return static_cast<std::int16_t>(value); }

bool is_blank(std::uint8_t byte) { return (byte >= 9 && byte <= 13) || byte == 32; }

bool is_digit(int code) { return code >= '0' && code <= '9'; }

std::uint8_t fold_letter(std::uint8_t byte)
{
    return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
}

// The items and the state of one open list.
struct OpenList {
    const char* items;
    int count;
    int width;
    PickBox box;
    int current;
    int highlighted;
    int digit_memory;
};

const std::uint8_t* item_bytes(const OpenList& list, int item)
{
    return reinterpret_cast<const std::uint8_t*>(list.items) +
           static_cast<long>(item - 1) * list.width;
}

void draw_list(const OpenList& list)
{
    const PickBox& box = list.box;
    save_rect(pick_save_area, narrow(box.top), narrow(box.left), narrow(box.bottom),
              narrow(box.right));
    clear_window(narrow(box.top), narrow(box.left), narrow(box.bottom), narrow(box.right),
                 pick_background);
    draw_box(pick_foreground, pick_background, narrow(box.top), narrow(box.left),
             narrow(box.bottom), narrow(box.right), pick_box_type);
    auto shown_length = static_cast<std::size_t>(std::min(list.width, MAX_SHOWN_CHARACTERS));
    for (int item = 1; item <= list.count; ++item) {
        char shown[MAX_SHOWN_CHARACTERS + 1];
        std::memcpy(shown, item_bytes(list, item), shown_length);
        shown[shown_length] = '\0';
        put_text(shown, pick_foreground, pick_background, narrow(box.top + item),
                 narrow(box.left + 2));
    }
}

// The item's field and one cell more.
void paint_row(const OpenList& list, int item, std::int16_t foreground, std::int16_t background)
{
    int row = list.box.top + item;
    fill_attr(foreground, background, narrow(row), narrow(list.box.left + 2), narrow(row),
              narrow(list.box.left + list.width + 2));
}

// The bar is repainted only when the current item has changed.
void move_bar_to_current(OpenList& list)
{
    if (list.current == list.highlighted)
        return;
    if (list.highlighted > 0)
        paint_row(list, list.highlighted, pick_foreground, pick_background);
    paint_row(list, list.current, pick_background, pick_foreground);
    list.highlighted = list.current;
}

void put_pointer_cell(const OpenList& list, std::int16_t character)
{
    put_cell(character, BLACK, pick_background, narrow(list.box.top + list.current),
             narrow(list.box.left + 1));
}

// The bar does not wrap at either end.
void move_up(OpenList& list)
{
    if (list.current > 1)
        --list.current;
    list.digit_memory = NO_DIGIT;
}

void move_down(OpenList& list)
{
    if (list.current < list.count)
        ++list.current;
    list.digit_memory = NO_DIGIT;
}

// The item on whose row the cell stands inside the frame; 0 for the frame
// and any cell outside the box.
int item_at(const OpenList& list, int row, int column)
{
    const PickBox& box = list.box;
    bool inside = row > box.top && row < box.bottom && column > box.left && column < box.right;
    return inside ? row - box.top : 0;
}

// A press on an item moves the bar to it, and on the item under the bar
// chooses it, so that a double click chooses any item; the wheel moves the
// bar as Up and Down do. True when an item is chosen.
bool act_on_pointer(OpenList& list, const PointerEvent& event)
{
    switch (event.action) {
    case PointerAction::wheel_up:
        move_up(list);
        return false;
    case PointerAction::wheel_down:
        move_down(list);
        return false;
    case PointerAction::press:
        break;
    }
    int item = item_at(list, event.row, event.column);
    if (item == 0)
        return false;
    if (item == list.current)
        return true;
    list.current = item;
    list.digit_memory = NO_DIGIT;
    return false;
}

bool item_matches(const OpenList& list, int item, int key)
{
    const std::uint8_t* bytes = item_bytes(list, item);
    int first = 0;
    while (first < list.width && is_blank(bytes[first]))
        ++first;
    // An item of blanks only matches no key.
    if (first == list.width)
        return false;
    if (list.digit_memory != NO_DIGIT && is_digit(key))
        // Nothing follows the item's last byte, so it cannot start a pair.
        return bytes[first] == list.digit_memory && first + 1 < list.width &&
               bytes[first + 1] == key;
    return fold_letter(bytes[first]) == fold_letter(static_cast<std::uint8_t>(key));
}

// The item after this one in the circle: the last is followed by the first.
int next_in_circle(const OpenList& list, int item) { return item % list.count + 1; }

// Looks for the key from the item after the current one round to the current
// one. True when exactly one item matches: the list then closes on it at once.
bool search(OpenList& list, int key)
{
    int examined = 0;
    int item = list.current;
    int first_match = 0;
    while (examined < list.count && first_match == 0) {
        item = next_in_circle(list, item);
        ++examined;
        if (item_matches(list, item, key))
            first_match = item;
    }
    if (first_match == 0)
        return false;
    bool another_match = false;
    while (examined < list.count && !another_match) {
        item = next_in_circle(list, item);
        ++examined;
        another_match = item_matches(list, item, key);
    }
    list.current = first_match;
    if (!another_match)
        return true;
    list.digit_memory = is_digit(key) ? key : NO_DIGIT;
    return false;
}

// pick_box gives only boxes on the screen, so every corner fits a byte.
ScreenArea box_area(const PickBox& box)
{
    return {static_cast<std::uint8_t>(box.top), static_cast<std::uint8_t>(box.left),
            static_cast<std::uint8_t>(box.bottom), static_cast<std::uint8_t>(box.right)};
}

// The key loop: the chosen item, or -1 after Esc.
int run_list(OpenList& list)
{
    for (;;) {
        move_bar_to_current(list);
        put_pointer_cell(list, POINTER_GLYPH);
        // The key itself is then read as ever: the wait leaves it in the
        // keyboard's buffer.
        std::optional<PointerEvent> pointer = pc_wait_for_key_or_pointer();
        if (pointer) {
            put_pointer_cell(list, BLANK_CHARACTER);
            if (act_on_pointer(list, *pointer))
                return list.current;
            continue;
        }
        // Key codes are examined as signed bytes.
        int key = static_cast<std::int8_t>(read_key());
        put_pointer_cell(list, BLANK_CHARACTER);
        switch (key) {
        case KEY_CODE_ENTER:
            return list.current;
        case KEY_CODE_ESC:
            return -1;
        case KEY_CODE_BACKSPACE:
        case KEY_CODE_UP:
            move_up(list);
            break;
        case KEY_CODE_SPACE:
        case KEY_CODE_DOWN:
            move_down(list);
            break;
        default:
            if (search(list, key))
                return list.current;
            break;
        }
    }
}

} // namespace

std::optional<PickBox> pick_box(std::int16_t count, std::int16_t width)
{
    if (count < 1 || width < 1 || width > PICK_MAX_WIDTH)
        return std::nullopt;
    BoxGeometry box = box_geometry(count, width);
    // A box off the screen would also overrun pick_save_area with its saved rectangle.
    if (!box_on_screen(box))
        return std::nullopt;
    return PickBox{narrow(box.top), narrow(box.left), narrow(box.bottom), narrow(box.right)};
}

namespace {

// The attributes that fill_attr gives the list's rows and its bar.
BarColours list_and_bar_colours()
{
    auto attribute = [](std::int16_t foreground, std::int16_t background) {
        return static_cast<std::uint8_t>(foreground + background * 16);
    };
    return {attribute(pick_foreground, pick_background), attribute(pick_background, pick_foreground)};
}

} // namespace

} // namespace kartovia

std::int16_t pick_from_list(const char* items, std::int16_t initial, std::int16_t count,
                            std::int16_t width)
{
    std::optional<PickBox> box = pick_box(count, width);
    if (!box || initial < 1 || initial > count)
        return -1;
    OpenList list{items, count, width, *box, initial, 0, NO_DIGIT};
    draw_list(list);
    // The box is what must be seen while the list is up, declared before the
    // pointer shows, as that is when a presenter first draws it.
    std::optional<ScreenArea> area_before = pc_must_see();
    set_pc_must_see(box_area(*box));
    // The pointer is shown while the list is up, and hidden again once the
    // screen under it is back; the bar's colours are named as long.
    std::optional<BarColours> colours_before = pc_bar_colours();
    set_pc_bar_colours(list_and_bar_colours());
    bool pointer_was_shown = pc_pointer_shown();
    if (!pointer_was_shown)
        set_pc_pointer_shown(true);
    int chosen = run_list(list);
    restore_rect(pick_save_area);
    set_pc_bar_colours(colours_before);
    set_pc_must_see(area_before);
    if (!pointer_was_shown)
        set_pc_pointer_shown(false);
    return narrow(chosen);
}
