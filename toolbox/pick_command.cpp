/*
 * Builds the pick command: it turns the item words into fixed-width fields of code page 437 text,
 * shows the library's pop-up list over a painted background and prints the number chosen. Taking
 * the words turns the options' texts into numbers and writes the placement ones straight into the
 * library's global settings. The run then checks the list's box against those globals, so the
 * words have to be taken first. The check also comes before the screen session starts, so a wrong
 * command line is told while the terminal is still untouched.
 */
#include "kartovia/toolbox/commands.hpp"

#include "kartovia/console/cell_output.hpp"
#include "kartovia/console/pick_list.hpp"
#include "kartovia/console/video.hpp"
#include "kartovia/platform/pc_colours.hpp"
#include "kartovia/platform/text_screen.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/platform/code_page_437.hpp"
#include "kartovia/terminal/terminal.hpp"
#include "kartovia/toolbox/tool_arguments.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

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

// The list's settings and counts are 16-bit, so a number accepted within these limits can be
// narrowed later without loss.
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

// The options' texts as given, and the request that taking them makes.
struct PickSettings {
    // Items count from 1. The upper limit here is only what the type holds; the number of items is
    // not known yet, so checked_width compares the two later.
    NumberOption initial_given{"initial", 1, LARGEST_SETTING};
    NumberOption width_given{"width", 1, PICK_MAX_WIDTH};
    NumberOption slot_given{"slot", SMALLEST_SETTING, LARGEST_SETTING};
    NumberOption row_base_given{"row-base", SMALLEST_SETTING, LARGEST_SETTING};
    NumberOption row_offset_given{"row-offset", SMALLEST_SETTING, LARGEST_SETTING};
    NumberOption box_given{"box", SMALLEST_SETTING, LARGEST_SETTING};
    NumberOption foreground_given{"fg", 0, LARGEST_COLOUR};
    NumberOption background_given{"bg", 0, LARGEST_COLOUR};
    bool no_mouse = false;

    std::int64_t initial = 1;
    std::int64_t width = 0; // 0 until given: the longest item
    std::int64_t foreground = TOOL_FOREGROUND;
    std::int64_t background = TOOL_BACKGROUND;
    std::vector<std::string> words;
};

// The placement options, each assigned to the list's own setting only when
// given, so that a list without them stands where the library's start
// values put it.
struct Placement {
    // Points into the PickSettings it was made from, so a Placement must not outlive that object;
    // the other pointer leads to a global of the library.
    NumberOption* given;
    std::int16_t* setting;
};

std::vector<Placement> placements(PickSettings& settings)
{
    return {
        {&settings.slot_given, &pick_column_slot},
        {&settings.row_base_given, &pick_row_base},
        {&settings.row_offset_given, &pick_row_offset},
        {&settings.box_given, &pick_box_type},
    };
}

std::string start_value(std::int16_t setting) { return " (start " + std::to_string(setting) + ")"; }

std::string list_limits()
{
    return "rows 0 to " + std::to_string(LAST_ROW) + ", columns 0 to " + std::to_string(LAST_COLUMN);
}

// Reads the globals as they stand after the options were taken, so the message shows the start
// values of options not given beside the values that were.
std::string settings_text()
{
    return "--slot " + std::to_string(pick_column_slot) + ", --row-base " + std::to_string(pick_row_base) +
           ", --row-offset " + std::to_string(pick_row_offset);
}

std::vector<std::string> code_page_items(const PickSettings& settings)
{
    std::vector<std::string> items;
    // Converted before anything is measured, so that size() counts characters and not UTF-8 bytes:
    // an "é" is two bytes in the word and one in the item.
    for (const std::string& word : settings.words)
        items.push_back(cp437_from_utf8(word));
    return items;
}

// The list's limits are its caller's to keep: they are checked here with the
// box that the list itself would draw.
std::int16_t checked_width(PickSettings& settings, const std::vector<std::string>& items)
{
    if (items.empty())
        usage_error(COMMAND, "give at least one item");
    auto count = static_cast<std::int64_t>(items.size());
    // Compared while still 64 bits wide; the casts of the count to 16 bits, here and in run_pick,
    // rely on this check.
    if (count > LARGEST_SETTING)
        usage_error(COMMAND, "more items than the list can count");
    if (settings.width == 0) {
        // Starts at 1 so that a list of nothing but empty items gets a width of 1, not the 0 that
        // stands for a width not given.
        std::size_t longest = 1;
        for (const std::string& item : items)
            longest = std::max(longest, item.size());
        // Only a measured width can be too large, since --width has its own range. With --width
        // given, longer items are no error: item_array cuts them.
        if (longest > static_cast<std::size_t>(PICK_MAX_WIDTH))
            usage_error(COMMAND, "an item is longer than " + std::to_string(PICK_MAX_WIDTH) +
                                     " characters; give --width");
        settings.width = static_cast<std::int64_t>(longest);
    }
    if (settings.initial > count)
        usage_error(COMMAND, "--initial " + std::to_string(settings.initial) + " is past the last of the " +
                                 std::to_string(count) + " items");
    auto width = static_cast<std::int16_t>(settings.width);
    // The box depends on the placement settings as well as on count and width, which is why the
    // message names them all.
    if (!pick_box(static_cast<std::int16_t>(count), width))
        usage_error(COMMAND, "a list of " + std::to_string(count) + (count == 1 ? " item" : " items") + " of width " +
                                 std::to_string(width) + " does not fit on the screen with " + settings_text() +
                                 ": its box must lie within " + list_limits());
    return width;
}

