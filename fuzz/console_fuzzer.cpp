// The console toolkit's text, block and rectangle routines with arbitrary
// coordinates, colours and texts, each call followed by a comparison of both
// adapters' screens with a plain account of what the call writes: cells off
// the 25 x 80 screen are skipped, nothing is written outside the screen's
// memory, the screen that is not in use keeps every byte, and the cursor
// does not move. Every text and buffer is exactly as long as the call may
// read, so that a byte read past it is caught.
//
// Input: a set-up byte (bit 0: monochrome adapter; bit 1: video_init is not
// called; the other bits seed the screen's starting pattern), then calls,
// each one byte choosing the routine followed by its arguments.

#include "kartovia/console/boxes.hpp"
#include "kartovia/console/cell_output.hpp"
#include "kartovia/console/rectangles.hpp"
#include "kartovia/console/text_blocks.hpp"
#include "kartovia/console/video.hpp"
#include "kartovia/fuzz/fuzz_input.hpp"
#include "kartovia/platform/bios.hpp"
#include "kartovia/platform/pc_colours.hpp"
#include "kartovia/platform/pc_machine.hpp"
#include "kartovia/platform/text_screen.hpp"
#include "kartovia/test_support/toolkit_start_values.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// Buffers beyond this many cells are left out: a caller would need as many
// bytes behind its pointer, and the calls would only take longer.
constexpr long LARGEST_BUFFER_CELLS = 1L << 16;

using ScreenBytes = std::array<std::uint8_t, TEXT_SCREEN_BYTES>;

struct ScreenAccount {
    ScreenBytes colour{};
    ScreenBytes monochrome{};
    bool monochrome_adapter = false;
    bool initialised = false;

    // Where the toolkit writes: nowhere before video_init.
    ScreenBytes* toolkit() { return initialised ? (monochrome_adapter ? &monochrome : &colour) : nullptr; }
    // Where the BIOS blanks: the screen on display.
    ScreenBytes& displayed() { return monochrome_adapter ? monochrome : colour; }

    static bool on_screen(int row, int column)
    {
        return row >= 0 && row < TEXT_SCREEN_ROWS && column >= 0 && column < TEXT_SCREEN_COLUMNS;
    }
    static std::size_t offset(int row, int column) { return cell_offset(row, column); }

    std::uint8_t character(int row, int column)
    {
        ScreenBytes* screen = toolkit();
        return screen != nullptr && on_screen(row, column) ? (*screen)[offset(row, column)]
                                                            : BLANK_CHARACTER;
    }
    std::uint8_t attribute(int row, int column)
    {
        ScreenBytes* screen = toolkit();
        return screen != nullptr && on_screen(row, column) ? (*screen)[offset(row, column) + 1]
                                                            : LIGHT_GREY_ON_BLACK;
    }
    void write(int row, int column, std::uint8_t character, std::uint8_t attribute)
    {
        ScreenBytes* screen = toolkit();
        if (screen == nullptr || !on_screen(row, column))
            return;
        (*screen)[offset(row, column)] = character;
        (*screen)[offset(row, column) + 1] = attribute;
    }

    // The part of the rectangle on the screen takes the attribute, its characters stay.
    void recolour(int top, int left, int bottom, int right, std::uint8_t attribute)
    {
        for (int row = std::max(top, 0); row <= std::min(bottom, TEXT_SCREEN_LAST_ROW); ++row)
            for (int column = std::max(left, 0); column <= std::min(right, TEXT_SCREEN_LAST_COLUMN);
                 ++column)
                write(row, column, character(row, column), attribute);
    }

    void put_cell(int character, int foreground, int background, std::int16_t row, std::int16_t column)
    {
        write(row, column, static_cast<std::uint8_t>(character),
              static_cast<std::uint8_t>(static_cast<std::uint8_t>(background * 16) |
                                        static_cast<std::uint8_t>(foreground)));
    }

    void put_run(const char* text, long count, int foreground, int background, std::int16_t row,
                 std::int16_t column)
    {
        count = std::min<long>(count, TEXT_SCREEN_COLUMNS - column);
        if (count < 1)
            return;
        if (text[count - 1] == '\n')
            --count;
        for (long i = 0; i < count; ++i)
            put_cell(static_cast<unsigned char>(text[i]), foreground, background, row,
                     static_cast<std::int16_t>(column + i));
    }

