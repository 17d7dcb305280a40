#include "toolbox/commands.hpp"

#include "data/distance_units.hpp"
#include "platform/text_stream.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr std::string_view COMMAND = "km";

constexpr std::string_view HELP = "Usage: kartovia-tools km MILES...\n"
                                  "Prints each number of miles (a whole number from 0 to 65535) in\n"
                                  "kilometres, one result a line: miles times 1.61, rounded to the\n"
                                  "nearest kilometre, a half upwards.\n";

} // namespace

int run_km(Arguments arguments)
{
    if (!arguments.empty() && arguments.front() == "--help") {
        print_text(HELP);
        return STATUS_DONE;
    }
    if (arguments.empty())
        usage_error(COMMAND, "give at least one number of miles");
    // Every argument is read before anything is printed, so a wrong one
    // leaves no partial output behind.
    std::vector<std::uint16_t> miles;
    for (std::string_view argument : arguments) {
        std::int64_t number = 0;
        if (!parse_whole_number(argument, 0, std::numeric_limits<std::uint16_t>::max(), number))
            usage_error(COMMAND, "\"" + std::string(argument) +
                                     "\" is not a number of miles (a whole number from 0 to 65535)");
        miles.push_back(static_cast<std::uint16_t>(number));
    }
    for (std::uint16_t distance : miles)
        stream_printf(TextStream::standard_output, "%ld\n", static_cast<long>(miles_to_km(distance)));
    return STATUS_DONE;
}
