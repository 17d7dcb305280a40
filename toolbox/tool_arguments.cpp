#include "toolbox/tool_arguments.hpp"

#include "platform/dos_process.hpp"
#include "platform/text_stream.hpp"

#include <cstring>

namespace {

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
    finish(STATUS_FAILED);
}

void usage_error(std::string_view command, const std::string& message)
{
    std::string where = command.empty() ? std::string(TOOL_NAME) : TOOL_NAME + (" " + std::string(command));
    stream_printf(TextStream::standard_error, "%s: %s\nTry '%s --help'.\n", where.c_str(),
                  message.c_str(), where.c_str());
    finish(STATUS_USAGE);
}

void finish(int status)
{
    // A result that never reached its reader is no success: a full disk or
    // a closed pipe must not pass for a done job.
    if (!stream_flush(TextStream::standard_output)) {
        stream_printf(TextStream::standard_error, "%s: cannot write to standard output: %s\n", TOOL_NAME,
                      std::strerror(stream_error_number(TextStream::standard_output)));
        if (status != STATUS_USAGE)
            status = STATUS_FAILED;
    }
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

CLI::Option* add_number_option(CLI::App& command, const std::string& name, const std::string& value_name,
                               std::int64_t minimum, std::int64_t maximum, std::int64_t& number,
                               const std::string& description)
{
    // The check is the tool's own, so that its message is too.
    auto read = [&number, name, minimum, maximum, command_name = command.get_name()](const std::string& text) {
        if (!parse_whole_number(text, minimum, maximum, number))
            usage_error(command_name, "the option " + name + " takes a whole number from " +
                                          range_text(minimum, maximum) + ", not \"" + text + "\"");
    };
    return command.add_option_function<std::string>(name, read, description)
        ->type_name(value_name)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}
