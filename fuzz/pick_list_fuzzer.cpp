// The pick list with arbitrary items, settings and key sequences. Whatever
// they are: the result is -1 or an item number from 1 to count; -1 comes
// only from an Esc (or from arguments the list refuses, when it draws
// nothing and waits for no key); while the list is open nothing outside its
// box changes; and afterwards both screens are what they were before, cell
// for cell. Items are exactly count * width bytes, so that a byte read past
// them is caught.
//
// With the pointer too, a list closed by it closed on a press of the item
// under the bar.
//
// Input: a set-up byte (bit 0: monochrome adapter; bit 1: the geometry and
// sizes are taken as any 16-bit values rather than small ones; bit 2: the
// pointer among the keys; the other bits seed the screen), the six list
// settings, initial, count and width, the items' bytes, then the keys as
// pairs of character and scan code, or, with the pointer, each input as a
// byte choosing a key (a pair follows), a press on or around the box (its
// row and column within it follow), a press anywhere (its row and column
// follow) or a step of the wheel up or down. When the input runs out the
// keyboard answers Esc.

#include "kartovia/console/pick_list.hpp"
#include "kartovia/console/video.hpp"
#include "kartovia/fuzz/fuzz_input.hpp"
#include "kartovia/platform/bios.hpp"
#include "kartovia/platform/pc_machine.hpp"
#include "kartovia/platform/scan_codes.hpp"
#include "kartovia/platform/text_screen.hpp"
#include "kartovia/test_support/toolkit_start_values.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kartovia {