std::vector<char> item_array(const std::vector<std::string>& items, std::int16_t width)
{
    // The fields lie end to end with no terminator between them, so item n, counted from 1, starts
    // at (n - 1) * width. Items "ab" and "cdef" at width 3 give "ab cde": the first padded with a
    // blank, the second cut.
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
    // The first and last rows are left out here because the two bars below fill them.
    for (std::int16_t row = 1; row < LAST_ROW; ++row) {
        for (std::int16_t column = 0; column <= LAST_COLUMN; ++column)
            put_cell(LIGHT_SHADE, LIGHT_BLUE, BLUE, row, column);
    }
    clear_window(0, 0, 0, LAST_COLUMN, CYAN);
    clear_window(LAST_ROW, 0, LAST_ROW, LAST_COLUMN, CYAN);
    put_text("kartovia-tools pick", BLACK, CYAN, 0, 1);
    put_text("Up/Down move   a first letter jumps   Enter chooses   Esc cancels", BLACK, CYAN, LAST_ROW, 1);
}

void take_pick_words(PickSettings& settings, const std::vector<std::string>& operands)
{
    // value_or ends the program with a usage error on a text that is no number in range, so the
    // first bad option in this order is the one told.
    settings.initial = settings.initial_given.value_or(COMMAND, settings.initial);
    settings.width = settings.width_given.value_or(COMMAND, settings.width);
    // The fallback is the setting's own present value, so an option not given writes back what was
    // there and the library's start value stays.
    for (const Placement& placement : placements(settings))
        *placement.setting = static_cast<std::int16_t>(placement.given->value_or(COMMAND, *placement.setting));
    settings.foreground = settings.foreground_given.value_or(COMMAND, settings.foreground);
    settings.background = settings.background_given.value_or(COMMAND, settings.background);
    // Copied because the run handler is passed only the screen settings, not the operands.
    settings.words = operands;
}

int run_pick(PickSettings& settings, const ScreenSettings& screen)
{
    // Assigned whether or not an option was given, unlike the placement settings, because the
    // tool's default colours differ from the library's.
    pick_foreground = static_cast<std::int16_t>(settings.foreground);
    pick_background = static_cast<std::int16_t>(settings.background);
    std::vector<std::string> items = code_page_items(settings);
    std::int16_t width = checked_width(settings, items);
    std::vector<char> array = item_array(items, width);

    // Set ahead of the list's first wait, which is when the terminal is taken over.
    terminal_takes_mouse = !settings.no_mouse;
    start_screen_session(screen);
    draw_background();
    std::int16_t chosen = pick_from_list(array.data(), static_cast<std::int16_t>(settings.initial),
                                         static_cast<std::int16_t>(items.size()), width);
    // Closed before the number is printed, so that the number goes out after the terminal has been
    // given back and does not land on the list's screen.
    end_screen_session();
    stream_printf(TextStream::standard_output, "%d\n", chosen);
    // A script tells a cancelled list by the status as well as by the -1.
    return chosen < 0 ? STATUS_FAILED : STATUS_DONE;
}

// Each row carries a pointer to where its text or flag is stored inside settings, so that object
// must stay at its address for as long as the rows are in use.
std::vector<CommandOption> pick_options(PickSettings& settings)
{
    // The start values are read from the library before anything assigns them.
    return {
        settings.initial_given.row("N", "the item the bar stands on first (default 1)"),
        settings.width_given.row("W", "the width of every item, 1 to " + std::to_string(PICK_MAX_WIDTH) +
                                          "; each item is cut or\npadded with blanks to it (default: the longest item)"),
        settings.slot_given.row("S", "the column slot: the box's left column is S * 10 + 9,\n"
                                     "pulled left so that it fits" + start_value(pick_column_slot)),
        settings.row_base_given.row("R", "with --row-offset O, the box's top row is R + O + 1"),
        settings.row_offset_given.row("O", "(start values " + std::to_string(pick_row_base) + " and " +
                                               std::to_string(pick_row_offset) + ")"),
        settings.box_given.row("T", "the frame: 1 single line, 2 double, else none" + start_value(pick_box_type)),
        settings.foreground_given.row("C", "the list's foreground colour, 0 to 15 (the tool's default\n"
                                           "0, black)"),
        settings.background_given.row("C", "the list's background colour, 0 to 15 (the tool's default\n"
                                           "7, light grey)"),
        {"no-mouse", '\0', "", "",
         "leaves the mouse to the terminal, to select text with it,\n"
         "rather than taking its clicks and wheel",
         &settings.no_mouse},
    };
}

} // namespace

ToolCommand pick_command()
{
    // The option rows point into this object without owning it; the shares held by the two
    // handlers keep it alive from the reading of the words to the end of the run.
    auto settings = std::make_shared<PickSettings>();
    return {.name = std::string(COMMAND),
            .summary = "the pop-up list on the terminal; prints the number\n"
                       "of the item chosen, or -1 after Esc",
            .introduction = INTRODUCTION,
            .options = pick_options(*settings),
            .operands = "ITEM...",
            .notes = NOTES,
            .use = ToolUse::screen,
            .take_words = [settings](const std::vector<std::string>& operands) { take_pick_words(*settings, operands); },
            .run = [settings](const ScreenSettings& screen) { return run_pick(*settings, screen); }};
}

} // namespace kartovia
