// The programs' reserve of memory and their last-resort line.

#include "kartovia/platform/memory_reserve.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace kartovia {

namespace {

// Taken, given back and taken again, as a program that runs the report
// more than once does; giving back what is not held does nothing.
TEST(MemoryReserveTest, IsHeldFromItsTakingUntilItsRelease)
{
    MemoryReserve reserve;
    EXPECT_FALSE(reserve.held());
    reserve.release();
    EXPECT_FALSE(reserve.held());
    ASSERT_TRUE(reserve.take());
    EXPECT_TRUE(reserve.held());
    ASSERT_TRUE(reserve.take()) << "a second take keeps the room held";
    reserve.release();
    EXPECT_FALSE(reserve.held());
    ASSERT_TRUE(reserve.take());
    EXPECT_TRUE(reserve.held());
}

// The line goes out on standard error exactly as given, with no line end
// added or changed.
TEST(MemoryReserveTest, TheLastResortLineGoesOutOnStandardErrorAsItIs)
{
    TempDirectory directory;
    int file = ::open((directory.path() / "error.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    ::dup2(file, STDERR_FILENO);
    MemoryReserve::say_last_resort("prog: the program does not fit in memory\n");
    MemoryReserve::say_last_resort("");
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    EXPECT_EQ(directory.read("error.txt"), "prog: the program does not fit in memory\n");
}

} // namespace

} // namespace kartovia
