#include "toolbox/commands.hpp"

#include "alerts/alert.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr std::string_view COMMAND = "beep";
constexpr std::int64_t LARGEST_SETTING = std::numeric_limits<std::uint16_t>::max();

constexpr std::string_view HELP =
    "Usage: kartovia-tools beep [--frequency HZ] [--duration MS]\n"
    "Sounds the alert with these settings (each 0 to 65535, both 0 unless given):\n"
    "  --frequency HZ  the pitch of the speaker tone; 0 rings the terminal's bell\n"
    "                  (character 7 on standard error) instead\n"
    "  --duration MS   how long the tone lasts; 0 keeps the alert silent\n"
    "The speaker is the Linux console's; elsewhere a tone is a silent wait of the\n"
    "same length. Below 19 Hz no tone sounds either.\n";

} // namespace

int run_beep(Arguments arguments)
{
    std::size_t next = 0;
    while (next < arguments.size()) {
        std::string_view option = arguments[next++];
        if (option == "--help") {
            print_text(HELP);
            return STATUS_DONE;
        }
        if (option == "--frequency")
            beep_frequency = static_cast<std::uint16_t>(option_number(COMMAND, arguments, next, 0, LARGEST_SETTING));
        else if (option == "--duration")
            beep_duration = static_cast<std::uint16_t>(option_number(COMMAND, arguments, next, 0, LARGEST_SETTING));
        else if (is_option(option))
            usage_error(COMMAND, "unknown option " + std::string(option));
        else
            usage_error(COMMAND, "takes no arguments, only options: \"" + std::string(option) + "\"");
    }
    alert_beep();
    return STATUS_DONE;
}
