#pragma once
// What every command of kartovia-tools shares: its messages and exit
// statuses, the strict reading of numbers, and the program's last act.

#include "platform/command_options.hpp"

#include <cstdint>
#include <string>
#include <string_view>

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

// The row of an option "--name VALUE" whose value is a whole number from
// minimum to maximum.
CommandOption number_option(std::string name, std::string value_name, std::int64_t minimum, std::int64_t maximum,
                            std::string description);
// The number the option was last given, read with parse_whole_number; any
// other value is a usage error of the command that names the option and the
// range. Without the option, fallback.
std::int64_t number_value(std::string_view command, const OptionReading& words, std::string_view name,
                          std::int64_t minimum, std::int64_t maximum, std::int64_t fallback);