namespace {

constexpr long LARGEST_ITEM_BYTES = 1L << 16;

using ScreenBytes = std::array<std::uint8_t, TEXT_SCREEN_BYTES>;

ScreenBytes screen_of(std::uint16_t segment)
{
    ScreenBytes copy;
    std::span<const std::uint8_t> memory = pc_video_memory(segment);
    std::copy(memory.begin(), memory.end(), copy.begin());
    return copy;
}

std::int16_t take_setting(FuzzInput& input, bool wide)
{
    return wide ? input.take_i16() : static_cast<std::int16_t>(input.take_i8());
}

// The key code that the list examines: the character as a signed byte, or
// minus the scan code for a key without one, itself taken as a signed byte.
int examined_code(const KeyStroke& key)
{
    int code = key.character != 0 ? static_cast<std::int8_t>(key.character)
                                  : -static_cast<std::int8_t>(key.scan_code);
    return static_cast<std::int8_t>(code);
}

struct Box {
    int top;
    int left;
    int bottom;
    int right;
    bool holds(int row, int column) const
    {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
};

// Where the box stands by the list's settings, so that cells outside it can be watched.
Box box_for(std::int16_t count, std::int16_t width)
{
    Box box{};
    box.top = pick_row_base + pick_row_offset + 1;
    box.left = pick_column_slot * 10 + 9;
    if (box.left + width > 74)
        box.left = 74 - width;
    box.bottom = box.top + count + 1;
    box.right = box.left + width + 4;
    return box;
}

bool same_outside(const ScreenBytes& now, const ScreenBytes& before, const Box& box)
{
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row)
        for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column) {
            if (box.holds(row, column))
                continue;
            std::size_t at = cell_offset(row, column);
            if (now[at] != before[at] || now[at + 1] != before[at + 1])
                return false;
        }
    return true;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    std::uint8_t set_up = input.take_u8();
    bool wide = (set_up & 2) != 0;
    reset_pc();
    restore_toolkit_start_values();
    if (set_up & 1)
        set_pc_equipment_word(EQUIPMENT_MONOCHROME_80X25);
    for (std::uint16_t segment : {COLOUR_TEXT_SEGMENT, MONOCHROME_TEXT_SEGMENT}) {
        std::span<std::uint8_t> memory = pc_video_memory(segment);
        for (std::size_t i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<std::uint8_t>(set_up + i * (segment == COLOUR_TEXT_SEGMENT ? 5 : 3));
    }
    video_init();

    pick_row_base = take_setting(input, wide);
    pick_box_type = take_setting(input, wide);
    pick_column_slot = take_setting(input, wide);
    pick_row_offset = take_setting(input, wide);
    pick_background = take_setting(input, wide);
    pick_foreground = take_setting(input, wide);
    std::int16_t initial = take_setting(input, wide);
    std::int16_t count = take_setting(input, wide);
    std::int16_t width = take_setting(input, wide);
    long item_bytes = count > 0 && width > 0 ? static_cast<long>(count) * width : 0;
    // No list that fits on the screen holds more: a caller would need that
    // many bytes behind its pointer, and the harness would only take longer.
    if (item_bytes > LARGEST_ITEM_BYTES)
        return 0;
    std::unique_ptr<char[]> items(new char[static_cast<std::size_t>(item_bytes)]);
    std::string given = input.take_bytes(static_cast<std::size_t>(item_bytes));
    for (long i = 0; i < item_bytes; ++i)
        items[static_cast<std::size_t>(i)] =
            i < static_cast<long>(given.size()) ? given[static_cast<std::size_t>(i)] : 'a';

    const ScreenBytes colour_before = screen_of(COLOUR_TEXT_SEGMENT);
    const ScreenBytes monochrome_before = screen_of(MONOCHROME_TEXT_SEGMENT);
    const Box box = box_for(count, width);
    int waits = 0;
    int waits_after_keys = 0;
    int last_code = 0;
    set_key_wait_observer([&] {
        ++waits;
        fuzz_require(same_outside(screen_of(video_segment),
                                  video_segment == COLOUR_TEXT_SEGMENT ? colour_before : monochrome_before,
                                  box),
                     "while the list is open nothing outside its box changes");
    });
    auto next_key = [&] {
        KeyStroke key{KEY_CODE_ESC, SCAN_CODE_ESC};
        if (input.remaining() >= 2) {
            key.character = input.take_u8();
            key.scan_code = input.take_u8();
        } else {
            fuzz_require(++waits_after_keys == 1, "the list closes on Esc");
        }
        last_code = examined_code(key);
        return key;
    };
    std::optional<PointerEvent> last_pointer;
    set_key_source(next_key);
    if ((set_up & 4) != 0) {
        set_pointer_source([&] {
            last_pointer.reset();
            std::uint8_t choice = input.empty() ? 0 : input.take_u8() % 5;
            if (choice == 0)
                return KeyOrPointer{next_key(), std::nullopt};
            PointerEvent event{PointerAction::press, 0, 0};
            if (choice == 1) {
                // On the box, its frame or the cells just outside it.
                event.row = static_cast<std::uint8_t>(box.top - 1 + input.take_u8() % (box.bottom - box.top + 3));
                event.column = static_cast<std::uint8_t>(box.left - 1 + input.take_u8() % (box.right - box.left + 3));
            } else if (choice == 2) {
                event.row = input.take_u8();
                event.column = input.take_u8();
            } else {
                event.action = choice == 3 ? PointerAction::wheel_up : PointerAction::wheel_down;
            }
            last_pointer = event;
            return KeyOrPointer{{}, event};
        });
    }
    bool shown_before = pc_pointer_shown();

    std::int16_t chosen = pick_from_list(items.get(), initial, count, width);

    set_key_source(nullptr);
    set_pointer_source(nullptr);
    set_key_wait_observer(nullptr);
    fuzz_require(pc_pointer_shown() == shown_before, "the pointer is hidden again as the list closes");
    fuzz_require(chosen == -1 || (chosen >= 1 && chosen <= count), "the result is -1 or an item number");
    if (waits == 0)
        fuzz_require(chosen == -1, "a list that waited for no key was refused");
    else if (last_pointer)
        fuzz_require(last_pointer->action == PointerAction::press && last_pointer->row == box.top + chosen &&
                         last_pointer->column > box.left && last_pointer->column < box.right,
                     "the pointer chooses by a press on the item, inside the frame");
    else
        fuzz_require((chosen == -1) == (last_code == KEY_CODE_ESC), "-1 comes from Esc and from nothing else");
    fuzz_require(screen_of(COLOUR_TEXT_SEGMENT) == colour_before &&
                     screen_of(MONOCHROME_TEXT_SEGMENT) == monochrome_before,
                 "the screen afterwards is the screen before, cell for cell");
    return 0;
}
