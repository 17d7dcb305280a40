#pragma once
// The help pages of kartovia-tools, laid out from the commands' tables: a
// usage line, the introduction, the commands with their synopses, the
// options in aligned columns, and the notes.

#include "kartovia/toolbox/commands.hpp"

#include <span>
#include <string>

namespace kartovia {

// The program's page: its commands and its global options.
std::string program_help(std::span<const ToolCommand> commands, std::string_view introduction,
                         std::string_view notes);
// A command's page: its own options, -h/--help first.
std::string command_help(const ToolCommand& command);

} // namespace kartovia
