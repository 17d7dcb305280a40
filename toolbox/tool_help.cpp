#include "kartovia/toolbox/tool_help.hpp"

#include "kartovia/options/help_layout.hpp"
#include "kartovia/toolbox/command_line.hpp"
#include "kartovia/toolbox/tool_arguments.hpp"

#include <vector>

namespace kartovia {

namespace {

// Synopses longer than this stand on a line of their own in the list of
// commands, with their summary below.
constexpr std::size_t COMMAND_COLUMN = 30;
// A command with more options than this shows them as "[OPTION]..." in its
// synopsis.
constexpr std::size_t OPTIONS_IN_SYNOPSIS = 2;

std::string synopsis(const ToolCommand& command)
{
    std::string text = command.name;
    if (command.options.size() > OPTIONS_IN_SYNOPSIS) {
        text += " [OPTION]...";
    } else {
        for (const CommandOption& option : command.options)
            text += " [" + option_names(option) + "]";
    }
    if (!command.operands.empty())
        text += " " + command.operands;
    return text;
}

} // namespace

std::string program_help(std::span<const ToolCommand> commands, std::string_view introduction,
                         std::string_view notes)
{
    std::vector<HelpRow> rows;
    for (const ToolCommand& command : commands)
        rows.push_back({synopsis(command), command.summary});
    GlobalSettings unread;
    return "Usage: " + std::string(TOOL_NAME) + " [GLOBAL OPTION]... COMMAND [ARGUMENT]...\n" +
           std::string(introduction) + "\nCommands:\n" + help_columns(rows, COMMAND_COLUMN) +
           "\nGlobal options, before or after the command:\n" + option_rows(global_options(unread, commands)) + std::string(notes);
}

std::string command_help(const ToolCommand& command)
{
    GlobalSettings unread;
    std::vector<CommandOption> options = command_options(command, unread, {});
    // The global options but help follow the command's own: they are told
    // on the program's page.
    options.resize(1 + command.options.size());
    return "Usage: " + std::string(TOOL_NAME) + " " + synopsis(command) + "\n" + command.introduction +
           option_rows(options) + command.notes;
}

} // namespace kartovia
