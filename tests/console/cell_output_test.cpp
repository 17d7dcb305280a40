/*
 * Tests the routines that write, read and recolour cells of the text screen, mostly at their
 * limits: the edges of the screen, odd colour and character values, empty or reversed ranges, and
 * text without a terminator. Most tests start from a screen of grey dots, so untouched cells can
 * be recognised. Text placed against unreadable memory shows how far the routines read, not just
 * what they draw. A separate fixture covers the state before the video is set up, when writes must
 * be lost and reads must give blanks.
 */
#include "kartovia/console/cell_output.hpp"
#include "kartovia/console/rectangles.hpp"
#include "kartovia/tests/console/console_fixture.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kartovia {

namespace {

class CellOutputTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        fill_screen('.', 0x07);
    }

    // The cells of a row as characters.
    static std::string row_text(int row)
    {
        return text_of(displayed_screen(), row, 0, TEXT_SCREEN_COLUMNS);
    }

    static std::string dots(std::size_t count) { return std::string(count, '.'); }
};

TEST_F(CellOutputTest, PutCellWritesTheLastCellAndSkipsCellsOffTheScreen)
{
    put_cell('Z', 15, 1, 24, 79);
    Screen screen = displayed_screen();
    // A cell is a character byte followed by an attribute byte, and a row is 160 bytes: 24 * 160 +
    // 79 * 2 = 3998, the last cell of the screen.
    EXPECT_EQ(screen[3998], 'Z');
    EXPECT_EQ(screen[3999], 0x1F);

    fill_screen('.', 0x07);
    Screen before = displayed_screen();
    // The last pair holds the extremes of the 16-bit range, where an offset worked out before the
    // range check could overflow or land on the screen by chance.
    const std::int16_t off_screen[][2] = {{25, 0}, {0, 80}, {-1, 0}, {0, -1}, {-32768, 32767}};
    for (const auto& cell : off_screen)
        put_cell('Z', 15, 1, cell[0], cell[1]);
    EXPECT_EQ(displayed_screen(), before);
}

TEST_F(CellOutputTest, PutCellOrsTheColoursIntoTheAttributeAndKeepsTheLowByteOfTheCharacter)
{
    struct Case {
        std::int16_t character, foreground, background;
        std::uint8_t stored_character, attribute;
    };
    // The attribute is the background shifted left by four, or-ed with the foreground and cut to a
    // byte. Background 17 gives 0x110, with foreground 7 it is 0x117, and 0x17 is stored. In the
    // same way character 0x141 is stored as 0x41 and -1 as 0xFF.
    const Case cases[] = {
        {'A', 15, 0, 'A', 0x0F},
        {'A', 0, 1, 'A', 0x10},
        {'A', 17, 1, 'A', 0x11}, // a sum would give 0x21
        {'A', 7, 17, 'A', 0x17},
        {0x141, 7, 0, 0x41, 0x07},
        {-1, 7, 0, 0xFF, 0x07},
    };
    for (const Case& c : cases) {
        put_cell(c.character, c.foreground, c.background, 3, 3);
        EXPECT_EQ(char_at(3, 3), c.stored_character) << c.character;
        EXPECT_EQ(attr_at(3, 3), c.attribute) << c.foreground << " on " << c.background;
    }
}

