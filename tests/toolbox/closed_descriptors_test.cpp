// kartovia-tools started with its standard input, output or error closed:
// the files it opens itself are not handed those numbers, so nothing meant
// for them lands in the screen dump.

#include "kartovia/tests/toolbox/toolbox_fixture.hpp"

#include <string>
#include <vector>

namespace kartovia {

namespace {

class ClosedDescriptorsTest : public ToolboxTest {};

TEST_F(ClosedDescriptorsTest, TheDumpHoldsOnlyScreensWhenAStandardDescriptorIsClosed)
{
    struct Case {
        std::string closing;
        std::string keys;
        int status;
    };
    // Each run writes something to its standard output or error: the
    // choice, the message that the output could not be written, or the
    // message that the keys ran out.
    const std::vector<Case> cases{
        {"1>&-", "Enter", 1},
        {"2>&-", "Enter", 0},
        {"2>&-", "Down", 1},
        {"<&- 1>&- 2>&-", "Enter", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closing + " --keys " + c.keys);
        ProcessResult result = run_process(
            "/bin/sh", {"-c", "'" + TOOLS_PROGRAM + "' --keys " + c.keys + " --dump screens.txt pick a b " + c.closing},
            directory.path());
        EXPECT_EQ(result.exit_status, c.status) << result.standard_error;
        std::vector<DumpedScreen> screens = read_dump(directory.read("screens.txt"));
        ASSERT_FALSE(screens.empty());
        EXPECT_EQ(screens.front().heading, "--- key 1 ---");
        for (const DumpedScreen& screen : screens)
            EXPECT_TRUE(screen.heading.starts_with("--- ")) << screen.heading;
    }
}

} // namespace

} // namespace kartovia
