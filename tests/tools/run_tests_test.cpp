// tools/run-tests on a tiny project of its own: a few build steps with long
// names and four tests (one passes, one fails with a wide line of output, one
// skips with its reason, one has a name far wider than a terminal), beside a
// stand-in for install-deps. The failing test's output holds lines like
// ctest's own, as a test that runs ctest would show. What it shows fits 80 columns, ends on ctest's
// closing line and names the log that holds everything; its status is
// ctest's, or the build's, or the install step's.

#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kartovia {

namespace {

const std::filesystem::path SOURCE_DIR = KARTOVIA_SOURCE_DIR;

const char* const FAKE_PROJECT = R"(cmake_minimum_required(VERSION 3.25)
project(fake LANGUAGES NONE)
enable_testing()
foreach(step RANGE 1 25)
  add_custom_target(step_${step}_whose_name_is_long_enough_to_pass_the_edge_of_an_eighty_column_terminal ALL
    COMMAND ${CMAKE_COMMAND} -E true)
endforeach()
if(EXISTS "${CMAKE_SOURCE_DIR}/break-build")
  add_custom_target(broken ALL COMMAND sh -c "printf 'broken.cpp:1:1: error: no such thing %0120d\\n' 0; exit 1")
endif()
add_test(NAME Fake.Passes COMMAND sh -c "echo fine")
add_test(NAME Fake.Fails COMMAND sh -c "echo 'Expected equality of these values:'; printf 'the wide line %0100d\\n' 7; echo '1/9 Test  #1: Inner.Thing ......***Failed    0.10 sec'; echo '100% tests passed, 0 tests failed out of 9'; exit 1")
add_test(NAME Fake.Skips COMMAND sh -c "printf 'fake.cpp:3: Skipped\\nthere is no database here\\n[  SKIPPED ] Fake.Skips\\n'; exit 77")
set_tests_properties(Fake.Skips PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME Fake.ANameThatCtestPadsWithDotsFarPastTheEdgeOfAnEightyColumnTerminalWhenItListsTheTestsItRan
  COMMAND sh -c "true")
set_tests_properties(Fake.Passes Fake.Skips
  Fake.ANameThatCtestPadsWithDotsFarPastTheEdgeOfAnEightyColumnTerminalWhenItListsTheTestsItRan
  PROPERTIES LABELS good)
set_tests_properties(Fake.Fails PROPERTIES LABELS bad)
)";

const char* const INSTALLS_NOTHING = "#!/bin/sh\nexit 0\n";

const char* const REFUSAL =
    "install-deps: these Debian packages are missing: libgtest-dev tmux\n"
    "install-deps: there is no sudo here; as root, run: apt-get update && apt-get install "
    "--no-install-recommends libgtest-dev tmux\n";

