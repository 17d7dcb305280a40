#pragma once
// The commands of kartovia-tools, one for each support library. Each gets the
// words after its name and returns the exit status; a wrong command line
// ends the program with a message (tool_arguments.hpp).

#include "toolbox/screen_session.hpp"
#include "toolbox/tool_arguments.hpp"

// miles_to_km of each argument, one result a line.
int run_km(Arguments arguments);
// copy_file of a source onto a destination, both DOS paths on the drive.
int run_copy(Arguments arguments);
// alert_beep with the frequency and duration given.
int run_beep(Arguments arguments);
// check_memory, with the far heap set to a given number of free bytes.
int run_memcheck(Arguments arguments, const ScreenSettings& screen);
// pick_from_list over the items, on a background screen; prints the choice.
int run_pick(Arguments arguments, const ScreenSettings& screen);
