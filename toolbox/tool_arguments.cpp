#include "toolbox/tool_arguments.hpp"

#include "platform/dos_process.hpp"
#include "platform/text_stream.hpp"


namespace {

constexpr std::string_view OPTION_PREFIX = "--";

// Digits past this many cannot be a number of the ranges the commands take,
// and stopping here keeps the arithmetic far from overflow.
constexpr std::size_t MOST_DIGITS = 18;

std::string range_text(std::int64_t minimum, std::int64_t maximum)
{
    return std::to_string(minimum) + " to " + std::to_string(maximum);
}

} // namespace

void print_text(std::string_view text)
{
    stream_write(TextStream::standard_output, text.data(), text.size());
}

void fail(const std::string& message)
{
    stream_printf(TextStream::standard_error, "%s: %s\n", TOOL_NAME, message.c_str());
    dos_exit(STATUS_FAILED);
}

void usage_error(std::string_view command, const std::string& message)
{
    std::string where = command.empty() ? std::string(TOOL_NAME) : TOOL_NAME + (" " + std::string(command));
    stream_printf(TextStream::standard_error, "%s: %s\nTry '%s --help'.\n", where.c_str(),
                  message.c_str(), where.c_str());
    dos_exit(STATUS_USAGE);
}

bool parse_whole_number(std::string_view text, std::int64_t minimum, std::int64_t maximum,
                        std::int64_t& number)
{
    bool negative = minimum < 0 && !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.size() > MOST_DIGITS)
        return false;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < minimum || value > maximum)
        return false;
    number = value;
    return true;
}

std::string_view option_value(std::string_view command, Arguments arguments, std::size_t& next)
{
    std::string_view option = arguments[next - 1];
    if (next >= arguments.size())
        usage_error(command, "the option " + std::string(option) + " needs a value");
    return arguments[next++];
}

std::int64_t option_number(std::string_view command, Arguments arguments, std::size_t& next,
                           std::int64_t minimum, std::int64_t maximum)
{
    std::string_view option = arguments[next - 1];
    std::string_view value = option_value(command, arguments, next);
    std::int64_t number = 0;
    if (!parse_whole_number(value, minimum, maximum, number))
        usage_error(command, "the option " + std::string(option) + " takes a whole number from " +
                                 range_text(minimum, maximum) + ", not \"" + std::string(value) + "\"");
    return number;
}

bool is_option(std::string_view word) { return word.size() > OPTION_PREFIX.size() && word.starts_with(OPTION_PREFIX); }
