#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/far_heap.hpp"
#include "kartovia/test_support/temp_directory.hpp"
#include "kartovia/test_support/unprivileged_user.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartovia {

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
    // Neither flag is text mode, and so is the text flag itself.
    for (std::uint16_t access : {DOS_READ_ONLY, std::uint16_t{DOS_READ_ONLY | DOS_TEXT}}) {
        SCOPED_TRACE(access);
        std::int16_t handle = dos_open("notes.txt", access);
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
}

// The Ctrl-Z a text read stopped at holds the handle until its next seek or
// positioned read, whatever is written meanwhile: a write of the handle
// itself goes onto the Ctrl-Z, where the read put the position back, and
// one of another handle that overwrites it gives no data either.
TEST_F(DosFileTest, TheControlZStateLastsThroughLaterReadsAndWritesUntilASeek)
{
    drive.write("notes.txt", std::string("ab\r\ncd\x1A" "ef", 9));
    std::int16_t handle = dos_open("notes.txt", DOS_READ_WRITE);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(read_all(handle, 64), "ab\ncd");
    EXPECT_EQ(dos_write(handle, "X", 1), 1);
    EXPECT_EQ(drive.read("notes.txt"), "ab\r\ncdXef") << "the write replaced the Ctrl-Z";
    char buffer[8] = {};
    EXPECT_EQ(dos_read(handle, buffer, 8), 0) << "still no data after the write";
    EXPECT_EQ(dos_seek(handle, 6), 6);
    EXPECT_EQ(read_all(handle, 64), "Xef");

    // Another handle overwrites the Ctrl-Z the first one stopped at.
    drive.write("notes.txt", std::string("ab\r\ncd\x1A" "ef", 9));
    EXPECT_EQ(dos_seek(handle, 0), 0);
    EXPECT_EQ(read_all(handle, 64), "ab\ncd");
    std::int16_t other = dos_open("notes.txt", DOS_READ_WRITE | DOS_BINARY);
    ASSERT_GE(other, 0);
    EXPECT_EQ(dos_seek(other, 6), 6);
    EXPECT_EQ(dos_write(other, "Y", 1), 1);
    dos_close(other);
    EXPECT_EQ(dos_read(handle, buffer, 8), 0);

    // A positioned read is a seek: it clears the state, and the reads after
    // it go on from where it ended.
    DosResult<DosBytesRead> positioned = try_dos_read_at(handle, 7, buffer, 1);
    EXPECT_EQ(positioned.value.count, 1);
    EXPECT_EQ(buffer[0], 'e');
    EXPECT_EQ(read_all(handle, 64), "f");
    positioned = try_dos_read_at(handle, 0, buffer, 8);
    EXPECT_EQ(positioned.value.count, 7);
    EXPECT_EQ(std::string(buffer, 7), "ab\ncdYe");
    EXPECT_EQ(dos_close(handle), 0);
}

// The text rule over stored bytes: carriage returns dropped, the text ended
// by the first Ctrl-Z, what was taken counted up to it.
// A result given only its error holds what the plain call would answer: a
// handle, count or descriptor of -1, never a 0 that is a real descriptor,
// and a read of nothing taken.
TEST(DosResultTest, AResultGivenOnlyItsErrorIsFailedAndHoldsWhatThePlainCallAnswers)
{
    DosResult<std::int32_t> count{.error = host_error(EIO)};
    DosResult<int> descriptor{.error = host_error(EBADF)};
    DosResult<DosBytesRead> read{.error = host_error(EIO)};
    DosResult<bool> change{.error = host_error(EBADF)};
    EXPECT_TRUE(count.failed());
    EXPECT_EQ(count.value, -1);
    EXPECT_EQ(descriptor.value, -1);
    EXPECT_EQ(read.value.count, -1);
    EXPECT_EQ(read.value.file_bytes, 0);
    EXPECT_FALSE(change.value);
    EXPECT_FALSE((DosResult<std::int32_t>{0, {}}).failed()) << "a value of 0 with no error is a success";
}

TEST(DosTextTest, CarriageReturnsAreDroppedAndTheFirstControlZEndsTheText)
{
    struct Case {
        std::string stored;
        std::int32_t count; // bytes handed over; the stored length unless negative
        std::string text;
        std::int32_t taken;
        bool at_control_z;
    };
    const Case cases[] = {
        {"", 0, "", 0, false},
        {"abc", 3, "abc", 3, false},
        {"a\r\nb", 4, "a\nb", 4, false},
        {"\r\r\r", 3, "", 3, false},
        {"\x1A", 1, "", 0, true},
        {"ab\x1A", 3, "ab", 2, true},
        {"a\rb\x1A" "c\r\x1A", 7, "ab", 3, true},
        {"\r\x1A\r", 3, "", 1, true},
        {"ab\x1A", 2, "ab", 2, false}, // the Ctrl-Z lies past the count
        {"abc", -1, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored) + " of " + std::to_string(c.count));
        std::string bytes = c.stored;
        DosText text = as_dos_text(reinterpret_cast<std::uint8_t*>(bytes.data()), c.count);
        EXPECT_EQ(bytes.substr(0, static_cast<std::size_t>(text.kept)), c.text);
        EXPECT_EQ(text.taken, c.taken);
        EXPECT_EQ(text.at_control_z, c.at_control_z);
    }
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
    drive.write("AZ.TXT", "az");
    drive.write("[A]@.TXT", "brackets");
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
        {"az.txt", "az"},                {"aZ.tXT", "az"},
        // Only the letters fold: "{" and "`" are not "[" and "@" in another case.
        {"[a]@.txt", "brackets"},        {"{a}@.txt", nullptr},
        {"[a]`.txt", nullptr},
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