TEST_F(CellOutputTest, PutTextIsCutAtTheEdgesAndDropsAFinalNewline)
{
    const std::string letters79(79, 'L');
    // The newline falls on column 79, the last cell shown, though one more character follows it in
    // the string. It is dropped all the same, so "final" refers to the text as shown, not to the
    // whole string.
    std::string with_newline_80th(81, 'M');
    with_newline_80th[79] = '\n';
    struct Case {
        std::string text;
        std::int16_t row;
        std::int16_t column;
        std::string row_after;
    };
    // A newline in the middle is written as an ordinary character, as in "AB\nCD". At column -3
    // the first three letters are lost and "DEF" begins at column 0, so the text is cut and not
    // shifted.
    const Case cases[] = {
        {letters79, 2, 1, "." + letters79},
        {letters79 + "X", 2, 1, "." + letters79},
        {"HELLO\n", 2, 0, "HELLO" + dots(75)},
        {"AB\nCD", 2, 0, "AB\nCD" + dots(75)},
        {with_newline_80th, 2, 0, std::string(79, 'M') + "."},
        {"ABCDEF", 2, -3, "DEF" + dots(77)},
        {"ABC", 2, 78, dots(78) + "AB"},
        {"ABC", 2, 80, dots(80)},
        {"ABC", 2, 300, dots(80)},
        {"", 2, 10, dots(80)},
        {"\n", 2, 10, dots(80)},
        {"ABC", 25, 0, dots(80)},
        {"ABC", -1, 0, dots(80)},
    };
    for (const Case& c : cases) {
        fill_screen('.', 0x07);
        put_text(c.text.c_str(), 14, 1, c.row, c.column);
        EXPECT_EQ(row_text(2), c.row_after)
            << "\"" << c.text << "\" at " << c.row << "," << c.column;
        // The rows above and below must stay as they were: text too long for its row does not run
        // on into the next.
        EXPECT_EQ(row_text(1), dots(80));
        EXPECT_EQ(row_text(3), dots(80));
    }
    put_text("HI", 14, 1, 2, 0);
    EXPECT_EQ(attr_at(2, 0), 0x1E);
    EXPECT_EQ(attr_at(2, 2), 0x07);
}

TEST_F(CellOutputTest, PutTextNWritesNulBytesAsCharacterZero)
{
    // The count alone sets the length here. Five bytes are written, three of them zero, and the
    // XYZ behind them is not reached.
    put_text_n("AB\0\0\0XYZ", 5, 7, 0, 4, 10);
    EXPECT_EQ(row_text(4), dots(10) + std::string("AB\0\0\0", 5) + dots(65));

    fill_screen('.', 0x07);
    Screen before = displayed_screen();
    put_text_n("ABC", 0, 7, 0, 4, 10);
    put_text_n("ABC", -5, 7, 0, 4, 10);
    // The column is just past the right edge, so none of the four bytes may show.
    put_text_n("ABC\n", 4, 7, 0, 4, 80);
    EXPECT_EQ(displayed_screen(), before);

    put_text_n("ABC\n", 4, 7, 0, 4, 0);
    EXPECT_EQ(row_text(4), "ABC" + dots(77));
}

TEST_F(CellOutputTest, PutBlockTakesTheBufferRowAfterRowEvenWhereCellsAreCut)
{
    // The corners are inclusive: rows 5 to 6 and columns 10 to 12 take 2 * 3 = 6 bytes.
    put_block("ABCDEF", 7, 1, 5, 10, 6, 12);
    EXPECT_EQ(text_of(displayed_screen(), 5, 9, 5), ".ABC.");
    EXPECT_EQ(text_of(displayed_screen(), 6, 9, 5), ".DEF.");
    EXPECT_EQ(attr_at(6, 12), 0x17);

    // The third column of each row and the third row are off the screen, yet
    // their bytes are consumed.
    fill_screen('.', 0x07);
    // Row 24 starts with D, the fourth byte, because C was used up by the hidden column 80. Taking
    // bytes only for visible cells would put C there.
    put_block("ABCDEFGHI", 7, 1, 23, 78, 25, 80);
    EXPECT_EQ(text_of(displayed_screen(), 23, 78, 2), "AB");
    EXPECT_EQ(text_of(displayed_screen(), 24, 78, 2), "DE");

    // One column, one row, one cell.
    fill_screen('.', 0x07);
    put_block("ABC", 7, 1, 2, 40, 4, 40);
    put_block("DEF", 7, 1, 10, 40, 10, 42);
    put_block("G", 7, 1, 12, 40, 12, 40);
    EXPECT_EQ(text_of(displayed_screen(), 2, 39, 3) + text_of(displayed_screen(), 3, 39, 3) +
                  text_of(displayed_screen(), 4, 39, 3),
              ".A..B..C.");
    EXPECT_EQ(text_of(displayed_screen(), 10, 39, 5), ".DEF.");
    EXPECT_EQ(text_of(displayed_screen(), 12, 39, 3), ".G.");

    fill_screen('.', 0x07);
    Screen before = displayed_screen();
    // First the left column lies beyond the right one, then the top row below the bottom one. Both
    // count as empty; the corners are not swapped.
    put_block("ABCDEF", 7, 1, 5, 12, 6, 10);
    put_block("ABCDEF", 7, 1, 6, 10, 5, 12);
    EXPECT_EQ(displayed_screen(), before);
}

