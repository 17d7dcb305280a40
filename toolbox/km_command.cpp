/*
 * Converts miles to kilometres, one line for each argument. take_km_words checks and stores all
 * the numbers, and run_km then prints them in the order given, so it must run second. The two
 * share one KmSettings, held by both lambdas of the command.
 */
#include "kartovia/toolbox/commands.hpp"

#include "kartovia/data/distance_units.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/toolbox/tool_arguments.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kartovia {

namespace {

constexpr std::string_view COMMAND = "km";

constexpr const char* INTRODUCTION = "Prints each number of miles (a whole number from 0 to 65535) in\n"
                                     "kilometres, one result a line: miles times 1.61, rounded to the\n"
                                     "nearest kilometre, a half upwards.\n";

constexpr const char* NOTES = "Exit status: 0 done; 1 the results could not be written; 2 an argument is\n"
                              "not a number of miles (nothing is printed then).\n";

// take_km_words appends to this list, so taking words twice would print the earlier numbers again.
struct KmSettings {
    std::vector<std::uint16_t> miles;
};

// Every argument is read before anything is printed, so that a wrong one
// leaves no partial output behind.
void take_km_words(KmSettings& settings, const std::vector<std::string>& operands)
{
    if (operands.empty())
        usage_error(COMMAND, "give at least one number of miles");
    for (const std::string& word : operands) {
        std::int64_t number = 0;
        // usage_error must not return, or the rejected word would be stored as a number below.
        if (!parse_whole_number(word, 0, std::numeric_limits<std::uint16_t>::max(), number))
            usage_error(COMMAND, "\"" + word + "\" is not a number of miles (a whole number from 0 to 65535)");
        // The range check above makes this cast exact.
        settings.miles.push_back(static_cast<std::uint16_t>(number));
    }
}

int run_km(const KmSettings& settings)
{
    // 50 miles are 80.5 and print as 81. The largest input, 65535, gives 105511, which no longer
    // fits in 16 bits, hence the long.
    for (std::uint16_t distance : settings.miles)
        stream_printf(TextStream::standard_output, "%ld\n", static_cast<long>(miles_to_km(distance)));
    return STATUS_DONE;
}

} // namespace

ToolCommand km_command()
{
    auto settings = std::make_shared<KmSettings>();
    // most_operands is left at its default, the largest size_t, so the list of miles has no
    // practical limit.
    return {.name = std::string(COMMAND),
            .summary = "each number of miles in kilometres, one a line",
            .introduction = INTRODUCTION,
            .options = {},
            .operands = "MILES...",
            .notes = NOTES,
            .take_words = [settings](const std::vector<std::string>& operands) { take_km_words(*settings, operands); },
            .run = [settings](const ScreenSettings&) { return run_km(*settings); }};
}

} // namespace kartovia
