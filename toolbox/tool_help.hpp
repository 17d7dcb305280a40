#pragma once
// The help pages of kartovia-tools, laid out from the command line's own
// definitions: a usage line, the introduction (the description), the
// commands with their synopses, the options in aligned columns, and the
// notes (the footer).

#include <CLI/CLI.hpp>

#include <string>

class ToolHelpFormatter : public CLI::FormatterBase {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
};

// The one line that stands for a command in the list of commands.
void set_command_summary(const CLI::App* command, std::string summary);
