/*
 * Drives an emulated PC through software_interrupt and the pc_ functions, and checks what each
 * call leaves in the registers, the video memory, the cursor and the keyboard. A test loads a
 * RegisterBlock with a service number in AH and its arguments, raises an interrupt, then reads the
 * answer from the same block or from the machine. The machine is one state shared by the whole
 * process, so the fixture resets it around each test. The equipment word decides which of two text
 * screens is displayed, and several expectations depend on that choice. Keyboard tests supply keys
 * through callbacks instead of a real device.
 */
#include "kartovia/platform/bios.hpp"
#include "kartovia/platform/pc_machine.hpp"
#include "kartovia/platform/text_screen.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

class BiosTest : public ::testing::Test {
protected:
    // Resetting before as well as after means that a test neither inherits state from code outside
    // this fixture nor leaves any behind, such as a key source that refers to a finished test's
    // locals.
    void SetUp() override { reset_pc(); }
    void TearDown() override { reset_pc(); }

    // A cell is two neighbouring bytes: which = 0 reads the character, which = 1 the attribute.
    static std::uint8_t cell_byte(std::uint16_t segment, int row, int column, int which)
    {
        return pc_video_memory(segment)[cell_offset(row, column) + static_cast<std::size_t>(which)];
    }

    static void fill(std::uint16_t segment, std::uint8_t character, std::uint8_t attribute)
    {
        // A segment without video memory yields an empty span, so the loop would write nothing for
        // it.
        std::span<std::uint8_t> memory = pc_video_memory(segment);
        for (std::size_t offset = 0; offset < memory.size(); offset += TEXT_SCREEN_BYTES_PER_CELL) {
            memory[offset] = character;
            memory[offset + 1] = attribute;
        }
    }

    // Rows and columns of the displayed screen whose character is a blank.
    static std::vector<std::string> blank_map()
    {
        // A '#' stands for any character other than a blank; attributes are ignored. The screen
        // read is the one the equipment word selects, so a test has to fill that one for the map
        // to mean anything.
        std::vector<std::string> rows;
        for (int row = 0; row < TEXT_SCREEN_ROWS; ++row) {
            std::string line;
            for (int column = 0; column < TEXT_SCREEN_COLUMNS; ++column)
                line += cell_byte(pc_displayed_segment(), row, column, 0) == ' ' ? ' ' : '#';
            rows.push_back(line);
        }
        return rows;
    }

    // Packs the window as the video service expects it: CX holds the top left corner, DX the
    // bottom right, and both corners belong to the window. BH is the attribute given to blanked
    // cells. Nothing is checked here, so out-of-range and inverted windows reach the service
    // unchanged.
    static std::uint16_t scroll_down(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top,
                                     std::uint8_t left, std::uint8_t bottom, std::uint8_t right)
    {
        RegisterBlock registers;
        registers.set_ah(VIDEO_SCROLL_DOWN);
        registers.set_al(lines);
        registers.set_bh(attribute);
        registers.set_ch(top);
        registers.set_cl(left);
        registers.set_dh(bottom);
        registers.set_dl(right);
        return software_interrupt(VIDEO_INTERRUPT, registers);
    }
};

// Each half is written while the other holds a different value, so a setter that touched the wrong
// half would show: 0x1234 becomes 0x12CD through AL, then 0xABCD through AH.
TEST_F(BiosTest, ByteHalvesAreSetOneByOneAndReadBackFromTheWords)
{
    RegisterBlock registers;
    registers.ax = 0x1234;
    registers.set_al(0xCD);
    EXPECT_EQ(registers.ax, 0x12CD);
    registers.set_ah(0xAB);
    EXPECT_EQ(registers.ax, 0xABCD);
    registers.bx = 0x0102;
    registers.set_bh(0xFF);
    EXPECT_EQ(registers.bx, 0xFF02);
    // CX and DX get both halves, so their starting values do not matter.
    registers.set_cl(0x7F);
    registers.set_ch(0x80);
    EXPECT_EQ(registers.cx, 0x807F);
    registers.set_dh(0x12);
    registers.set_dl(0x34);
    EXPECT_EQ(registers.dx, 0x1234);
    EXPECT_EQ(registers.al(), 0xCD);
    EXPECT_EQ(registers.ah(), 0xAB);
    EXPECT_EQ(registers.bl(), 0x02);
    EXPECT_EQ(registers.bh(), 0xFF);
    EXPECT_EQ(registers.cl(), 0x7F);
    EXPECT_EQ(registers.ch(), 0x80);
    EXPECT_EQ(registers.dl(), 0x34);
    EXPECT_EQ(registers.dh(), 0x12);
}

