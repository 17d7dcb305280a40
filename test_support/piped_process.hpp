#pragma once
// A program run as a real process whose standard output is a pipe that the
// test reads as it likes: a program that writes more than the pipe holds
// waits in its write until the test reads on, so the test can do something
// to the program's files at a known point of its output, then let it go on.

#include "kartovia/test_support/run_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace kartovia {

class PipedProcess {
public:
    // Standard input is empty (/dev/null); standard error goes to a file.
    PipedProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& working_directory);
    ~PipedProcess();
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;

    bool started() const { return child_ > 0 && output_end_ >= 0; }

    // Reads until the output holds at least count bytes, or ends; whether it
    // holds them. Reads no more than a pipe's worth past count.
    bool read_at_least(std::size_t count);

    // What has come so far.
    const std::string& output() const { return output_; }

    // Reads the rest and waits for the program's end.
    ProcessResult finish();

private:
    bool read_some();

    pid_t child_ = -1;
    int output_end_ = -1;
    bool waited_ = false;
    std::string output_;
    std::filesystem::path errors_;
};

} // namespace kartovia
