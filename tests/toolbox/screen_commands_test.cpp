/*
 * Runs the tool's pick and memcheck commands as child processes and checks their exit status,
 * their printed text and the screens they dump. run_with_keys scripts the keys and leaves the
 * parsed screens in the fixture's member dump: one taken at each wait for a key, then one headed
 * "--- end ---". The next such run replaces dump, so a run's screens must be checked before
 * another run starts. Tests of refused arguments and failed starts call run_tool or run_process
 * instead and judge the status and the messages.
 */
#include "kartovia/tests/toolbox/toolbox_fixture.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// Strings and not chars, because these glyphs take several bytes in UTF-8; the screen helpers
// count cells, not bytes.
const std::string POINTER = "►";
const std::string SHADE = "░";

// std::string(count, c) repeats a single char only, so a multi-byte glyph is appended whole in a
// loop. A count of zero or less gives an empty string.
std::string repeated(const std::string& glyph, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += glyph;
    return text;
}

// Takes the first list by value, so the caller's list stays as it was. The items land after the
// options, which is the order on the command line.
std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& items)
{
    arguments.insert(arguments.end(), items.begin(), items.end());
    return arguments;
}

// The tests rely on this order and these names: pick prints an item's number counted from 1, two
// names share the letter b in different case, only Chicago begins with c, and its 7 letters set
// the list's width.
const std::vector<std::string> CITIES{"Albany", "Boston", "bangor", "Chicago"};

class PickCommandTest : public ToolboxTest {
protected:
    // The background screen that pick draws, whole again once the list is closed.
    void expect_background(const DumpedScreen& screen) const
    {
        // Row 0 holds the title and row 24 the key help, so only rows 1 to 23 must be shade from
        // edge to edge. A trace of the closed box would break one of those lines.
        EXPECT_EQ(screen.text(0, 0, 20), " kartovia-tools pick");
        for (int row = 1; row < 24; ++row)
            EXPECT_EQ(screen.line(row), repeated(SHADE, 80)) << screen.heading << ", row " << row;
        EXPECT_EQ(screen.text(24, 0, 15), " Up/Down move  ");
    }
};

TEST_F(PickCommandTest, ALetterStepsThroughItsItemsAndAUniqueOneChoosesAtOnce)
{
    // From Albany the first b goes to Boston and the second to bangor, whatever the case. C fits
    // Chicago alone, so it chooses item 4 with no Enter in the script.
    ProcessResult result = run_with_keys("b,b,C", with({"pick"}, CITIES));
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, "4\n");
    // Three keys make three screens, each showing the list before its key acts, and the end makes
    // the fourth. ASSERT stops the test here, as the indexing below needs all four.
    ASSERT_EQ(dump.size(), 4u);
    EXPECT_EQ(dump[0].heading, "--- key 1 ---");
    EXPECT_EQ(dump[1].heading, "--- key 2 ---");
    EXPECT_EQ(dump[2].heading, "--- key 3 ---");
    EXPECT_EQ(dump[3].heading, "--- end ---");

    // Items of width 7 under the first settings: rows 7 to 12, columns 49 to 60.
    const DumpedScreen& first = dump[0];
    // Fourteen cells from column 48 take in the 12 columns of the box and one shaded cell on
    // either side, so a box one column too wide or out of place is noticed.
    EXPECT_EQ(first.text(7, 48, 14), SHADE + "┌──────────┐" + SHADE);
    // The nine cells after the pointer are the width of 7 and a margin of 2, so the box is always
    // 5 columns wider than its items: 2 borders, the pointer and the margin.
    EXPECT_EQ(first.text(8, 48, 14), SHADE + "│" + POINTER + "Albany   │" + SHADE);
    EXPECT_EQ(first.text(9, 48, 14), SHADE + "│ Boston   │" + SHADE);
    EXPECT_EQ(first.text(10, 48, 14), SHADE + "│ bangor   │" + SHADE);
    EXPECT_EQ(first.text(11, 48, 14), SHADE + "│ Chicago  │" + SHADE);
    EXPECT_EQ(first.text(12, 48, 14), SHADE + "└──────────┘" + SHADE);
    EXPECT_EQ(dump[1].glyph(9, 50), POINTER);
    // The row left behind is checked too: moving the bar must wipe the old pointer as well as draw
    // the new one.
    EXPECT_EQ(dump[1].glyph(8, 50), " ");
    EXPECT_EQ(dump[2].glyph(10, 50), POINTER);
    expect_background(dump[3]);
}

