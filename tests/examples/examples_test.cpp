// The alerts example: with the memory the PC has, the check passes without a
// word and the alert, away from a virtual console, is a silent wait.

#include "test_support/run_process.hpp"
#include "test_support/temp_directory.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ExamplesTest, MemoryCheckAndAlertRunAsShown)
{
    TempDirectory directory;
    ProcessResult result = run_process(MEMORY_AND_ALERT, {}, directory.path());
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
}

} // namespace
