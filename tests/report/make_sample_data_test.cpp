// make-sample-data as a command: its help, and the directory it writes into.

#include "test_support/run_process.hpp"
#include "test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path SAMPLE = std::filesystem::path(KARTOVIA_SOURCE_DIR) / "examples" / "data";

TEST(MakeSampleDataTest, HelpPrintsTheUsage)
{
    TempDirectory directory;
    for (const char* option : {"--help", "-h"}) {
        ProcessResult result = run_process(KARTOVIA_MAKE_SAMPLE_DATA, {option}, directory.path());
        EXPECT_EQ(result.standard_output, "usage: make-sample-data DIRECTORY\n") << option;
        EXPECT_EQ(result.standard_error, "") << option;
        EXPECT_EQ(result.exit_status, 0) << option;
    }
    ProcessResult none = run_process(KARTOVIA_MAKE_SAMPLE_DATA, {}, directory.path());
    EXPECT_EQ(none.standard_error, "usage: make-sample-data DIRECTORY\n");
    EXPECT_EQ(none.exit_status, 2);
}

TEST(MakeSampleDataTest, WritesTheShippedSetIntoADirectoryItMakes)
{
    TempDirectory directory;
    ProcessResult result = run_process(KARTOVIA_MAKE_SAMPLE_DATA, {"new/deeper/set"}, directory.path());
    EXPECT_EQ(result.standard_error, "");
    ASSERT_EQ(result.exit_status, 0);
    int files = 0;
    for (const auto& shipped : std::filesystem::directory_iterator(SAMPLE)) {
        std::filesystem::path written = directory.path() / "new/deeper/set" / shipped.path().filename();
        EXPECT_EQ(read_whole_file(written), read_whole_file(shipped.path())) << shipped.path().filename();
        ++files;
    }
    EXPECT_EQ(files, 14);
}

TEST(MakeSampleDataTest, ADirectoryThatCannotBeMadeFails)
{
    TempDirectory directory;
    directory.write("plain-file", "x");
    ProcessResult result = run_process(KARTOVIA_MAKE_SAMPLE_DATA, {"plain-file/set"}, directory.path());
    EXPECT_EQ(result.standard_error.rfind("make-sample-data: cannot make plain-file/set: ", 0), 0u)
        << result.standard_error;
    EXPECT_EQ(result.exit_status, 1);
}

} // namespace