TEST_F(BiosTest, ACallReturnsAxAndLeavesTheRegistersItDoesNotAnswerIn)
{
    set_pc_equipment_word(0x4431);
    // The fields are given in the order AX, BX, CX, DX, SI, DI, carry flag, flags. Nearly all
    // values differ, so a register overwritten by mistake or swapped with another is noticed.
    RegisterBlock registers{0xFFFF, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 1, 0x0202};
    EXPECT_EQ(software_interrupt(EQUIPMENT_INTERRUPT, registers), 0x4431);
    RegisterBlock expected{0x4431, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 1, 0x0202};
    // Flattens a block into a vector so that one comparison covers every register and a failure
    // prints them all.
    auto words = [](const RegisterBlock& r) {
        return std::vector<std::uint16_t>{r.ax, r.bx, r.cx, r.dx,
                                          r.si, r.di, r.carry_flag, r.flags};
    };
    EXPECT_EQ(words(registers), words(expected));

    // Reading the cursor answers in CX and DX only.
    set_pc_cursor_position(4, 9);
    registers.set_ah(VIDEO_READ_CURSOR);
    registers.set_bh(0);
    software_interrupt(VIDEO_INTERRUPT, registers);
    expected.ax = 0x0331;
    expected.bx = 0x0011;
    expected.cx = 0x0607;
    expected.dx = 0x0409;
    EXPECT_EQ(words(registers), words(expected));

    // A service the PC does not have changes nothing.
    registers.set_ah(0x55);
    // Copied after AH is set and before the call, so the expected AX already contains 0x55.
    expected = registers;
    EXPECT_EQ(software_interrupt(0x21, registers), expected.ax);
    EXPECT_EQ(words(registers), words(expected));
}

TEST_F(BiosTest, TheCursorShapeAndPositionOfPageZeroAreSetAndRead)
{
    RegisterBlock registers;
    registers.set_ah(VIDEO_SET_CURSOR_SHAPE);
    // 0x3F has bit 5 set, which hides the cursor even though row 24, column 79 is on the screen.
    registers.set_ch(0x3F);
    registers.set_cl(0x2E);
    software_interrupt(VIDEO_INTERRUPT, registers);
    registers.set_ah(VIDEO_SET_CURSOR);
    registers.set_bh(0);
    registers.set_dh(24);
    registers.set_dl(79);
    software_interrupt(VIDEO_INTERRUPT, registers);
    EXPECT_EQ(pc_cursor(), (CursorState{24, 79, 0x3F, 0x2E}));
    EXPECT_FALSE(pc_cursor_visible());

    // Only page 0 is emulated: moving another page's cursor changes nothing.
    registers.set_bh(1);
    // AH is not loaded again: this call relies on the set-cursor service still being there from
    // the call before.
    registers.set_dh(3);
    software_interrupt(VIDEO_INTERRUPT, registers);
    EXPECT_EQ(pc_cursor().row, 24);

    // A fresh block, so that the values checked below come from the call and are not left over
    // from setting them.
    registers = RegisterBlock{};
    registers.set_ah(VIDEO_READ_CURSOR);
    software_interrupt(VIDEO_INTERRUPT, registers);
    EXPECT_EQ(registers.dh(), 24);
    EXPECT_EQ(registers.dl(), 79);
    EXPECT_EQ(registers.ch(), 0x3F);
    EXPECT_EQ(registers.cl(), 0x2E);

    // Another page's cursor stands at the top left; the shape is the one shape.
    registers = RegisterBlock{};
    registers.set_ah(VIDEO_READ_CURSOR);
    registers.set_bh(1);
    // A nonzero start value proves that the call writes the zeros itself.
    registers.dx = 0x1234;
    software_interrupt(VIDEO_INTERRUPT, registers);
    EXPECT_EQ(registers.dx, 0x0000);
    EXPECT_EQ(registers.cx, 0x3F2E);
}

