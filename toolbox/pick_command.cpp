#include "toolbox/commands.hpp"

#include "console/cell_output.hpp"
#include "console/pick_list.hpp"
#include "console/video.hpp"
#include "platform/pc_colours.hpp"
#include "platform/text_screen.hpp"
#include "platform/text_stream.hpp"
#include "platform/code_page_437.hpp"
#include "terminal/terminal.hpp"
#include "toolbox/tool_arguments.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::string_view COMMAND = "pick";

constexpr const char* INTRODUCTION =
    "Draws a background screen, then the pop-up list of the items over it, and\n"
    "prints the number of the item chosen (from 1), or -1 after Esc. Up and Down\n"
    "(or Backspace and Space) move the bar, the first character of an item jumps\n"
    "to it (and chooses it when no other item starts so), Enter chooses. Where\n"
    "the terminal reports the mouse, a click on an item moves the bar to it, a\n"
    "click on the bar's item (or a double click) chooses it, and the wheel moves\n"
    "the bar. The placement options are the list's own settings: those not given\n"
    "keep the list's start values.\n";

constexpr const char* NOTES =
    "  --              ends the options: the words after it are items\n"
    "Items are UTF-8; a character outside code page 437 shows as \"?\". The whole\n"
    "box must fit on the 80 x 25 screen. The global options --keys and --dump\n"
    "drive the list from a script, clicks included. In tmux, clicks reach the\n"
    "list with tmux's mouse option off or on: tmux hands them to the list, which\n"
    "asks for them.\n"
    "Exit status: 0 an item was chosen; 1 Esc, or the screen could not be shown.\n";

constexpr std::int64_t SMALLEST_SETTING = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t LARGEST_SETTING = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t LARGEST_COLOUR = WHITE;
constexpr std::int16_t LAST_ROW = TEXT_SCREEN_LAST_ROW;
constexpr std::int16_t LAST_COLUMN = TEXT_SCREEN_LAST_COLUMN;
constexpr std::int16_t LIGHT_SHADE = 0xB0;

// The list's colours start at 0, black on black, in the library; the tool
// has its own so that a list without options can be read.
constexpr std::int16_t TOOL_FOREGROUND = BLACK;
constexpr std::int16_t TOOL_BACKGROUND = LIGHT_GREY;

struct PickRequest {
    bool no_mouse = false;
    std::int64_t initial = 1;
    std::int64_t width = 0; // 0 until given: the longest item
    std::int64_t foreground = TOOL_FOREGROUND;
    std::int64_t background = TOOL_BACKGROUND;
    std::vector<std::string> words;
};

PickRequest request;

// The placement options, each assigned to its setting only when given, so
// that a list without them stands where the library's start values put it.
struct PlacementOption {
    const char* name;
    std::int16_t* setting;
};
const PlacementOption PLACEMENT_OPTIONS[] = {
    {"slot", &pick_column_slot},
    {"row-base", &pick_row_base},
    {"row-offset", &pick_row_offset},
    {"box", &pick_box_type},
};

std::string start_value(std::int16_t setting) { return " (start " + std::to_string(setting) + ")"; }

CommandOption placement_option(std::string name, std::string value_name, std::string description)
{
    return number_option(std::move(name), std::move(value_name), SMALLEST_SETTING, LARGEST_SETTING,
                         std::move(description));
}

std::string list_limits()
{
    return "rows 0 to " + std::to_string(LAST_ROW) + ", columns 0 to " + std::to_string(LAST_COLUMN);
}

std::string settings_text()
{
    return "--slot " + std::to_string(pick_column_slot) + ", --row-base " + std::to_string(pick_row_base) +
           ", --row-offset " + std::to_string(pick_row_offset);
}

std::vector<std::string> code_page_items()
{
    std::vector<std::string> items;
    for (const std::string& word : request.words)
        items.push_back(cp437_from_utf8(word));
    return items;
}

// The list's limits are its caller's to keep: they are checked here with the
// box that the list itself would draw.
std::int16_t checked_width(const std::vector<std::string>& items)
{
    if (items.empty())
        usage_error(COMMAND, "give at least one item");
    auto count = static_cast<std::int64_t>(items.size());
    if (count > LARGEST_SETTING)
        usage_error(COMMAND, "more items than the list can count");
    if (request.width == 0) {
        std::size_t longest = 1;
        for (const std::string& item : items)
            longest = std::max(longest, item.size());
        if (longest > static_cast<std::size_t>(PICK_MAX_WIDTH))
            usage_error(COMMAND, "an item is longer than " + std::to_string(PICK_MAX_WIDTH) +
                                     " characters; give --width");
        request.width = static_cast<std::int64_t>(longest);
    }
    if (request.initial > count)
        usage_error(COMMAND, "--initial " + std::to_string(request.initial) + " is past the last of the " +
                                 std::to_string(count) + " items");
    auto width = static_cast<std::int16_t>(request.width);
    if (!pick_box(static_cast<std::int16_t>(count), width))
        usage_error(COMMAND, "a list of " + std::to_string(count) + (count == 1 ? " item" : " items") + " of width " +
                                 std::to_string(width) + " does not fit on the screen with " + settings_text() +
                                 ": its box must lie within " + list_limits());
    return width;
}

