// make-sample-data as a command: its help, and the directories it writes
// into, the sample set and, with --december, its next release.

#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

namespace {

// Expected contents come from the source tree itself, so a change to a shipped set and a change to
// the generator have to be made together.
const std::filesystem::path EXAMPLES = std::filesystem::path(KARTOVIA_SOURCE_DIR) / "examples";

// The same usage text goes to standard output with status 0 when asked for, and to standard error
// with status 2 when the arguments are wrong.
TEST(MakeSampleDataTest, HelpPrintsTheUsage)
{
    TempDirectory directory;
    for (const char* option : {"--help", "-h"}) {
        ProcessResult result = run_process(KARTOVIA_MAKE_SAMPLE_DATA, {option}, directory.path());
        EXPECT_EQ(result.standard_output, "usage: make-sample-data [--december] DIRECTORY\n") << option;
        EXPECT_EQ(result.standard_error, "") << option;
        EXPECT_EQ(result.exit_status, 0) << option;
    }
    // Wrong are no argument, an unknown option, an option without its directory, and the option
    // placed after the directory.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{}, {"--june", "set"}, {"--december"}, {"set", "--december"}}) {
        ProcessResult result = run_process(KARTOVIA_MAKE_SAMPLE_DATA, wrong, directory.path());
        EXPECT_EQ(result.standard_error, "usage: make-sample-data [--december] DIRECTORY\n");
        EXPECT_EQ(result.exit_status, 2);
    }
}

TEST(MakeSampleDataTest, WritesTheShippedSetsIntoADirectoryItMakes)
{
    const std::pair<std::vector<std::string>, const char*> releases[] = {{{}, "data"}, {{"--december"}, "data-december"}};
    for (const auto& [options, shipped_set] : releases) {
        SCOPED_TRACE(shipped_set);
        TempDirectory directory;
        std::vector<std::string> arguments = options;
        // None of the three levels exists yet, so the command has to make the parents too.
        arguments.push_back("new/deeper/set");
        ProcessResult result = run_process(KARTOVIA_MAKE_SAMPLE_DATA, arguments, directory.path());
        EXPECT_EQ(result.standard_error, "");
        ASSERT_EQ(result.exit_status, 0);
        int files = 0;
        // The shipped files lead the comparison. The count of 14 after the loop keeps it from
        // passing on an empty or shrunken shipped set.
        for (const auto& shipped : std::filesystem::directory_iterator(EXAMPLES / shipped_set)) {
            std::filesystem::path written = directory.path() / "new/deeper/set" / shipped.path().filename();
            EXPECT_EQ(read_whole_file(written), read_whole_file(shipped.path())) << shipped.path().filename();
            ++files;
        }
        EXPECT_EQ(files, 14);
    }
}

TEST(MakeSampleDataTest, ADirectoryThatCannotBeMadeFails)
{
    TempDirectory directory;
    // A regular file stands where a parent directory is needed, so making the set fails whatever
    // rights the user has.
    directory.write("plain-file", "x");
    ProcessResult result = run_process(KARTOVIA_MAKE_SAMPLE_DATA, {"plain-file/set"}, directory.path());
    // Searching back from position 0 matches only at the very start; the system's reason after the
    // colon is left open.
    EXPECT_EQ(result.standard_error.rfind("make-sample-data: cannot make plain-file/set: ", 0), 0u)
        << result.standard_error;
    EXPECT_EQ(result.exit_status, 1);
}

} // namespace

} // namespace kartovia
