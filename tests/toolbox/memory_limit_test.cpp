// kartovia-tools under every limit of its address space from the one at which
// it starts to the one at which the command completes: each run is the
// complete one, or the tool's own "does not fit in memory" with status 1,
// having written nothing it would not have written in a complete run.

#include "kartovia/test_support/address_space_sweep.hpp"
#include "kartovia/tests/toolbox/toolbox_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kartovia {

namespace {

class ToolMemoryLimitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string unusable = address_space::limit_unusable(TOOLS_PROGRAM);
        if (!unusable.empty())
            GTEST_SKIP() << unusable;
    }

    // A file's bytes, or "(none)" when there is no such file.
    std::string file_or_none(const std::string& name) const
    {
        return std::filesystem::exists(directory.path() / name) ? directory.read(name) : "(none)";
    }

    void expect_every_run_complete_or_short(
        const address_space::Command& command,
        const std::function<std::string(const address_space::LimitedRun&, const address_space::LimitedRun&)>& judge)
    {
        address_space::Sweep made = address_space::sweep(command);
        ASSERT_EQ(made.problem, "");
        ASSERT_EQ(made.unlimited.result.exit_status, 0) << made.unlimited.result.standard_error;
        int short_runs = 0;
        std::string faults = address_space::sweep_faults(
            made, "kartovia-tools",
            [&](const address_space::LimitedRun& run) { return judge(run, made.unlimited); }, short_runs);
        SCOPED_TRACE("starts under " + std::to_string(made.starts_kib) + " KiB, completes under " +
                     std::to_string(made.completes_kib) + " KiB, " + std::to_string(made.runs.size()) + " runs");
        EXPECT_EQ(faults, "");
        EXPECT_GT(short_runs, 0) << "no run of the sweep ran short of memory";
    }

    TempDirectory directory;
};

TEST_F(ToolMemoryLimitTest, APickIsCompleteOrSaysItRanShortWithNoChoicePrinted)
{
    std::vector<std::string> arguments = {"pick", "--keys", "Down,b,Down,Enter", "--dump", "screens.txt", "--width",
                                          "60"};
    // Items far longer than the list shows, so that the command's own copies
    // of them are a good part of what it asks for and memory runs out in
    // the command too, not only in the reading of its command line.
    for (int item = 1; item <= 14; ++item)
        arguments.push_back("Item " + std::to_string(item) + std::string(20000, item % 2 == 0 ? 'b' : 'x'));
    address_space::Command command{TOOLS_PROGRAM, arguments, directory.path(),
                                   [this] { std::filesystem::remove(directory.path() / "screens.txt"); },
                                   [this] { return file_or_none("screens.txt"); }};
    expect_every_run_complete_or_short(
        command, [](const address_space::LimitedRun& run, const address_space::LimitedRun& full) -> std::string {
            if (!run.result.standard_output.empty())
                return "a choice was printed: " + run.result.standard_output;
            // The screens written before memory ran out are those of the
            // complete run, each whole.
            if (run.left != "(none)" && !full.left.starts_with(run.left))
                return "the dump is not the start of the complete run's";
            return "";
        });
}

TEST_F(ToolMemoryLimitTest, ACopyIsCompleteOrSaysItRanShortHavingWrittenOnlyTheSourcesStart)
{
    std::string source;
    for (int i = 0; source.size() < 300 * 1024; ++i)
        source += "line " + std::to_string(i) + "\n";
    directory.write("SOURCE.BIN", source);
    address_space::Command command{TOOLS_PROGRAM, {"copy", "source.bin", "dest.bin"}, directory.path(),
                                   [this] { std::filesystem::remove(directory.path() / "DEST.BIN"); },
                                   [this] { return file_or_none("DEST.BIN"); }};
    expect_every_run_complete_or_short(
        command, [&source](const address_space::LimitedRun& run, const address_space::LimitedRun&) -> std::string {
            if (!run.result.standard_output.empty())
                return "a count was printed: " + run.result.standard_output;
            if (run.left != "(none)" && !source.starts_with(run.left))
                return "the destination is not the start of the source";
            return "";
        });
}

} // namespace

} // namespace kartovia