TEST_F(PickCommandTest, EnterTakesTheItemUnderTheBarAndEscGivesMinusOne)
{
    // The pointer row is the box's top row 7 plus the initial item, so --initial 3 starts on row
    // 10 and no option on row 8. Space steps down and Backspace up: from item 2 the bar goes 3, 2,
    // 3.
    struct Case {
        std::string keys;
        std::vector<std::string> options;
        std::string printed;
        int pointer_row; // on the first screen
    };
    const std::vector<Case> cases{
        {"Enter", {}, "1\n", 8},
        {"Down,Down,Enter", {}, "3\n", 8},
        {"Down,Down,Down,Down,Down,Enter", {}, "4\n", 8}, // the bar stops at the last item
        {"Up,Enter", {"--initial", "3"}, "2\n", 10},
        {"Space,Backspace,Space,Enter", {"--initial", "2"}, "3\n", 9},
        {"Esc", {"--initial", "4"}, "-1\n", 11},
        {"x,F1,Enter", {}, "1\n", 8}, // keys that match no item change nothing
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"pick"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ProcessResult result = run_with_keys(c.keys, with(arguments, CITIES));
        // A script tells Esc by the status as well as by the -1.
        EXPECT_EQ(result.exit_status, c.printed == "-1\n" ? 1 : 0) << c.keys << ": " << result.standard_error;
        EXPECT_EQ(result.standard_output, c.printed) << c.keys;
        ASSERT_GE(dump.size(), 2u) << c.keys;
        // The first screen is taken before a key is read, so it shows where the bar starts, not
        // where the keys take it.
        EXPECT_EQ(dump.front().glyph(c.pointer_row, 50), POINTER) << c.keys;
        expect_background(dump.back());
    }
}

TEST_F(PickCommandTest, TheOptionsPlaceFrameAndSizeTheList)
{
    // Width 30 makes a box of 35 columns. From the usual column 49 it would end in column 83, so
    // it is moved to columns 44 to 78.
    ProcessResult wide = run_with_keys("Enter", with({"pick", "--width", "30"}, CITIES));
    EXPECT_EQ(wide.exit_status, 0) << wide.standard_error;
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump[0].glyph(7, 44), "┌") << "pulled left so that the right border stands in column 78";
    EXPECT_EQ(dump[0].glyph(7, 78), "┐");
    EXPECT_EQ(dump[0].text(8, 46, 32), "Albany" + std::string(26, ' '));

    // The box's left column is 10 times the slot plus 9, and its top row is row base plus row
    // offset plus 1. All zeros therefore give column 9 and row 1, and the four items put the
    // bottom border on row 6.
    ProcessResult placed = run_with_keys(
        "Enter", with({"pick", "--slot", "0", "--row-base", "0", "--row-offset", "0", "--box", "2"}, CITIES));
    EXPECT_EQ(placed.exit_status, 0) << placed.standard_error;
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump[0].text(1, 9, 12), "╔══════════╗");
    EXPECT_EQ(dump[0].text(6, 9, 12), "╚══════════╝");

    // A negative setting as a word of its own, the box's top on the screen's top row.
    ProcessResult topmost = run_with_keys(
        "Enter", with({"pick", "--slot", "0", "--row-base", "-1", "--row-offset", "0", "--box", "2"}, CITIES));
    EXPECT_EQ(topmost.exit_status, 0) << topmost.standard_error;
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump[0].text(0, 9, 12), "╔══════════╗");
    EXPECT_EQ(dump[0].text(5, 9, 12), "╚══════════╝");

    // Without a frame the border cells stay in the layout as blanks: width 3 still takes 8 columns
    // from 49 to 56, the pointer stays in column 50 and the text starts in column 51.
    ProcessResult frameless = run_with_keys("Enter", with({"pick", "--box", "0", "--width", "3"}, CITIES));
    EXPECT_EQ(frameless.exit_status, 0) << frameless.standard_error;
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump[0].text(7, 49, 8), repeated(" ", 8));
    EXPECT_EQ(dump[0].text(8, 49, 8), " " + POINTER + "Alb   ") << "items are cut to the width";
}

