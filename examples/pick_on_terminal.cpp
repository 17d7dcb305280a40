// pick-on-terminal: the pick list of the console toolkit on a real terminal.
// The toolkit draws on the emulated PC's screen and waits for its keyboard
// and pointer; the terminal library shows that screen on the terminal and
// hands its keys and mouse clicks to them. Prints the number of the item
// chosen, or -1 after Esc.

#include "kartovia/console/pick_list.hpp"
#include "kartovia/console/video.hpp"
#include "kartovia/platform/pc_machine.hpp"
#include "kartovia/terminal/terminal.hpp"

#include <cstdint>
#include <cstdio>

using namespace kartovia;

int main()
{
    if (kartovia::Problem problem = take_terminal("pick-on-terminal")) {
        std::fprintf(stderr, "pick-on-terminal: %s\n", problem.reason().c_str());
        return 1;
    }
    // Before each wait for a key, and as the list shows or hides the
    // pointer, the terminal is brought up to date; a terminal that can no
    // longer be read answers Esc.
    set_key_wait_observer(present_on_terminal);
    set_pointer_observer(present_on_terminal);
    set_key_source([] { return read_terminal_key().value_or(KeyStroke{27, 0x01}); });
    set_pointer_source([] { return read_terminal_input().value_or(KeyOrPointer{{27, 0x01}, {}}); });

    video_init();
    hide_cursor();                                    // as kartovia-tools pick does
    pick_foreground = 15; pick_background = 1;        // white on blue
    const char items[] = "Albany Boston Bangor Chicago";  // four items of 7 bytes
    int16_t chosen = pick_from_list(items, 1, 4, 7);   // 1 to 4, or -1 after Esc

    release_terminal();
    std::printf("%d\n", chosen);
    return chosen < 0 ? 1 : 0;
}