    void clear_window(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                      std::int16_t colour_value)
    {
        int attribute_value = colour_value < 0 ? -colour_value : colour_value * 16;
        int last_row = std::min<int>(static_cast<std::uint8_t>(bottom), TEXT_SCREEN_LAST_ROW);
        int last_column = std::min<int>(static_cast<std::uint8_t>(right), TEXT_SCREEN_LAST_COLUMN);
        for (int row = static_cast<std::uint8_t>(top); row <= last_row; ++row)
            for (int column = static_cast<std::uint8_t>(left); column <= last_column; ++column) {
                displayed()[offset(row, column)] = BLANK_CHARACTER;
                displayed()[offset(row, column) + 1] = static_cast<std::uint8_t>(attribute_value);
            }
    }
};

void copy_screen_out(std::uint16_t segment, const ScreenBytes& from)
{
    std::span<std::uint8_t> memory = pc_video_memory(segment);
    std::copy(from.begin(), from.end(), memory.begin());
}

bool screens_agree(const ScreenAccount& account)
{
    std::span<const std::uint8_t> colour = pc_video_memory(COLOUR_TEXT_SEGMENT);
    std::span<const std::uint8_t> monochrome = pc_video_memory(MONOCHROME_TEXT_SEGMENT);
    return std::equal(colour.begin(), colour.end(), account.colour.begin()) &&
           std::equal(monochrome.begin(), monochrome.end(), account.monochrome.begin());
}

// Mostly coordinates near the screen, now and then any 16-bit value.
std::int16_t take_position(FuzzInput& input)
{
    std::uint8_t choice = input.take_u8();
    if (choice & 0x80)
        return input.take_i16();
    return static_cast<std::int16_t>(choice % 100 - 10);
}

std::int16_t take_colour(FuzzInput& input)
{
    std::uint8_t choice = input.take_u8();
    if (choice & 0x80)
        return input.take_i16();
    return static_cast<std::int16_t>(choice % 20 - 2);
}

// A text of the given length that the call may read whole, padded from the input.
std::unique_ptr<char[]> take_text(FuzzInput& input, long length)
{
    std::unique_ptr<char[]> text(new char[static_cast<std::size_t>(std::max(length, 0L))]);
    std::string bytes = input.take_bytes(static_cast<std::size_t>(std::max(length, 0L)));
    for (long i = 0; i < length; ++i)
        text[static_cast<std::size_t>(i)] =
            i < static_cast<long>(bytes.size()) ? bytes[static_cast<std::size_t>(i)] : 'x';
    return text;
}

long cells_of(int top, int left, int bottom, int right)
{
    if (bottom < top || right < left)
        return 0;
    return static_cast<long>(bottom - top + 1) * (right - left + 1);
}

void call_put_text(FuzzInput& input, ScreenAccount& account, bool counted)
{
    std::int16_t count = counted ? take_position(input) : 0;
    long length = counted ? count : input.take_u8();
    std::unique_ptr<char[]> text = take_text(input, counted ? length : length + 1);
    if (!counted)
        text[static_cast<std::size_t>(length)] = '\0';
    std::int16_t foreground = take_colour(input);
    std::int16_t background = take_colour(input);
    std::int16_t row = take_position(input);
    std::int16_t column = take_position(input);
    if (counted) {
        put_text_n(text.get(), count, foreground, background, row, column);
        account.put_run(text.get(), count, foreground, background, row, column);
    } else {
        put_text(text.get(), foreground, background, row, column);
        long shown = 0;
        while (text[static_cast<std::size_t>(shown)] != '\0')
            ++shown;
        account.put_run(text.get(), shown, foreground, background, row, column);
    }
}

