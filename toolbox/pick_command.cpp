#include "toolbox/commands.hpp"

#include "console/cell_output.hpp"
#include "console/pick_list.hpp"
#include "console/video.hpp"
#include "terminal/code_page_437.hpp"
#include "platform/text_stream.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::string_view COMMAND = "pick";

constexpr std::string_view HELP =
    "Usage: kartovia-tools pick [OPTION]... ITEM...\n"
    "Draws a background screen, then the pop-up list of the items over it, and\n"
    "prints the number of the item chosen (from 1), or -1 after Esc. Up and Down\n"
    "(or Backspace and Space) move the bar, the first character of an item jumps\n"
    "to it (and chooses it when no other item starts so), Enter chooses.\n"
    "  --initial N     the item the bar stands on first (default 1)\n"
    "  --width W       the width of every item, 1 to 74; each item is cut or\n"
    "                  padded with blanks to it (default: the longest item)\n"
    "  --slot S        the column slot: the box's left column is S * 10 + 9\n"
    "                  (default 4), pulled left so that it fits\n"
    "  --row-base R    with --row-offset O, the box's top row is R + O + 1\n"
    "  --row-offset O  (defaults 2 and 4)\n"
    "  --box T         the frame: 1 single line (default), 2 double, else none\n"
    "  --fg C          the list's foreground colour, 0 to 15 (default 0, black)\n"
    "  --bg C          the list's background colour, 0 to 15 (default 7, light grey)\n"
    "  --              ends the options: the words after it are items\n"
    "Items are UTF-8; a character outside code page 437 shows as \"?\". The whole\n"
    "box must fit on the 80 x 25 screen.\n";

constexpr std::int64_t SMALLEST_SETTING = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t LARGEST_SETTING = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t LARGEST_WIDTH = 74;
constexpr std::int64_t LARGEST_COLOUR = 15;
// The list's right border never passes column 78: the box is pulled left.
constexpr int WIDEST_REACH = 74;
constexpr int LAST_ROW = 24;

constexpr std::int16_t BLACK = 0;
constexpr std::int16_t BLUE = 1;
constexpr std::int16_t CYAN = 3;
constexpr std::int16_t LIGHT_GREY = 7;
constexpr std::int16_t LIGHT_BLUE = 9;
constexpr std::int16_t LIGHT_SHADE = 0xB0;

struct PickRequest {
    std::int64_t initial = 1;
    std::int64_t width = 0; // 0 until given: the longest item
    std::int16_t slot = 4;
    std::int16_t row_base = 2;
    std::int16_t row_offset = 4;
    std::int16_t box = 1;
    std::int16_t foreground = BLACK;
    std::int16_t background = LIGHT_GREY;
    std::vector<std::string> items; // code page 437
};

std::int16_t setting_option(Arguments arguments, std::size_t& next)
{
    return static_cast<std::int16_t>(option_number(COMMAND, arguments, next, SMALLEST_SETTING, LARGEST_SETTING));
}

std::int16_t colour_option(Arguments arguments, std::size_t& next)
{
    return static_cast<std::int16_t>(option_number(COMMAND, arguments, next, 0, LARGEST_COLOUR));
}

// False after --help.
bool read_request(Arguments arguments, PickRequest& request)
{
    std::size_t next = 0;
    while (next < arguments.size() && arguments[next].starts_with("--")) {
        std::string_view option = arguments[next++];
        if (option == "--")
            break;
        if (option == "--help") {
            print_text(HELP);
            return false;
        }
        if (option == "--initial")
            request.initial = option_number(COMMAND, arguments, next, 1, LARGEST_SETTING);
        else if (option == "--width")
            request.width = option_number(COMMAND, arguments, next, 1, LARGEST_WIDTH);
        else if (option == "--slot")
            request.slot = setting_option(arguments, next);
        else if (option == "--row-base")
            request.row_base = setting_option(arguments, next);
        else if (option == "--row-offset")
            request.row_offset = setting_option(arguments, next);
        else if (option == "--box")
            request.box = setting_option(arguments, next);
        else if (option == "--fg")
            request.foreground = colour_option(arguments, next);
        else if (option == "--bg")
            request.background = colour_option(arguments, next);
        else
            usage_error(COMMAND, "unknown option " + std::string(option));
    }
    for (; next < arguments.size(); ++next)
        request.items.push_back(cp437_from_utf8(arguments[next]));
    return true;
}

