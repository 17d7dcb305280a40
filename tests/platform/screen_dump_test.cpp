// The screen dump's file as a script reading it sees it, and why a dump that
// cannot be opened or written fails.

#include "kartovia/platform/screen_dump.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

namespace kartovia {

namespace {

// Reads until ::read returns 0 or less, so a read error ends the text just as the end of the file
// does. On a FIFO the end comes only once every writer has closed its descriptor.
std::string read_to_end(int descriptor)
{
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    return text;
}

// "no error" for a routine that did what it was asked.
std::string outcome(const DosError& error) { return dos_error_text(error); }

// The heading line takes 14 bytes and the fill 25 * 81 = 2025, so one screen is 2039 bytes with no
// line feed after the heading's own.
std::string screen_of(char glyph) { return "--- key 1 ---\n" + std::string(25 * 81, glyph); }

TEST(ScreenDumpTest, AFileIsCreatedOrTruncatedAboveTheStandardDescriptorsAndWrittenWhole)
{
    TempDirectory directory;
    // The old contents must be longer than what the test writes. Two screens make 4078 bytes, so
    // an open that did not truncate would leave x's from there up to byte 10000.
    directory.write("old.txt", std::string(10000, 'x'));
    for (const char* name : {"new.txt", "old.txt"}) {
        SCOPED_TRACE(name);
        std::string path = (directory.path() / name).string();
        DosResult<int> dump = open_screen_dump(path.c_str());
        ASSERT_FALSE(dump.failed()) << dos_error_text(dump.error);
        EXPECT_GT(dump.value, 2);
        EXPECT_NE(::fcntl(dump.value, F_GETFD) & FD_CLOEXEC, 0) << "no program started later inherits it";
        EXPECT_EQ(outcome(write_screen_dump(dump.value, screen_of('a'))), "no error");
        // A second write with another glyph shows that screens follow each other in the file: the
        // second neither replaces the first nor starts over at offset 0.
        EXPECT_EQ(outcome(write_screen_dump(dump.value, screen_of('b'))), "no error");
        EXPECT_EQ(outcome(close_screen_dump(dump.value)), "no error");
        EXPECT_EQ(directory.read(name), screen_of('a') + screen_of('b'));
    }
}

TEST(ScreenDumpTest, AnOpenThatFailsSaysWhy)
{
    TempDirectory directory;
    std::filesystem::create_directory(directory.path() / "folder");
    ASSERT_EQ(mkfifo((directory.path() / "unread.fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        DosError error;
        const char* text;
    };
    const Case cases[] = {
        {"no-such-folder/screens.txt", host_error(ENOENT), "No such file or directory"},
        {"folder", host_error(EISDIR), "Is a directory"},
        {"unread.fifo", stand_in_error(DosReason::fifo_without_reader, "0"),
         "it is a FIFO that no program opened for reading within 0 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument limits the wait for a FIFO's reader, in seconds. With 0 the FIFO
        // case fails at once instead of holding up the test, and the same 0 comes back in the
        // error's text.
        DosResult<int> dump = open_screen_dump((directory.path() / c.name).c_str(), 0);
        EXPECT_EQ(dump.value, -1);
        EXPECT_EQ(dump.error, c.error);
        EXPECT_EQ(dos_error_text(dump.error), c.text);
    }
    // The failed open must not have made the missing folder on its way.
    EXPECT_FALSE(directory.exists("no-such-folder"));
}

// The reader opens the FIFO whenever it comes; the dump's open waits for it,
// and its writes then wait for the reader rather than fail.
TEST(ScreenDumpTest, AFifoIsWrittenOnceItsReaderComes)
{
    TempDirectory directory;
    std::string path = (directory.path() / "dump.fifo").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        int descriptor = ::open(path.c_str(), O_RDONLY);
        received = read_to_end(descriptor);
        ::close(descriptor);
    });
    DosResult<int> dump = open_screen_dump(path.c_str());
    ASSERT_FALSE(dump.failed()) << dos_error_text(dump.error);
    // With O_NONBLOCK still set, a write to a full FIFO would fail with EAGAIN instead of waiting
    // for the reader to make room.
    EXPECT_EQ(::fcntl(dump.value, F_GETFL) & O_NONBLOCK, 0);
    // More than a pipe holds, so that the writes have to wait for the reader.
    std::string screens;
    for (char glyph = 'a'; glyph <= 'z'; ++glyph)
        screens += screen_of(glyph);
    EXPECT_EQ(outcome(write_screen_dump(dump.value, screens)), "no error");
    // The close has to come before the join: the reader's loop ends only when no writer holds the
    // FIFO open, so joining first would wait forever.
    EXPECT_EQ(outcome(close_screen_dump(dump.value)), "no error");
    reader.join();
    // Only after the join may this thread look at the string that the reader thread fills.
    EXPECT_EQ(received, screens);
}

TEST(ScreenDumpTest, AWriteThatFailsSaysWhyAndLeavesSigpipeAsItWas)
{
    struct sigaction before {};
    // A null new action makes sigaction report the current one without changing it.
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &before), 0);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]); // the reader stopped early
    DosResult<int> full = open_screen_dump("/dev/full");
    ASSERT_FALSE(full.failed()) << dos_error_text(full.error);
    // Duplicating and then closing yields a number that was valid a moment ago and now names no
    // open file, which gives EBADF as long as nothing opened in between takes it.
    int closed = ::dup(ends[1]);
    ::close(closed);

    struct Case {
        const char* what;
        int descriptor;
        DosError error;
    };
    const Case cases[] = {
        {"a pipe without its reader", ends[1], host_error(EPIPE)},
        {"a full device", full.value, host_error(ENOSPC)},
        {"a descriptor that is not open", closed, host_error(EBADF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(write_screen_dump(c.descriptor, screen_of('a')), c.error);
        struct sigaction after {};
        ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &after), 0);
        // Compared after each failure, since a write to a pipe without a reader raises SIGPIPE,
        // whose default action would end the whole test program.
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
    // A failed write leaves the descriptor open and the caller still owns it, so closing it here
    // succeeds.
    EXPECT_EQ(outcome(close_screen_dump(ends[1])), "no error");
    EXPECT_EQ(outcome(close_screen_dump(full.value)), "no error");
    EXPECT_EQ(close_screen_dump(closed), host_error(EBADF));
}

} // namespace

} // namespace kartovia
