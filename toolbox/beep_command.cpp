/*
 * Calls the alert once with a frequency and a duration taken from the command line. The option
 * rows and both steps of the command share one BeepSettings: reading the words fills the options,
 * take_beep_words turns them into 16-bit numbers, and run_beep hands those to alert_beep. The
 * steps must run in that order, since run_beep looks only at the numbers.
 */
#include "kartovia/toolbox/commands.hpp"

#include "kartovia/alerts/alert.hpp"
#include "kartovia/toolbox/tool_arguments.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kartovia {

namespace {

constexpr std::int64_t LARGEST_SETTING = std::numeric_limits<std::uint16_t>::max();

constexpr const char* INTRODUCTION =
    "Sounds the alert with these settings (each 0 to 65535, both 0 unless given):\n";

constexpr const char* NOTES =
    "The speaker is the Linux console's; elsewhere a tone is a silent wait of the\n"
    "same length. Below 19 Hz no tone sounds either. Exit status: 0 done; 1 the\n"
    "bell could not be written to standard error.\n";

constexpr std::string_view COMMAND = "beep";

// The numbers stay 0 until take_beep_words has filled them from the options.
struct BeepSettings {
    NumberOption frequency_given{"frequency", 0, LARGEST_SETTING};
    NumberOption duration_given{"duration", 0, LARGEST_SETTING};
    std::uint16_t frequency = 0;
    std::uint16_t duration = 0;
};

void take_beep_words(BeepSettings& settings)
{
    // Both options are bounded by 0 and 65535, so the cast to 16 bits loses nothing.
    settings.frequency = static_cast<std::uint16_t>(settings.frequency_given.value_or(COMMAND, 0));
    settings.duration = static_cast<std::uint16_t>(settings.duration_given.value_or(COMMAND, 0));
}

int run_beep(const BeepSettings& settings)
{
    // alert_beep takes no arguments: its settings travel through these two variables, which must
    // be set before the call.
    beep_frequency = settings.frequency;
    beep_duration = settings.duration;
    alert_beep();
    return STATUS_DONE;
}

} // namespace

ToolCommand beep_command()
{
    // Both lambdas hold this pointer, so the settings live as long as any copy of the command
    // does.
    auto settings = std::make_shared<BeepSettings>();
    return {.name = std::string(COMMAND),
            .summary = "sounds the alert",
            .introduction = INTRODUCTION,
            .options = {settings->frequency_given.row("HZ", "the pitch of the speaker tone; 0 rings the terminal's bell\n"
                                                            "(character 7 on standard error) instead"),
                        settings->duration_given.row("MS", "how long the tone lasts; 0 keeps the alert silent")},
            .operands = "",
            .most_operands = 0,
            .notes = NOTES,
            .take_words = [settings](const std::vector<std::string>&) { take_beep_words(*settings); },
            .run = [settings](const ScreenSettings&) { return run_beep(*settings); }};
}

} // namespace kartovia
