/*
 * Describes the beep command as a table entry whose two steps meet in file-level variables. Taking
 * the words stores the pitch and length; running copies them into the alert's global settings and
 * sounds it. The run is handed only screen settings, so the words must be taken first.
 */
#include "toolbox/commands.hpp"

#include "alerts/alert.hpp"
#include "toolbox/tool_arguments.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace {

// The bound matches the 16-bit settings, so a value within it, up to 65535, passes the casts in
// run_beep unchanged.
constexpr std::int64_t LARGEST_SETTING = std::numeric_limits<std::uint16_t>::max();

constexpr const char* INTRODUCTION =
    "Sounds the alert with these settings (each 0 to 65535, both 0 unless given):\n";

constexpr const char* NOTES =
    "The speaker is the Linux console's; elsewhere a tone is a silent wait of the\n"
    "same length. Below 19 Hz no tone sounds either. Exit status: 0 done; 1 the\n"
    "bell could not be written to standard error.\n";

std::int64_t frequency = 0;
std::int64_t duration = 0;

constexpr std::string_view COMMAND = "beep";

void take_beep_words(const OptionReading& words)
{
    // The names must stay those of the option table in beep_command.
    frequency = number_value(COMMAND, words, "frequency", 0, LARGEST_SETTING, 0);
    duration = number_value(COMMAND, words, "duration", 0, LARGEST_SETTING, 0);
}

int run_beep(const ScreenSettings&)
{
    // alert_beep takes no arguments, so both settings must be in place before the call.
    beep_frequency = static_cast<std::uint16_t>(frequency);
    beep_duration = static_cast<std::uint16_t>(duration);
    alert_beep();
    return STATUS_DONE;
}

} // namespace

ToolCommand beep_command()
{
    return {.name = std::string(COMMAND),
            .summary = "sounds the alert",
            .introduction = INTRODUCTION,
            .options = {number_option("frequency", "HZ", 0, LARGEST_SETTING,
                                      "the pitch of the speaker tone; 0 rings the terminal's bell\n"
                                      "(character 7 on standard error) instead"),
                        number_option("duration", "MS", 0, LARGEST_SETTING,
                                      "how long the tone lasts; 0 keeps the alert silent")},
            .operands = "",
            .most_operands = 0,
            .notes = NOTES,
            .take_words = take_beep_words,
            .run = run_beep};
}
