#pragma once
// Runs a program as a real process in a working directory and collects what
// it wrote and how it ended.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace kartovia {

struct ProcessResult {
    std::string standard_output;
    std::string standard_error;
    int exit_status = -1; // the exit code, or -1 when the process did not exit normally
    double wall_seconds = 0;       // from before the start to the end of the wait
    long peak_resident_kib = 0;    // the child's peak resident memory, as the kernel counts it
};

double monotonic_seconds();

std::string read_whole_file(const std::filesystem::path& path);

// What the child does once its streams are set, before it changes to the
// working directory and starts the program (taking on another user's
// identity, say); false stops it there, with status 127.
using BeforeStart = std::function<bool()>;

// In a forked child: starts program with its arguments in place of the
// child, or ends the child with status 127 when it cannot be started.
[[noreturn]] void exec_program_or_exit(const std::string& program, const std::vector<std::string>& arguments);

// In a forked child: standard input empty, standard output to the
// descriptor output, standard error to the file errors; then before_start,
// the working directory and the program. Status 127 when a step fails.
[[noreturn]] void start_in_child(int output, const std::filesystem::path& errors,
                                 const std::filesystem::path& working_directory, const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const BeforeStart& before_start = {});

// Standard input is empty (/dev/null). Standard output is captured, or goes
// to output_path when one is given (standard_output then stays empty).
ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& working_directory,
                          const char* output_path = nullptr, const BeforeStart& before_start = {});

} // namespace kartovia
