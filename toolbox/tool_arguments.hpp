#pragma once
// What every command of kartovia-tools shares: its messages and exit
// statuses, the strict reading of numbers, and the program's last act.

#include "kartovia/options/command_options.hpp"
#include "kartovia/options/wrong_command_line.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kartovia {

inline constexpr const char* TOOL_NAME = "kartovia-tools";

inline constexpr int STATUS_DONE = 0;
// Something that could not be done: a file, a terminal, the output.
inline constexpr int STATUS_FAILED = 1;
// A command line that says something wrong.
inline constexpr int STATUS_USAGE = STATUS_WRONG_COMMAND_LINE;

// Help and results on standard output.
void print_text(std::string_view text);

// "kartovia-tools: MESSAGE" on standard error, then the end with STATUS_FAILED.
[[noreturn]] void fail(const std::string& message);
// "kartovia-tools COMMAND: MESSAGE" and where the help is, then the end with
// STATUS_USAGE. An empty command stands for the program's own options.
[[noreturn]] void usage_error(std::string_view command, const std::string& message);
// The end of a run: the status, unless what the program wrote never got out
// (then STATUS_FAILED, with the reason when standard error can still take it).
[[noreturn]] void finish(int status);

// A whole number written in decimal digits, with a leading minus sign only
// when minimum is below 0, from minimum to maximum; nothing for anything else
// (blanks, a plus sign, other bases, an empty text).
bool parse_whole_number(std::string_view text, std::int64_t minimum, std::int64_t maximum,
                        std::int64_t& number);

// An option "--NAME VALUE" whose value is a whole number from minimum to
// maximum. Its row keeps the text last given; the command judges it once
// every word is read, so that only the value that counts is judged. Its row
// points into it: it stays where it was made.
class NumberOption {
public:
    NumberOption(std::string name, std::int64_t minimum, std::int64_t maximum);
    NumberOption(const NumberOption&) = delete;
    NumberOption& operator=(const NumberOption&) = delete;

    CommandOption row(std::string value_name, std::string description);
    // The number last given, read with parse_whole_number; any other value
    // is a usage error of command that names the option and the range.
    // Without the option, fallback.
    std::int64_t value_or(std::string_view command, std::int64_t fallback) const;

private:
    std::string name_;
    std::int64_t minimum_;
    std::int64_t maximum_;
    std::optional<std::string> given_;
};

} // namespace kartovia
