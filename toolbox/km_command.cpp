#include "toolbox/commands.hpp"

#include "data/distance_units.hpp"
#include "platform/text_stream.hpp"
#include "toolbox/tool_arguments.hpp"
#include "toolbox/tool_help.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::string_view COMMAND = "km";

constexpr const char* INTRODUCTION = "Prints each number of miles (a whole number from 0 to 65535) in\n"
                                     "kilometres, one result a line: miles times 1.61, rounded to the\n"
                                     "nearest kilometre, a half upwards.\n";

constexpr const char* NOTES = "Exit status: 0 done; 1 the results could not be written; 2 an argument is\n"
                              "not a number of miles (nothing is printed then).\n";

std::vector<std::string> miles_words;

} // namespace

CLI::App* add_km_command(CLI::App& tool)
{
    CLI::App* km = tool.add_subcommand(std::string(COMMAND), INTRODUCTION);
    set_command_summary(km, "each number of miles in kilometres, one a line");
    km->add_option("MILES", miles_words)->type_name("MILES");
    km->footer(NOTES);
    return km;
}

int run_km()
{
    if (miles_words.empty())
        usage_error(COMMAND, "give at least one number of miles");
    // Every argument is read before anything is printed, so a wrong one
    // leaves no partial output behind.
    std::vector<std::uint16_t> miles;
    for (const std::string& word : miles_words) {
        std::int64_t number = 0;
        if (!parse_whole_number(word, 0, std::numeric_limits<std::uint16_t>::max(), number))
            usage_error(COMMAND, "\"" + word + "\" is not a number of miles (a whole number from 0 to 65535)");
        miles.push_back(static_cast<std::uint16_t>(number));
    }
    for (std::uint16_t distance : miles)
        stream_printf(TextStream::standard_output, "%ld\n", static_cast<long>(miles_to_km(distance)));
    return STATUS_DONE;
}
