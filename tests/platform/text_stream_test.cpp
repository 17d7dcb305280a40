// The standard streams as DOS text streams, sent to files of the test's own:
// what reaches the file, and what a failed write leaves for the program's
// last check to say.

#include "kartovia/platform/text_stream.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace kartovia {

namespace {

class TextStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        output = open_file("output.txt");
        error = open_file("error.txt");
        set_stream_descriptor(TextStream::standard_output, output);
        set_stream_descriptor(TextStream::standard_error, error);
    }
    void TearDown() override
    {
        set_stream_descriptor(TextStream::standard_output, STDOUT_FILENO);
        set_stream_descriptor(TextStream::standard_error, STDERR_FILENO);
        set_stream_line_end(TextStream::standard_output, LineEnd::cr_lf);
        set_stream_line_end(TextStream::standard_error, LineEnd::cr_lf);
        ::close(output);
        ::close(error);
    }

    int open_file(const char* name) const
    {
        return ::open((directory.path() / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }

    std::string written(const char* name)
    {
        stream_flush(TextStream::standard_output);
        return directory.read(name);
    }

    TempDirectory directory;
    int output = -1;
    int error = -1;
};

// Formatted lines of every length reach the stream whole, the ones that
// outgrow the small buffer of one call included, and nothing after them.
TEST_F(TextStreamTest, FormattedTextOfAnyLengthGoesOutWhole)
{
    std::string expected;
    for (std::size_t length : {0u, 1u, 510u, 511u, 512u, 513u, 1023u, 1024u, 5000u}) {
        std::string text(length, static_cast<char>('a' + length % 26));
        stream_printf(TextStream::standard_output, "%s|", text.c_str());
        expected += text + "|";
    }
    stream_printf(TextStream::standard_output, "%5d|%-3s|%lu\n", 42, "x", 4000000000UL);
    expected += "   42|x  |4000000000\r\n";
    EXPECT_EQ(written("output.txt"), expected);
}

TEST_F(TextStreamTest, EachLineFeedGoesOutAsCarriageReturnAndLineFeedUnlessToldOtherwise)
{
    const std::string text("a\nb\r\n\n\x1A\0c\n", 10);
    stream_write(TextStream::standard_output, text.data(), text.size());
    EXPECT_EQ(written("output.txt"), std::string("a\r\nb\r\r\n\r\n\x1A\0c\r\n", 14));
    set_stream_line_end(TextStream::standard_output, LineEnd::lf);
    stream_write(TextStream::standard_output, text.data(), text.size());
    EXPECT_EQ(written("output.txt"), std::string("a\r\nb\r\r\n\r\n\x1A\0c\r\n", 14) + text);
}

// A write that fails is remembered with the host's reason, and the last
// check says it; a new descriptor starts clean.
TEST_F(TextStreamTest, AFailedWriteIsRememberedWithItsReasonUntilTheStreamIsSentElsewhere)
{
    int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    int closed = ::dup(full);
    ::close(closed);
    const std::pair<int, int> cases[] = {{full, ENOSPC}, {closed, EBADF}};
    for (const auto& [descriptor, reason] : cases) {
        SCOPED_TRACE(reason);
        set_stream_descriptor(TextStream::standard_output, descriptor);
        EXPECT_FALSE(stream_error(TextStream::standard_output));
        stream_puts(TextStream::standard_output, "lost\n");
        EXPECT_FALSE(stream_flush(TextStream::standard_output));
        EXPECT_EQ(stream_error(TextStream::standard_output), host_error(reason));
        stream_puts(TextStream::standard_output, "lost too\n");
        EXPECT_FALSE(stream_flush(TextStream::standard_output)) << "the failure stays";
        EXPECT_FALSE(deliver_standard_output("prog"));
    }
    EXPECT_EQ(directory.read("error.txt"),
              "prog: cannot write to standard output: No space left on device\r\n"
              "prog: cannot write to standard output: Bad file descriptor\r\n");

    set_stream_descriptor(TextStream::standard_output, output);
    EXPECT_FALSE(stream_error(TextStream::standard_output));
    stream_puts(TextStream::standard_output, "kept\n");
    EXPECT_TRUE(deliver_standard_output("prog"));
    EXPECT_EQ(directory.read("output.txt"), "kept\r\n");
    ::close(full);
}

} // namespace

} // namespace kartovia
