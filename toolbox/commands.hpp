#pragma once
// The commands of kartovia-tools, one for each support library. Each is a
// row of what its help page and its reading need, its options bound to a
// settings value of its own, and two steps on those settings: taking its
// words (a wrong one ends the program with a usage error, before anything is
// done) and running, which returns the exit status.

#include "kartovia/options/command_options.hpp"
#include "kartovia/toolbox/screen_session.hpp"

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kartovia {

// What a command takes of the global options besides help and version.
enum class ToolUse {
    words,  // none: it tells about the program (help)
    drive,  // --drive; --keys, --dump and --terminal-colours are refused
    screen, // --drive and the screen's options
};

struct ToolCommand {
    std::string name;
    std::string summary;                // its entry in the program's list of commands
    std::string introduction;           // the start of its help page
    std::vector<CommandOption> options; // its own, as its help lists them after -h, --help
    std::string operands;               // its plain words as its synopsis names them: "SOURCE DEST"
    std::size_t most_operands = std::numeric_limits<std::size_t>::max();
    std::string notes;                  // the end of its help page
    ToolUse use = ToolUse::drive;
    // Judges what the options put in the command's settings, and its plain
    // words, once every word has been read.
    std::function<void(const std::vector<std::string>& operands)> take_words;
    std::function<int(const ScreenSettings& screen)> run;
};

// miles_to_km of each argument, one result a line.
ToolCommand km_command();
// copy_file of a source onto a destination, both DOS paths on the drive.
ToolCommand copy_command();
// alert_beep with the frequency and duration given.
ToolCommand beep_command();
// check_memory, with the far heap set to a given number of free bytes.
ToolCommand memcheck_command();
// pick_from_list over the items, on a background screen; prints the choice.
ToolCommand pick_command();

} // namespace kartovia
