// Every script in the tree answers --help and -h with its usage and does
// nothing else, and refuses an option it does not know before doing anything.

#include "test_support/run_process.hpp"
#include "test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path SOURCE_DIR = KARTOVIA_SOURCE_DIR;

bool is_script(const std::filesystem::directory_entry& entry)
{
    if (!entry.is_regular_file())
        return false;
    using std::filesystem::perms;
    if ((entry.status().permissions() & perms::owner_exec) == perms::none)
        return false;
    std::ifstream file(entry.path());
    char start[2] = {};
    file.read(start, 2);
    return start[0] == '#' && start[1] == '!';
}

// Found, not listed, so that a new script is held to the same rule. Build
// folders and the repository's own files are passed over.
std::vector<std::filesystem::path> scripts_of_the_tree()
{
    std::vector<std::filesystem::path> scripts;
    auto entries = std::filesystem::recursive_directory_iterator(SOURCE_DIR);
    for (auto entry = entries; entry != std::filesystem::recursive_directory_iterator(); ++entry) {
        std::string name = entry->path().filename().string();
        if (entry->is_directory() && (name == ".git" || name.starts_with("build"))) {
            entry.disable_recursion_pending();
            continue;
        }
        if (is_script(*entry))
            scripts.push_back(entry->path());
    }
    return scripts;
}

TEST(ScriptsTest, EveryScriptAnswersHelpWithItsUsageAlone)
{
    std::vector<std::filesystem::path> scripts = scripts_of_the_tree();
    // run-tests, sample-report, install-deps, run-fuzzers, run-benchmarks,
    // the CI's and the package tests' at least.
    ASSERT_GE(scripts.size(), 9u);
    TempDirectory elsewhere;
    for (const std::filesystem::path& script : scripts) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(script.string() + " " + help);
            ProcessResult result = run_process(script.string(), {help}, elsewhere.path());
            EXPECT_TRUE(result.standard_output.starts_with("Usage: ")) << result.standard_output;
            EXPECT_EQ(result.standard_error, "");
            EXPECT_EQ(result.exit_status, 0);
        }
    }
}

TEST(ScriptsTest, AnOptionAScriptDoesNotKnowIsAUsageError)
{
    TempDirectory elsewhere;
    for (const std::filesystem::path& script : scripts_of_the_tree()) {
        // The sample report hands its options to the report, which judges them.
        if (script.filename() == "sample-report")
            continue;
        SCOPED_TRACE(script.string());
        ProcessResult result = run_process(script.string(), {"--no-such-option"}, elsewhere.path());
        EXPECT_EQ(result.standard_output, "");
        EXPECT_NE(result.standard_error.find("--help"), std::string::npos) << result.standard_error;
        EXPECT_EQ(result.exit_status, 2);
    }
}

} // namespace