TEST_F(BiosTest, TheCursorIsVisibleOnlyOnTheScreenAndWithBitFiveOfTheStartLineClear)
{
    struct Case {
        std::uint8_t row, column, start_line;
        bool visible;
    };
    // The cases sit on the edges: 24 and 79 are the last row and column, 25 and 80 the first
    // outside. 0x1F is the largest start line with bit 5 clear, 0x20 the smallest with it set.
    const Case cases[] = {
        {0, 0, 6, true},    {24, 79, 0x1F, true}, {25, 0, 6, false},
        {0, 80, 6, false},  {255, 255, 6, false}, {5, 5, 0x20, false}, {5, 5, 0x3F, false},
    };
    for (const Case& c : cases) {
        set_pc_cursor_position(c.row, c.column);
        set_pc_cursor_shape(c.start_line, 7);
        // std::uint8_t would be streamed as a character, hence the int conversions.
        EXPECT_EQ(pc_cursor_visible(), c.visible)
            << int(c.row) << "," << int(c.column) << " " << int(c.start_line);
    }
}

TEST_F(BiosTest, ScrollingByZeroLinesBlanksTheWindowClippedToTheScreen)
{
    fill(COLOUR_TEXT_SEGMENT, 'x', 0x4E);
    // Rows 1 to 2 and columns 2 to 4 are blanked. The checks take two opposite corners, then the
    // cell just right of the window and the one just below it.
    scroll_down(0, 0x1F, 1, 2, 2, 4);
    EXPECT_EQ(cell_byte(COLOUR_TEXT_SEGMENT, 1, 2, 0), ' ');
    EXPECT_EQ(cell_byte(COLOUR_TEXT_SEGMENT, 2, 4, 1), 0x1F);
    EXPECT_EQ(cell_byte(COLOUR_TEXT_SEGMENT, 2, 5, 0), 'x');
    EXPECT_EQ(cell_byte(COLOUR_TEXT_SEGMENT, 3, 4, 0), 'x');

    fill(COLOUR_TEXT_SEGMENT, 'x', 0x4E);
    // The bottom and right edges of 255 are cut to 24 and 79, leaving a window of two rows by two
    // columns: 78 untouched cells, then two blanks.
    scroll_down(0, 0x07, 23, 78, 255, 255);
    const std::string untouched_row(TEXT_SCREEN_COLUMNS, '#');
    std::vector<std::string> expected(TEXT_SCREEN_ROWS, untouched_row);
    expected[23] = std::string(78, '#') + "  ";
    expected[24] = std::string(78, '#') + "  ";
    EXPECT_EQ(blank_map(), expected);

    // The screen is filled anew because the call above left blanks. The four calls below share one
    // comparison, since a single blank from any of them would spoil the map.
    fill(COLOUR_TEXT_SEGMENT, 'x', 0x4E);
    std::vector<std::string> untouched(TEXT_SCREEN_ROWS, untouched_row);
    scroll_down(0, 0x07, 5, 5, 4, 10);    // inverted rows
    scroll_down(0, 0x07, 5, 5, 10, 4);    // inverted columns
    scroll_down(0, 0x07, 25, 0, 255, 79); // starts below the screen
    scroll_down(1, 0x07, 0, 0, 24, 79);   // real scrolling is not emulated
    EXPECT_EQ(blank_map(), untouched);
}

TEST_F(BiosTest, ModeThreeBlanksTheDisplayedScreenAndHomesTheCursor)
{
    // With the monochrome adapter selected, the displayed screen is not the one a reset selects.
    // The two screens get different characters to show which of them the mode change cleared.
    set_pc_equipment_word(EQUIPMENT_MONOCHROME_80X25);
    fill(COLOUR_TEXT_SEGMENT, 'c', 0x4E);
    fill(MONOCHROME_TEXT_SEGMENT, 'm', 0x70);
    set_pc_cursor_position(10, 10);
    set_pc_cursor_shape(0x3F, 0x3F);
    RegisterBlock registers;
    registers.set_ah(VIDEO_SET_MODE);
    registers.set_al(TEXT_MODE_80X25_COLOUR);
    software_interrupt(VIDEO_INTERRUPT, registers);
    EXPECT_EQ(cell_byte(MONOCHROME_TEXT_SEGMENT, 12, 40, 0), ' ');
    EXPECT_EQ(cell_byte(MONOCHROME_TEXT_SEGMENT, 24, 79, 1), 0x07);
    EXPECT_EQ(cell_byte(COLOUR_TEXT_SEGMENT, 12, 40, 0), 'c');
    EXPECT_EQ(pc_cursor(), (CursorState{0, 0, 6, 7}));
}

