#include "toolbox/tool_help.hpp"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// Synopses longer than this stand on a line of their own in the list of
// commands, with their summary below.
constexpr std::size_t COMMAND_COLUMN = 30;
// A command with more options than this shows them as "[OPTION]..." in its
// synopsis.
constexpr std::size_t OPTIONS_IN_SYNOPSIS = 2;

std::map<const CLI::App*, std::string> summaries;

struct HelpRow {
    std::string left;
    std::string description;
};

// Two columns: left texts padded to column, descriptions of several lines
// indented to it; a left text too long for its column takes its own line.
std::string rows_text(const std::vector<HelpRow>& rows, std::size_t column)
{
    std::string text;
    for (const HelpRow& row : rows) {
        std::string line = "  " + row.left;
        if (line.size() + 2 > column) {
            text += line + "\n";
            line.clear();
        }
        line.resize(column, ' ');
        for (char c : row.description) {
            line += c;
            if (c == '\n') {
                text += line;
                line.assign(column, ' ');
            }
        }
        text += line + "\n";
    }
    return text;
}

bool is_help_option(const CLI::App* app, const CLI::Option* option) { return option == app->get_help_ptr(); }

std::string option_names(const CLI::Option* option)
{
    std::string names;
    for (const std::string& name : option->get_snames())
        names += (names.empty() ? "-" : ", -") + name;
    for (const std::string& name : option->get_lnames())
        names += (names.empty() ? "--" : ", --") + name;
    if (option->get_type_size() > 0 && !option->get_type_name().empty())
        names += " " + option->get_type_name();
    return names;
}

std::vector<const CLI::Option*> named_options(const CLI::App* app)
{
    return app->get_options([](const CLI::Option* option) { return option->nonpositional(); });
}

std::string synopsis(const CLI::App* command)
{
    std::vector<std::string> words;
    std::vector<const CLI::Option*> options = named_options(command);
    options.erase(std::remove_if(options.begin(), options.end(),
                                 [command](const CLI::Option* option) { return is_help_option(command, option); }),
                  options.end());
    if (options.size() > OPTIONS_IN_SYNOPSIS) {
        words.emplace_back("[OPTION]...");
    } else {
        for (const CLI::Option* option : options)
            words.push_back("[" + option_names(option) + "]");
    }
    for (const CLI::Option* positional :
         command->get_options([](const CLI::Option* option) { return option->get_positional(); }))
        words.push_back(positional->get_type_name() + (positional->get_items_expected_max() > 1 ? "..." : ""));
    std::string text = command->get_name();
    for (const std::string& word : words)
        text += " " + word;
    return text;
}

std::string usage_line(const CLI::App* app)
{
    const CLI::App* parent = app->get_parent();
    if (parent == nullptr)
        return "Usage: " + app->get_name() + " [GLOBAL OPTION]... COMMAND [ARGUMENT]...\n";
    return "Usage: " + parent->get_name() + " " + synopsis(app) + "\n";
}

std::string commands_text(const CLI::App* tool)
{
    std::vector<HelpRow> rows;
    for (const CLI::App* command : tool->get_subcommands([](const CLI::App*) { return true; }))
        rows.push_back({synopsis(command), summaries[command]});
    return "\nCommands:\n" + rows_text(rows, COMMAND_COLUMN);
}

std::string options_text(const CLI::App* app)
{
    std::vector<HelpRow> rows;
    std::size_t widest = 0;
    std::vector<const CLI::Option*> options = named_options(app);
    // The help option first on every page, wherever it was defined.
    std::stable_partition(options.begin(), options.end(),
                          [app](const CLI::Option* option) { return is_help_option(app, option); });
    for (const CLI::Option* option : options) {
        rows.push_back({option_names(option), option->get_description()});
        widest = std::max(widest, rows.back().left.size());
    }
    return rows_text(rows, widest + 4);
}

} // namespace

void set_command_summary(const CLI::App* command, std::string summary) { summaries[command] = std::move(summary); }

std::string ToolHelpFormatter::make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const
{
    std::string text = usage_line(app) + app->get_description();
    if (app->get_parent() == nullptr)
        text += commands_text(app) + "\nGlobal options, before or after the command:\n";
    return text + options_text(app) + app->get_footer();
}
