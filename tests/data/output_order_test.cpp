// What the libraries write on standard output keeps its order with the
// program's own printf lines when standard output is a pipe, on which C
// buffers whole blocks: the disk-full message of a copy comes after the line
// printed before the copy, not ahead of it.

#include "kartovia/data/file_copy.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kartovia {

namespace {

const std::string PROBE = OUTPUT_ORDER_PROBE;

struct PipedRun {
    std::string output;
    int exit_status = -1;
};

// The probe with its standard output on a pipe that this process reads.
PipedRun run_on_pipe(const std::vector<std::string>& arguments, const std::filesystem::path& directory)
{
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        if (::chdir(directory.c_str()) != 0)
            ::_exit(126);
        std::vector<char*> argv{const_cast<char*>(PROBE.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(PROBE.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    PipedRun run;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(OutputOrderTest, TheDiskFullMessageComesAfterTheProgramsOwnEarlierLine)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this host";
    TempDirectory directory;
    std::ofstream(directory.path() / "source.bin") << std::string(5000, 'x');
    std::filesystem::create_symlink("/dev/full", directory.path() / "full");
    PipedRun run = run_on_pipe({"full", "source.bin", "full"}, directory.path());
    EXPECT_EQ(run.exit_status, DISK_FULL_STATUS);
    EXPECT_EQ(run.output, std::string("the program's own line\n") + "\r" + DISK_FULL_MESSAGE);
}

// Lines of C's printf (LF alone) and of the text stream (CR LF) in turn,
// with C's own buffer flushed part way, go out as they were written.
TEST(OutputOrderTest, StreamLinesAndPrintfLinesGoOutInTheOrderWritten)
{
    TempDirectory directory;
    PipedRun run = run_on_pipe({"interleaved"}, directory.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, "1 printf\n2 stream\r\n3 printf\n4 stream\r\n5 printf\n");
}

} // namespace

} // namespace kartovia