// Only mode 3 is emulated: any other mode number changes nothing.
TEST_F(BiosTest, AModeOtherThanThreeChangesNothing)
{
    fill(COLOUR_TEXT_SEGMENT, 'c', 0x4E);
    set_pc_cursor_position(10, 20);
    set_pc_cursor_shape(0x3F, 0x3F);
    // 0x83 differs from mode 3 only in its top bit, so the whole of AL has to be compared. The
    // screen filled above is the displayed one, because a reset selects the colour adapter.
    for (std::uint8_t mode : {0x00, 0x01, 0x02, 0x04, 0x07, 0x13, 0x83}) {
        RegisterBlock registers;
        registers.set_ah(VIDEO_SET_MODE);
        registers.set_al(mode);
        software_interrupt(VIDEO_INTERRUPT, registers);
        EXPECT_EQ(cell_byte(COLOUR_TEXT_SEGMENT, 0, 0, 0), 'c') << int{mode};
        EXPECT_EQ(cell_byte(COLOUR_TEXT_SEGMENT, 24, 79, 1), 0x4E) << int{mode};
        EXPECT_EQ(pc_cursor(), (CursorState{10, 20, 0x3F, 0x3F})) << int{mode};
    }
}

TEST_F(BiosTest, VideoMemoryLiesAtTheTwoAdapterSegmentsOnly)
{
    // 25 rows of 80 cells at two bytes each make 4000 bytes.
    EXPECT_EQ(pc_video_memory(0xB800).size(), 4000u);
    EXPECT_EQ(pc_video_memory(0xB000).size(), 4000u);
    EXPECT_NE(pc_video_memory(0xB800).data(), pc_video_memory(0xB000).data());
    // 0xB801 and 0xB7FF are direct neighbours of a valid segment: only an exact match gives
    // memory, with no address arithmetic between segments.
    for (std::uint16_t segment : {0x0000, 0xB801, 0xB7FF, 0xA000, 0xFFFF})
        EXPECT_TRUE(pc_video_memory(segment).empty()) << std::hex << segment;
    EXPECT_EQ(pc_displayed_segment(), 0xB800);
    set_pc_equipment_word(0xFFFF);
    EXPECT_EQ(pc_displayed_segment(), 0xB000);
    // Bits 4-5 alone choose: 11 is the monochrome adapter, 00, 01 and 10 colour.
    const std::pair<std::uint16_t, std::uint16_t> words[] = {
        {0x0000, 0xB800}, {0x0010, 0xB800}, {0x0020, 0xB800}, {0x0030, 0xB000},
        {0xFFCF, 0xB800}, {0xFFDF, 0xB800}, {0xFFEF, 0xB800}, {0x0031, 0xB000},
    };
    // 0xFFCF, 0xFFDF and 0xFFEF set every bit outside 4-5, which shows that the others have no
    // say; 0x0031 does the same for bit 0 on the monochrome side.
    for (const auto& [word, segment] : words) {
        set_pc_equipment_word(word);
        EXPECT_EQ(pc_displayed_segment(), segment) << std::hex << word;
    }
}

TEST_F(BiosTest, ResetGivesThePowerOnState)
{
    // Every piece of state checked after the reset is first moved away from its power-on value;
    // otherwise the checks could pass without the reset doing anything.
    fill(COLOUR_TEXT_SEGMENT, 'c', 0x4E);
    fill(MONOCHROME_TEXT_SEGMENT, 'm', 0x70);
    set_pc_equipment_word(EQUIPMENT_MONOCHROME_80X25);
    set_pc_cursor_position(9, 9);
    set_pc_cursor_shape(1, 2);
    set_key_source([] { return KeyStroke{'a', 0x1E}; });
    set_pc_pointer_shown(true);
    // This wait fetches 'a' from the key source and leaves it held, so the reset has both a source
    // and a waiting key to drop.
    EXPECT_FALSE(pc_wait_for_key_or_pointer()) << "the key 'a' waits";
    reset_pc();
    EXPECT_FALSE(pc_pointer_shown());
    for (std::uint16_t segment : {COLOUR_TEXT_SEGMENT, MONOCHROME_TEXT_SEGMENT}) {
        std::span<std::uint8_t> memory = pc_video_memory(segment);
        for (std::size_t offset = 0; offset < memory.size(); offset += TEXT_SCREEN_BYTES_PER_CELL) {
            // ASSERT stops at the first wrong cell instead of reporting thousands.
            ASSERT_EQ(memory[offset], ' ');
            ASSERT_EQ(memory[offset + 1], 0x07);
        }
    }
    EXPECT_EQ(pc_equipment_word(), EQUIPMENT_COLOUR_80X25);
    EXPECT_EQ(pc_cursor(), (CursorState{0, 0, 6, 7}));
    // A key still held would be returned here instead of ending the process, so this covers the
    // waiting key too. The death test runs the call in a child process.
    EXPECT_DEATH(pc_wait_for_key(), "no key source") << "the key source is gone";
}

