#include "toolbox/commands.hpp"

#include "alerts/alert.hpp"
#include "toolbox/tool_arguments.hpp"
#include "toolbox/tool_help.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t LARGEST_SETTING = std::numeric_limits<std::uint16_t>::max();

constexpr const char* INTRODUCTION =
    "Sounds the alert with these settings (each 0 to 65535, both 0 unless given):\n";

constexpr const char* NOTES =
    "The speaker is the Linux console's; elsewhere a tone is a silent wait of the\n"
    "same length. Below 19 Hz no tone sounds either. Exit status: 0 done; 1 the\n"
    "bell could not be written to standard error.\n";

std::int64_t frequency = 0;
std::int64_t duration = 0;

} // namespace

CLI::App* add_beep_command(CLI::App& tool)
{
    CLI::App* beep = tool.add_subcommand("beep", INTRODUCTION);
    set_command_summary(beep, "sounds the alert");
    add_number_option(*beep, "--frequency", "HZ", 0, LARGEST_SETTING, frequency,
                      "the pitch of the speaker tone; 0 rings the terminal's bell\n"
                      "(character 7 on standard error) instead");
    add_number_option(*beep, "--duration", "MS", 0, LARGEST_SETTING, duration,
                      "how long the tone lasts; 0 keeps the alert silent");
    beep->footer(NOTES);
    return beep;
}

int run_beep()
{
    beep_frequency = static_cast<std::uint16_t>(frequency);
    beep_duration = static_cast<std::uint16_t>(duration);
    alert_beep();
    return STATUS_DONE;
}