TEST_F(PickCommandTest, ItemsAreShownInTheCodePageAndEndOptionsAfterTheMarker)
{
    // After the marker "--initial" is the third item, not an option lacking its value, and at 9
    // characters it is the longest and sets the width.
    ProcessResult result = run_with_keys("Down,Down,Enter", {"pick", "--", "Zürich", "€uro", "--initial"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, "3\n");
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump[0].text(8, 51, 9), "Zürich   ");
    // A character that the code page lacks is shown as one "?", so the columns after it keep their
    // places; ü is in the code page and stays.
    EXPECT_EQ(dump[0].text(9, 51, 9), "?uro     ");
    EXPECT_EQ(dump[0].text(10, 51, 9), "--initial");
}

// The pictures that the display shows for the control codes and 0x7F are
// characters of the code page like any other.
TEST_F(PickCommandTest, ItemsHoldingTheCodePagesPicturesShowThem)
{
    ProcessResult result = run_with_keys("Enter", {"pick", "☺♥♪►↑¶§⌂", "▲▼«½"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump[0].text(8, 51, 8), "☺♥♪►↑¶§⌂");
    EXPECT_EQ(dump[0].text(9, 51, 8), "▲▼«½    ");
}

TEST_F(PickCommandTest, WhenTheScriptedKeysRunOutTheRunFailsAfterDumpingTheScreen)
{
    // One key moves the bar to Boston and the list then waits for a second that the script does
    // not have. That second wait is dumped before the run fails, so its screen shows the moved
    // bar.
    ProcessResult result = run_with_keys("Down", with({"pick"}, CITIES));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_NE(result.standard_error.find("the keys of --keys ran out: key 2"), std::string::npos)
        << result.standard_error;
    ASSERT_EQ(dump.size(), 2u);
    EXPECT_EQ(dump[1].glyph(9, 50), POINTER);
}

TEST_F(PickCommandTest, ListsTheScreenCannotHoldAndWrongSettingsAreUsageErrors)
{
    const std::vector<std::vector<std::string>> wrong{
        {"pick"},
        {"pick", "--initial", "5", "a", "b", "c", "d"},
        {"pick", "--initial", "0", "a"},
        {"pick", "--width", "75", "a"},
        {"pick", "--width", "0", "a"},
        {"pick", "--fg", "16", "a"},
        {"pick", "--bg", "-1", "a"},
        {"pick", "--row-base", "20", "a", "b", "c", "d"}, // bottom row 30
        {"pick", "--row-base", "-10", "a"},               // top row -5
        {"pick", "--slot", "-1", "a"},                    // left column -1
        {"pick", "--slot", "40000", "a"},
        {"pick", "--wide", "a"},
        {"pick", "--initial"},
        {"pick", std::string(75, 'x')},
    };
    for (const std::vector<std::string>& arguments : wrong) {
        // The scripted Enter would choose an item if a wrong list were accepted, so such a run
        // would end with status 0 and a printed number and fail the checks below, instead of
        // waiting for a key.
        ProcessResult result = run_tool(with({"--keys", "Enter"}, arguments));
        EXPECT_EQ(result.exit_status, 2) << arguments.size() << " " << arguments.back();
        EXPECT_EQ(result.standard_output, "") << arguments.back();
        EXPECT_NE(result.standard_error.find("kartovia-tools pick: "), std::string::npos)
            << result.standard_error;
    }
}

TEST_F(PickCommandTest, AListOffTheScreenIsRefusedWithTheSettingsAndTheLimits)
{
    ProcessResult result = run_tool({"--keys", "Enter", "pick", "--row-base", "20", "a", "b", "c", "d"});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.standard_output, "");
    // The message is compared whole. It names the settings in force, with the defaults of slot 4
    // and row offset 4 beside the row base that was given.
    EXPECT_EQ(result.standard_error,
              "kartovia-tools pick: a list of 4 items of width 1 does not fit on the screen with --slot 4, "
              "--row-base 20, --row-offset 4: its box must lie within rows 0 to 24, columns 0 to 79\n"
              "Try 'kartovia-tools pick --help'.\n");
    ProcessResult wide = run_tool({"--keys", "Enter", "pick", std::string(75, 'x')});
    EXPECT_EQ(wide.exit_status, 2);
    EXPECT_EQ(wide.standard_error, "kartovia-tools pick: an item is longer than 74 characters; give --width\n"
                                   "Try 'kartovia-tools pick --help'.\n");
    // 74 is the widest that fits: with 5 columns more the box takes columns 0 to 78. One more
    // would put its left border in column -1.
    ProcessResult widest = run_tool({"--keys", "Enter", "pick", std::string(74, 'x')});
    EXPECT_EQ(widest.exit_status, 0) << widest.standard_error;
    EXPECT_EQ(widest.standard_output, "1\n");

    // The most items the list can count are too many for the screen; one more
    // is too many to count.
    for (std::size_t count : {std::size_t{32767}, std::size_t{32768}}) {
        std::vector<std::string> arguments{"--keys", "Enter", "pick"};
        // Resizing adds count items "a" after the three words already there, so the count excludes
        // the tool's own arguments.
        arguments.resize(arguments.size() + count, "a");
        ProcessResult many = run_tool(arguments);
        EXPECT_EQ(many.exit_status, 2) << count;
        EXPECT_EQ(many.standard_error,
                  count == 32767 ? "kartovia-tools pick: a list of 32767 items of width 1 does not fit on the screen "
                                   "with --slot 4, --row-base 2, --row-offset 4: its box must lie within rows 0 to "
                                   "24, columns 0 to 79\nTry 'kartovia-tools pick --help'.\n"
                                 : "kartovia-tools pick: more items than the list can count\n"
                                   "Try 'kartovia-tools pick --help'.\n");
    }
}

