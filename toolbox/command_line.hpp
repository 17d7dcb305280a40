#pragma once
// The words of kartovia-tools' command line: the global options, up to the
// command, read with the program's table; then the command's words, read
// with the command's own table, in which the global options stand too, so
// that they may also follow the command. The rules are those of every
// program of the tree (platform/command_options.hpp).

#include "platform/command_options.hpp"
#include "toolbox/commands.hpp"

#include <span>
#include <string>
#include <vector>

struct ToolCommandLine {
    const ToolCommand* command = nullptr; // the command named, or none
    // The options, the program's and the command's, in the order given; the
    // command's plain words.
    OptionReading words;
    bool help = false; // -h or --help, of the program or the command
    bool version = false;
    // The first mistake, in the words of the program's messages, and the
    // command it was found in (empty for the program's own words).
    std::string problem;
    std::string problem_command;
};

// The program's own options: -h/--help, --drive, --keys, --dump, --version.
std::span<const CommandOption> global_options();
// The table of a command's words: its -h/--help, its options, and then the
// global options but help.
std::vector<CommandOption> command_options(const ToolCommand& command);

ToolCommandLine read_tool_command_line(std::span<const ToolCommand> commands, std::span<const std::string> words);

// The commands' names as a message lists them: "km, copy, ... or help".
std::string command_names(std::span<const ToolCommand> commands);
