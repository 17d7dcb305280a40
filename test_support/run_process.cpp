/*
 * Forks a child, points its standard streams at /dev/null and at files, and replaces it with the
 * program, while the parent waits and measures time and memory. run_process opens the output in
 * the child and hands the descriptor to start_in_child, which ends in exec_program_or_exit;
 * neither returns. What the child wrote comes back through two temporary files named after the
 * parent's process id, so runs within one process must follow one another.
 */
#include "kartovia/test_support/run_process.hpp"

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

double monotonic_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 500000000 ns give 2.5; only the difference between two readings means anything.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string read_whole_file(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] void exec_program_or_exit(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv failed; _exit leaves the stdio buffers and exit handlers copied from
    // the parent alone.
    _exit(127);
}

[[noreturn]] void start_in_child(int output, const std::filesystem::path& errors,
                                 const std::filesystem::path& working_directory, const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const BeforeStart& before_start)
{
    int in = open("/dev/null", O_RDONLY);
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The order matters: before_start comes after the redirections, so its messages land in the
    // errors file, and before chdir, so the directory is entered with whatever identity it took
    // on.
    if (in < 0 || output < 0 || err < 0 || dup2(in, 0) < 0 || dup2(output, 1) < 0 || dup2(err, 2) < 0 ||
        (before_start && !before_start()) || chdir(working_directory.c_str()) != 0)
        _exit(127);
    exec_program_or_exit(program, arguments);
}

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& working_directory,
                          const char* output_path, const BeforeStart& before_start)
{
    std::filesystem::path capture = std::filesystem::temp_directory_path() /
                                    ("kartovia-capture-" + std::to_string(getpid()));
    std::filesystem::path out_path = capture.string() + ".out";
    std::filesystem::path err_path = capture.string() + ".err";
    ProcessResult result;
    double start = monotonic_seconds();
    pid_t child = fork();
    if (child == 0) {
        int out = open(output_path != nullptr ? output_path : out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        start_in_child(out, err_path, working_directory, program, arguments, before_start);
    }
    int status = 0;
    rusage usage{};
    // wait4 also reports the resource use of this one child. A child ended by a signal gets its
    // time and memory recorded but keeps exit status -1.
    if (child > 0 && wait4(child, &status, 0, &usage) == child) {
        result.wall_seconds = monotonic_seconds() - start;
        result.peak_resident_kib = usage.ru_maxrss;
        if (WIFEXITED(status))
            result.exit_status = WEXITSTATUS(status);
    }
    result.standard_output = read_whole_file(out_path);
    result.standard_error = read_whole_file(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return result;
}

} // namespace kartovia