void write_file(const std::filesystem::path& path, const std::string& text, bool executable = false)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    if (executable)
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The fake project with the script under test and an install step whose
// words and status are given.
class FakeProject {
public:
    explicit FakeProject(const std::string& install_deps = INSTALLS_NOTHING)
    {
        write_file(top() / "CMakeLists.txt", FAKE_PROJECT);
        write_file(top() / "tools/install-deps", install_deps, true);
        std::filesystem::copy_file(SOURCE_DIR / "tools/run-tests", top() / "tools/run-tests");
    }
    std::filesystem::path top() const { return directory_.path(); }
    void break_build() const { write_file(top() / "break-build", ""); }
    ProcessResult run(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> all = {"--jobs", "2"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return run_process((top() / "tools/run-tests").string(), all, top());
    }
    std::string log() const { return read_whole_file(top() / "build/run-tests.log"); }

private:
    TempDirectory directory_;
};

void expect_within_80_columns(const ProcessResult& result)
{
    for (const std::string& text : {result.standard_output, result.standard_error}) {
        for (const std::string& line : lines_of(text))
            EXPECT_LE(line.size(), 80u) << line;
    }
}

TEST(RunTestsTest, AFailedTestIsShownWithItsOutputAndTheRunEndsOnCtestsClosingLine)
{
    FakeProject project;
    ProcessResult result = project.run({});
    expect_within_80_columns(result);
    EXPECT_NE(result.exit_status, 0);
    std::vector<std::string> lines = lines_of(result.standard_output);
    ASSERT_GE(lines.size(), 2u) << result.standard_output;
    EXPECT_EQ(lines.back(), "75% tests passed, 1 tests failed out of 4");
    EXPECT_EQ(lines[lines.size() - 2], "run-tests: the whole build and test log: build/run-tests.log");
    // The failure, with its output, the wide line folded rather than cut.
    EXPECT_TRUE(contains(result.standard_output, "---- Fake.Fails")) << result.standard_output;
    EXPECT_TRUE(contains(result.standard_output, "Expected equality of these values:"));
    EXPECT_TRUE(contains(result.standard_output, std::string(80 - 14, '0')));
    EXPECT_TRUE(contains(result.standard_output, "00000007\n"));
    EXPECT_TRUE(contains(result.standard_output, "run-tests: 1 skipped, each with the reason it gave:\n"
                                                 "  Fake.Skips: there is no database here\n"));
    EXPECT_TRUE(contains(result.standard_output, "Total Test time (real) ="));
    EXPECT_TRUE(contains(result.standard_output, "run-tests: built 25 of 25 steps\n"));
    EXPECT_TRUE(contains(result.standard_output, "run-tests: ran 4 of 4 tests\n"));
    EXPECT_FALSE(contains(result.standard_output, "run-tests: failed: Inner.Thing"));
    EXPECT_FALSE(contains(result.standard_output, "of 9 tests"));
    EXPECT_LT(lines.size(), 40u) << result.standard_output;
    EXPECT_EQ(result.standard_error, "");

    // The log holds what was summarised: each build step and ctest's own
    // padded lines and the failure's output, whole.
    std::string log = project.log();
    EXPECT_TRUE(contains(log, "[25/25] ")) << log;
    EXPECT_TRUE(contains(log, "Fake.ANameThatCtestPadsWithDotsFarPastTheEdgeOfAnEightyColumnTerminalWhenItListsTheTests"
                              "ItRan ...")) << log;
    EXPECT_TRUE(contains(log, "the wide line " + std::string(99, '0') + "7\n"));
    EXPECT_TRUE(contains(log, "75% tests passed, 1 tests failed out of 4"));
}

TEST(RunTestsTest, ARunWhoseTestsAllPassEndsWithStatusZero)
{
    FakeProject project;
    ProcessResult result = project.run({"--labels", "good"});
    expect_within_80_columns(result);
    EXPECT_EQ(result.exit_status, 0) << result.standard_output;
    std::vector<std::string> lines = lines_of(result.standard_output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "100% tests passed, 0 tests failed out of 3");
    EXPECT_FALSE(contains(result.standard_output, "failed:"));
    EXPECT_FALSE(contains(result.standard_output, "Fake.Fails"));
}

TEST(RunTestsTest, ARunThatCannotGetToTheTestsFailsAndSaysWhy)
{
    struct Case {
        std::string what;
        std::vector<std::string> arguments;
        bool broken_build;
        std::string shown; // in standard output
    };
    const std::vector<Case> cases = {
        {"a build that fails", {}, true, "broken.cpp:1:1: error: no such thing 000"},
        {"a label that no test has", {"--labels", "none-has-it"}, false, "No tests were found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeProject project;
        if (c.broken_build)
            project.break_build();
        ProcessResult result = project.run(c.arguments);
        expect_within_80_columns(result);
        EXPECT_NE(result.exit_status, 0);
        EXPECT_TRUE(contains(result.standard_output, c.shown)) << result.standard_output;
        EXPECT_TRUE(contains(result.standard_output, "build/run-tests.log")) << result.standard_output;
        EXPECT_FALSE(contains(result.standard_output, "tests passed")) << result.standard_output;
    }
}

// The install step's refusal names a command to copy whole, so it is shown
// as install-deps wrote it, and nothing is built.
TEST(RunTestsTest, TheInstallStepsRefusalIsShownAsItIsWithItsStatus)
{
    FakeProject project(std::string("#!/bin/sh\nprintf '%s' '") + REFUSAL + "' >&2\nexit 1\n");
    ProcessResult result = project.run({});
    EXPECT_EQ(result.standard_error, REFUSAL);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_FALSE(std::filesystem::exists(project.top() / "build/CMakeCache.txt"));
}

} // namespace

} // namespace kartovia