// The list's limits are its caller's to keep: they are checked here, with the
// box placed as the list places it.
void check_request(PickRequest& request)
{
    if (request.items.empty())
        usage_error(COMMAND, "give at least one item");
    auto count = static_cast<std::int64_t>(request.items.size());
    if (request.width == 0) {
        std::size_t longest = 1;
        for (const std::string& item : request.items)
            longest = std::max(longest, item.size());
        if (longest > static_cast<std::size_t>(LARGEST_WIDTH))
            usage_error(COMMAND, "an item is longer than 74 characters; give --width");
        request.width = static_cast<std::int64_t>(longest);
    }
    if (request.initial > count)
        usage_error(COMMAND, "--initial " + std::to_string(request.initial) + " is past the last of the " +
                                 std::to_string(count) + " items");
    std::int64_t top = std::int64_t{request.row_base} + request.row_offset + 1;
    std::int64_t left = std::int64_t{request.slot} * 10 + 9;
    if (left + request.width > WIDEST_REACH)
        left = WIDEST_REACH - request.width;
    std::int64_t bottom = top + count + 1;
    std::int64_t right = left + request.width + 4;
    if (top < 0 || left < 0 || bottom > LAST_ROW)
        usage_error(COMMAND, "the list would stand on rows " + std::to_string(top) + " to " +
                                 std::to_string(bottom) + " and columns " + std::to_string(left) + " to " +
                                 std::to_string(right) + ", off the screen (rows 0 to 24, columns 0 to 79)");
}

std::vector<char> item_array(const PickRequest& request)
{
    auto width = static_cast<std::size_t>(request.width);
    std::vector<char> items;
    for (const std::string& item : request.items) {
        std::string field = item.substr(0, width);
        field.resize(width, ' ');
        items.insert(items.end(), field.begin(), field.end());
    }
    return items;
}

void draw_background()
{
    video_init();
    hide_cursor();
    for (std::int16_t row = 1; row < LAST_ROW; ++row) {
        for (std::int16_t column = 0; column < 80; ++column)
            put_cell(LIGHT_SHADE, LIGHT_BLUE, BLUE, row, column);
    }
    clear_window(0, 0, 0, 79, CYAN);
    clear_window(LAST_ROW, 0, LAST_ROW, 79, CYAN);
    put_text("kartovia-tools pick", BLACK, CYAN, 0, 1);
    put_text("Up/Down move   a first letter jumps   Enter chooses   Esc cancels", BLACK, CYAN, LAST_ROW, 1);
}

} // namespace

int run_pick(Arguments arguments, const ScreenSettings& screen)
{
    PickRequest request;
    if (!read_request(arguments, request))
        return STATUS_DONE;
    check_request(request);
    std::vector<char> items = item_array(request);

    pick_row_base = request.row_base;
    pick_row_offset = request.row_offset;
    pick_column_slot = request.slot;
    pick_box_type = request.box;
    pick_foreground = request.foreground;
    pick_background = request.background;

    start_screen_session(screen);
    draw_background();
    std::int16_t chosen = pick_from_list(items.data(), static_cast<std::int16_t>(request.initial),
                                         static_cast<std::int16_t>(request.items.size()),
                                         static_cast<std::int16_t>(request.width));
    end_screen_session();
    stream_printf(TextStream::standard_output, "%d\n", chosen);
    return STATUS_DONE;
}
