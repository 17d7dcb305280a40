// The pick list driven by the pointer from a script: clicks and the wheel
// among the keys of --keys, each a wait of its own in the dump.

#include "kartovia/tests/toolbox/toolbox_fixture.hpp"

#include <string>
#include <vector>

namespace kartovia {

namespace {

const std::string POINTER = "►";

// Items of width 7 under the first settings: the box on rows 7 to 12 and
// columns 49 to 60, the items on rows 8 to 11, the pointer in column 50.
const std::vector<std::string> CITIES{"pick", "Albany", "Boston", "bangor", "Chicago"};
constexpr int POINTER_COLUMN = 50;

using PointerScriptTest = ToolboxTest;

TEST_F(PointerScriptTest, AClickMovesTheBarAClickOnItsItemChoosesAndTheWheelSteps)
{
    struct Case {
        std::string keys;
        std::string printed;
        const char* what;
    };
    const std::vector<Case> cases{
        {"Click@9:52,Click@9:52", "2\n", "a click moves the bar, a second on it chooses"},
        {"Click@8:52", "1\n", "a click on the bar's item chooses at once"},
        {"Click@10:50,Enter", "3\n", "the pointer's column is the item's"},
        {"Click@11:59,Click@11:59", "4\n", "so is the margin inside the frame"},
        {"Click@10:52,Click@9:55,Click@9:55", "2\n", "the bar moves from item to item"},
        {"Click@9:49,Click@9:60,Click@7:52,Click@12:52,Click@0:0,Click@24:79,Enter", "1\n",
         "the frame and every cell outside the box do nothing"},
        {"WheelDown,WheelDown,WheelUp,Enter", "2\n", "the wheel steps the bar"},
        {"WheelUp,Enter", "1\n", "the wheel stops at the first item"},
        {"WheelDown,WheelDown,WheelDown,WheelDown,WheelDown,Enter", "4\n", "and at the last"},
        {"click@10:52,ENTER", "3\n", "names in either case"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessResult result = run_with_keys(c.keys, CITIES);
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_EQ(result.standard_output, c.printed);
    }
}

TEST_F(PointerScriptTest, EachClickIsAWaitOfItsOwnAndEscStillCancels)
{
    ProcessResult result = run_with_keys("Click@0:0,Click@10:52,Esc", CITIES);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, "-1\n");
    ASSERT_EQ(dump.size(), 4u);
    EXPECT_EQ(dump[0].glyph(8, POINTER_COLUMN), POINTER);
    EXPECT_EQ(dump[1].glyph(8, POINTER_COLUMN), POINTER) << "a click outside moved nothing";
    EXPECT_EQ(dump[2].glyph(10, POINTER_COLUMN), POINTER) << "the click moved the bar";
    EXPECT_EQ(dump[3].heading, "--- end ---");
}

// Items 10, 12, 15, 21 and 25: after the digit 1 a second digit picks a
// pair, unless the pointer moved the bar in between, as Up and Down do.
TEST_F(PointerScriptTest, ThePointerMovingTheBarForgetsTheFirstDigit)
{
    const std::vector<std::string> numbers{"pick", "10", "12", "15", "21", "25"};
    struct Case {
        std::string keys;
        std::string printed;
    };
    for (const Case& c : {Case{"1,5", "3\n"}, Case{"1,Click@11:52,5,Enter", "4\n"}, Case{"1,WheelUp,5,Enter", "1\n"}}) {
        SCOPED_TRACE(c.keys);
        ProcessResult result = run_with_keys(c.keys, numbers);
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_EQ(result.standard_output, c.printed);
    }
}

// --no-mouse leaves the terminal's mouse alone; a script's clicks are the
// script's.
TEST_F(PointerScriptTest, AClickWhereOnlyAKeyIsAwaitedGoesByAndNoMouseLeavesScriptsAlone)
{
    ProcessResult result = run_with_keys("Click@5:5,WheelDown,x", {"memcheck", "--free", "250000"});
    EXPECT_EQ(result.exit_status, 25) << result.standard_error;
    ASSERT_EQ(dump.size(), 2u) << "one wait for a key, then the end";

    result = run_with_keys("Click@9:52,Click@9:52", {"pick", "--no-mouse", "Albany", "Boston"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, "2\n");
}

// A cell's row and column are two digits at most, even a leading zero's.
TEST_F(PointerScriptTest, AClickOffTheScreenOrMisWrittenIsAUsageError)
{
    for (const char* click : {"Click@25:0", "Click@0:80", "Click@100:1", "Click@1", "Click@:1", "Click@1:",
                              "Click@a:b", "Click@1:2:3", "Click@-1:0", "Click@", "Wheel", "Click@0:079"}) {
        SCOPED_TRACE(click);
        ProcessResult result = run_tool({"--keys", std::string("Enter,") + click, "pick", "Albany"});
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.standard_output, "");
        EXPECT_NE(result.standard_error.find(std::string("\"") + click + "\" is not a key"), std::string::npos)
            << result.standard_error;
    }
}

} // namespace

} // namespace kartovia