// A spelling found nowhere has the directory listed, and the listing kept
// then chooses the spelling of every later open: the exact one must still
// win there. The files are made in an order that neither the creation order
// nor its reverse is the name order, so that only a sort gives "NAME.TXT".
TEST_F(DosFileTest, ExactCaseWinsThenFirstInNameOrder)
{
    drive.write("Name.txt", "mixed");
    drive.write("NAME.TXT", "upper");
    drive.write("name.txt", "lower");
    std::uint64_t listed = dos_directory_listings_made();
    const std::pair<const char*, const char*> cases[] = {
        {"NAME.txt", "upper"}, {"name.txt", "lower"}, {"Name.txt", "mixed"},
        {"NAME.TXT", "upper"}, {"nAME.TXT", "upper"}};
    for (const auto& [path, content] : cases) {
        std::int16_t handle = dos_open(path, DOS_READ_ONLY | DOS_BINARY);
        ASSERT_GE(handle, 0) << path;
        EXPECT_EQ(read_all(handle, 16), content) << path;
        dos_close(handle);
        ASSERT_GT(dos_directory_listings_made(), listed) << "the first spelling is found only by a listing";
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

    // Handles that were never opened: those of the standard devices, the
    // one after the last opened, the ends of the range.
    std::int16_t first = dos_open("a", DOS_READ_ONLY);
    std::int16_t second = dos_open("a", DOS_READ_ONLY);
    ASSERT_GE(first, 0);
    ASSERT_EQ(second, first + 1);
    for (int never : {0, 1, 2, 3, 4, second + 1, second + 2, INT16_MAX, INT16_MIN}) {
        auto unopened = static_cast<std::int16_t>(never);
        SCOPED_TRACE(never);
        EXPECT_EQ(try_dos_read(unopened, &byte, 1).error, host_error(EBADF));
        EXPECT_EQ(try_dos_write(unopened, &byte, 1).error, host_error(EBADF));
        EXPECT_EQ(try_dos_seek(unopened, 0).error, host_error(EBADF));
        EXPECT_EQ(try_dos_length(unopened).error, host_error(EBADF));
        EXPECT_EQ(try_dos_close(unopened).error, host_error(EBADF));
    }
    // As on DOS, an open takes the lowest number that is free.
    EXPECT_EQ(dos_close(first), 0);
    EXPECT_EQ(dos_open("a", DOS_READ_ONLY), first);
    dos_close(first);
    dos_close(second);
}

// The rest of the access word: an existing file cut to nothing, and a
// create that must make the file, which one of the name in any case stops.
TEST_F(DosFileTest, TruncateEmptiesTheFileAndExclusiveCreatesOnlyANewOne)
{
    drive.write("old.txt", "old content");
    std::int16_t handle = dos_open("OLD.TXT", DOS_WRITE_ONLY | DOS_BINARY | DOS_TRUNCATE);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dos_file_length(handle), 0);
    EXPECT_EQ(dos_write(handle, "new", 3), 3);
    dos_close(handle);
    EXPECT_EQ(drive.read("old.txt"), "new");

    const std::uint16_t exclusive = DOS_WRITE_ONLY | DOS_BINARY | DOS_CREATE | DOS_EXCLUSIVE;
    for (const char* taken : {"old.txt", "OLD.TXT"}) {
        EXPECT_EQ(try_dos_open(taken, exclusive).error, host_error(EEXIST)) << taken;
        EXPECT_EQ(drive.read("old.txt"), "new");
    }
    handle = dos_open("Fresh.Txt", exclusive);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dos_write(handle, "fresh", 5), 5);
    dos_close(handle);
    EXPECT_EQ(drive.read("Fresh.Txt"), "fresh");
}

// A length is a signed 32-bit figure: a file of 2,147,483,647 bytes has
// one, a byte more has none (sparse files, so no disk is filled).
TEST_F(DosFileTest, AFileLengthIsTakenUpToTheLargest32BitFigure)
{
    drive.write("large.bin", "");
    const std::pair<std::uintmax_t, DosResult<std::int32_t>> cases[] = {
        {INT32_MAX - 1u, {INT32_MAX - 1, {}}},
        {INT32_MAX, {INT32_MAX, {}}},
        {INT32_MAX + 1u, {-1, host_error(EOVERFLOW)}},
    };
    for (const auto& [size, expected] : cases) {
        SCOPED_TRACE(size);
        std::filesystem::resize_file(drive.path() / "large.bin", size);
        std::int16_t handle = dos_open("large.bin", DOS_READ_ONLY | DOS_BINARY);
        ASSERT_GE(handle, 0);
        DosResult<std::int32_t> length = try_dos_length(handle);
        EXPECT_EQ(length.value, expected.value);
        EXPECT_EQ(length.error, expected.error);
        EXPECT_EQ(dos_file_length(handle), expected.value);
        dos_close(handle);
    }
    std::filesystem::remove(drive.path() / "large.bin");
}

// A host read that comes up short is gone on with from where it stopped,
// as a network file system's may come up short; one that fails part way
// fails the whole read and moves nothing; only the end of the file (here
// the seam's 0) ends a read early.
TEST_F(DosFileTest, AShortHostReadIsGoneOnWithAndAFailurePartWayFailsTheRead)
{
    drive.write("ten", "01\r\n23456789");
    struct Case {
        const char* what;
        std::uint16_t access;
        std::vector<std::int32_t> answers; // the seam's, call by call; then what was asked
        std::int32_t count;                // of a read of 10 from the start
        std::string bytes;
        std::vector<std::int32_t> asked;
    };
    const std::uint16_t binary = DOS_READ_ONLY | DOS_BINARY;
    const std::uint16_t text = DOS_READ_ONLY;
    const Case cases[] = {
        {"short, then the rest", binary, {3}, 10, "01\r\n234567", {10, 7}},
        {"one byte at a time", binary, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 10, "01\r\n234567", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"short, then the end", binary, {3, 0}, 3, "01\r", {10, 7}},
        {"short, then a failure", binary, {3, -1}, -1, "", {10, 7}},
        {"a text read short, then the rest", text, {3}, 9, "01\n234567", {10, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int16_t handle = dos_open("ten", c.access);
        ASSERT_GE(handle, 0);
        std::vector<std::int32_t> asked;
        set_dos_fault_hook([&](const DosCall& call) {
            if (call.operation != DosOperation::read)
                return call.requested;
            asked.push_back(call.requested);
            return asked.size() <= c.answers.size() ? c.answers[asked.size() - 1] : call.requested;
        });
        char buffer[10] = {};
        std::int32_t count = dos_read(handle, buffer, 10);
        set_dos_fault_hook(nullptr);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max(count, 0))), c.bytes);
        EXPECT_EQ(asked, c.asked);
        // A failed read moved nothing: the next read starts where it did.
        if (count < 0) {
            EXPECT_EQ(read_all(handle, 16), "01\r\n23456789");
        }
        dos_close(handle);
    }
}

