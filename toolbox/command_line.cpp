#include "toolbox/command_line.hpp"

#include <algorithm>

namespace {

// The tables that hold text are made at their first use, inside main, where
// memory that runs out is caught and said, rather than before it, where
// nothing can catch it.
std::span<const CommandOption> global_option_rows()
{
    static const CommandOption options[] = {
        {"help", 'h', "", "", "this text; with a command, the help of the command"},
        {"drive", '\0', "DIR", "a directory", "the root of the DOS drive (default: the working directory)"},
        {"keys", '\0', "K,K,...", "a list of keys",
         "types these keys instead of reading the terminal, which is\n"
         "then not used: single characters, or the names Enter, Esc,\n"
         "Backspace, Tab, Space, Comma, Up, Down, Left, Right, Home,\n"
         "End, PgUp, PgDn, Insert, Delete, F1 to F10; and the mouse:\n"
         "Click@ROW:COLUMN (a press at that cell, from 0:0 at the top\n"
         "left), WheelUp, WheelDown (memcheck, pick)"},
        {"dump", '\0', "FILE", "a file",
         "writes the screen to FILE as 25 lines of text each time a key\n"
         "is waited for, after a line \"--- key N ---\", and at the end\n"
         "after \"--- end ---\" (memcheck, pick)"},
        {"terminal-colours", '\0', "", "",
         "the terminal's own sixteen colours (its theme) for the PC's,\n"
         "where it could show the PC's own (memcheck, pick)"},
        {"version", '\0', "", "", "the name and version of the program"},
    };
    return options;
}

const CommandOption& command_help_row()
{
    static const CommandOption row = {"help", 'h', "", "", "this text"};
    return row;
}

const ToolCommand* command_named(std::span<const ToolCommand> commands, const std::string& word)
{
    auto named = std::find_if(commands.begin(), commands.end(),
                              [&word](const ToolCommand& command) { return command.name == word; });
    return named != commands.end() ? &*named : nullptr;
}

// "--drive km 5" is a drive left out, far more often than a drive folder
// named like a command (which "./km" still names).
std::string drive_problem(std::span<const ToolCommand> commands, const OptionReading& reading)
{
    for (const GivenOption& option : reading.options)
        if (option.name == "drive" && command_named(commands, option.value) != nullptr)
            return "--drive takes a directory, not the command " + option.value;
    return "";
}

class Reader {
public:
    explicit Reader(std::span<const ToolCommand> commands) : commands_(commands) {}

    ToolCommandLine read(std::span<const std::string> words)
    {
        OptionReading globals = read_options(global_options(), words, true);
        refuse("", globals.problem);
        refuse("", drive_problem(commands_, globals));
        std::string named = globals.operands.empty() ? "" : globals.operands.front();
        line_.command = command_named(commands_, named);
        if (globals.operands.empty())
            refuse("", "give a command: " + command_names(commands_));
        else if (line_.command == nullptr)
            refuse("", "unknown command \"" + named + "\" (the commands: " + command_names(commands_) + ")");

        // After a word that names no command, the rest is still read for a
        // --help.
        std::vector<CommandOption> table = line_.command != nullptr
                                               ? command_options(*line_.command)
                                               : std::vector<CommandOption>(global_options().begin(),
                                                                            global_options().end());
        OptionReading own = read_options(table, words.subspan(globals.next));
        std::string command = line_.command != nullptr ? line_.command->name : "";
        refuse(command, own.problem);
        refuse(command, drive_problem(commands_, own));

        line_.help = option_given(globals, "help") || option_given(own, "help");
        line_.version = option_given(globals, "version") || option_given(own, "version");
        line_.words.options = globals.options;
        line_.words.options.insert(line_.words.options.end(), own.options.begin(), own.options.end());
        line_.words.operands = own.operands;
        return line_;
    }

private:
    std::span<const ToolCommand> commands_;
    ToolCommandLine line_;

    // The first mistake is the one told.
    void refuse(const std::string& command, const std::string& problem)
    {
        if (!line_.problem.empty() || problem.empty())
            return;
        line_.problem = problem;
        line_.problem_command = command;
    }
};

} // namespace

std::span<const CommandOption> global_options() { return global_option_rows(); }

std::vector<CommandOption> command_options(const ToolCommand& command)
{
    const CommandOption& help = command_help_row();
    std::vector<CommandOption> table{help};
    table.insert(table.end(), command.options.begin(), command.options.end());
    for (const CommandOption& option : global_option_rows())
        if (option.name != help.name)
            table.push_back(option);
    return table;
}

ToolCommandLine read_tool_command_line(std::span<const ToolCommand> commands, std::span<const std::string> words)
{
    return Reader(commands).read(words);
}

std::string command_names(std::span<const ToolCommand> commands)
{
    std::vector<std::string> names;
    for (const ToolCommand& command : commands)
        names.push_back(command.name);
    return listed_with_or(names);
}