// Bytes with unreadable memory right before and right after them, so that a
// routine that reads one byte too many stops the test there.
class GuardedBytes {
public:
    // Maps three pages and locks the outer two, leaving the middle one for the text. If the
    // mapping fails, base_ stays null, which ready() reports and the destructor allows for.
    GuardedBytes()
    {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* mapped = mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return;
        base_ = static_cast<char*>(mapped);
        mprotect(base_, page_, PROT_NONE);
        mprotect(base_ + 2 * page_, page_, PROT_NONE);
    }
    ~GuardedBytes()
    {
        if (base_ != nullptr)
            munmap(base_, 3 * page_);
    }
    // The destructor unmaps the pages, so a copy would unmap them a second time.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    bool ready() const { return base_ != nullptr; }
    // The first readable byte, and the first unreadable one after them.
    char* start() const { return base_ + page_; }
    char* end() const { return base_ + 2 * page_; }
    // The text placed so that its last byte is the last readable one.
    const char* ending_with(const std::string& text) const
    {
        // The text must fit in one page, or the copy would start in the locked page before it. No
        // NUL is added, and each call overwrites what an earlier one put at the end of the page,
        // so the pointer has to be used before the next call.
        char* at = end() - text.size();
        std::memcpy(at, text.data(), text.size());
        return at;
    }

private:
    std::size_t page_ = 0;
    char* base_ = nullptr;
};

// Text is read only as far as it is shown: up to the right edge and no
// further, a text with no NUL before the edge included, and not at all when
// nothing is shown.
TEST_F(CellOutputTest, NoByteIsReadPastWhatIsShown)
{
    GuardedBytes guarded;
    ASSERT_TRUE(guarded.ready());
    const std::string eighty(80, 'x');
    // The text fills the row exactly. Reading an 81st byte in search of a terminator would touch
    // the locked page and end the test.
    put_text(guarded.ending_with(eighty), 7, 0, 3, 0);
    EXPECT_EQ(row_text(3), eighty);
    put_text(guarded.ending_with("abcde"), 7, 0, 4, 75);
    EXPECT_EQ(row_text(4), dots(75) + "abcde");
    // The newline has to be recognised as the last one shown from the column alone, since the byte
    // after it cannot be read.
    put_text(guarded.ending_with("ab\n"), 7, 0, 5, 77);
    EXPECT_EQ(row_text(5), dots(77) + "ab.") << "the last byte shown is a newline";
    put_text_n(guarded.ending_with("fgh"), 3, 7, 0, 6, 10);
    EXPECT_EQ(row_text(6), dots(10) + "fgh" + dots(67));

    Screen before = displayed_screen();
    // end() itself cannot be read, so even a look at the first byte would fail here.
    put_text(guarded.end(), 7, 0, 7, 80);
    put_text(guarded.end(), 7, 0, 7, 200);
    put_text_n(guarded.end(), 5, 7, 0, 7, 80);
    // The byte before start() is locked too. A check for a final newline at position count - 1
    // would read there unless the count is tested first.
    put_text_n(guarded.start(), 0, 7, 0, 7, 10);
    put_text_n(guarded.start(), -5, 7, 0, 7, 10);
    put_text_n(guarded.end(), 0, 7, 0, 7, 10);
    put_block(guarded.end(), 7, 0, 7, 12, 7, 10);
    put_block(guarded.end(), 7, 0, 9, 10, 7, 10);
    EXPECT_EQ(displayed_screen(), before);
}

