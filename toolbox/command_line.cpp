/*
 * Splits a command line into global options, a command and that command's own words, in two passes
 * over one list of words. The first pass uses the table of global options and finds the command;
 * the second starts where the first ended and uses a table built for that command. Both write into
 * the same GlobalSettings, so a global option has the same effect on either side of the command.
 * Mistakes do not stop the reading; the first one is kept in the result for the caller to report.
 */
#include "kartovia/toolbox/command_line.hpp"

#include "kartovia/options/help_layout.hpp"

#include <algorithm>

using kartovia::Problem;

namespace kartovia {

namespace {

// The match is exact, case included. The pointer leads into the caller's array, or is null when no
// name matches.
const ToolCommand* command_named(std::span<const ToolCommand> commands, const std::string& word)
{
    auto named = std::find_if(commands.begin(), commands.end(),
                              [&word](const ToolCommand& command) { return command.name == word; });
    return named != commands.end() ? &*named : nullptr;
}

// "--drive km 5" is a drive left out, far more often than a drive folder
// named like a command (which "./km" still names).
OptionSetter drive_setter(GlobalSettings& into, std::span<const ToolCommand> commands)
{
    // The setter keeps a reference to the settings and a view of the commands, so both must
    // outlive the table it stands in.
    return [&into, commands](const std::string& directory) {
        // The value is stored even when it is then refused, so the drive counts only if no problem
        // was reported.
        into.drive = directory;
        if (command_named(commands, directory) != nullptr)
            return Problem::because("--drive takes a directory, not the command " + directory);
        return Problem{};
    };
}

// Sets the same flag as the program's own help row; only the description differs.
CommandOption command_help_row(GlobalSettings& into) { return {"help", 'h', "", "", "this text", &into.help}; }

// Good for one read: line_ gathers the result, and a second read would keep the first one's
// problem and globals.
class Reader {
public:
    explicit Reader(std::span<const ToolCommand> commands) : commands_(commands) {}

    ToolCommandLine read(std::span<const std::string> words)
    {
        // This pass ends at the first plain word. With "--drive disk km 5" it takes the drive and
        // km, and leaves 5 to the second pass.
        OptionReading globals = read_options(global_options(line_.globals, commands_), words, true);
        refuse("", globals.problem);
        std::string named = globals.operands.empty() ? "" : globals.operands.front();
        line_.command = command_named(commands_, named);
        if (globals.operands.empty())
            refuse("", Problem::because("give a command: " + command_names(commands_)));
        else if (line_.command == nullptr)
            refuse("", Problem::because("unknown command \"" + named + "\" (the commands: " +
                                        command_names(commands_) + ")"));

        // After a word that names no command, the rest is still read for a
        // --help.
        std::vector<CommandOption> table = line_.command != nullptr
                                               ? command_options(*line_.command, line_.globals, commands_)
                                               : global_options(line_.globals, commands_);
        // Read even after an earlier mistake, which refuse then keeps in place of anything found
        // here.
        OptionReading own = read_options(table, words.subspan(globals.next));
        refuse(line_.command != nullptr ? line_.command->name : "", own.problem);
        line_.operands = own.operands;
        return line_;
    }

private:
    std::span<const ToolCommand> commands_;
    ToolCommandLine line_;

    // The first mistake is the one told.
    void refuse(const std::string& command, const Problem& problem)
    {
        // A bad global option therefore hides an unknown command, and either hides a mistake in
        // the command's own words.
        if (line_.problem || !problem)
            return;
        line_.problem = problem;
        line_.problem_command = command;
    }
};

} // namespace

// The rows are made at their first use, inside main, where memory that runs
// out is caught and said, rather than before it, where nothing can catch it.
std::vector<CommandOption> global_options(GlobalSettings& into, std::span<const ToolCommand> commands)
{
    return {
        {"help", 'h', "", "", "this text; with a command, the help of the command", &into.help},
        {"drive", '\0', "DIR", "a directory", "the root of the DOS drive (default: the working directory)",
         drive_setter(into, commands)},
        {"keys", '\0', "K,K,...", "a list of keys",
         "types these keys instead of reading the terminal, which is\n"
         "then not used: single characters, or the names Enter, Esc,\n"
         "Backspace, Tab, Space, Comma, Up, Down, Left, Right, Home,\n"
         "End, PgUp, PgDn, Insert, Delete, F1 to F10; and the mouse:\n"
         "Click@ROW:COLUMN (a press at that cell, from 0:0 at the top\n"
         "left), WheelUp, WheelDown (memcheck, pick)",
         &into.keys},
        {"dump", '\0', "FILE", "a file",
         "writes the screen to FILE as 25 lines of text each time a key\n"
         "is waited for, after a line \"--- key N ---\", and at the end\n"
         "after \"--- end ---\" (memcheck, pick)",
         &into.dump},
        {"terminal-colours", '\0', "", "",
         "the terminal's own sixteen colours (its theme) for the PC's,\n"
         "where it could show the PC's own (memcheck, pick)",
         &into.terminal_colours},
        {"version", '\0', "", "", "the name and version of the program", &into.version},
    };
}

// The help row comes first, so a command with two options, such as beep, gets 1 + 2 + 5 = 8 rows,
// and one with none gets 6.
std::vector<CommandOption> command_options(const ToolCommand& command, GlobalSettings& into,
                                           std::span<const ToolCommand> commands)
{
    CommandOption help = command_help_row(into);
    std::vector<CommandOption> table{help};
    table.insert(table.end(), command.options.begin(), command.options.end());
    // The global help row is skipped because the table already has one. Moving the others out is
    // fine, as the vector is a temporary.
    for (CommandOption& option : global_options(into, commands))
        if (option.name != help.name)
            table.push_back(std::move(option));
    return table;
}

ToolCommandLine read_tool_command_line(std::span<const ToolCommand> commands, std::span<const std::string> words)
{
    // The result points into commands, which the caller must keep alive and unmoved for as long as
    // it uses the result.
    return Reader(commands).read(words);
}

std::string command_names(std::span<const ToolCommand> commands)
{
    std::vector<std::string> names;
    for (const ToolCommand& command : commands)
        names.push_back(command.name);
    return listed_with_or(names);
}

} // namespace kartovia