TEST_F(BiosTest, TheKeyboardTellsTheObserverBeforeItAsksTheSource)
{
    std::vector<std::string> events;
    // Both callbacks refer to the local list, so they must not be called once this test has ended.
    set_key_wait_observer([&] { events.push_back("wait"); });
    set_key_source([&] {
        events.push_back("key");
        return KeyStroke{0, 0x48};
    });
    RegisterBlock registers;
    // AH = 0 asks for a key. The 0xFF in AL must be overwritten by the key's character 0, giving
    // 0x4800 with the scan code in the high half.
    registers.ax = 0x00FF;
    registers.cx = 0x1234;
    EXPECT_EQ(software_interrupt(KEYBOARD_INTERRUPT, registers), 0x4800);
    EXPECT_EQ(registers.al(), 0);
    EXPECT_EQ(registers.ah(), 0x48);
    EXPECT_EQ(registers.cx, 0x1234);
    EXPECT_EQ(events, (std::vector<std::string>{"wait", "key"}));

    // Other keyboard functions are not emulated and wait for nothing.
    registers.set_ah(0x01);
    software_interrupt(KEYBOARD_INTERRUPT, registers);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(BiosTest, AnObserverMayReplaceItselfAndTheSourceWhileItRuns)
{
    set_key_source([] { return KeyStroke{'a', 0}; });
    // The observer replaces itself while it is running, so its caller must keep the callable alive
    // until it returns. The first read already yields 'b', which means the source is looked up
    // after the observer has run.
    set_key_wait_observer([] {
        set_key_wait_observer(nullptr);
        set_key_source([] { return KeyStroke{'b', 0}; });
    });
    EXPECT_EQ(pc_wait_for_key().character, 'b');
    EXPECT_EQ(pc_wait_for_key().character, 'b');
}

// The keyboard holds one key: a wait for a key or the pointer that finds one
// waiting asks nothing more, and the keyboard's read takes that key first.
TEST_F(BiosTest, AKeyLeftWaitingIsTheNextKeyReadAndNoOtherWaitTakesItsPlace)
{
    std::vector<std::string> asked;
    // One entry for each wait that reaches the pointer source. A further such wait needs a further
    // entry, because front() requires a vector that is not empty.
    std::vector<KeyOrPointer> inputs = {
        {KeyStroke{'a', 0x1E}, std::nullopt},
        {KeyStroke{'b', 0x30}, std::nullopt},
        {{}, PointerEvent{PointerAction::press, 3, 4}},
    };
    set_pointer_source([&] {
        asked.push_back("pointer");
        KeyOrPointer next = inputs.front();
        inputs.erase(inputs.begin());
        return next;
    });
    set_key_source([&] {
        asked.push_back("key");
        return KeyStroke{'k', 0x25};
    });
    // The first wait fetches 'a' and holds it, the second finds it and asks nobody, and the read
    // takes it without the key source. The log therefore contains a single "pointer".
    EXPECT_FALSE(pc_wait_for_key_or_pointer());
    EXPECT_FALSE(pc_wait_for_key_or_pointer()) << "'a' still waits";
    EXPECT_EQ(pc_wait_for_key().character, 'a');
    EXPECT_EQ(asked, (std::vector<std::string>{"pointer"}));
    EXPECT_FALSE(pc_wait_for_key_or_pointer());
    std::optional<PointerEvent> press = pc_wait_for_key_or_pointer();
    EXPECT_FALSE(press) << "'b' waits";
    EXPECT_EQ(pc_wait_for_key().character, 'b');
    // With 'b' read, nothing is held, so this wait asks the source again and gets the press. A
    // press is handed straight back and not held, so the last read falls through to the key
    // source.
    press = pc_wait_for_key_or_pointer();
    ASSERT_TRUE(press);
    EXPECT_EQ(press->row, 3);
    EXPECT_EQ(press->column, 4);
    EXPECT_EQ(pc_wait_for_key().character, 'k') << "with nothing waiting, the key source";
}

TEST_F(BiosTest, WaitingWithoutAKeySourceStopsWithAMessage)
{
    // No source is attached here because SetUp has just reset the machine. The expected text is
    // matched against what the dying process writes to standard error.
    RegisterBlock registers;
    registers.set_ah(KEYBOARD_READ_KEY);
    EXPECT_DEATH(software_interrupt(KEYBOARD_INTERRUPT, registers),
                 "a key was awaited, but no key source is attached");
}

} // namespace

} // namespace kartovia