TEST_F(CellOutputTest, GetCellCharReadsTheCharacterAndABlankOffTheScreen)
{
    put_cell('Q', 7, 0, 24, 79);
    put_cell('R', 7, 0, 0, 0);
    EXPECT_EQ(get_cell_char(24, 79), 'Q');
    EXPECT_EQ(get_cell_char(0, 0), 'R');
    const std::int16_t off_screen[][2] = {{25, 0}, {0, 80}, {-1, 0}, {0, -1}, {32767, -32768}};
    for (const auto& cell : off_screen)
        EXPECT_EQ(get_cell_char(cell[0], cell[1]), ' ') << cell[0] << "," << cell[1];
}

TEST_F(CellOutputTest, RecolourCellKeepsTheCharacterAndLeavesCellsOffTheScreenAlone)
{
    put_cell('K', 7, 0, 8, 8);
    recolour_cell(14, 4, 8, 8);
    EXPECT_EQ(char_at(8, 8), 'K');
    // Background 4 and foreground 14 replace the old attribute completely: 0x4E holds nothing of
    // the earlier 0x07.
    EXPECT_EQ(attr_at(8, 8), 0x4E);

    Screen before = displayed_screen();
    recolour_cell(14, 4, 25, 8);
    recolour_cell(14, 4, 8, -1);
    EXPECT_EQ(displayed_screen(), before);
}

// Before video_init, video_segment is 0: no memory lies behind it.
class BeforeVideoInitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sets the PC and the toolkit's variables back without calling video_init, so that
        // video_segment is 0 when the test begins.
        reset_pc();
        restore_toolkit_start_values();
    }
    void TearDown() override { reset_pc(); }
};

TEST_F(BeforeVideoInitTest, CellWritesGoNowhereAndReadsGiveBlanks)
{
    std::span<std::uint8_t> colour = pc_video_memory(COLOUR_TEXT_SEGMENT);
    std::span<std::uint8_t> monochrome = pc_video_memory(MONOCHROME_TEXT_SEGMENT);
    // Marks the first cell of both memories, so that a write to either of the two segments changes
    // something recognisable.
    colour[0] = 'c';
    monochrome[0] = 'm';
    Screen colour_before;
    Screen monochrome_before;
    // Each memory is copied in full, so neither span may be longer than a Screen.
    std::copy(colour.begin(), colour.end(), colour_before.begin());
    std::copy(monochrome.begin(), monochrome.end(), monochrome_before.begin());

    put_cell('X', 7, 0, 0, 0);
    put_text("TEXT", 7, 0, 1, 0);
    put_block("ABCD", 7, 0, 2, 0, 3, 1);
    recolour_cell(1, 2, 0, 0);
    fill_attr(1, 2, 0, 0, 24, 79);
    // A saved rectangle of one cell at 0, 0: four header bytes, then the character and its
    // attribute. If restoring had any effect, S would appear in the first cell.
    std::uint8_t saved[SAVED_RECT_HEADER_SIZE + 2] = {0, 0, 0, 0, 'S', 0x70};
    restore_rect(saved);

    EXPECT_TRUE(std::equal(colour.begin(), colour.end(), colour_before.begin()));
    EXPECT_TRUE(std::equal(monochrome.begin(), monochrome.end(), monochrome_before.begin()));
    EXPECT_EQ(get_cell_char(0, 0), ' ');

    // Overwrites the S and 0x70 in the buffer, so the blank and 0x07 found below must come from
    // this call.
    save_rect(saved, 0, 0, 0, 0);
    EXPECT_EQ(saved[4], ' ');
    EXPECT_EQ(saved[5], 0x07);
}

} // namespace

} // namespace kartovia
