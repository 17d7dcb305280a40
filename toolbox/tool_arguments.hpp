#pragma once
// What every command of kartovia-tools shares: its messages and exit
// statuses, the strict reading of numbers, and the program's last act.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* TOOL_NAME = "kartovia-tools";

inline constexpr int STATUS_DONE = 0;
// Something that could not be done: a file, a terminal, the output.
inline constexpr int STATUS_FAILED = 1;
// A command line that says something wrong.
inline constexpr int STATUS_USAGE = 2;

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

// An option "--name VALUE" whose value is read with parse_whole_number into
// number; any other value is a usage error that names the option and the
// range when its callback runs. Given twice, the last one counts.
CLI::Option* add_number_option(CLI::App& command, const std::string& name, const std::string& value_name,
                               std::int64_t minimum, std::int64_t maximum, std::int64_t& number,
                               const std::string& description);
