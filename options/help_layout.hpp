#pragma once
// The layout of the help pages: the names of an option as a synopsis shows
// them, the two columns of options and commands, and a list said in words.

#include "kartovia/options/command_options.hpp"

#include <cstddef>
#include <span>
#include <string>

namespace kartovia {

// "-C, --directory DIR", as the help and a synopsis name the option.
std::string option_names(const CommandOption& option);

// Help rows in two columns: each left text indented by two blanks and padded
// to column, its description's lines indented to it; a left text that leaves
// no room takes a line of its own.
struct HelpRow {
    std::string left;
    std::string description;
};
std::string help_columns(std::span<const HelpRow> rows, std::size_t column);
// The options' rows, the descriptions two blanks after the widest names.
std::string option_rows(std::span<const CommandOption> table);

// "a, b or c".
std::string listed_with_or(std::span<const std::string> items);

} // namespace kartovia
