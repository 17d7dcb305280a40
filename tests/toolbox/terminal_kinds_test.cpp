// kartovia-tools on each kind of terminal a user has: a locale that is not
// UTF-8, eight colours or none, and keyboards and terminals that send bytes
// no PC key stands for.

#include "kartovia/tests/toolbox/tmux_fixture.hpp"

#include <csignal>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// The bar stands on Albany (row 8), Boston below it is a plain item; their
// text starts in column 51.
constexpr int BAR_ROW = 8;
constexpr int ITEM_ROW = 9;
constexpr int FIRST_TEXT_COLUMN = 51;
constexpr int TEXT_LENGTH = 6;

// The screen in the C locale: nothing but ASCII, the frame and the shade in
// the terminal's line-drawing set (xterm switches to it with Esc ( 0), every
// row still 80 cells wide.
TEST_F(TerminalSessionTest, InALocaleThatIsNotUtf8OnlyAsciiAndTheLineDrawingSetAreSent)
{
    // The pane's output is copied from before the tool starts; the shell in
    // the pane finds its server through TMUX.
    std::string raw_file = (directory.path() / "raw.txt").string();
    PaneRun run{"pick Albany Zürich ☺►¶§⌂", 80, 25, "xterm", "'" + tmux + "' pipe-pane -o 'cat >> " + raw_file + "'; ",
                "C"};
    start(run);
    std::string screen;
    ASSERT_TRUE(wait_for_text("x>Albany", screen)) << screen;
    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("x>Zurich", screen)) << screen;
    std::vector<std::string> lines = lines_of(screen);
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[7].substr(49, 11), "lqqqqqqqqqk") << lines[7];
    EXPECT_EQ(lines[8].substr(49, 11), "x Albany  x") << lines[8];
    EXPECT_EQ(lines[10].substr(49, 11), "x o>PS^   x") << lines[10];
    EXPECT_EQ(lines[11].substr(49, 11), "mqqqqqqqqqj") << lines[11];
    EXPECT_EQ(lines[1], std::string(80, 'a'));
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    expect_terminal_as_found(screen, "2\nexit=0\n");

    std::string raw = directory.read("raw.txt");
    ASSERT_NE(raw.find("MARKER-BEFORE"), std::string::npos) << "the copy started before the tool";
    for (char byte : raw)
        ASSERT_LE(static_cast<unsigned char>(byte), 0x7F) << "a byte beyond ASCII was sent";
    EXPECT_NE(raw.find("\x1b(0"), std::string::npos) << "the line-drawing set is used";
}

struct ColourPair {
    int foreground;
    int background;
};

std::string colours_of(const PaneCell& cell)
{
    return std::to_string(cell.foreground) + "/" + std::to_string(cell.background) + (cell.bold ? " bold" : "") +
           (cell.reverse ? " reverse" : "");
}

// What a cell's ground looks like: its background, or its text's colour in
// reverse video.
int ground_of(const PaneCell& cell) { return cell.reverse ? cell.foreground : cell.background; }

// Pairs that differ only in brightness, in both orders, and two others: the
// bar always stands on another ground than the items, in reverse video
// where the eight colours would give it theirs.
TEST_F(TerminalSessionTest, WithEightColoursTheListsTextNeverVanishesAndTheBarStaysDistinct)
{
    const std::vector<ColourPair> pairs{{14, 6}, {6, 14}, {15, 7}, {9, 1}, {1, 9}, {0, 8}, {8, 0}, {11, 3}, {0, 7}};
    for (const ColourPair& pair : pairs) {
        SCOPED_TRACE("--fg " + std::to_string(pair.foreground) + " --bg " + std::to_string(pair.background));
        start(80, 25,
              "pick --fg " + std::to_string(pair.foreground) + " --bg " + std::to_string(pair.background) +
                  " Albany Boston",
              "xterm");
        std::string screen;
        ASSERT_TRUE(wait_for_whole_screen("│►Albany  │", screen)) << screen;
        for (int column = FIRST_TEXT_COLUMN; column < FIRST_TEXT_COLUMN + TEXT_LENGTH; ++column) {
            PaneCell bar = cell(BAR_ROW, column);
            PaneCell item = cell(ITEM_ROW, column);
            EXPECT_NE(item.foreground, item.background) << "the item's text vanishes: " << colours_of(item);
            EXPECT_NE(bar.foreground, bar.background) << "the bar's text vanishes: " << colours_of(bar);
            EXPECT_NE(ground_of(bar), ground_of(item)) << "the bar stands on the items' ground: " << colours_of(bar)
                                                       << " and " << colours_of(item);
            EXPECT_LT(item.foreground, 8) << "eight colours have no bright ones";
            EXPECT_LT(item.background, 8);
        }
        send_keys({"Enter"});
        ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    }
}

constexpr int DIRECT = PANE_DIRECT_COLOUR;

