// kartovia-tools on terminals that show less than the PC: a cursor that
// cannot be hidden, a locale that is not UTF-8, few colours or none. What
// each cell shows, and where the cursor waits.

#include "kartovia/platform/code_page_437.hpp"
#include "kartovia/tests/toolbox/tmux_fixture.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kartovia {

namespace {

class TerminalCellsTest : public TerminalSessionTest {
protected:
    // Waits for the cursor to stand there: a drawing ends with it.
    bool wait_for_cursor(const std::string& column_and_row)
    {
        std::string screen;
        return wait_until([&](const std::string&) { return cursor_position() == column_and_row + "\n"; }, screen);
    }

    // Too small for a moment, then the screen's size again: the screen is
    // drawn whole, after the notice. Three rows hold neither the list nor
    // the memory check.
    void shrink_and_restore(const std::string& shown_again, const std::string& size_needed)
    {
        const std::string notice = "kartovia-tools: make the window at least " + size_needed;
        std::string screen;
        ASSERT_EQ(run_tmux({"resize-window", "-x", "80", "-y", "3"}).exit_status, 0);
        ASSERT_TRUE(wait_for_text(notice, screen)) << screen;
        ASSERT_EQ(run_tmux({"resize-window", "-x", "80", "-y", "25"}).exit_status, 0);
        ASSERT_TRUE(wait_until([&](const std::string& pane) {
            return pane.find(shown_again) != std::string::npos && pane.find(notice) == std::string::npos;
        }, screen)) << screen;
    }
};

const std::string PARKED = "79,24";

// A cell of capture-pane -e: its glyph, and whether it is drawn from the
// line-drawing set, which the capture shifts into and out of (a shift holds
// on into the lines after it).
struct DrawnCell {
    std::string glyph;
    bool line_drawing = false;
};

std::vector<std::vector<DrawnCell>> drawn_cells_of(const std::string& capture)
{
    std::vector<std::vector<DrawnCell>> rows(1);
    bool line_drawing = false;
    for (std::size_t i = 0; i < capture.size();) {
        char byte = capture[i];
        if (byte == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
            std::size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
            i = end == std::string::npos ? capture.size() : end + 1;
        } else if (byte == '\x0e' || byte == '\x0f') {
            line_drawing = byte == '\x0e';
            ++i;
        } else if (byte == '\n') {
            rows.emplace_back();
            ++i;
        } else {
            std::string glyph = glyphs_of(capture.substr(i, 4)).front();
            rows.back().push_back({glyph, line_drawing});
            i += glyph.size();
        }
    }
    return rows;
}

// vt100 has no way to hide the cursor: it waits in the screen's last cell,
// out of the text, after the first drawing and after every later one.
TEST_F(TerminalCellsTest, OnVt100TheCursorIsParkedAfterEveryUpdateResizeAndContinue)
{
    start(80, 25, "pick Albany Boston bangor", "vt100");
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "at the start: " << cursor_position();
    send_keys({"Down"});
    ASSERT_TRUE(wait_for_text("│►Boston  │", screen)) << screen;
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "after a key: " << cursor_position();
    shrink_and_restore("│►Boston  │", "11 x 5");
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "after a resize: " << cursor_position();
    // On a terminal smaller than the screen, in the last cell of the window.
    ASSERT_EQ(run_tmux({"resize-window", "-x", "40", "-y", "10"}).exit_status, 0);
    EXPECT_TRUE(wait_for_cursor("39,9")) << "in a smaller window: " << cursor_position();
    ASSERT_EQ(run_tmux({"resize-window", "-x", "80", "-y", "25"}).exit_status, 0);
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "back at 80 x 25: " << cursor_position();
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;

    start(80, 25, "memcheck --free 250000", "vt100");
    ASSERT_TRUE(wait_for_text("Hit any key to continue...", screen)) << screen;
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "on the memory check: " << cursor_position();
    shrink_and_restore("Hit any key to continue...", "79 x 23");
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "on the memory check after a resize: " << cursor_position();
    send_keys({"q"});
    ASSERT_TRUE(wait_for_text("exit=25", screen)) << screen;

    start_interactive_shell();
    type_line(tool_command("vt100", "pick Albany Boston bangor"));
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    send_keys({"C-z"});
    ASSERT_TRUE(wait_for_text("Stopped", screen)) << screen;
    type_line("fg");
    ASSERT_TRUE(wait_until([](const std::string& pane) {
        return pane.find("│►Albany  │") != std::string::npos && pane.find("Stopped") == std::string::npos;
    }, screen)) << screen;
    EXPECT_TRUE(wait_for_cursor(PARKED)) << "after fg: " << cursor_position();
    send_keys({"Enter"});
    // The choice, then the shell's prompt: the tool has ended and the line
    // typed now goes to the shell (vt100 has no second screen, so the
    // choice stands on the cleared screen's first row).
    ASSERT_TRUE(wait_for_text("1\n$", screen)) << screen;
    type_line("echo \"exit=$?\"");
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
}

std::string ground_of(const PaneCell& cell)
{
    return std::to_string(cell.background) + (cell.reverse ? " reversed" : "");
}

// Albany and Boston in a box from column 49: the frame, the pointer's
// column 50, the text from 51, a blank at 57 (the bar's last cell on its
// row), the margin at 58; the bar on row 8, Boston on row 9.
constexpr int FRAME_COLUMN = 49;
constexpr int POINTER_COLUMN = 50;
constexpr int TEXT_COLUMN = 51;
constexpr int BAR_END_COLUMN = 57;
constexpr int MARGIN_COLUMN = 58;
constexpr int BAR_ROW = 8;
constexpr int ITEM_ROW = 9;

// The list's blanks (its pointer's column, its margin, the bar's last
// cell) stand on the very ground of its text, with eight colours or none,
// for the pairs whose blanks stood out as strips and pillars.
TEST_F(TerminalCellsTest, WithFewColoursOrNoneTheListsBlanksStandOnTheGroundOfItsText)
{
    struct Case {
        const char* type;
        int foreground;
        int background;
    };
    for (const Case& c : {Case{"xterm", 15, 7}, Case{"xterm", 1, 9}, Case{"xterm", 14, 6}, Case{"vt100", 9, 1},
                          Case{"vt100", 15, 7}, Case{"vt100", 1, 9}}) {
        SCOPED_TRACE(std::string(c.type) + " --fg " + std::to_string(c.foreground) + " --bg " +
                     std::to_string(c.background));
        start(80, 25,
              "pick --fg " + std::to_string(c.foreground) + " --bg " + std::to_string(c.background) + " Albany Boston",
              c.type);
        std::string screen;
        ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
        const std::string list_ground = ground_of(cell(ITEM_ROW, TEXT_COLUMN));
        for (int column : {FRAME_COLUMN, POINTER_COLUMN, BAR_END_COLUMN, MARGIN_COLUMN})
            EXPECT_EQ(ground_of(cell(ITEM_ROW, column)), list_ground) << "column " << column << " of an item's row";
        for (int column : {FRAME_COLUMN, POINTER_COLUMN, MARGIN_COLUMN})
            EXPECT_EQ(ground_of(cell(BAR_ROW, column)), list_ground) << "column " << column << " of the bar's row";
        EXPECT_EQ(ground_of(cell(BAR_ROW, BAR_END_COLUMN)), ground_of(cell(BAR_ROW, TEXT_COLUMN)))
            << "the bar's blank and its text";
        send_keys({"Enter"});
        ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
    }
}

// Yellow on brown with eight colours: the bar, brown on yellow, folds to
// black on the list's own dark yellow, so it is shown in reverse video:
// dark yellow on black.
TEST_F(TerminalCellsTest, WithEightColoursTheBarOfYellowOnBrownIsReversedOffItsListsGround)
{
    start(80, 25, "pick --fg 14 --bg 6 Albany Boston", "xterm");
    std::string screen;
    ASSERT_TRUE(wait_for_text("│►Albany  │", screen)) << screen;
    PaneCell bar = cell(BAR_ROW, TEXT_COLUMN);
    PaneCell item = cell(ITEM_ROW, TEXT_COLUMN);
    EXPECT_EQ(bar.foreground, 0);
    EXPECT_EQ(bar.background, 3);
    EXPECT_FALSE(bar.bold);
    EXPECT_TRUE(bar.reverse);
    EXPECT_EQ(item.foreground, 0);
    EXPECT_EQ(item.background, 3);
    EXPECT_TRUE(item.bold) << "the bright text stays bold";
    EXPECT_FALSE(item.reverse);
    send_keys({"Enter"});
    ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
}

// Codes 0x01 to 0xFF as eight items of 32, whose text stands on rows 8 to
// 15 from column 44 of the screen.
constexpr int ITEM_COUNT = 8;
constexpr int ITEM_WIDTH = 32;
constexpr int FIRST_ITEM_ROW = 8;
constexpr int FIRST_TEXT_COLUMN = 44;

// The cell that shows a code in that list.
std::pair<int, int> cell_of_code(int code)
{
    return {FIRST_ITEM_ROW + (code - 1) / ITEM_WIDTH, FIRST_TEXT_COLUMN + (code - 1) % ITEM_WIDTH};
}

// Each terminal type of the VT100's family shows the same: the box pieces
// and the shades from its line-drawing set, every other glyph, the block
// included, as the same ASCII character; and no byte beyond ASCII is sent.
TEST_F(TerminalCellsTest, InAnAsciiLocaleEveryGlyphOfTheCodePageShowsAlikeOnEveryTerminal)
{
    std::string items;
    for (int item = 0; item < ITEM_COUNT; ++item) {
        std::string text;
        for (int code = item * ITEM_WIDTH + 1; code <= std::min(item * ITEM_WIDTH + ITEM_WIDTH, 0xFF); ++code)
            text += cp437_utf8(static_cast<std::uint8_t>(code));
        std::string name = "item" + std::to_string(item) + ".txt";
        directory.write(name, text);
        items += " \"$(cat " + name + ")\"";
    }
    const std::string raw_file = (directory.path() / "raw.txt").string();
    const std::string_view every_terminal_draws = "lkmjqxtuvwna";
    std::vector<std::string> shown_by_type;
    for (const char* type : {"xterm", "xterm-256color", "linux", "vt100"}) {
        SCOPED_TRACE(type);
        std::filesystem::remove(raw_file);
        PaneRun run{"pick --width 32 --" + items, 80, 25, type,
                    "'" + tmux + "' pipe-pane -o 'cat >> " + raw_file + "'; ", "C"};
        start(run);
        std::string screen;
        ASSERT_TRUE(wait_for_text("x>" + std::string("o"), screen)) << screen;
        std::vector<std::vector<DrawnCell>> rows = drawn_cells_of(capture(true));
        ASSERT_GE(rows.size(), 25u);
        auto cell_showing = [&](int code) {
            auto [row, column] = cell_of_code(code);
            const std::vector<DrawnCell>& cells = rows[static_cast<std::size_t>(row)];
            return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                                    : DrawnCell{"(none)", false};
        };
        std::string shown;
        for (int code = 1; code <= 0xFF; ++code) {
            const DrawnCell cell = cell_showing(code);
            ASSERT_EQ(cell.glyph.size(), 1u) << "code " << code << " shows " << cell.glyph;
            char glyph = cell.glyph[0];
            EXPECT_TRUE(glyph >= 0x20 && glyph <= 0x7E) << "code " << code;
            bool box_piece_or_shade = code >= 0xB0 && code <= 0xDA;
            EXPECT_EQ(cell.line_drawing, box_piece_or_shade) << "code " << code << " as " << glyph;
            if (cell.line_drawing) {
                EXPECT_NE(every_terminal_draws.find(glyph), std::string_view::npos) << "code " << code;
            }
            shown += cell.glyph + (cell.line_drawing ? "*" : "");
        }
        shown_by_type.push_back(shown);
        // A few from the table of stand-ins: the block, a half block, a
        // letter with its accent, the pointer; a double line drawn single.
        auto glyph_at = [&](int code) { return cell_showing(code).glyph; };
        EXPECT_EQ(glyph_at(0xDB), "#");
        EXPECT_EQ(glyph_at(0xDC), "_");
        EXPECT_EQ(glyph_at(0x82), "e");
        EXPECT_EQ(glyph_at(0x10), ">");
        EXPECT_EQ(glyph_at(0xCD), "q");
        EXPECT_EQ(glyph_at(0xB1), "a");
        send_keys({"Enter"});
        ASSERT_TRUE(wait_for_text("exit=0", screen)) << screen;
        std::string raw = directory.read("raw.txt");
        for (char byte : raw)
            ASSERT_LE(static_cast<unsigned char>(byte), 0x7F) << "a byte beyond ASCII was sent";
    }
    for (const std::string& shown : shown_by_type)
        EXPECT_EQ(shown, shown_by_type.front()) << "each terminal shows the same";
}

} // namespace

} // namespace kartovia
