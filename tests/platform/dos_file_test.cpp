#include "platform/dos_file.hpp"
#include "platform/dos_path.hpp"
#include "platform/far_heap.hpp"
#include "test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DosFileTest : public ::testing::Test {
protected:
    void SetUp() override { set_drive_root(drive.path().string()); }
    void TearDown() override { set_dos_fault_hook(nullptr); }

    std::string read_all(std::int16_t handle, std::uint16_t piece)
    {
        std::string result;
        std::vector<char> buffer(piece);
        std::int32_t count;
        while ((count = dos_read(handle, buffer.data(), piece)) > 0)
            result.append(buffer.data(), static_cast<std::size_t>(count));
        return result;
    }

    TempDirectory drive;
};

TEST_F(DosFileTest, TextModeDropsCarriageReturnsAndStopsAtControlZUntilSeek)
{
    drive.write("notes.txt", std::string("ab\r\ncd\x1A" "ef", 9));
    std::int16_t handle = dos_open("notes.txt", DOS_READ_ONLY);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(read_all(handle, 64), "ab\ncd");
    char byte = 0;
    EXPECT_EQ(dos_read(handle, &byte, 1), 0) << "no data after Ctrl-Z until a seek";
    // The position was put back onto the Ctrl-Z itself.
    EXPECT_EQ(dos_seek(handle, 7), 7);
    EXPECT_EQ(read_all(handle, 64), "ef");
    EXPECT_EQ(dos_seek(handle, 6), 6);
    EXPECT_EQ(dos_read(handle, &byte, 1), 0);
    EXPECT_EQ(dos_close(handle), 0);
}

TEST_F(DosFileTest, BinaryModeReturnsBytesAsStored)
{
    std::string bytes("ab\r\ncd\x1A" "ef", 9);
    drive.write("raw.bin", bytes);
    std::int16_t handle = dos_open("raw.bin", DOS_READ_ONLY | DOS_BINARY);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dos_file_length(handle), 9);
    EXPECT_EQ(read_all(handle, 4), bytes);
    EXPECT_EQ(dos_close(handle), 0);
}

TEST_F(DosFileTest, PathsResolveCaseInsensitivelyAndStayOnTheDrive)
{
    drive.write("DATA/GEOCODE.ALP", "upper");
    drive.write("top.txt", "top");
    struct Case {
        const char* path;
        const char* content; // nullptr: the open fails
    };
    const Case cases[] = {
        {"data/geocode.alp", "upper"},   {"\\DATA\\Geocode.Alp", "upper"},
        {"C:/data/geocode.alp", "upper"}, {"data/./../data/geocode.alp", "upper"},
        {"/top.txt", "top"},             {"../../../top.txt", "top"},
        {"..\\..\\TOP.TXT", "top"},       {"data/missing.txt", nullptr},
        {"missing/top.txt", nullptr},    {"data", nullptr},
    };
    for (const Case& c : cases) {
        std::int16_t handle = dos_open(c.path, DOS_READ_ONLY | DOS_BINARY);
        if (c.content == nullptr) {
            EXPECT_EQ(handle, -1) << c.path;
            continue;
        }
        ASSERT_GE(handle, 0) << c.path;
        EXPECT_EQ(read_all(handle, 16), c.content) << c.path;
        dos_close(handle);
    }
}

TEST_F(DosFileTest, ExactCaseWinsThenFirstInNameOrder)
{
    drive.write("Name.txt", "mixed");
    drive.write("NAME.TXT", "upper");
    drive.write("name.txt", "lower");
    const std::pair<const char*, const char*> cases[] = {
        {"Name.txt", "mixed"}, {"name.txt", "lower"}, {"NAME.txt", "upper"}};
    for (const auto& [path, content] : cases) {
        std::int16_t handle = dos_open(path, DOS_READ_ONLY | DOS_BINARY);
        ASSERT_GE(handle, 0) << path;
        EXPECT_EQ(read_all(handle, 16), content) << path;
        dos_close(handle);
    }
}

TEST_F(DosFileTest, CreatedFileTakesTheNameAsGivenAndAppendWritesAtTheEnd)
{
    std::int16_t handle = dos_open("New.Dat", DOS_READ_WRITE | DOS_BINARY | DOS_CREATE | DOS_APPEND);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dos_write(handle, "abc", 3), 3);
    EXPECT_EQ(dos_seek(handle, 0), 0);
    EXPECT_EQ(dos_write(handle, "de", 2), 2);
    EXPECT_EQ(dos_close(handle), 0);
    EXPECT_EQ(drive.read("New.Dat"), "abcde");

    // An existing file under another case is opened, not created beside it.
    handle = dos_open("NEW.DAT", DOS_READ_WRITE | DOS_BINARY | DOS_CREATE | DOS_APPEND);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dos_write(handle, "f", 1), 1);
    dos_close(handle);
    EXPECT_EQ(drive.read("New.Dat"), "abcdef");
    EXPECT_FALSE(drive.exists("NEW.DAT"));
}

TEST_F(DosFileTest, FailedHandleAndBadArgumentsGiveMinusOne)
{
    char byte;
    EXPECT_EQ(dos_read(-1, &byte, 1), -1);
    EXPECT_EQ(dos_write(-1, &byte, 1), -1);
    EXPECT_EQ(dos_seek(-1, 0), -1);
    EXPECT_EQ(dos_file_length(-1), -1);
    EXPECT_EQ(dos_close(-1), -1);
    EXPECT_EQ(dos_close(1234), -1);
    drive.write("a", "a");
    std::int16_t handle = dos_open("a", DOS_READ_ONLY);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dos_seek(handle, -1), -1);
    EXPECT_EQ(dos_close(handle), 0);
    EXPECT_EQ(dos_close(handle), -1) << "a closed handle is no longer open";
}

TEST_F(DosFileTest, FaultHookShortensAndFailsOperations)
{
    drive.write("ten", "0123456789");
    std::int16_t handle = dos_open("ten", DOS_READ_ONLY | DOS_BINARY);
    ASSERT_GE(handle, 0);
    std::vector<std::int32_t> asked;
    set_dos_fault_hook([&](DosOperation operation, std::int16_t, std::int32_t requested) {
        if (operation == DosOperation::read) {
            asked.push_back(requested);
            return asked.size() == 1 ? 3 : -1;
        }
        return requested;
    });
    char buffer[10];
    EXPECT_EQ(dos_read(handle, buffer, 10), 3);
    EXPECT_EQ(dos_read(handle, buffer, 10), -1);
    EXPECT_EQ(asked, (std::vector<std::int32_t>{10, 10}));
    set_dos_fault_hook(nullptr);
    EXPECT_EQ(dos_read(handle, buffer, 10), 7);
    dos_close(handle);
}

TEST(FarHeapTest, CountsBlocksAgainstTheCapacity)
{
    std::uint32_t saved = far_heap_capacity();
    set_far_heap_capacity(1000);
    EXPECT_EQ(far_alloc(0), nullptr);
    void* first = far_alloc(600);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(far_free_bytes(), 400u);
    EXPECT_EQ(far_alloc(401), nullptr);
    void* second = far_alloc(400);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(far_free_bytes(), 0u);
    far_free(first);
    far_free(nullptr);
    EXPECT_EQ(far_free_bytes(), 600u);
    far_free(second);
    EXPECT_EQ(far_free_bytes(), 1000u);
    set_far_heap_capacity(saved);
}

} // namespace