// A type that takes any colour (RGB), as terminals' own types now often do,
// compiled into the test's directory. As those types do, it sends 0-7 as the
// terminal's own colours.
void write_direct_colour_type(const TempDirectory& directory, const std::string& tic)
{
    directory.write("direct.src",
                    "kartovia-direct|direct colour,\n"
                    "\tRGB, colors#0x1000000, pairs#0x10000,\n"
                    "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m,\n"
                    "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m,\n"
                    "\tuse=xterm-256color,\n");
    ProcessResult compiled = run_process(tic, {"-x", "-o", "types", "direct.src"}, directory.path());
    ASSERT_EQ(compiled.exit_status, 0) << compiled.standard_error;
}

// Yellow on brown and the blue background screen, as each kind of terminal
// is sent them: the PC's own colours where it can show them (the nearest of
// 256, or exactly), its own sixteen where it cannot or where they are asked
// for, its eight, or none.
TEST_F(TerminalSessionTest, EachKindOfTerminalIsSentThePcColoursItCanShow)
{
    const std::string tic = program_on_path("tic");
    if (tic.empty())
        GTEST_SKIP() << "tic is not installed";
    write_direct_colour_type(directory, tic);
    struct Case {
        std::string type;
        std::string option;
        std::string item;   // yellow on brown
        std::string bar;    // brown on yellow
        std::string shade;  // light blue on blue
    };
    const std::string yellow = std::to_string(DIRECT | 0xFFFF55);
    const std::string brown = std::to_string(DIRECT | 0xAA5500);
    const std::vector<Case> cases{
        {"xterm-256color", "", "227/130", "130/227", "63/19"},
        {"xterm-256color", "--terminal-colours ", "11/3", "3/11", "12/4"},
        {"kartovia-direct", "", yellow + "/" + brown, brown + "/" + yellow,
         std::to_string(DIRECT | 0x5555FF) + "/" + std::to_string(DIRECT | 0x0000AA)},
        {"kartovia-direct", "--terminal-colours ", "0/3 bold", "0/3 reverse", "7/4 bold"},
        {"xterm", "", "0/3 bold", "0/3 reverse", "7/4 bold"},
        {"xterm", "--terminal-colours ", "0/3 bold", "0/3 reverse", "7/4 bold"},
        {"vt100", "", "-1/-1 bold", "-1/-1 reverse", "-1/-1 bold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.option);
        start(PaneRun{c.option + "pick --fg 14 --bg 6 Albany Boston", 80, 25, c.type,
                      "TERMINFO=\"$PWD/types\"; export TERMINFO; "});
        std::string screen;
        ASSERT_TRUE(wait_for_whole_screen("►Albany  │", screen)) << screen;
        EXPECT_EQ(colours_of(cell(ITEM_ROW, FIRST_TEXT_COLUMN)), c.item);
        EXPECT_EQ(colours_of(cell(BAR_ROW, FIRST_TEXT_COLUMN)), c.bar);
        EXPECT_EQ(colours_of(cell(1, 0)), c.shade);
        send_keys({"Enter"});
        ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    }
}

// A type of exactly sixteen colours and exactly the 256 pairs they make:
// every PC colour is its own, none of them bold, and white on white, the
// last pair, is drawn as well as the others.
TEST_F(TerminalSessionTest, WithExactlySixteenColoursAndThePairsForAllEveryColourIsItsOwn)
{
    const std::string tic = program_on_path("tic");
    if (tic.empty())
        GTEST_SKIP() << "tic is not installed";
    directory.write("sixteen.src", "kartovia-16color|sixteen colours and no pair to spare,\n"
                                   "\tcolors#16, pairs#256, use=xterm-256color,\n");
    ProcessResult compiled = run_process(tic, {"-o", "types", "sixteen.src"}, directory.path());
    ASSERT_EQ(compiled.exit_status, 0) << compiled.standard_error;
    struct Case {
        ColourPair list;
        std::string item;
        std::string bar;
    };
    for (const Case& c : {Case{{14, 6}, "11/3", "3/11"}, Case{{15, 15}, "15/15", "15/15"}}) {
        SCOPED_TRACE("--fg " + std::to_string(c.list.foreground) + " --bg " + std::to_string(c.list.background));
        start(PaneRun{"pick --fg " + std::to_string(c.list.foreground) + " --bg " +
                          std::to_string(c.list.background) + " Albany Boston",
                      80, 25, "kartovia-16color", "TERMINFO=\"$PWD/types\"; export TERMINFO; "});
        std::string screen;
        ASSERT_TRUE(wait_for_whole_screen("►Albany  │", screen)) << screen;
        EXPECT_EQ(colours_of(cell(ITEM_ROW, FIRST_TEXT_COLUMN)), c.item);
        EXPECT_EQ(colours_of(cell(BAR_ROW, FIRST_TEXT_COLUMN)), c.bar);
        send_keys({"Enter"});
        ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    }
}

// Without colours the bar is reversed where the list is not, or the other
// way round; the cursor, which cannot be hidden, waits in the last cell.
TEST_F(TerminalSessionTest, WithoutColoursTheBarIsToldApartByAttributesAndTheCursorIsParked)
{
    for (const ColourPair& pair : {ColourPair{15, 1}, ColourPair{0, 7}}) {
        SCOPED_TRACE("--fg " + std::to_string(pair.foreground) + " --bg " + std::to_string(pair.background));
        start(80, 25,
              "pick --fg " + std::to_string(pair.foreground) + " --bg " + std::to_string(pair.background) +
                  " Albany Boston",
              "vt100");
        std::string screen;
        ASSERT_TRUE(wait_for_whole_screen("│►Albany  │", screen)) << screen;
        for (int column = FIRST_TEXT_COLUMN; column < FIRST_TEXT_COLUMN + TEXT_LENGTH; ++column)
            EXPECT_NE(cell(BAR_ROW, column).reverse, cell(ITEM_ROW, column).reverse) << "column " << column;
        // The cursor is placed once the rows are written.
        EXPECT_TRUE(wait_for_cursor_at("79,24")) << cursor_position();
        send_keys({"Enter"});
        ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    }
}

// A Latin-1 key, an 8-bit Meta key and bytes that no UTF-8 has are dropped;
// the keys after them still work.
TEST_F(TerminalSessionTest, BytesThatStartNoCharacterAreDroppedAndTheNextKeysWork)
{
    start(80, 25, "pick Albany Boston bangor Chicago");
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany   │", screen)) << screen;
    send_bytes("e9");
    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("│►Boston   │", screen)) << screen;
    send_bytes("ff 80 e2 94");
    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("│►bangor   │", screen)) << screen;
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    expect_terminal_as_found(screen, "3\nexit=0\n");
}

