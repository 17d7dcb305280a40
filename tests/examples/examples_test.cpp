// The alerts example: with the memory the PC has, the check passes without a
// word and the alert, away from a virtual console, is a silent wait.

#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kartovia {

namespace {

TEST(ExamplesTest, MemoryCheckAndAlertRunAsShown)
{
    TempDirectory directory;
    ProcessResult result = run_process(MEMORY_AND_ALERT, {}, directory.path());
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
}

// setsid runs it in a session of its own, without a terminal: the message
// is the library's, in the words of a library, not those of another program.
TEST(ExamplesTest, PickOnTerminalWithoutATerminalSaysWhatIsMissing)
{
    const std::string setsid = "/usr/bin/setsid";
    if (!std::filesystem::exists(setsid))
        GTEST_SKIP() << "no setsid here";
    TempDirectory directory;
    ProcessResult result = run_process(setsid, {"-w", PICK_ON_TERMINAL}, directory.path());
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "pick-on-terminal: there is no terminal: neither standard input nor standard "
                                     "output is one, and none controls the program\n");
    EXPECT_EQ(result.exit_status, 1);
}

} // namespace

} // namespace kartovia
