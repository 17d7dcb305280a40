// The stand-in as seen from outside the process: what reaches the standard
// streams when a program ends without flushing them, and where its messages
// go when it was started with a standard stream closed.

#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kartovia {

namespace {

const std::string PROBE = STREAM_PROBE;

std::string numbered_lines(int count)
{
    std::string text;
    for (int line = 1; line <= count; ++line)
        text += "line " + std::to_string(line) + " of the text stream\r\n";
    return text;
}

// Well under the stream's buffer, so that all of it is still buffered when
// the program ends.
constexpr int LINES = 400;

// Returning from main, the flush at exit runs while the program's static
// objects are destroyed; whatever their order, the buffered bytes go out as
// they were written.
TEST(StandardStreamsTest, WhatIsBufferedGoesOutAtTheEnd)
{
    const std::pair<const char*, int> endings[] = {{"return", 0}, {"exit", 7}};
    for (const auto& [ending, status] : endings) {
        SCOPED_TRACE(ending);
        TempDirectory directory;
        ProcessResult result = run_process(PROBE, {ending, std::to_string(LINES)}, directory.path());
        EXPECT_EQ(result.exit_status, status);
        EXPECT_EQ(result.standard_output, numbered_lines(LINES));
        EXPECT_EQ(result.standard_error, "");
    }
}

// Started by a shell that closes some of the standard streams first: the
// files the program opens never take their places, so the messages meant for
// the closed streams are lost rather than written into the files.
TEST(StandardStreamsTest, AFileNeverTakesTheDescriptorOfAClosedStandardStream)
{
    struct Case {
        const char* redirections;
        const char* output;
        const char* error;
    };
    const Case cases[] = {
        {"", "copied 12 bytes\r\n", "a message on standard error\r\n"},
        {">&-", "", "a message on standard error\r\n"},
        {"2>&-", "copied 12 bytes\r\n", ""},
        {"<&- >&-", "", "a message on standard error\r\n"},
        {"<&- >&- 2>&-", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirections);
        TempDirectory directory;
        directory.write("source.dat", "source bytes");
        directory.write("dest.dat", "kept|");
        ProcessResult result = run_process(
            "/bin/sh", {"-c", std::string("exec \"$0\" copy source.dat DEST.DAT ") + c.redirections, PROBE},
            directory.path());
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(directory.read("dest.dat"), "kept|source bytes");
        EXPECT_EQ(directory.read("source.dat"), "source bytes");
        EXPECT_EQ(result.standard_output, c.output);
        EXPECT_EQ(result.standard_error, c.error);
    }
}

} // namespace

} // namespace kartovia
