/*
 * Forks a program with its standard output on a pipe and its standard error in a temporary file,
 * and collects the output on demand. read_at_least and finish both draw on read_some, which
 * appends to output_, so the result of finish includes what earlier reads took. The destructor
 * kills and reaps a child that finish has not waited for.
 */
#include "kartovia/test_support/piped_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace kartovia {

PipedProcess::PipedProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& working_directory)
{
    errors_ = std::filesystem::temp_directory_path() / ("kartovia-piped-" + std::to_string(getpid()) + ".err");
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        return;
    // As small as a pipe gets, so that the program waits early.
    fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096);
    child_ = fork();
    if (child_ == 0)
        start_in_child(pipe_ends[1], errors_, working_directory, program, arguments);
    ::close(pipe_ends[1]);
    // The parent keeps just the read end: with its write end open, read would never meet the end
    // of the output.
    output_end_ = pipe_ends[0];
}

PipedProcess::~PipedProcess()
{
    // child_ is -1 after a failed pipe or fork, and kill with -1 would signal every process it
    // may.
    if (child_ > 0 && !waited_) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (output_end_ >= 0)
        ::close(output_end_);
    std::error_code ignored;
    std::filesystem::remove(errors_, ignored);
}

bool PipedProcess::read_at_least(std::size_t count)
{
    while (output_.size() < count && read_some())
        ;
    return output_.size() >= count;
}

ProcessResult PipedProcess::finish()
{
    while (read_some())
        ;
    ProcessResult result;
    int status = 0;
    if (child_ > 0 && waitpid(child_, &status, 0) == child_ && WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    waited_ = true;
    result.standard_output = output_;
    result.standard_error = read_whole_file(errors_);
    return result;
}

bool PipedProcess::read_some()
{
    char buffer[4096];
    ssize_t got = 0;
    do
        got = ::read(output_end_, buffer, sizeof buffer);
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return false;
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

} // namespace kartovia
