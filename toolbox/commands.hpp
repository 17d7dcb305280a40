#pragma once
// The commands of kartovia-tools, one for each support library. Each adds
// itself to the tool's command line, where its options and words are kept,
// and runs from them, returning the exit status; a wrong command line ends
// the program with a message (tool_arguments.hpp).

#include "toolbox/screen_session.hpp"

#include <CLI/CLI.hpp>

// miles_to_km of each argument, one result a line.
CLI::App* add_km_command(CLI::App& tool);
int run_km();
// copy_file of a source onto a destination, both DOS paths on the drive.
CLI::App* add_copy_command(CLI::App& tool);
int run_copy();
// alert_beep with the frequency and duration given.
CLI::App* add_beep_command(CLI::App& tool);
int run_beep();
// check_memory, with the far heap set to a given number of free bytes.
CLI::App* add_memcheck_command(CLI::App& tool);
int run_memcheck(const ScreenSettings& screen);
// pick_from_list over the items, on a background screen; prints the choice.
CLI::App* add_pick_command(CLI::App& tool);
int run_pick(const ScreenSettings& screen);