TEST_F(PickCommandTest, TheLargestListThatFitsIsShown)
{
    // "item 16" has 7 characters, so the box keeps its left column 49. The items take rows 8 to 23
    // and the bottom border row 24, over the key help.
    std::vector<std::string> items;
    for (int i = 1; i <= 16; ++i)
        items.push_back("item " + std::to_string(i));
    // Rows 7 to 24 under the first settings: 16 items fill the screen to its last row.
    ProcessResult result = run_with_keys("End,Up,Enter", with({"pick", "--initial", "16"}, items));
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, "15\n");
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump[0].glyph(24, 49), "└");
}

// The border between the two outcomes is 320000 free bytes: 319999 shows the shortage and ends
// with 25, 320000 passes with 0.
class MemcheckCommandTest : public ToolboxTest {};

TEST_F(MemcheckCommandTest, AShortageShowsTheScreenWaitsForAKeyAndLeavesItBlank)
{
    ProcessResult result = run_with_keys("x", {"memcheck", "--free", "250000"});
    EXPECT_EQ(result.exit_status, 25) << "the shortage's code: " << result.standard_error;
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "");
    ASSERT_EQ(dump.size(), 2u);
    const DumpedScreen& shortage = dump[0];
    EXPECT_EQ(shortage.text(2, 0, 3), " ╔═");
    EXPECT_EQ(shortage.glyph(2, 79), "╗");
    EXPECT_EQ(shortage.text(3, 41, 8), "KARTOVIA");
    EXPECT_EQ(shortage.text(3, 66, 12), "Version 6.00");
    EXPECT_EQ(shortage.text(7, 13, 49), "ERROR: There is not enough memory to run KARTOVIA");
    EXPECT_EQ(shortage.text(11, 21, 31), "You have 390 K available in RAM");
    EXPECT_EQ(shortage.text(13, 12, 52), "You need an additional 70 K to properly run KARTOVIA");
    // The 26 characters of the prompt and the blanks of 25 and 27 fill columns 1 to 78, so
    // leftovers on either side would be noticed.
    EXPECT_EQ(shortage.text(24, 1, 78), std::string(25, ' ') + "Hit any key to continue..." + std::string(27, ' '));
    EXPECT_EQ(dump[1].heading, "--- end ---");
    // Unlike pick, which puts its background back, memcheck leaves the whole screen blank.
    for (int row = 0; row < 25; ++row)
        EXPECT_EQ(dump[1].line(row), std::string(80, ' ')) << "row " << row;
}