void call_put_block(FuzzInput& input, ScreenAccount& account)
{
    std::int16_t foreground = take_colour(input), background = take_colour(input);
    std::int16_t top = take_position(input), left = take_position(input);
    std::int16_t bottom = take_position(input), right = take_position(input);
    long cells = cells_of(top, left, bottom, right);
    if (cells > LARGEST_BUFFER_CELLS)
        return;
    std::unique_ptr<char[]> buffer = take_text(input, cells);
    put_block(buffer.get(), foreground, background, top, left, bottom, right);
    long next = 0;
    for (int row = top; cells > 0 && row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            account.put_cell(static_cast<unsigned char>(buffer[static_cast<std::size_t>(next++)]), foreground,
                             background, static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
}

void call_fill_attr(FuzzInput& input, ScreenAccount& account)
{
    std::int16_t foreground = take_colour(input), background = take_colour(input);
    std::int16_t top = take_position(input), left = take_position(input);
    std::int16_t bottom = take_position(input), right = take_position(input);
    fill_attr(foreground, background, top, left, bottom, right);
    auto attribute = static_cast<std::uint8_t>(foreground + background * 16);
    account.recolour(top, left, bottom, right, attribute);
}

// A save, a scribble over the rectangle, and the restore that undoes it.
void call_save_and_restore(FuzzInput& input, ScreenAccount& account)
{
    std::int16_t top = take_position(input), left = take_position(input);
    std::int16_t bottom = take_position(input), right = take_position(input);
    long cells = cells_of(top, left, bottom, right);
    if (cells > LARGEST_BUFFER_CELLS)
        return;
    std::vector<std::uint8_t> buffer(SAVED_RECT_HEADER_SIZE +
                                     TEXT_SCREEN_BYTES_PER_CELL * static_cast<std::size_t>(cells));
    save_rect(buffer.data(), top, left, bottom, right);

    // Each corner's low 8 bits; but a rectangle of no cells must read back
    // as one of no cells, so one whose bytes would not is stored as rows 127
    // down to -128.
    std::vector<std::uint8_t> expected = {static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(left),
                                          static_cast<std::uint8_t>(bottom),
                                          static_cast<std::uint8_t>(right)};
    auto signed_at = [&](std::size_t i) { return static_cast<std::int8_t>(expected[i]); };
    if (cells == 0 && signed_at(0) <= signed_at(2) && signed_at(1) <= signed_at(3)) {
        expected[0] = 127;
        expected[2] = 128;
    }
    for (int row = top; cells > 0 && row <= bottom; ++row)
        for (int column = left; column <= right; ++column) {
            expected.push_back(account.character(row, column));
            expected.push_back(account.attribute(row, column));
        }
    fuzz_require(buffer == expected, "save_rect saves the rectangle's cells, blanks off the screen");

    std::int16_t scribble = take_colour(input);
    fill_attr(scribble, scribble, top, left, bottom, right);
    account.recolour(top, left, bottom, right, static_cast<std::uint8_t>(scribble * 17));

    restore_rect(buffer.data());
    const std::uint8_t* next = buffer.data() + SAVED_RECT_HEADER_SIZE;
    for (int row = static_cast<std::int8_t>(buffer[0]); row <= static_cast<std::int8_t>(buffer[2]); ++row)
        for (int column = static_cast<std::int8_t>(buffer[1]); column <= static_cast<std::int8_t>(buffer[3]);
             ++column) {
            account.write(row, column, next[0], next[1]);
            next += 2;
        }
}

// The characters of the two frames, as code page 437 numbers them.
struct FrameCharacters {
    int top_left;
    int top_right;
    int bottom_right;
    int bottom_left;
    int horizontal;
    int vertical;
};
constexpr FrameCharacters SINGLE_FRAME{218, 191, 217, 192, 196, 179};
constexpr FrameCharacters DOUBLE_FRAME{201, 187, 188, 200, 205, 186};

// What a cell holds once the frame is drawn, or nothing when the frame does
// not touch it. The edges run between the corners, so no edge cell is a
// corner; where corners fall on one cell (a box one row high or one column
// wide) the last written shows, the order being top left, top right,
// bottom right, bottom left.
std::optional<int> frame_character(const FrameCharacters& frame, int top, int left, int bottom, int right,
                                   int row, int column)
{
    bool on_top = row == top, on_bottom = row == bottom;
    bool on_left = column == left, on_right = column == right;
    if ((on_left || on_right) && row > top && row < bottom)
        return frame.vertical;
    if ((on_top || on_bottom) && column > left && column < right)
        return frame.horizontal;
    if (on_bottom && on_left)
        return frame.bottom_left;
    if (on_bottom && on_right)
        return frame.bottom_right;
    if (on_top && on_right)
        return frame.top_right;
    if (on_top && on_left)
        return frame.top_left;
    return std::nullopt;
}

// Type 1 is the single frame, type 2 the double one, any other none; cells
// off the screen are skipped.
void call_draw_box(FuzzInput& input, ScreenAccount& account)
{
    std::int16_t foreground = take_colour(input), background = take_colour(input);
    std::int16_t top = take_position(input), left = take_position(input);
    std::int16_t bottom = take_position(input), right = take_position(input);
    auto type = static_cast<std::int16_t>(input.take_u8() % 4);
    draw_box(foreground, background, top, left, bottom, right, type);
    if (type != 1 && type != 2)
        return;
    const FrameCharacters& frame = type == 1 ? SINGLE_FRAME : DOUBLE_FRAME;
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row)
        for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column)
            if (std::optional<int> character = frame_character(frame, top, left, bottom, right, row, column))
                account.put_cell(*character, foreground, background, static_cast<std::int16_t>(row),
                                 static_cast<std::int16_t>(column));
}

