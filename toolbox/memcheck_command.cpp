#include "toolbox/commands.hpp"

#include "alerts/memory_check.hpp"
#include "platform/far_heap.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr std::string_view COMMAND = "memcheck";
constexpr std::int64_t LARGEST_FIGURE = std::numeric_limits<std::uint32_t>::max();

constexpr std::string_view HELP =
    "Usage: kartovia-tools memcheck [--free BYTES] [--allowance]\n"
    "Runs the start-up memory check. With 320000 or more bytes of far memory free\n"
    "it passes silently; with less it shows the shortage screen on the terminal,\n"
    "sounds the alert and waits for a key.\n"
    "  --free BYTES  sets the far heap so that exactly BYTES (0 to 4294967295) are\n"
    "                free; without it the free figure is the host's\n"
    "  --allowance   takes the smaller RAM allowance (120000 bytes, not 140000)\n"
    "                into the \"You have\" figure\n";

// The capacity that leaves exactly free_bytes over what is in use already.
void make_free(std::uint32_t free_bytes)
{
    std::uint64_t in_use = far_heap_capacity() - far_free_bytes();
    std::uint64_t capacity = in_use + free_bytes;
    if (capacity > LARGEST_FIGURE)
        fail("cannot make " + std::to_string(free_bytes) + " bytes free: " + std::to_string(in_use) +
             " are in use already");
    set_far_heap_capacity(static_cast<std::uint32_t>(capacity));
}

} // namespace

int run_memcheck(Arguments arguments, const ScreenSettings& screen)
{
    bool allowance = false;
    bool free_given = false;
    std::uint32_t free_bytes = 0;
    std::size_t next = 0;
    while (next < arguments.size()) {
        std::string_view option = arguments[next++];
        if (option == "--help") {
            print_text(HELP);
            return STATUS_DONE;
        }
        if (option == "--free") {
            free_bytes = static_cast<std::uint32_t>(option_number(COMMAND, arguments, next, 0, LARGEST_FIGURE));
            free_given = true;
        } else if (option == "--allowance") {
            allowance = true;
        } else if (is_option(option)) {
            usage_error(COMMAND, "unknown option " + std::string(option));
        } else {
            usage_error(COMMAND, "takes no arguments, only options: \"" + std::string(option) + "\"");
        }
    }
    if (free_given)
        make_free(free_bytes);
    start_screen_session(screen);
    check_memory(allowance ? 1 : 0);
    end_screen_session();
    return STATUS_DONE;
}
