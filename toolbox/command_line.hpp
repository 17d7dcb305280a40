#pragma once
// The words of kartovia-tools' command line: the global options, up to the
// command, read with the program's table; then the command's words, read
// with the command's own table, in which the global options stand too, so
// that they may also follow the command. The rules are those of every
// program of the tree (options/command_options.hpp).

#include "kartovia/options/command_options.hpp"
#include "kartovia/outcome/problem.hpp"
#include "kartovia/toolbox/commands.hpp"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kartovia {

// The global options as given, before the command or after it; of a value
// given more than once, the last.
struct GlobalSettings {
    bool help = false; // -h or --help, of the program or the command
    bool version = false;
    std::optional<std::string> drive;
    std::optional<std::string> keys;
    std::optional<std::string> dump;
    bool terminal_colours = false;
};

struct ToolCommandLine {
    const ToolCommand* command = nullptr; // the command named, or none
    GlobalSettings globals;
    std::vector<std::string> operands; // the command's plain words
    // The first mistake, in the words of the program's messages, and the
    // command it was found in (empty for the program's own words).
    kartovia::Problem problem;
    std::string problem_command;
};

// The program's own options: -h/--help, --drive, --keys, --dump,
// --terminal-colours, --version, each into its field of into; a drive named
// like one of commands is refused.
std::vector<CommandOption> global_options(GlobalSettings& into, std::span<const ToolCommand> commands);
// The table of a command's words: its -h/--help, its options, and then the
// global options but help.
std::vector<CommandOption> command_options(const ToolCommand& command, GlobalSettings& into,
                                           std::span<const ToolCommand> commands);

// Reads words into the command's settings and the line's; nothing is judged
// but the form of the words and the drive's name.
ToolCommandLine read_tool_command_line(std::span<const ToolCommand> commands, std::span<const std::string> words);

// The commands' names as a message lists them: "km, copy, ... or help".
std::string command_names(std::span<const ToolCommand> commands);

} // namespace kartovia