std::string read_at_position(std::int16_t handle, std::int32_t offset, std::uint16_t count)
{
    std::string bytes(count, '\0');
    if (dos_seek(handle, offset) != offset)
        return "(seek failed)";
    std::int32_t got = dos_read(handle, bytes.data(), count);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

TEST_F(DosFileTest, EachHandleKeepsItsOwnPosition)
{
    drive.write("shared.dat", "0123456789");
    std::int16_t first = dos_open("shared.dat", DOS_READ_WRITE | DOS_BINARY);
    std::int16_t second = dos_open("SHARED.DAT", DOS_READ_ONLY | DOS_BINARY);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    char buffer[4] = {};
    EXPECT_EQ(dos_read(first, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "012");
    EXPECT_EQ(read_at_position(second, 6, 2), "67");
    // Reads and writes carry on from each handle's own place.
    EXPECT_EQ(dos_write(first, "ab", 2), 2);
    EXPECT_EQ(dos_read(second, buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(read_at_position(second, 0, 10), "012ab56789") << "a write is seen by the other handle";
    EXPECT_EQ(dos_read(first, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "56");
    // A write past the end leaves a gap of zero bytes, as DOS did.
    EXPECT_EQ(dos_seek(first, 12), 12);
    EXPECT_EQ(dos_write(first, "z", 1), 1);
    EXPECT_EQ(dos_file_length(second), 13);
    EXPECT_EQ(read_at_position(second, 9, 8), std::string("9\0\0z", 4));
    EXPECT_EQ(read_at_position(second, 100, 8), "") << "a seek past the end reads nothing";
    dos_close(first);
    dos_close(second);
}

TEST_F(DosFileTest, AppendHandlesWriteAtTheEndAndReadFromThere)
{
    drive.write("log.txt", "xyz");
    std::int16_t first = dos_open("log.txt", DOS_READ_WRITE | DOS_BINARY | DOS_APPEND);
    std::int16_t second = dos_open("LOG.TXT", DOS_WRITE_ONLY | DOS_BINARY | DOS_APPEND);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(dos_write(first, "ab", 2), 2);
    EXPECT_EQ(dos_write(second, "cd", 2), 2);
    EXPECT_EQ(dos_seek(first, 1), 1);
    EXPECT_EQ(dos_write(first, "e", 1), 1);
    char byte = 0;
    EXPECT_EQ(dos_read(first, &byte, 1), 0) << "after a write the handle stands at the end";
    EXPECT_EQ(read_at_position(first, 0, 16), "xyzabcde");
    // A positioned read after a write starts where it is told, not at the end.
    EXPECT_EQ(dos_write(first, "f", 1), 1);
    char bytes[16] = {};
    EXPECT_EQ(try_dos_read_at(first, 2, bytes, sizeof bytes).value.count, 7);
    EXPECT_EQ(std::string(bytes, 7), "zabcdef");
    dos_close(first);
    dos_close(second);
    EXPECT_EQ(drive.read("log.txt"), "xyzabcdef");
}

TEST_F(DosFileTest, TextReadsStopAtControlZInALaterPiece)
{
    drive.write("text.dat", std::string("a\rb\rc\x1A" "d", 7));
    std::int16_t handle = dos_open("text.dat", DOS_READ_ONLY);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(read_all(handle, 2), "abc") << "pieces of 2 bytes: \"a\\r\", \"b\\r\", \"c^Z\"";
    EXPECT_EQ(read_at_position(handle, 5, 4), "") << "the Ctrl-Z is at offset 5";
    EXPECT_EQ(read_at_position(handle, 6, 4), "d");
    dos_close(handle);
}

// Names under the drive that lead to host files of other kinds.
class DosFileKindTest : public DosFileTest {
protected:
    void SetUp() override
    {
        DosFileTest::SetUp();
        std::filesystem::create_directory(drive.path() / "folder");
        ASSERT_EQ(mkfifo((drive.path() / "fifo").c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/null", drive.path() / "null");
        std::filesystem::create_symlink("/dev/full", drive.path() / "full");
        socket_descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string socket_path = (drive.path() / "socket").string();
        ASSERT_LT(socket_path.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, socket_path.c_str());
        ASSERT_EQ(bind(socket_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    void TearDown() override
    {
        ::close(socket_descriptor);
        DosFileTest::TearDown();
    }

    int socket_descriptor = -1;
};

TEST_F(DosFileKindTest, ReadingTakesOnlyRegularFilesAndNeverWaits)
{
    const std::pair<const char*, const char*> cases[] = {
        {"folder", "not a regular file"}, {"FOLDER", "not a regular file"},
        {"fifo", "not a regular file"},   {"null", "not a regular file"},
        {"FULL", "not a regular file"},
        {"socket", "No such device or address"}, // the host refuses to open a socket
        // A device named by its host path is never read either.
        {"/dev/zero", "not a regular file"},      {"/dev/null", "not a regular file"},
    };
    for (const auto& [name, reason] : cases) {
        EXPECT_EQ(dos_open(name, DOS_READ_ONLY), -1) << name;
        EXPECT_STREQ(dos_last_error_text(), reason) << name;
    }
}

TEST_F(DosFileKindTest, FileSizeIsTakenOnlyOfRegularFilesWithoutOpeningThem)
{
    drive.write("DATA.BIN", std::string(1234, 'x'));
    std::filesystem::create_symlink("DATA.BIN", drive.path() / "LINK.BIN");
    std::filesystem::create_symlink("GONE.BIN", drive.path() / "DANGLING.BIN");
    struct Case {
        const char* path;
        std::int64_t size;
    };
    const Case cases[] = {
        {"DATA.BIN", 1234}, {"\\data.bin", 1234}, {"C:folder/../Data.Bin", 1234},
        {"link.bin", 1234}, {"dangling.bin", -1},
        {"missing.bin", -1}, {"folder", -1},      {"fifo", -1},
        {"socket", -1},     {"null", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos_file_size(c.path), c.size) << c.path;
}

TEST_F(DosFileKindTest, WritingTakesRegularFilesAndCharacterDevices)
{
    std::int16_t null_device = dos_open("null", DOS_WRITE_ONLY | DOS_BINARY | DOS_CREATE | DOS_APPEND);
    ASSERT_GE(null_device, 0);
    EXPECT_EQ(dos_write(null_device, "abc", 3), 3);
    EXPECT_EQ(dos_close(null_device), 0);

    // A device, by a name on the drive or by its host path, never changes.
    for (const char* name : {"null", "/dev/null"}) {
        std::int16_t device = dos_open(name, DOS_WRITE_ONLY | DOS_BINARY);
        ASSERT_GE(device, 0) << name;
        EXPECT_EQ(dos_write(device, "abc", 3), 3);
        DosResult<bool> change = dos_file_change(device);
        EXPECT_FALSE(change.value) << name;
        EXPECT_FALSE(change.error) << name << ": " << dos_error_text(change.error);
        dos_close(device);
    }

    std::int16_t full_device = dos_open("full", DOS_READ_WRITE | DOS_BINARY);
    ASSERT_GE(full_device, 0);
    EXPECT_EQ(dos_seek(full_device, 10), 10);
    EXPECT_EQ(dos_write(full_device, "abc", 3), -1);
    EXPECT_STREQ(dos_last_error_text(), "No space left on device");
    EXPECT_EQ(dos_close(full_device), 0);

    // A FIFO that a reader holds open would take the data; it is still refused.
    int reader = ::open((drive.path() / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(dos_open("fifo", DOS_WRITE_ONLY), -1);
    EXPECT_STREQ(dos_last_error_text(), "not a regular file");
    ::close(reader);
    EXPECT_EQ(dos_open("fifo", DOS_WRITE_ONLY), -1) << "with no reader";
    EXPECT_EQ(dos_open("socket", DOS_READ_WRITE), -1);
    EXPECT_EQ(dos_open("folder", DOS_READ_WRITE), -1);
    EXPECT_STREQ(dos_last_error_text(), "Is a directory");
}

TEST_F(DosFileTest, ErrorTextIsTheReasonOfTheLastFailureWhateverErrnoSaysSince)
{
    drive.write("present.txt", "x");
    drive.write("locked.txt", "x");
    std::filesystem::permissions(drive.path() / "locked.txt", std::filesystem::perms::none);
    std::filesystem::create_directory(drive.path() / "Dir");

    EXPECT_EQ(dos_open("absent.txt", DOS_READ_ONLY), -1);
    errno = EPERM;
    std::int16_t handle = dos_open("present.txt", DOS_READ_ONLY);
    ASSERT_GE(handle, 0);
    char byte = 0;
    EXPECT_EQ(dos_read(handle, &byte, 1), 1);
    dos_close(handle);
    EXPECT_STREQ(dos_last_error_text(), "No such file or directory") << "successes leave the reason alone";

    EXPECT_EQ(dos_open("dir", DOS_WRITE_ONLY), -1);
    EXPECT_STREQ(dos_last_error_text(), "Is a directory");
    EXPECT_EQ(dos_open("dir", DOS_READ_ONLY), -1);
    EXPECT_STREQ(dos_last_error_text(), "not a regular file");
    EXPECT_EQ(dos_open("present.txt/inner", DOS_READ_ONLY), -1);
    EXPECT_STREQ(dos_last_error_text(), "Not a directory");
    if (std::optional<UnprivilegedUser> user = unprivileged_user_for(drive.path()))
        as_user(*user, [] {
            EXPECT_EQ(dos_open("locked.txt", DOS_READ_ONLY), -1);
            EXPECT_STREQ(dos_last_error_text(), "Permission denied");
        });
}

// Another process changes the drive between the program's opens: what it
// adds is found, what it removes or renames is missed, whether the listing
// kept from before is recent or the directory was last changed long ago (its
// stamp then tells of the change).
class DirectoryListingTest : public DosFileTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        DosFileTest::SetUp();
        drive.write("SEED.TXT", "seed");
        drive.write("SUB/INNER.TXT", "old inner");
        if (GetParam()) {
            back_date("");
            back_date("SUB");
        }
        // The listings the program keeps from here on.
        EXPECT_EQ(content_of("seed.txt"), "seed");
        EXPECT_EQ(content_of("sub/inner.txt"), "old inner");
    }

    // Dates a directory an hour back, as a data directory that nothing has
    // changed for long.
    void back_date(const std::string& directory) const
    {
        auto an_hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        std::filesystem::last_write_time(drive.path() / directory, an_hour_ago);
    }

    std::string content_of(const char* path)
    {
        std::int16_t handle = dos_open(path, DOS_READ_ONLY | DOS_BINARY);
        if (handle < 0)
            return std::string("(refused: ") + dos_last_error_text() + ")";
        std::string content = read_all(handle, 64);
        dos_close(handle);
        return content;
    }
};

TEST_P(DirectoryListingTest, AFileAddedAfterTheListingIsFoundInAnyCase)
{
    drive.write("Added.Txt", "added");
    EXPECT_EQ(content_of("ADDED.TXT"), "added");
    EXPECT_EQ(content_of("added.txt"), "added");
    drive.write("SUB/LATER.TXT", "later");
    EXPECT_EQ(content_of("Sub/Later.txt"), "later");
    // A name the program itself creates.
    std::int16_t made = dos_open("Made.Dat", DOS_WRITE_ONLY | DOS_BINARY | DOS_CREATE);
    ASSERT_GE(made, 0);
    EXPECT_EQ(dos_write(made, "made", 4), 4);
    dos_close(made);
    EXPECT_EQ(content_of("MADE.DAT"), "made");
}

TEST_P(DirectoryListingTest, AFileRemovedAfterTheListingIsMissed)
{
    std::filesystem::remove(drive.path() / "SEED.TXT");
    EXPECT_EQ(content_of("seed.txt"), "(refused: No such file or directory)");
    EXPECT_EQ(content_of("SEED.TXT"), "(refused: No such file or directory)");
    std::filesystem::remove(drive.path() / "SUB/INNER.TXT");
    EXPECT_EQ(content_of("sub/inner.txt"), "(refused: No such file or directory)");
}

TEST_P(DirectoryListingTest, ARenamedEntryIsFoundUnderItsNewNameOnly)
{
    std::filesystem::rename(drive.path() / "SEED.TXT", drive.path() / "Grown.txt");
    EXPECT_EQ(content_of("seed.txt"), "(refused: No such file or directory)");
    EXPECT_EQ(content_of("GROWN.TXT"), "seed");
    // A directory on the way renamed, and another made under its old name.
    std::filesystem::rename(drive.path() / "SUB", drive.path() / "Moved");
    drive.write("Sub/Inner.txt", "new inner");
    EXPECT_EQ(content_of("sub/inner.txt"), "new inner");
    EXPECT_EQ(content_of("MOVED/INNER.TXT"), "old inner");
    // An entry replaced by a directory of its name.
    std::filesystem::remove(drive.path() / "Grown.txt");
    std::filesystem::create_directory(drive.path() / "GROWN.TXT");
    EXPECT_EQ(content_of("grown.txt"), "(refused: not a regular file)");
    // A directory on the way, as the listing kept spells it, replaced by a
    // file, with a directory of the name as written beside it.
    std::filesystem::remove_all(drive.path() / "Sub");
    drive.write("Sub", "a file now");
    drive.write("sub/inner.txt", "beside");
    EXPECT_EQ(content_of("sub/inner.txt"), "beside");
}

INSTANTIATE_TEST_SUITE_P(RecentOrLongUnchanged, DirectoryListingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "LongUnchanged" : "Recent";
                         });

// A drive prefix alone, or a separator alone, names the drive's root; a
// path that holds a NUL byte names nothing, as no DOS name can hold one.
TEST_F(DosFileTest, ADrivePrefixOrASeparatorAloneNamesTheRootAndANulNamesNothing)
{
    drive.write("DATA/GEOCODE.ALP", "upper");
    drive.write("top.txt", "top");
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"", ""},
        {"C:", ""},
        {"c:\\", ""},
        {"/", ""},
        {"C:data\\geocode.alp", "DATA/GEOCODE.ALP"},
        {"C:/DATA/", "DATA"},
        {":", std::nullopt}, // a colon as the first character is no drive
        {std::string_view("top.txt\0", 8), std::nullopt},
        {std::string_view("top.txt\0/x", 10), std::nullopt},
        {std::string_view("\0top.txt", 8), std::nullopt},
    };
    for (const auto& [path, below_root] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(path)));
        EXPECT_EQ(resolve_below_root(path, true), below_root);
    }
    // Nor is a NUL byte the name of a file yet to be made.
    EXPECT_EQ(resolve_below_root("new.txt", false), "new.txt");
    EXPECT_EQ(resolve_below_root(std::string_view("new.txt\0x", 9), false), std::nullopt);
    EXPECT_EQ(resolve_below_root(std::string_view("data/new\0.txt", 13), false), std::nullopt);
    for (std::string_view with_nul : {std::string_view("top.txt\0", 8), std::string_view("top.txt\0x", 9)}) {
        EXPECT_EQ(dos_file_size(with_nul), -1);
        DosResult<HostFile> opened = open_dos_path(with_nul, O_RDONLY, 0);
        EXPECT_EQ(opened.value.descriptor, -1);
        EXPECT_EQ(opened.error, host_error(ENOENT));
    }
    EXPECT_EQ(dos_file_size("top.txt"), 3);
}

// The drive's root is named without trailing separators, but "/" stays "/".
TEST(DriveRootTest, TrailingSlashesAreDroppedDownToTheRootOfTheHost)
{
    const std::string before = drive_root();
    const std::pair<std::string, std::string> cases[] = {
        {"/tmp/", "/tmp"}, {"/tmp///", "/tmp"}, {"/tmp", "/tmp"}, {"/", "/"}, {"///", "/"}, {"data/", "data"},
    };
    for (const auto& [given, kept] : cases) {
        set_drive_root(given);
        EXPECT_EQ(drive_root(), kept) << given;
    }
    set_drive_root(before);
}

// A directory on the way that a kept listing spells, gone while its
// parent's stamp reads as before (put back, or within one tick of a coarse
// clock): the open finds it again through new listings.
TEST_F(DosFileTest, ADirectoryGoneUnderAnUnchangedStampIsLookedForInNewListings)
{
    drive.write("SUB/INNER.TXT", "old inner");
    std::int16_t handle = dos_open("sub/inner.txt", DOS_READ_ONLY | DOS_BINARY);
    ASSERT_GE(handle, 0);
    dos_close(handle);
    struct stat root {};
    ASSERT_EQ(::stat(drive.path().c_str(), &root), 0);
    std::filesystem::rename(drive.path() / "SUB", drive.path() / "MOVED");
    drive.write("Sub/Inner.txt", "new inner");
    const timespec stamp[2] = {root.st_atim, root.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, drive.path().c_str(), stamp, 0), 0);
    handle = dos_open("sub/inner.txt", DOS_READ_ONLY | DOS_BINARY);
    ASSERT_GE(handle, 0) << dos_last_error_text();
    EXPECT_EQ(read_all(handle, 64), "new inner");
    dos_close(handle);
}

// A listing taken too soon after its directory's last change proves no name
// absent: a name added in another case under the same stamp is looked for
// in one new listing. (The stamp is put in the future, so that the listing
// is too soon however slowly the test runs.)
TEST_F(DosFileTest, ANameMissedInAListingTooYoungToProveItAbsentIsLookedForAgain)
{
    drive.write("Seed.txt", "seed");
    const timespec ahead{time(nullptr) + 3600, 0};
    const timespec stamp[2] = {ahead, ahead};
    ASSERT_EQ(::utimensat(AT_FDCWD, drive.path().c_str(), stamp, 0), 0);
    std::int16_t handle = dos_open("SEED.TXT", DOS_READ_ONLY);
    ASSERT_GE(handle, 0);
    dos_close(handle);
    drive.write("Late.Txt", "late");
    ASSERT_EQ(::utimensat(AT_FDCWD, drive.path().c_str(), stamp, 0), 0);
    handle = dos_open("LATE.TXT", DOS_READ_ONLY);
    ASSERT_GE(handle, 0) << dos_last_error_text();
    EXPECT_EQ(read_all(handle, 64), "late");
    dos_close(handle);
}

// A directory is listed once while its stamp stays. The limit that comes
// with it, as documented: a name added in another case with the stamp put
// back as it was may be missed until the stamp moves on; the spelling as
// written is always found.
TEST_F(DosFileTest, ADirectoryWhoseStampIsUnchangedIsListedOnce)
{
    drive.write("FIRST.TXT", "first");
    auto an_hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(drive.path(), an_hour_ago);
    std::int16_t handle = dos_open("first.txt", DOS_READ_ONLY);
    ASSERT_GE(handle, 0);
    dos_close(handle);
    std::uint64_t listed = dos_directory_listings_made();
    for (int i = 0; i < 100; ++i) {
        handle = dos_open("first.txt", DOS_READ_ONLY);
        EXPECT_GE(handle, 0);
        dos_close(handle);
        EXPECT_EQ(dos_open("absent.txt", DOS_READ_ONLY), -1);
    }
    EXPECT_EQ(dos_directory_listings_made(), listed);

    drive.write("SECOND.TXT", "second");
    std::filesystem::last_write_time(drive.path(), an_hour_ago);
    handle = dos_open("SECOND.TXT", DOS_READ_ONLY);
    EXPECT_GE(handle, 0);
    dos_close(handle);
}

// Another process creating and removing a file in the data directory all
// the time: each change of the directory costs at most two listings (one
// for the new stamp, one more to make sure of a name missed under a stamp
// too young to prove it absent), whatever the number of opens.
TEST_F(DosFileTest, ADirectoryThatKeepsChangingCostsListingsPerChangeNotPerOpen)
{
    drive.write("DATA.TXT", "data");
    std::uint64_t listed = dos_directory_listings_made();
    int changes = 0;
    for (int i = 0; i < 2000; ++i) {
        if (i % 100 == 0) {
            drive.write("busy.tmp", "x");
            std::filesystem::remove(drive.path() / "busy.tmp");
            ++changes;
        }
        std::int16_t handle = dos_open("data.txt", DOS_READ_ONLY);
        EXPECT_GE(handle, 0);
        dos_close(handle);
        EXPECT_EQ(dos_open("missing.txt", DOS_READ_ONLY), -1);
    }
    EXPECT_LE(dos_directory_listings_made() - listed, static_cast<std::uint64_t>(2 * changes + 2));
}

// A handle tells whether its file changed since the open: its size or times
// (a rewrite in place), or the entry the open found now naming another file
// or none (a rename over it, a removal, a hard-linked file replaced).
TEST_F(DosFileTest, AHandleTellsWhetherItsFileChangedSinceItsOpen)
{
    TempDirectory elsewhere;
    const std::filesystem::path directory = drive.path() / "SUB";
    const std::filesystem::path file = directory / "DATA.BIN";
    auto replace = [&](const std::string& bytes) {
        drive.write("SUB/new.bin", bytes);
        std::filesystem::rename(directory / "new.bin", file);
    };
    struct Case {
        const char* what;
        std::function<void()> before; // before the open
        std::function<void()> change;
        bool changed;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"nothing done", nothing, nothing, false},
        {"read by another", nothing, [&] { (void)drive.read("SUB/DATA.BIN"); }, false},
        {"rewritten in place, the same size", nothing, [&] { drive.write("SUB/DATA.BIN", "9876543210"); }, true},
        {"grown", nothing, [&] { std::ofstream(file, std::ios::app) << "more"; }, true},
        {"renamed over", nothing, [&] { replace("0123456789"); }, true},
        {"removed", nothing, [&] { std::filesystem::remove(file); }, true},
        {"its directory renamed", nothing, [&] { std::filesystem::rename(directory, drive.path() / "OTHER"); }, true},
        {"its directory replaced by a file",
         nothing,
         [&] {
             std::filesystem::rename(directory, drive.path() / "OTHER");
             drive.write("SUB", "a file now");
         },
         true},
        {"a hard-linked file replaced", [&] { std::filesystem::create_hard_link(file, elsewhere.path() / "kept"); },
         [&] { replace("0123456789"); }, true},
        // Opened through a link; the file itself untouched, the link then
        // pointed at another: only the name looked up again tells.
        {"a link pointed at another file",
         [&] {
             std::filesystem::rename(file, directory / "first.bin");
             drive.write("SUB/second.bin", "0123456789");
             std::filesystem::create_symlink("first.bin", file);
         },
         [&] {
             std::filesystem::create_symlink("second.bin", directory / "link.bin");
             std::filesystem::rename(directory / "link.bin", file);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(drive.path() / "OTHER");
        std::filesystem::remove_all(directory);
        drive.write("SUB/DATA.BIN", "0123456789");
        c.before();
        drive.set_in_the_past("SUB/DATA.BIN");
        std::int16_t handle = dos_open("sub/data.bin", DOS_READ_ONLY | DOS_BINARY);
        ASSERT_GE(handle, 0);
        c.change();
        DosResult<bool> change = dos_file_change(handle);
        EXPECT_EQ(change.value, c.changed);
        EXPECT_FALSE(change.error) << dos_error_text(change.error);
        dos_close(handle);
        std::filesystem::remove(elsewhere.path() / "kept");
    }
    EXPECT_EQ(dos_file_change(-1).error, host_error(EBADF));
}

// The drive's root is held: renamed away with the file, the file is the one
// the open found; removed, that is what is said.
TEST_F(DosFileTest, AFileOfARootRenamedAwayIsUnchangedAndOfARootRemovedCannotBeTold)
{
    drive.write("DATA.BIN", "0123456789");
    std::int16_t handle = dos_open("data.bin", DOS_READ_ONLY | DOS_BINARY);
    ASSERT_GE(handle, 0);
    TempDirectory elsewhere;
    std::filesystem::path moved = elsewhere.path() / "moved";
    std::filesystem::rename(drive.path(), moved);
    std::filesystem::create_directory(drive.path());
    drive.write("DATA.BIN", "another");
    DosResult<bool> change = dos_file_change(handle);
    EXPECT_FALSE(change.value);
    EXPECT_FALSE(change.error);
    std::filesystem::remove_all(moved);
    change = dos_file_change(handle);
    EXPECT_FALSE(change.value);
    EXPECT_EQ(change.error, stand_in_error(DosReason::drive_root_removed));
    dos_close(handle);
    set_drive_root(drive.path().string());
}

// The drive's root is held open: removed, it is told as such; renamed away
// and replaced by another directory, the run goes on in the one it began in.
TEST_F(DosFileTest, ADriveRootRemovedOrReplacedIsNoticed)
{
    drive.write("KEPT.TXT", "kept");
    std::int16_t handle = dos_open("kept.txt", DOS_READ_ONLY);
    ASSERT_GE(handle, 0);
    dos_close(handle);

    TempDirectory elsewhere;
    std::filesystem::path moved = elsewhere.path() / "moved";
    std::filesystem::rename(drive.path(), moved);
    std::filesystem::create_directory(drive.path());
    drive.write("OTHER.TXT", "other");
    drive.write("KEPT.TXT", "not the one kept");
    handle = dos_open("kept.txt", DOS_READ_ONLY | DOS_BINARY);
    ASSERT_GE(handle, 0) << dos_last_error_text();
    EXPECT_EQ(read_all(handle, 16), "kept");
    dos_close(handle);
    EXPECT_EQ(dos_open("other.txt", DOS_READ_ONLY), -1);
    // Sizes and names are looked up in the held root too, never by its path.
    EXPECT_EQ(dos_file_size("kept.txt"), 4);
    EXPECT_EQ(dos_file_size("other.txt"), -1);
    EXPECT_EQ(resolve_below_root("kept.txt", true), "KEPT.TXT");
    EXPECT_EQ(resolve_below_root("other.txt", true), std::nullopt);

    std::filesystem::remove_all(moved);
    EXPECT_EQ(dos_open("kept.txt", DOS_READ_ONLY), -1);
    EXPECT_STREQ(dos_last_error_text(), "the drive's root directory was removed");
    set_drive_root(drive.path().string());
}

// A directory that can be searched but not read: a name as written is
// found, one in another case cannot be, and the reason says so.
TEST_F(DosFileTest, ANameInADirectoryThatCannotBeListedSaysWhy)
{
    drive.write("SUB/INNER.TXT", "inner");
    std::filesystem::permissions(drive.path() / "SUB", std::filesystem::perms::owner_exec);
    if (std::optional<UnprivilegedUser> user = unprivileged_user_for(drive.path()))
        as_user(*user, [] {
            // The directory found in another case through its listed parent,
            // the name in it as written (before any listing is kept, so that
            // only the listings find it).
            std::int16_t handle = dos_open("sub/INNER.TXT", DOS_READ_ONLY);
            EXPECT_GE(handle, 0) << dos_last_error_text();
            dos_close(handle);
            handle = dos_open("SUB/INNER.TXT", DOS_READ_ONLY);
            EXPECT_GE(handle, 0);
            dos_close(handle);
            EXPECT_EQ(dos_open("SUB/inner.txt", DOS_READ_ONLY), -1);
            EXPECT_STREQ(dos_last_error_text(), "not found as written, and its directory cannot be listed to find it in "
                                           "another case (Permission denied)");
        });
    std::filesystem::permissions(drive.path() / "SUB", std::filesystem::perms::owner_all);
}

TEST_F(DosFileTest, SymbolicLinksAreFollowedAndDotDotIsTakenFromTheText)
{
    TempDirectory elsewhere;
    elsewhere.write("outside.txt", "outside");
    elsewhere.write("inner/deep.txt", "deep");
    drive.write("top.txt", "top");
    std::filesystem::create_symlink(elsewhere.path() / "outside.txt", drive.path() / "Link.txt");
    std::filesystem::create_symlink(elsewhere.path() / "inner", drive.path() / "Away");
    const std::pair<const char*, const char*> cases[] = {
        {"link.txt", "outside"},
        {"AWAY\\DEEP.TXT", "deep"},
        // ".." leaves the link by its name, not by the target's parent.
        {"away/../top.txt", "top"},
    };
    for (const auto& [path, content] : cases) {
        std::int16_t handle = dos_open(path, DOS_READ_ONLY | DOS_BINARY);
        ASSERT_GE(handle, 0) << path;
        EXPECT_EQ(read_all(handle, 16), content) << path;
        dos_close(handle);
    }
    EXPECT_EQ(dos_open("away/../outside.txt", DOS_READ_ONLY), -1);
}

// A name that is there but leads nowhere (a share not mounted, a target
// removed) says where it leads, in the link's own words; a name that is not
// there at all stays a missing file.
TEST_F(DosFileTest, ALinkToNothingIsToldFromAMissingFile)
{
    TempDirectory elsewhere;
    const std::string missing = (elsewhere.path() / "share" / "data.bin").string();
    std::filesystem::create_symlink(missing, drive.path() / "Data.bin");
    std::filesystem::create_symlink("../nowhere/x.bin", drive.path() / "relative.bin");
    std::filesystem::create_symlink("Data.bin", drive.path() / "second.bin");
    struct Case {
        const char* path;
        std::uint16_t access;
        DosError error;
    };
    const Case cases[] = {
        {"Data.bin", DOS_READ_ONLY, stand_in_error(DosReason::dangling_link, missing)},
        {"DATA.BIN", DOS_READ_ONLY | DOS_BINARY, stand_in_error(DosReason::dangling_link, missing)},
        {"relative.bin", DOS_READ_ONLY, stand_in_error(DosReason::dangling_link, "../nowhere/x.bin")},
        // A link to a link to nothing: the first link's target is what it names.
        {"second.bin", DOS_READ_ONLY, stand_in_error(DosReason::dangling_link, "Data.bin")},
        // No folder for the target: nothing can be made there.
        {"data.bin", DOS_READ_WRITE | DOS_CREATE | DOS_APPEND, stand_in_error(DosReason::dangling_link, missing)},
        {"absent.bin", DOS_READ_ONLY, host_error(ENOENT)},
    };
    for (const Case& c : cases) {
        DosResult<std::int32_t> opened = try_dos_open(c.path, c.access);
        EXPECT_EQ(opened.value, -1) << c.path;
        EXPECT_EQ(opened.error, c.error) << c.path << ": " << dos_error_text(opened.error);
    }
    EXPECT_EQ(dos_open("data.bin", DOS_READ_ONLY), -1);
    EXPECT_EQ(dos_last_error_text(), "a symbolic link to " + missing + ", which does not exist");
}

// A file made through a link to nothing would land where the link leads:
// in the empty mount point of a share that is not mounted, say. Nothing is
// made there, whether the folder it leads into exists or not; a link to a
// file that exists still opens that file, to be written too.
TEST_F(DosFileTest, NothingIsCreatedThroughALinkToNothing)
{
    TempDirectory elsewhere;
    std::filesystem::create_directory(elsewhere.path() / "mount");
    elsewhere.write("existing.bin", "old");
    const std::string into_folder = (elsewhere.path() / "mount" / "data.bin").string();
    const std::string no_folder = (elsewhere.path() / "unmade" / "data.bin").string();
    std::filesystem::create_symlink(into_folder, drive.path() / "Share.bin");
    std::filesystem::create_symlink(no_folder, drive.path() / "gone.bin");
    // Both temporary directories lie in the same folder.
    const std::string relative_target = "../" + elsewhere.path().filename().string() + "/mount/x.bin";
    std::filesystem::create_symlink(relative_target, drive.path() / "relative.bin");
    std::filesystem::create_symlink(elsewhere.path() / "existing.bin", drive.path() / "kept.bin");
    struct Case {
        const char* path;
        std::uint16_t access;
        DosError error; // none: opened
    };
    const std::uint16_t create = DOS_READ_WRITE | DOS_BINARY | DOS_CREATE | DOS_APPEND;
    const Case cases[] = {
        {"Share.bin", create, stand_in_error(DosReason::dangling_link, into_folder)},
        {"SHARE.BIN", DOS_WRITE_ONLY | DOS_CREATE | DOS_TRUNCATE, stand_in_error(DosReason::dangling_link, into_folder)},
        {"share.bin", DOS_READ_WRITE | DOS_CREATE, stand_in_error(DosReason::dangling_link, into_folder)},
        {"gone.bin", create, stand_in_error(DosReason::dangling_link, no_folder)},
        {"relative.bin", create, stand_in_error(DosReason::dangling_link, relative_target)},
        {"kept.bin", create, {}},
        {"fresh.bin", create, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DosResult<std::int32_t> opened = try_dos_open(c.path, c.access);
        EXPECT_EQ(opened.error, c.error) << dos_error_text(opened.error);
        if (opened.failed()) {
            EXPECT_EQ(opened.value, -1);
            continue;
        }
        EXPECT_EQ(dos_write(static_cast<std::int16_t>(opened.value), "abc", 3), 3);
        dos_close(static_cast<std::int16_t>(opened.value));
    }
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path() / "mount")) << "nothing made through a link";
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "unmade"));
    EXPECT_TRUE(std::filesystem::is_symlink(drive.path() / "Share.bin")) << "the link itself left as it was";
    EXPECT_EQ(elsewhere.read("existing.bin"), "oldabc");
    EXPECT_EQ(drive.read("fresh.bin"), "abc");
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

    // A capacity set below what is in use leaves nothing free, not the
    // difference wrapped round.
    void* held = far_alloc(600);
    ASSERT_NE(held, nullptr);
    set_far_heap_capacity(599);
    EXPECT_EQ(far_free_bytes(), 0u);
    EXPECT_EQ(far_alloc(1), nullptr);
    set_far_heap_capacity(600);
    EXPECT_EQ(far_free_bytes(), 0u);
    far_free(held);
    EXPECT_EQ(far_free_bytes(), 600u);
    set_far_heap_capacity(saved);
}

// A 32-bit host cannot give a block of nearly 4 GiB with its header: such a
// size is refused, never wrapped round to a small block that claims to be
// a large one.
TEST(FarHeapTest, ASizeThatWouldWrapWithItsHeaderIsRefused)
{
    if constexpr (sizeof(std::size_t) > sizeof(std::uint32_t))
        GTEST_SKIP() << "only a host whose sizes are 32 bits wide can wrap them";
    std::uint32_t saved = far_heap_capacity();
    set_far_heap_capacity(std::numeric_limits<std::uint32_t>::max());
    for (std::uint32_t size : {std::numeric_limits<std::uint32_t>::max(), std::numeric_limits<std::uint32_t>::max() - 1u})
        EXPECT_EQ(far_alloc(size), nullptr) << size;
    EXPECT_EQ(far_free_bytes(), std::numeric_limits<std::uint32_t>::max());
    set_far_heap_capacity(saved);
}

// Every reason in the words a message gives it.
TEST(DosErrorTest, EveryReasonHasItsWords)
{
    const std::pair<DosError, const char*> cases[] = {
        {{}, "no error"},
        {host_error(ENOENT), "No such file or directory"},
        {stand_in_error(DosReason::not_a_regular_file), "not a regular file"},
        {stand_in_error(DosReason::unlistable_directory, EACCES),
         "not found as written, and its directory cannot be listed to find it in another case (Permission denied)"},
        {stand_in_error(DosReason::drive_root_removed), "the drive's root directory was removed"},
        {stand_in_error(DosReason::same_file), "the destination is the source itself"},
        {stand_in_error(DosReason::ended_early), "it ended early (it changed while it was read)"},
        {stand_in_error(DosReason::changed), "it changed while it was read"},
        {stand_in_error(DosReason::nothing_to_read), "there is nothing to read (it is empty, or no length was asked)"},
        {stand_in_error(DosReason::no_memory), "it does not fit in memory"},
        {stand_in_error(DosReason::short_write), "it took fewer bytes than it was given"},
        {stand_in_error(DosReason::dangling_link, "/mnt/share/x"), "a symbolic link to /mnt/share/x, which does not exist"},
        {stand_in_error(DosReason::fifo_without_reader, "5"),
         "it is a FIFO that no program opened for reading within 5 seconds"},
        {stand_in_error(DosReason::no_such_directory), "it does not exist"},
        {stand_in_error(DosReason::not_a_directory), "it is not a directory"},
        {stand_in_error(DosReason::unsearchable_directory, EACCES), "it cannot be searched (Permission denied)"},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(dos_error_text(error), text);
}

} // namespace

} // namespace kartovia