TEST_F(MemcheckCommandTest, TheFiguresFollowTheFreeBytesAndTheAllowance)
{
    struct Case {
        std::vector<std::string> options;
        std::string you_have;
        std::string you_need;
    };
    // The figures are whole thousands of bytes, rounded down. What you have is the free bytes plus
    // 140000, less 20000 with --allowance: 319999 gives 439999, shown as 439 K. What you need is
    // 320000 less the free bytes, which the allowance does not change: 1 byte short shows as 0 K
    // and is still a shortage.
    const std::vector<Case> cases{
        {{"--free", "250000", "--allowance"}, "You have 370 K", "additional 70 K"},
        {{"--free", "0"}, "You have 140 K", "additional 320 K"},
        {{"--allowance", "--free", "319999"}, "You have 439 K", "additional 0 K"},
    };
    for (const Case& c : cases) {
        ProcessResult result = run_with_keys("Esc", with({"memcheck"}, c.options));
        EXPECT_EQ(result.exit_status, 25) << result.standard_error;
        ASSERT_EQ(dump.size(), 2u);
        EXPECT_NE(dump[0].line(11).find(c.you_have), std::string::npos) << dump[0].line(11);
        EXPECT_NE(dump[0].line(13).find(c.you_need), std::string::npos) << dump[0].line(13);
    }
}

TEST_F(MemcheckCommandTest, EnoughMemoryPassesSilentlyWithoutWaitingOrATerminal)
{
    // The x is never read: with enough memory there is no wait, so the end is the only screen.
    ProcessResult result = run_with_keys("x", {"memcheck", "--free", "320000"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    ASSERT_EQ(dump.size(), 1u);
    EXPECT_EQ(dump[0].heading, "--- end ---");

    // Without --keys a screen would need a real terminal, so these runs show that none is drawn.
    // 4294967295 is the largest number that 32 bits hold, and the next test has one more refused.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"memcheck", "--free", "4294967295"}, {"memcheck"}}) {
        ProcessResult plain = run_tool(arguments);
        EXPECT_EQ(plain.exit_status, 0) << plain.standard_error;
        EXPECT_EQ(plain.standard_output, "");
        EXPECT_EQ(plain.standard_error, "");
    }
}

TEST_F(MemcheckCommandTest, WrongFiguresAndStrayWordsAreUsageErrors)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"memcheck", "--free", "-1"}, {"memcheck", "--free", "4294967296"},
          {"memcheck", "--free", "lots"}, {"memcheck", "--free"}, {"memcheck", "now"}, {"memcheck", "--every"}}) {
        ProcessResult result = run_tool(arguments);
        EXPECT_EQ(result.exit_status, 2) << arguments.back();
        EXPECT_NE(result.standard_error.find("kartovia-tools memcheck: "), std::string::npos)
            << result.standard_error;
    }
}