void call_text_block(FuzzInput& input, ScreenAccount& account, bool by_reference)
{
    std::int16_t row = take_position(input), column = take_position(input);
    std::int16_t count = take_position(input), width = take_position(input);
    std::int16_t foreground = take_colour(input), background = take_colour(input);
    long bytes = count > 0 && width > 0 ? static_cast<long>(count) * width : 0;
    if (bytes > LARGEST_BUFFER_CELLS)
        return;
    std::unique_ptr<char[]> text = take_text(input, bytes);
    if (by_reference) {
        text_block_background = background;
        put_text_block_ref(text.get(), row, column, count, width, &foreground);
    } else {
        put_text_block(text.get(), row, column, count, width, foreground, background);
    }
    auto last_row = static_cast<std::int16_t>(row + count - 1);
    account.clear_window(last_row, column, last_row, static_cast<std::int16_t>(column + width - 1),
                         background);
    if (width < 1)
        return;
    for (long line = 0; line < count; ++line)
        account.put_run(text.get() + line * width, width, foreground, background,
                        static_cast<std::int16_t>(row + line), column);
}

void call_one(FuzzInput& input, ScreenAccount& account)
{
    switch (input.take_u8() % 12) {
    case 0: {
        std::int16_t character = input.take_i16(), foreground = take_colour(input),
                     background = take_colour(input);
        std::int16_t row = take_position(input), column = take_position(input);
        put_cell(character, foreground, background, row, column);
        account.put_cell(character, foreground, background, row, column);
        break;
    }
    case 1: call_put_text(input, account, false); break;
    case 2: call_put_text(input, account, true); break;
    case 3: call_put_block(input, account); break;
    case 4: {
        std::int16_t row = take_position(input), column = take_position(input);
        fuzz_require(get_cell_char(row, column) == account.character(row, column),
                     "get_cell_char reads the cell, a blank off the screen");
        break;
    }
    case 5: {
        std::int16_t foreground = take_colour(input), background = take_colour(input);
        std::int16_t row = take_position(input), column = take_position(input);
        recolour_cell(foreground, background, row, column);
        account.put_cell(account.character(row, column), foreground, background, row, column);
        break;
    }
    case 6: call_fill_attr(input, account); break;
    case 7: call_save_and_restore(input, account); break;
    case 8: {
        std::int16_t top = take_position(input), left = take_position(input);
        std::int16_t bottom = take_position(input), right = take_position(input);
        std::int16_t colour = take_colour(input);
        clear_window(top, left, bottom, right, colour);
        account.clear_window(top, left, bottom, right, colour);
        break;
    }
    case 9: call_draw_box(input, account); break;
    case 10: call_text_block(input, account, false); break;
    default: call_text_block(input, account, true); break;
    }
}

} // namespace

} // namespace kartovia

using namespace kartovia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    std::uint8_t set_up = input.take_u8();
    reset_pc();
    restore_toolkit_start_values();

    ScreenAccount account;
    account.monochrome_adapter = (set_up & 1) != 0;
    if (account.monochrome_adapter)
        set_pc_equipment_word(EQUIPMENT_MONOCHROME_80X25);
    for (std::size_t i = 0; i < TEXT_SCREEN_BYTES; ++i) {
        account.colour[i] = static_cast<std::uint8_t>(set_up + i * 7);
        account.monochrome[i] = static_cast<std::uint8_t>(set_up * 3 + i);
    }
    copy_screen_out(COLOUR_TEXT_SEGMENT, account.colour);
    copy_screen_out(MONOCHROME_TEXT_SEGMENT, account.monochrome);
    if ((set_up & 2) == 0) {
        video_init();
        account.initialised = true;
    }
    CursorState cursor = pc_cursor();

    while (!input.empty()) {
        call_one(input, account);
        fuzz_require(screens_agree(account), "both screens hold what the calls wrote, and nothing else");
        fuzz_require(pc_cursor() == cursor, "the cursor stays as it was");
    }
    return 0;
}
