#pragma once
// The words of kartovia-tools' command line, read once, left to right, into
// the options and commands the CLI11 apps define (where their values and
// callbacks live, and from which the help pages are laid out).
//
// The rules: the command is the first plain word; options, the program's
// and the command's, may stand before or after it; an option's value follows
// "=" or is the next word, which must not begin with "--"; "--opt=" with
// nothing after "=" has no value; "--" makes every later word plain; a word
// of "-" and a digit is a plain word (a negative number), "-" alone too.

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

struct CommandLine {
    CLI::App* command = nullptr; // the command chosen, or none
    bool help = false;           // -h or --help of the program or the command
    bool version = false;
    // The first mistake, told in the words of the program's messages, and the
    // command it was found in (empty for the program's own words).
    std::string problem;
    std::string problem_command;
};

// A value's own check: the problem with it, or empty when it is fine.
using ValueCheck = std::function<std::string(const CLI::Option& option, const std::string& value)>;

CommandLine read_command_line(CLI::App& tool, const std::vector<std::string>& words, const ValueCheck& check_value);

// The commands' names as a message lists them: "km, copy, ... or help".
std::string command_names(const CLI::App& tool);

// Hands each option that was given its values: the callbacks convert and
// check them, and may end the program with a usage error.
void run_option_callbacks(CLI::App& app);
