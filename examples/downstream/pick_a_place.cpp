// pick-a-place: offers the place names of a data set's place index in the
// console toolkit's pick list and prints the one chosen. It runs on the
// emulated PC with the keys typed from its command line, so it needs no
// terminal: a program built on the installed kartovia libraries.
//   pick-a-place [KEY]...   in a directory holding geocode.alp
// A key is a single character or one of Up, Down, Enter, Esc; when they run
// out, Esc. Prints "N: NAME" for place N, or "no place chosen" with status 1.

#include "kartovia/console/pick_list.hpp"
#include "kartovia/console/video.hpp"
#include "kartovia/data/file_access.hpp"
#include "kartovia/data/memory_blocks.hpp"
#include "kartovia/platform/pc_machine.hpp"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

namespace kartovia {

namespace {

// geocode.alp holds one 22-byte name a place, padded with NUL bytes.
constexpr std::int32_t PLACE_NAME_SIZE = 22;
// The list starts on row 1 and its frame takes two rows of the 25.
constexpr std::int32_t MOST_PLACES_SHOWN = 22;

constexpr KeyStroke KEY_ENTER{13, 0x1C};
constexpr KeyStroke KEY_ESC{27, 0x01};
constexpr KeyStroke KEY_UP{0, 0x48};
constexpr KeyStroke KEY_DOWN{0, 0x50};

KeyStroke key_named(const std::string& name)
{
    if (name == "Enter")
        return KEY_ENTER;
    if (name == "Up")
        return KEY_UP;
    if (name == "Down")
        return KEY_DOWN;
    if (name.size() == 1)
        return {static_cast<std::uint8_t>(name[0]), 0};
    return KEY_ESC;
}

std::string name_of(const std::uint8_t* record)
{
    std::string name(reinterpret_cast<const char*>(record), PLACE_NAME_SIZE);
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    name.resize(name.find_last_not_of(' ') + 1);
    return name;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

int main(int argc, char* argv[])
{
    std::int32_t size = 0;
    Block places = load_file("", data_dir, "geocode", ".alp", size);
    std::int32_t count = places == nullptr ? 0 : size / PLACE_NAME_SIZE;
    if (count == 0) {
        std::fprintf(stderr, "pick-a-place: no place names in geocode.alp\n");
        mem_free(places);
        return 2;
    }
    if (count > MOST_PLACES_SHOWN)
        count = MOST_PLACES_SHOWN;

    std::deque<KeyStroke> keys;
    for (int i = 1; i < argc; ++i)
        keys.push_back(key_named(argv[i]));
    set_key_source([&keys] {
        if (keys.empty())
            return KEY_ESC;
        KeyStroke key = keys.front();
        keys.pop_front();
        return key;
    });

    video_init();
    pick_row_base = 0;
    pick_row_offset = 0;
    pick_foreground = 15; // white on blue
    pick_background = 1;
    std::int16_t chosen = pick_from_list(reinterpret_cast<const char*>(places), 1,
                                         static_cast<std::int16_t>(count), PLACE_NAME_SIZE);
    if (chosen < 1) {
        std::printf("no place chosen\n");
        mem_free(places);
        return 1;
    }
    std::printf("%d: %s\n", chosen, name_of(places + (chosen - 1) * PLACE_NAME_SIZE).c_str());
    mem_free(places);
    return 0;
}
