// Every script in the tree answers --help and -h with its usage and does
// nothing else, and refuses an option it does not know before doing anything.
// install-deps's sets, as --list gives them without installing, and the
// command sample-report runs, as --dry-run gives it without building.

#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kartovia {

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

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The packages install-deps --list prints for the sets, in its order.
std::vector<std::string> packages_of(const std::vector<std::string>& sets)
{
    std::vector<std::string> arguments = {"--list"};
    arguments.insert(arguments.end(), sets.begin(), sets.end());
    TempDirectory elsewhere;
    ProcessResult result = run_process((SOURCE_DIR / "tools/install-deps").string(), arguments, elsewhere.path());
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
    return lines_of(result.standard_output);
}

bool holds(const std::vector<std::string>& packages, const std::string& package)
{
    return std::find(packages.begin(), packages.end(), package) != packages.end();
}

TEST(InstallDepsTest, EachSetHoldsWhatItsCommandsNeedAndTheReportSetNothingMore)
{
    // tic (ncurses-bin) compiles the presenter's built-in terminal type.
    const std::vector<std::string> building = {"cmake", "g++", "ninja-build", "libncurses-dev", "ncurses-bin"};
    struct Case {
        std::string set;
        std::vector<std::string> holds;
        std::vector<std::string> lacks;
    };
    const std::vector<Case> cases = {
        // The report and the install steps build the programs alone: no
        // test framework, database server, second compiler or emulator.
        {"report", building,
         {"libgtest-dev", "libgmock-dev", "libbenchmark-dev", "postgresql", "sqlite3", "tmux", "clang", "qemu-user",
          "g++-s390x-linux-gnu", "googletest", "lintian", "file", "dpkg-dev"}},
        // The package tests: cpack asks file, dpkg-shlibdeps is dpkg-dev's.
        {"tests",
         {"libgtest-dev", "libgmock-dev", "libbenchmark-dev", "python3", "sqlite3", "postgresql", "tmux", "dpkg-dev",
          "file", "lintian", "pkg-config", "groff-base", "man-db"},
         {"clang", "qemu-user", "g++-s390x-linux-gnu", "strace"}},
        {"package", {"dpkg-dev", "file", "lintian"}, {"libgtest-dev", "postgresql", "clang"}},
        {"clang", {"clang", "libclang-rt-dev"}, {"postgresql", "qemu-user"}},
        {"fuzz", {"clang", "libclang-rt-dev"}, {"postgresql", "libgtest-dev", "qemu-user"}},
        {"s390x", {"g++-s390x-linux-gnu", "qemu-user", "googletest", "libgtest-dev", "postgresql"}, {"clang"}},
        {"arm", {"g++-arm-linux-gnueabihf", "qemu-user", "googletest", "libgtest-dev", "postgresql"}, {"clang"}},
        {"bench", {"libbenchmark-dev", "strace", "sqlite3", "postgresql"}, {"libgtest-dev", "clang"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("install-deps --list " + c.set);
        std::vector<std::string> packages = packages_of({c.set});
        for (const std::string& package : c.holds)
            EXPECT_TRUE(holds(packages, package)) << package;
        // Every set but clang's builds the tree.
        if (c.set != "clang") {
            for (const std::string& package : building)
                EXPECT_TRUE(holds(packages, package)) << package;
        }
        for (const std::string& package : c.lacks)
            EXPECT_FALSE(holds(packages, package)) << package;
    }
    std::vector<std::string> report = packages_of({"report"});
    EXPECT_EQ(std::set<std::string>(report.begin(), report.end()),
              std::set<std::string>(building.begin(), building.end()));
}

TEST(InstallDepsTest, SetsNamedTogetherListEachPackageOnceAndCiHoldsEverySet)
{
    std::vector<std::string> together = packages_of({"tests", "s390x", "report", "fuzz"});
    std::set<std::string> distinct(together.begin(), together.end());
    EXPECT_EQ(distinct.size(), together.size());

    std::vector<std::string> ci = packages_of({"ci"});
    std::vector<std::string> every = packages_of({"report", "package", "tests", "clang", "fuzz", "s390x", "arm", "bench"});
    EXPECT_EQ(std::set<std::string>(ci.begin(), ci.end()), std::set<std::string>(every.begin(), every.end()));
}

TEST(InstallDepsTest, ASetIsNamedOrNothingIsInstalled)
{
    TempDirectory elsewhere;
    // A package's name is no set: callers name sets alone.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--list"}, {"postgresql"}, {"--list", "report", "Report"}}) {
        SCOPED_TRACE(arguments.empty() ? "no argument" : arguments.back());
        ProcessResult result =
            run_process((SOURCE_DIR / "tools/install-deps").string(), arguments, elsewhere.path());
        EXPECT_EQ(result.standard_output, "");
        EXPECT_NE(result.standard_error.find("--help"), std::string::npos) << result.standard_error;
        EXPECT_EQ(result.exit_status, 2);
    }
}

// The command sample-report runs: the report on the sample's directory by
// -C, with the words given as they are, or s when there are none. Each
// command is run too, with the report the tests built, so that what a user
// meets for each mistake is the report's own answer.
TEST(SampleReportTest, HandsItsWordsToTheReportAsTheyAre)
{
    struct Case {
        std::vector<std::string> words;
        std::string passed;
        std::string shown; // in the report's standard output or error
        int exit_status;
    };
    const std::vector<Case> cases = {
        {{}, "s", "File is MORSHO.evl", 0},
        {{"t"}, "t", "File is MORTOL.evl", 0},
        {{"--format", "csv", "t"}, "--format csv t", "origin_place,origin_name", 0},
        // No routing type is added to words: the report answers as it would.
        {{"--format", "csv"}, "--format csv", "a routing type is needed", 1},
        {{"--data-set", "mine"}, "--data-set mine", "a routing type is needed", 1},
        {{"--format"}, "--format", "--format", 2},
        // A second -C goes on from the sample's directory, as the report's does.
        {{"-C", "../data-december", "--format", "sql", "n"}, "-C ../data-december --format sql n",
         "data set data-december", 0},
        // The script's own options count only as the first word.
        {{"p", "--dry-run"}, "p --dry-run", "--dry-run", 2},
        {{"s", "two words"}, "s two\\ words", "File is MORSHO.evl", 0},
    };
    TempDirectory elsewhere;
    const std::string prefix = "build/report/kartovia-overrides -C examples/data ";
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--dry-run"};
        arguments.insert(arguments.end(), c.words.begin(), c.words.end());
        std::string shown;
        for (const std::string& word : c.words)
            shown += " " + word;
        SCOPED_TRACE("tools/sample-report" + shown);
        ProcessResult dry =
            run_process((SOURCE_DIR / "tools/sample-report").string(), arguments, elsewhere.path());
        EXPECT_EQ(dry.standard_output, prefix + c.passed + "\n");
        EXPECT_EQ(dry.standard_error, "");
        EXPECT_EQ(dry.exit_status, 0);

        std::vector<std::string> report_words = {"-C", "examples/data"};
        if (c.words.empty())
            report_words.push_back("s");
        report_words.insert(report_words.end(), c.words.begin(), c.words.end());
        ProcessResult report = run_process(KARTOVIA_OVERRIDES, report_words, SOURCE_DIR);
        EXPECT_NE((report.standard_output + report.standard_error).find(c.shown), std::string::npos)
            << report.standard_output << report.standard_error;
        EXPECT_EQ(report.exit_status, c.exit_status);
    }
}

} // namespace

} // namespace kartovia
