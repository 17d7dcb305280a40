#pragma once
// The console toolkit as a program uses it: the emulated PC at power-on, the
// toolkit's globals at the values the program started with, video_init done,
// and a scripted keyboard. Every wait for a key is recorded with the screen
// and the cursor as they stood at that moment; a wait after the script has
// run out fails the test at once and answers Esc, which ends every modal
// routine; a routine that waits on after that stops the test program.

#include "kartovia/console/video.hpp"
#include "kartovia/platform/bios.hpp"
#include "kartovia/platform/pc_machine.hpp"
#include "kartovia/platform/scan_codes.hpp"
#include "kartovia/platform/text_screen.hpp"
#include "kartovia/test_support/toolkit_start_values.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

inline constexpr KeyStroke KEY_ENTER{'\r', SCAN_CODE_ENTER};
inline constexpr KeyStroke KEY_ESC{'\x1B', SCAN_CODE_ESC};
inline constexpr KeyStroke KEY_BACKSPACE{'\b', SCAN_CODE_BACKSPACE};
inline constexpr KeyStroke KEY_SPACE{' ', SCAN_CODE_SPACE};
inline constexpr KeyStroke KEY_UP{0, SCAN_CODE_UP};
inline constexpr KeyStroke KEY_DOWN{0, SCAN_CODE_DOWN};
inline constexpr KeyStroke KEY_LEFT{0, SCAN_CODE_LEFT};
inline constexpr KeyStroke KEY_F1{0, SCAN_CODE_F1};

// A key that types the character; the scan code plays no part for these.
inline KeyStroke typed(char character) { return {static_cast<std::uint8_t>(character), 0}; }

using Screen = std::array<std::uint8_t, TEXT_SCREEN_BYTES>;

struct KeyWait {
    Screen screen;
    CursorState cursor;
    // The part of the screen the program declared must be seen.
    std::optional<ScreenArea> must_see;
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
    return screen[cell_offset(row, column)];
}

inline std::uint8_t attr_of(const Screen& screen, int row, int column)
{
    return screen[cell_offset(row, column) + 1];
}

// The characters of length cells of a row.
inline std::string text_of(const Screen& screen, int row, int column, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i)
        text += static_cast<char>(char_of(screen, row, column + i));
    return text;
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_pc();
        restore_toolkit_start_values();
        set_key_source([this] { return next_scripted_key(); });
        set_key_wait_observer([this] { waits.push_back({displayed_screen(), pc_cursor(), pc_must_see()}); });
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
        for (std::size_t offset = 0; offset < memory.size(); offset += TEXT_SCREEN_BYTES_PER_CELL) {
            memory[offset] = static_cast<std::uint8_t>(character);
            memory[offset + 1] = attribute;
        }
    }

    // A screen where no two neighbouring cells look alike.
    static void fill_screen_with_pattern()
    {
        std::span<std::uint8_t> memory = pc_video_memory(pc_displayed_segment());
        for (std::size_t cell = 0; cell < memory.size() / TEXT_SCREEN_BYTES_PER_CELL; ++cell) {
            std::size_t offset = cell * TEXT_SCREEN_BYTES_PER_CELL;
            memory[offset] = static_cast<std::uint8_t>('!' + cell % 90);
            memory[offset + 1] = static_cast<std::uint8_t>(cell % 251);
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

} // namespace kartovia
