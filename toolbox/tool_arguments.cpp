#include "kartovia/toolbox/tool_arguments.hpp"

#include "kartovia/platform/dos_process.hpp"
#include "kartovia/platform/text_stream.hpp"

#include <utility>

namespace kartovia {

namespace {

// Digits past this many cannot be a number of the ranges the commands take,
// and stopping here keeps the arithmetic far from overflow.
constexpr std::size_t MOST_DIGITS = 18;

std::string range_text(std::int64_t minimum, std::int64_t maximum)
{
    return "a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum);
}

} // namespace

void print_text(std::string_view text)
{
    stream_write(TextStream::standard_output, text.data(), text.size());
}

void fail(const std::string& message)
{
    stream_printf(TextStream::standard_error, "%s: %s\n", TOOL_NAME, message.c_str());
    finish(STATUS_FAILED);
}

void usage_error(std::string_view command, const std::string& message)
{
    std::string where = command.empty() ? std::string(TOOL_NAME) : TOOL_NAME + (" " + std::string(command));
    finish(say_wrong_command_line(where, message));
}

void finish(int status)
{
    if (!deliver_standard_output(TOOL_NAME) && status != STATUS_USAGE)
        status = STATUS_FAILED;
    // A bell or a message that could not be written is a failure too, though
    // there is nowhere left to say so.
    if (!stream_flush(TextStream::standard_error) && status == STATUS_DONE)
        status = STATUS_FAILED;
    dos_exit(status);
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

NumberOption::NumberOption(std::string name, std::int64_t minimum, std::int64_t maximum)
    : name_(std::move(name)), minimum_(minimum), maximum_(maximum)
{
}

CommandOption NumberOption::row(std::string value_name, std::string description)
{
    return {name_, '\0', std::move(value_name), range_text(minimum_, maximum_), std::move(description), &given_};
}

std::int64_t NumberOption::value_or(std::string_view command, std::int64_t fallback) const
{
    if (!given_)
        return fallback;
    // The check is the tool's own, so that its message is too.
    std::int64_t number = fallback;
    if (!parse_whole_number(*given_, minimum_, maximum_, number))
        usage_error(command, "--" + name_ + " takes " + range_text(minimum_, maximum_) + ", not \"" + *given_ + "\"");
    return number;
}

} // namespace kartovia
