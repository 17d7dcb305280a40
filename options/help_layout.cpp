/*
 * Builds the text of the help pages as strings, printing nothing itself. option_rows turns a table
 * into rows through option_names, measures the widest left text and lets help_columns lay them
 * out.
 */
#include "kartovia/options/help_layout.hpp"

#include <algorithm>
#include <vector>

namespace kartovia {

std::string option_names(const CommandOption& option)
{
    std::string names;
    if (option.letter != '\0')
        names = std::string("-") + option.letter + ", ";
    names += "--" + option.name;
    if (!option.value_name.empty())
        names += " " + option.value_name;
    return names;
}

std::string help_columns(std::span<const HelpRow> rows, std::size_t column)
{
    std::string text;
    for (const HelpRow& row : rows) {
        std::string line = "  " + row.left;
        // At least two blanks must remain before the description; otherwise the left text goes out
        // alone, which also keeps the resize below from cutting it.
        if (line.size() + 2 > column) {
            text += line + "\n";
            line.clear();
        }
        line.resize(column, ' ');
        for (char c : row.description) {
            line += c;
            if (c == '\n') {
                text += line;
                // A description ending in "\n" would thus add a line of blanks.
                line.assign(column, ' ');
            }
        }
        text += line + "\n";
    }
    return text;
}

std::string option_rows(std::span<const CommandOption> table)
{
    std::vector<HelpRow> rows;
    std::size_t widest = 0;
    for (const CommandOption& option : table) {
        rows.push_back({option_names(option), option.description});
        widest = std::max(widest, rows.back().left.size());
    }
    // Two blanks of indent plus two of gap, so no row here overflows.
    return help_columns(rows, widest + 4);
}

std::string listed_with_or(std::span<const std::string> items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
    return text;
}

} // namespace kartovia