std::vector<char> item_array(const std::vector<std::string>& items, std::int16_t width)
{
    auto field_width = static_cast<std::size_t>(width);
    std::vector<char> array;
    for (const std::string& item : items) {
        std::string field = item.substr(0, field_width);
        field.resize(field_width, ' ');
        array.insert(array.end(), field.begin(), field.end());
    }
    return array;
}

void draw_background()
{
    video_init();
    hide_cursor();
    for (std::int16_t row = 1; row < LAST_ROW; ++row) {
        for (std::int16_t column = 0; column <= LAST_COLUMN; ++column)
            put_cell(LIGHT_SHADE, LIGHT_BLUE, BLUE, row, column);
    }
    clear_window(0, 0, 0, LAST_COLUMN, CYAN);
    clear_window(LAST_ROW, 0, LAST_ROW, LAST_COLUMN, CYAN);
    put_text("kartovia-tools pick", BLACK, CYAN, 0, 1);
    put_text("Up/Down move   a first letter jumps   Enter chooses   Esc cancels", BLACK, CYAN, LAST_ROW, 1);
}

void take_pick_words(const OptionReading& words)
{
    request.initial = number_value(COMMAND, words, "initial", 1, LARGEST_SETTING, request.initial);
    request.width = number_value(COMMAND, words, "width", 1, PICK_MAX_WIDTH, request.width);
    for (const PlacementOption& placement : PLACEMENT_OPTIONS) {
        *placement.setting = static_cast<std::int16_t>(
            number_value(COMMAND, words, placement.name, SMALLEST_SETTING, LARGEST_SETTING, *placement.setting));
    }
    request.foreground = number_value(COMMAND, words, "fg", 0, LARGEST_COLOUR, request.foreground);
    request.background = number_value(COMMAND, words, "bg", 0, LARGEST_COLOUR, request.background);
    request.no_mouse = option_given(words, "no-mouse");
    request.words = words.operands;
}

int run_pick(const ScreenSettings& screen)
{
    pick_foreground = static_cast<std::int16_t>(request.foreground);
    pick_background = static_cast<std::int16_t>(request.background);
    std::vector<std::string> items = code_page_items();
    std::int16_t width = checked_width(items);
    std::vector<char> array = item_array(items, width);

    terminal_takes_mouse = !request.no_mouse;
    start_screen_session(screen);
    draw_background();
    std::int16_t chosen = pick_from_list(array.data(), static_cast<std::int16_t>(request.initial),
                                         static_cast<std::int16_t>(items.size()), width);
    end_screen_session();
    stream_printf(TextStream::standard_output, "%d\n", chosen);
    // A script tells a cancelled list by the status as well as by the -1.
    return chosen < 0 ? STATUS_FAILED : STATUS_DONE;
}

std::vector<CommandOption> pick_options()
{
    // The start values are read from the library before anything assigns them.
    return {
        number_option("initial", "N", 1, LARGEST_SETTING, "the item the bar stands on first (default 1)"),
        number_option("width", "W", 1, PICK_MAX_WIDTH,
                      "the width of every item, 1 to " + std::to_string(PICK_MAX_WIDTH) +
                          "; each item is cut or\npadded with blanks to it (default: the longest item)"),
        placement_option("slot", "S",
                         "the column slot: the box's left column is S * 10 + 9,\n"
                         "pulled left so that it fits" + start_value(pick_column_slot)),
        placement_option("row-base", "R", "with --row-offset O, the box's top row is R + O + 1"),
        placement_option("row-offset", "O",
                         "(start values " + std::to_string(pick_row_base) + " and " + std::to_string(pick_row_offset) +
                             ")"),
        placement_option("box", "T", "the frame: 1 single line, 2 double, else none" + start_value(pick_box_type)),
        number_option("fg", "C", 0, LARGEST_COLOUR,
                      "the list's foreground colour, 0 to 15 (the tool's default\n"
                      "0, black)"),
        number_option("bg", "C", 0, LARGEST_COLOUR,
                      "the list's background colour, 0 to 15 (the tool's default\n"
                      "7, light grey)"),
        {"no-mouse", '\0', "", "",
         "leaves the mouse to the terminal, to select text with it,\n"
         "rather than taking its clicks and wheel"},
    };
}

} // namespace

ToolCommand pick_command()
{
    return {.name = std::string(COMMAND),
            .summary = "the pop-up list on the terminal; prints the number\n"
                       "of the item chosen, or -1 after Esc",
            .introduction = INTRODUCTION,
            .options = pick_options(),
            .operands = "ITEM...",
            .notes = NOTES,
            .take_words = take_pick_words,
            .run = run_pick};
}
