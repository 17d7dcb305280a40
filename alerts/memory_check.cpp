#include "kartovia/alerts/memory_check.hpp"

#include "kartovia/alerts/alert.hpp"
#include "kartovia/console/boxes.hpp"
#include "kartovia/console/cell_output.hpp"
#include "kartovia/console/video.hpp"
#include "kartovia/platform/far_heap.hpp"
#include "kartovia/platform/line_buffer.hpp"
#include "kartovia/platform/pc_colours.hpp"
#include "kartovia/platform/pc_machine.hpp"
#include "kartovia/platform/text_screen.hpp"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace kartovia {

namespace {

void ignore_memory_shortage(std::int16_t) {}

// Both figures of the screen count K as 1,000 bytes.
constexpr std::uint32_t BYTES_PER_K = 1000;

// The screen is cleared to the adapters' blank before and after the shortage screen.
constexpr std::int16_t CLEARED_SCREEN = whole_attribute(LIGHT_GREY_ON_BLACK);
static_assert(CLEARED_SCREEN == -7);

// The banner: a double-lined box, 79 characters wide, whose middle line holds
// the owner's notice, the product name and its version.
constexpr std::size_t BANNER_WIDTH = 79;
using BannerLine = std::array<char, BANNER_WIDTH + 1>;

constexpr std::string_view OWNER_NOTICE = "(C) KARTOVIA Corp.";
constexpr std::string_view PRODUCT_NAME = "KARTOVIA";
constexpr std::string_view PRODUCT_VERSION = "Version 6.00";
constexpr std::size_t OWNER_NOTICE_COLUMN = 2;
constexpr std::size_t PRODUCT_NAME_COLUMN = 40;
constexpr std::size_t PRODUCT_VERSION_COLUMN = 65;
static_assert(OWNER_NOTICE.size() == 18, "the notice fills banner columns 2 to 19");
static_assert(PRODUCT_VERSION_COLUMN + PRODUCT_VERSION.size() == BANNER_WIDTH - 2,
              "one blank between the version and the right edge");

// The banner's frame is drawn in double lines.
constexpr const BoxGlyphs& FRAME = DOUBLE_LINE_GLYPHS;

constexpr BannerLine banner_line(std::uint8_t left, std::uint8_t inside, std::uint8_t right)
{
    BannerLine line{};
    line[0] = static_cast<char>(left);
    for (std::size_t i = 1; i < BANNER_WIDTH - 1; ++i)
        line[i] = static_cast<char>(inside);
    line[BANNER_WIDTH - 1] = static_cast<char>(right);
    line[BANNER_WIDTH] = '\0';
    return line;
}

constexpr void place(BannerLine& line, std::size_t column, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        line[column + i] = text[i];
}

constexpr BannerLine banner_middle_line()
{
    BannerLine line = banner_line(FRAME.vertical, ' ', FRAME.vertical);
    place(line, OWNER_NOTICE_COLUMN, OWNER_NOTICE);
    place(line, PRODUCT_NAME_COLUMN, PRODUCT_NAME);
    place(line, PRODUCT_VERSION_COLUMN, PRODUCT_VERSION);
    return line;
}

constexpr BannerLine BANNER_TOP = banner_line(FRAME.top_left, FRAME.horizontal, FRAME.top_right);
constexpr BannerLine BANNER_MIDDLE = banner_middle_line();
constexpr BannerLine BANNER_BOTTOM =
    banner_line(FRAME.bottom_left, FRAME.horizontal, FRAME.bottom_right);

// From the banner's top line to the bottom row, where the key prompt that
// follows the alert stands: the whole text is to be seen from the first
// moment the screen shows, the alert's sound included.
constexpr ScreenArea SHORTAGE_SCREEN_TEXT{2, 1, TEXT_SCREEN_LAST_ROW, TEXT_SCREEN_LAST_COLUMN};

struct PlacedText {
    const char* text;
    std::int16_t row;
    std::int16_t column;
};

void show(const PlacedText& line)
{
    put_text(line.text, WHITE, BLACK, line.row, line.column);
}

// The figures as the %lu conversion takes them.
unsigned long in_k(std::uint32_t bytes) { return static_cast<unsigned long>(bytes / BYTES_PER_K); }

void show_shortage_screen(std::uint32_t free_bytes, std::uint32_t allowance)
{
    video_init();
    clear_screen(CLEARED_SCREEN);
    // Column 0 stays blank: each banner line fills columns 1 to 79.
    show({BANNER_TOP.data(), 2, 1});
    show({BANNER_MIDDLE.data(), 3, 1});
    show({BANNER_BOTTOM.data(), 4, 1});
    set_cursor(6, 1);
    show({"ERROR: There is not enough memory to run KARTOVIA", 7, 13});
    // The 480 K is fixed text, never reconciled with the figures below it.
    show({"       There must be 480 K available in RAM   ", 9, 13});
    // free_bytes is below REQUIRED_FREE_MEMORY here, so neither figure can wrap.
    std::snprintf(line_buffer, LINE_BUFFER_SIZE, "You have %lu K available in RAM",
                  in_k(free_bytes + allowance));
    show({line_buffer, 11, 21});
    std::snprintf(line_buffer, LINE_BUFFER_SIZE,
                  "You need an additional %lu K to properly run KARTOVIA",
                  in_k(REQUIRED_FREE_MEMORY - free_bytes));
    show({line_buffer, 13, 12});
    show({"Please remove any other memory resident programs", 17, 15});
    show({"and try running KARTOVIA again", 19, 21});
}

} // namespace

} // namespace kartovia

using namespace kartovia;

void (*on_memory_shortage)(std::int16_t code) = ignore_memory_shortage;

std::uint32_t free_far_memory() { return far_free_bytes(); }

std::int16_t check_memory(std::int16_t allowance_flag)
{
    std::uint32_t allowance =
        allowance_flag != 0 ? RAM_ALLOWANCE - RAM_ALLOWANCE_REDUCTION : RAM_ALLOWANCE;
    std::uint32_t free_bytes = free_far_memory();
    if (free_bytes >= REQUIRED_FREE_MEMORY)
        return 1;
    show_shortage_screen(free_bytes, allowance);
    std::optional<ScreenArea> area_before = pc_must_see();
    set_pc_must_see(SHORTAGE_SCREEN_TEXT);
    alert_beep();
    prompt_any_key();
    clear_screen(CLEARED_SCREEN);
    set_pc_must_see(area_before);
    on_memory_shortage(MEMORY_SHORTAGE_CODE);
    return 1;
}
