// load_edit_note on its own: record r of the data set's .ert into
// edit_note, "Manual Edit" for a record that cannot be read, and record 0
// leaving the note before it. The steps run in order, since what record 0
// leaves is what the step before it set.

#include "kartovia/data/file_access.hpp"
#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/far_heap.hpp"
#include "kartovia/report/edit_note.hpp"
#include "kartovia/report/report_state.hpp"
#include "kartovia/test_support/data_set_fixture.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

namespace kartovia {

namespace {

const std::string FULL_NOTE = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,.";

class EditNoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_drive_root(drive.path().string());
        data_dir[0] = '\0';
        std::strcpy(data_set_name, "MORSHO");
        // Records 1 to 3 whole; record 4 ten bytes short of its 64.
        drive.write("MORSHO.ert", text_field("Bridge closed", 64) + FULL_NOTE +
                                      std::string("Ferry\0left over", 15) + std::string(49, '\0') +
                                      text_field("Cut short", 54));
        // Every byte of the buffer set, so that what a lookup leaves behind shows.
        std::memset(edit_note, 'x', sizeof edit_note);
    }

    void TearDown() override
    {
        data_dir[0] = '\0';
        data_set_name[0] = '\0';
    }

    // The buffer as a lookup must leave it: the note, then zeros to byte 64.
    static std::string as_buffer(const std::string& note)
    {
        std::string buffer = note;
        buffer.resize(EDIT_NOTE_BUFFER_SIZE, '\0');
        return buffer;
    }

    static std::string buffer() { return std::string(edit_note, sizeof edit_note); }

    TempDirectory drive;
};

TEST_F(EditNoteTest, EachRecordNumberGivesItsNoteOrManualEditAndRecordZeroKeepsTheNoteBefore)
{
    constexpr std::int32_t LOWEST = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t HIGHEST = std::numeric_limits<std::int32_t>::max();
    struct Step {
        std::int32_t record;
        std::int16_t status;
        std::string note;
    };
    const Step steps[] = {
        {1, 1, "Bridge closed"},
        {0, -1, "Bridge closed"},
        {2, 1, FULL_NOTE}, // 64 bytes without a NUL: all of them
        {0, -1, FULL_NOTE},
        {3, 1, "Ferry"}, // what follows its NUL is not the note
        {4, 1, "Manual Edit"}, // partly past the end
        {0, -1, "Manual Edit"},
        {1, 1, "Bridge closed"},
        {5, 1, "Manual Edit"}, // wholly past the end
        {1, 1, "Bridge closed"},
        {-1, 1, "Manual Edit"},
        {LOWEST, 1, "Manual Edit"},
        {HIGHEST, 1, "Manual Edit"}, // beyond what a 32-bit offset reaches
        {1, 1, "Bridge closed"},
        {67108865, 1, "Manual Edit"}, // at 2^32: record 1's offset in its low 32 bits
    };
    std::uint32_t free_before = far_free_bytes();
    for (const Step& step : steps) {
        EXPECT_EQ(load_edit_note(step.record), step.status) << "record " << step.record;
        EXPECT_EQ(buffer(), as_buffer(step.note)) << "record " << step.record;
    }
    EXPECT_EQ(far_free_bytes(), free_before) << "a note block was not released";
}

TEST_F(EditNoteTest, RecordZeroLeavesEvenANoteThatNoLookupMade)
{
    std::string before = buffer();
    EXPECT_EQ(load_edit_note(0), -1);
    EXPECT_EQ(buffer(), before);
}

TEST_F(EditNoteTest, WithoutANoteFileEveryNoteIsManualEdit)
{
    ASSERT_EQ(load_edit_note(1), 1);
    std::filesystem::remove(drive.path() / "MORSHO.ert");
    EXPECT_EQ(load_edit_note(1), 1);
    EXPECT_EQ(buffer(), as_buffer("Manual Edit"));
    EXPECT_EQ(load_edit_note(0), -1);
    EXPECT_EQ(buffer(), as_buffer("Manual Edit"));
}

TEST_F(EditNoteTest, TheNoteFileIsTheChosenDataSetsInTheDataDirectory)
{
    drive.write("MORTOL.ert", text_field("Toll road", 64));
    drive.write("notes/MORSHO.ert", text_field("Moved", 64));
    std::strcpy(data_set_name, "MORTOL");
    EXPECT_EQ(load_edit_note(1), 1);
    EXPECT_EQ(buffer(), as_buffer("Toll road"));
    std::strcpy(data_set_name, "MORSHO");
    std::strcpy(data_dir, "notes");
    EXPECT_EQ(load_edit_note(1), 1);
    EXPECT_EQ(buffer(), as_buffer("Moved"));
    EXPECT_EQ(load_edit_note(2), 1);
    EXPECT_EQ(buffer(), as_buffer("Manual Edit"));
}

} // namespace

} // namespace kartovia
