#pragma once
// What every command of kartovia-tools shares: its messages and exit
// statuses, and the reading of numbers and options from the command line.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr const char* TOOL_NAME = "kartovia-tools";

inline constexpr int STATUS_DONE = 0;
// Something that could not be done: a file, a terminal.
inline constexpr int STATUS_FAILED = 1;
// A command line that says something wrong.
inline constexpr int STATUS_USAGE = 2;

using Arguments = std::span<const std::string_view>;

// Help and results on standard output.
void print_text(std::string_view text);

// "kartovia-tools: MESSAGE" on standard error, then the end with STATUS_FAILED.
[[noreturn]] void fail(const std::string& message);
// "kartovia-tools: COMMAND: MESSAGE" and where the help is, then the end with
// STATUS_USAGE. An empty command stands for the program's own options.
[[noreturn]] void usage_error(std::string_view command, const std::string& message);

// A whole number written in decimal digits, with a leading minus sign only
// when minimum is below 0, from minimum to maximum; nothing for anything else
// (blanks, a plus sign, other bases, an empty text).
bool parse_whole_number(std::string_view text, std::int64_t minimum, std::int64_t maximum,
                        std::int64_t& number);

// The value of the option at arguments[next - 1], taken from arguments[next]
// (next moves past it); a usage error when it is missing.
std::string_view option_value(std::string_view command, Arguments arguments, std::size_t& next);
// The same value read as a whole number from minimum to maximum.
std::int64_t option_number(std::string_view command, Arguments arguments, std::size_t& next,
                           std::int64_t minimum, std::int64_t maximum);

// Whether a word is an option ("--" and a name) rather than an argument.
bool is_option(std::string_view word);