using ScreenSessionTest = ToolboxTest;

// setsid runs the program in a session of its own, which has no terminal.
TEST_F(ScreenSessionTest, WithoutATerminalAScreenCommandFailsBeforeDrawingAnything)
{
    const std::string setsid = "/usr/bin/setsid";
    if (!std::filesystem::exists(setsid))
        GTEST_SKIP() << "no setsid here";
    // 1000 free bytes are a shortage, so memcheck has a screen to show; with enough memory it
    // would pass without a terminal.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"pick", "a", "b"}, {"memcheck", "--free", "1000"}}) {
        // With -w setsid waits for the program and returns its status; otherwise it could return
        // before the tool had ended.
        ProcessResult result = run_process(setsid, with({"-w", TOOLS_PROGRAM}, arguments), directory.path());
        EXPECT_EQ(result.exit_status, 1) << arguments.front();
        EXPECT_EQ(result.standard_output, "") << arguments.front();
        EXPECT_EQ(result.standard_error,
                  "kartovia-tools: cannot show the screen: there is no terminal: neither standard input nor "
                  "standard output is one, and none controls the program (--keys runs without a terminal)\n");
    }
}

TEST_F(ScreenSessionTest, ADumpThatCannotBeWrittenFailsBeforeTheCommandRuns)
{
    ProcessResult result = run_tool({"--keys", "Enter", "--dump", "no-such-folder/screens.txt", "pick", "a"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_NE(result.standard_error.find("cannot write the screen dump no-such-folder/screens.txt"),
              std::string::npos)
        << result.standard_error;
}

// A FIFO that no program reads would hold the open for ever: it is waited
// on for its reader a few seconds, then the run fails before drawing.
TEST_F(ScreenSessionTest, ADumpToAFifoWithoutAReaderFailsAfterABoundedWait)
{
    if (mkfifo((directory.path() / "dump.fifo").c_str(), 0600) != 0)
        GTEST_SKIP() << "no FIFO here";
    // The limit of 20 seconds lies well above the tool's own wait of 5, so a slow machine does not
    // pass for a hang.
    ProcessResult result = run_tool_within(20, {"--keys", "Enter", "--dump", "dump.fifo", "pick", "a", "b"});
    EXPECT_EQ(result.exit_status, 1) << "124 is a hang ended by the timeout";
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "kartovia-tools: cannot write the screen dump dump.fifo: it is a FIFO that no "
                                     "program opened for reading within 5 seconds\n");
}

// A reader that comes a moment after the tool gets every screen.
TEST_F(ScreenSessionTest, ADumpToAFifoWhoseReaderComesLateGetsEveryScreen)
{
    if (mkfifo((directory.path() / "dump.fifo").c_str(), 0600) != 0)
        GTEST_SKIP() << "no FIFO here";
    // "$0" stands for the tool, which runs in the background while the shell sleeps 1 second,
    // within the tool's 5, before cat opens the FIFO. wait $! makes the tool's status the script's
    // own.
    ProcessResult result = run_shell("\"$0\" --keys Down,Enter --dump dump.fifo pick a b > chosen.txt & "
                                     "sleep 1; cat dump.fifo > screens.txt; wait $!");
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(directory.read("chosen.txt"), "2\n");
    // run_shell knows nothing of the dump, so it is parsed here from what cat saved: the waits for
    // Down and Enter, then the end.
    dump = read_dump(directory.read("screens.txt"));
    ASSERT_EQ(dump.size(), 3u);
    EXPECT_EQ(dump[2].heading, "--- end ---");
}

} // namespace

} // namespace kartovia
