#pragma once
// The console toolkit as a program uses it: the emulated PC at power-on, the
// toolkit's globals at their start values, video_init done, and a scripted
// keyboard. Every wait for a key is recorded with the screen and the cursor
// as they stood at that moment; a wait after the script has run out fails
// the test at once and answers Esc, which ends every modal routine; a
// routine that waits on after that stops the test program.

#include "console/pick_list.hpp"
#include "console/text_blocks.hpp"
#include "console/video.hpp"
#include "platform/bios.hpp"
#include "platform/pc_machine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

inline constexpr KeyStroke KEY_ENTER{13, 0x1C};
inline constexpr KeyStroke KEY_ESC{27, 0x01};
inline constexpr KeyStroke KEY_BACKSPACE{8, 0x0E};
inline constexpr KeyStroke KEY_SPACE{32, 0x39};
inline constexpr KeyStroke KEY_UP{0, 0x48};
inline constexpr KeyStroke KEY_DOWN{0, 0x50};
inline constexpr KeyStroke KEY_LEFT{0, 0x4B};
inline constexpr KeyStroke KEY_F1{0, 0x3B};

// A key that types the character; the scan code plays no part for these.
inline KeyStroke typed(char character) { return {static_cast<std::uint8_t>(character), 0}; }

using Screen = std::array<std::uint8_t, TEXT_SCREEN_BYTES>;

struct KeyWait {
    Screen screen;
    CursorState cursor;
};

inline Screen displayed_screen()
{
    Screen copy;
    std::span<const std::uint8_t> memory = pc_video_memory(pc_displayed_segment());
    std::copy(memory.begin(), memory.end(), copy.begin());
    return copy;
}

inline std::uint8_t char_of(const Screen& screen, int row, int column)
{
    return screen[static_cast<std::size_t>(row * 160 + column * 2)];
}

inline std::uint8_t attr_of(const Screen& screen, int row, int column)
{
    return screen[static_cast<std::size_t>(row * 160 + column * 2 + 1)];
}

// The characters of length cells of a row.
inline std::string text_of(const Screen& screen, int row, int column, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i)
        text += static_cast<char>(char_of(screen, row, column + i));
    return text;
}

// The toolkit's globals at the values they have when a program starts.
inline void restore_toolkit_start_values()
{
    video_segment = 0;
    saved_cursor_start = 0;
    saved_cursor_end = 0;
    reg_block = RegisterBlock{};
    text_block_background = 0;
    pick_row_base = 2;
    pick_box_type = 1;
    pick_column_slot = 4;
    pick_row_offset = 4;
    pick_background = 0;
    pick_foreground = 0;
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_pc();
        restore_toolkit_start_values();
        set_key_source([this] { return next_scripted_key(); });
        set_key_wait_observer([this] { waits.push_back({displayed_screen(), pc_cursor()}); });
        video_init();
    }

    void TearDown() override
    {
        EXPECT_TRUE(script.empty()) << script.size() << " scripted keys were never asked for";
        reset_pc();
    }

    void script_keys(std::initializer_list<KeyStroke> keys) { script.insert(script.end(), keys); }

    // Every cell the same character and attribute, so that writes stand out.
    static void fill_screen(char character, std::uint8_t attribute)
    {
        std::span<std::uint8_t> memory = pc_video_memory(pc_displayed_segment());
        for (std::size_t offset = 0; offset < memory.size(); offset += 2) {
            memory[offset] = static_cast<std::uint8_t>(character);
            memory[offset + 1] = attribute;
        }
    }

    // A screen where no two neighbouring cells look alike.
    static void fill_screen_with_pattern()
    {
        std::span<std::uint8_t> memory = pc_video_memory(pc_displayed_segment());
        for (std::size_t cell = 0; cell < memory.size() / 2; ++cell) {
            memory[cell * 2] = static_cast<std::uint8_t>('!' + cell % 90);
            memory[cell * 2 + 1] = static_cast<std::uint8_t>(cell % 251);
        }
    }

    static std::uint8_t char_at(int row, int column)
    {
        return char_of(displayed_screen(), row, column);
    }
    static std::uint8_t attr_at(int row, int column)
    {
        return attr_of(displayed_screen(), row, column);
    }

    std::vector<KeyWait> waits;

private:
    KeyStroke next_scripted_key()
    {
        if (script.empty()) {
            ADD_FAILURE() << "the program waited for a key, but the script has none left";
            if (++waits_past_script > 1) {
                std::fputs("a routine went on waiting for keys after Esc: stopping\n", stderr);
                std::abort();
            }
            return KEY_ESC;
        }
        KeyStroke key = script.front();
        script.pop_front();
        return key;
    }

    std::deque<KeyStroke> script;
    int waits_past_script = 0;
};