// A terminal sends its arrows as Esc O and a letter in the keypad's mode,
// which the program sets, and as Esc [ and the letter outside it (after a
// reset, say): both are the arrows.
TEST_F(TerminalSessionTest, TheArrowsWorkInEitherModeOfTheKeypad)
{
    start(80, 25, "pick Albany Boston bangor");
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    send_bytes("1b 5b 42");
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    send_bytes("1b 4f 42");
    ASSERT_TRUE(wait_for_text("│►bangor  │", screen)) << screen;
    send_bytes("1b 5b 41");
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    expect_terminal_as_found(screen, "2\nexit=0\n");
}

// A function key the PC lacks (F13), a paste between its brackets, a mouse
// report, the terminal's answers to a device attributes and a colour query:
// none of them cancels the list as an Esc would.
TEST_F(TerminalSessionTest, SequencesTheTerminalTypeDoesNotNameAndRepliesAreDroppedWhole)
{
    start(80, 25, "pick Albany Boston bangor");
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    const std::vector<std::string> sequences{
        "1b 5b 32 35 7e",                                        // F13
        "1b 5b 32 30 30 7e 1b 5b 32 30 31 7e",                    // an empty paste
        "1b 5b 3c 30 3b 31 30 3b 35 4d",                          // an SGR mouse press
        "1b 5b 3f 36 34 3b 31 3b 32 63",                          // ESC[?64;1;2c
        "1b 5d 31 31 3b 72 67 62 3a 30 2f 30 2f 30 1b 5c",        // ESC]11;rgb:0/0/0 ST
    };
    for (const std::string& sequence : sequences)
        send_bytes(sequence);
    ASSERT_TRUE(wait_until_typing_is_read());
    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    expect_terminal_as_found(screen, "2\nexit=0\n");
}

// SIGSTOP cannot be caught, so nothing is given back at the stop; the shell
// takes the terminal meanwhile. At fg the program's modes, screen and keypad
// come back as after Ctrl+Z, and every key works.
TEST_F(TerminalSessionTest, AfterSigstopAndFgTheScreenIsWholeAgainAndEveryKeyWorks)
{
    start_interactive_shell();
    type_line(tool_command("xterm-256color", "pick Albany Boston bangor"));
    std::string screen;
    ASSERT_TRUE(wait_for_whole_screen("│►Albany  │", screen)) << screen;

    send_signal_to_tool(SIGSTOP);
    ASSERT_TRUE(wait_for_text("Stopped", screen)) << screen;
    type_line("clear; fg");
    ASSERT_TRUE(wait_until([](const std::string& pane) {
        return pane.find("│►Albany  │") != std::string::npos && pane.find("kartovia-tools pick") != std::string::npos &&
               pane.find("Stopped") == std::string::npos;
    }, screen)) << screen;
    EXPECT_EQ(cell(BAR_ROW, FIRST_TEXT_COLUMN).background, 16) << "the bar is drawn again, black";
    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    EXPECT_EQ(screen.find("^[OB"), std::string::npos) << "the key was echoed";
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_prompt_after("2", screen)) << screen;
    type_line("echo \"exit=$?\"; stty -g > modes-after.txt");
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    EXPECT_NE(screen.find("\n2\n"), std::string::npos) << screen;
    expect_modes_and_flags_as_found(screen);
}

} // namespace

} // namespace kartovia
