/*
 * Runs copy_file and try_copy_file on files in a scratch drive directory and checks the bytes on
 * disk, the result and the calls that reach the DOS layer. A fault hook receives each DosCall and
 * answers with the count to let through, or -1 for a failure. The fixture installs a hook and two
 * callbacks that log into the global traffic; a test that sets its own hook to cause a fault loses
 * the hook's part of that log unless it calls record_operation itself. Where copy_file is to end
 * the program it runs in a forked child, whose standard output goes to a file that the parent
 * reads afterwards.
 */
#include "kartovia/data/file_copy.hpp"

#include "kartovia/data/file_access.hpp"
#include "kartovia/data/memory_blocks.hpp"
#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/far_heap.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/test_support/temp_directory.hpp"
#include "kartovia/test_support/unprivileged_user.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// The exact bytes expected on standard output: the message brings its own leading CR LF and ends
// without one.
const char DISK_FULL_MESSAGE[] = "\r\nERROR: Disk Full Execution Terminated";

// Bytes that differ from piece to piece, so a piece out of place shows.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    // The values repeat every 251 bytes, which does not divide 4096, so the cycle falls out of
    // step with the pieces: byte 0 is 0, while byte 4096 is (28672 + 1) % 251 = 59.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 4096) % 251);
    return bytes;
}

// Compares file contents without printing kilobytes of bytes on a failure.
::testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // std::mismatch with three iterators does not know where the second range ends, so the first
    // is cut to the shorter length. When one string is the start of the other, the offset is that
    // length: "abc" against "abcd" gives 3.
    std::size_t common = std::min(actual.size(), expected.size());
    std::size_t at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(common), expected.begin())
            .first -
        actual.begin());
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected; they part at offset " << at;
}

// What the DOS layer was asked to do during a copy.
struct Traffic {
    std::vector<std::int32_t> reads;  // counts asked
    std::vector<std::int32_t> writes; // counts asked
    // Handles in the order they were closed, which the piece test relies on.
    std::vector<std::int16_t> closed;
    // Counted by the hook for source and destination alike, so 0 shows that not even the source
    // was tried.
    int opens = 0;
    // A destination that could not be opened leaves an entry of -1; an empty vector means that
    // none was tried.
    std::vector<std::int16_t> opened_destinations; // as on_file_open saw them
    std::vector<std::string> destination_paths;
    std::vector<std::uint32_t> failed_allocations;
};

// Global because on_file_open and on_alloc_failure are plain function pointers, with no room for
// state of their own. SetUp empties it, and a test that loops over cases must empty it again
// before each case whose entries it compares.
Traffic traffic;

void record_file_open(std::int16_t handle, const char* path)
{
    traffic.opened_destinations.push_back(handle);
    // Building a std::string from a null pointer is undefined, so null is logged as an empty path.
    traffic.destination_paths.emplace_back(path != nullptr ? path : "");
}

void record_alloc_failure(std::uint32_t size) { traffic.failed_allocations.push_back(size); }

// Answers with the count asked, which lets the call through whole. The log holds what was asked
// for, not what was done, even when another hook wraps this one and answers with less.
std::int32_t record_operation(const DosCall& call)
{
    std::int32_t requested = call.requested;
    std::int16_t handle = call.handle;
    switch (call.operation) {
    case DosOperation::open: ++traffic.opens; break;
    case DosOperation::read: traffic.reads.push_back(requested); break;
    case DosOperation::write: traffic.writes.push_back(requested); break;
    case DosOperation::close: traffic.closed.push_back(handle); break;
    default: break;
    }
    return requested;
}

// The hook, the callbacks and the far heap's capacity belong to the whole process, so whatever a
// test changes there must be put back or it would leak into the next test. The free byte count
// taken before and after each test shows a copy buffer that was not released, whichever way the
// copy ended.
class FileCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The child of a death test must share this test's directory.
        GTEST_FLAG_SET(death_test_style, "fast");
        // Lets the tests pass bare names such as "source.bin", which then resolve inside the
        // scratch directory.
        set_drive_root(drive.path().string());
        traffic = Traffic{};
        set_dos_fault_hook(record_operation);
        saved_file_open = on_file_open;
        saved_alloc_failure = on_alloc_failure;
        on_file_open = record_file_open;
        on_alloc_failure = record_alloc_failure;
        free_at_start = far_free_bytes();
        capacity_at_start = far_heap_capacity();
    }
    void TearDown() override
    {
        // A test may leave behind a hook that refers to its own local variables, which are gone by
        // now, so the hook is removed before anything else is done.
        set_dos_fault_hook(nullptr);
        on_file_open = saved_file_open;
        on_alloc_failure = saved_alloc_failure;
        // Must come before the comparison below: the free bytes depend on the capacity, so a test
        // that shrank the heap would otherwise seem to have lost memory.
        set_far_heap_capacity(capacity_at_start);
        EXPECT_EQ(far_free_bytes(), free_at_start) << "the buffer was not given back";
    }

    // In a death test's child: standard output goes to a file of the drive.
    void capture_standard_output()
    {
        std::string path = (drive.path() / "stdout.txt").string();
        // O_TRUNC gives each death test in a loop an empty file, so the parent can compare the
        // whole content with one message.
        int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Status 99 differs from the expected 25, so a child that could not set up its output
        // fails the test.
        if (descriptor < 0)
            std::_Exit(99);
        set_stream_descriptor(TextStream::standard_output, descriptor);
    }

    TempDirectory drive;
    std::uint32_t free_at_start = 0;
    std::uint32_t capacity_at_start = 0;
    void (*saved_file_open)(std::int16_t, const char*) = nullptr;
    void (*saved_alloc_failure)(std::uint32_t) = nullptr;
};

// The sizes lie on both sides of the 4096-byte piece: 4097 leaves a last piece of 1, and 10000 - 2
// * 4096 leaves 1808. The reads must match the list exactly, so the copy may not make an extra
// read to find the end of the source.
TEST_F(FileCopyTest, CopiesInPiecesOfAtMost4096Bytes)
{
    struct Case {
        std::size_t size;
        std::vector<std::int32_t> pieces;
    };
    const Case cases[] = {
        {1, {1}},
        {4096, {4096}},
        {4097, {4096, 1}},
        {10000, {4096, 4096, 1808}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string bytes = pattern(c.size);
        drive.write("source.bin", bytes);
        // The copy appends to an existing destination, so the last case's file has to go: without
        // this the 4096-byte case would end with 4097 bytes. Removing a file that is not there is
        // no error, which the first case needs.
        std::filesystem::remove(drive.path() / "copy.bin");
        traffic = Traffic{};

        EXPECT_EQ(copy_file("source.bin", "copy.bin"), static_cast<std::int32_t>(c.size));
        EXPECT_TRUE(same_bytes(drive.read("copy.bin"), bytes));
        EXPECT_EQ(traffic.reads, c.pieces);
        EXPECT_EQ(traffic.writes, c.pieces);
        // ASSERT rather than EXPECT, since the lines below index the vector and must not run when
        // it is empty.
        ASSERT_EQ(traffic.opened_destinations.size(), 1u);
        std::int16_t destination = traffic.opened_destinations[0];
        EXPECT_GE(destination, 0);
        EXPECT_EQ(traffic.destination_paths[0], "copy.bin");
        ASSERT_EQ(traffic.closed.size(), 2u) << "both files are closed";
        EXPECT_NE(traffic.closed[0], traffic.closed[1]);
        // The source is closed first and the destination last.
        EXPECT_EQ(traffic.closed[1], destination);
    }
}

TEST_F(FileCopyTest, ShortReadIsNoShortfall)
{
    std::string bytes = pattern(5000);
    drive.write("source.bin", bytes);
    // Wraps record_operation instead of replacing it, because the condition below counts the reads
    // already logged.
    set_dos_fault_hook([](const DosCall& call) {
        record_operation(call);
        DosOperation operation = call.operation;
        std::int32_t requested = call.requested;
        // The read has just been logged, so a size of 1 means the first one. It asks for 4096 and
        // gets 100; the copy must carry on with the other 4900 bytes instead of taking the short
        // count for the end.
        return operation == DosOperation::read && traffic.reads.size() == 1 ? 100 : requested;
    });
    EXPECT_EQ(copy_file("source.bin", "copy.bin"), 5000);
    EXPECT_TRUE(same_bytes(drive.read("copy.bin"), bytes));
}

TEST_F(FileCopyTest, EmptySourceCreatesAnEmptyDestinationOrLeavesOneAsItWas)
{
    drive.write("empty.bin", "");
    EXPECT_EQ(copy_file("empty.bin", "new.bin"), 0);
    ASSERT_TRUE(drive.exists("new.bin"));
    EXPECT_EQ(drive.read("new.bin"), "");
    auto permissions = std::filesystem::status(drive.path() / "new.bin").permissions();
    EXPECT_NE(permissions & std::filesystem::perms::owner_write, std::filesystem::perms::none)
        << "a created destination is not read-only";

    drive.write("kept.bin", "earlier content");
    // Nothing is truncated on opening: copying 0 bytes adds nothing to what the file held.
    EXPECT_EQ(copy_file("empty.bin", "kept.bin"), 0);
    EXPECT_EQ(drive.read("kept.bin"), "earlier content");
    // The log covers both copies above, as it is not emptied between them. A source of length 0
    // leads to no read at all.
    EXPECT_TRUE(traffic.reads.empty());
    EXPECT_TRUE(traffic.writes.empty());
}

TEST_F(FileCopyTest, AppendsOntoAnExistingDestination)
{
    std::string bytes = pattern(5000);
    drive.write("source.bin", bytes);
    drive.write("log.bin", "head\r\n");
    // The result counts the bytes added, 5000, and not the 5006 that the destination then holds.
    EXPECT_EQ(copy_file("source.bin", "LOG.BIN"), 5000);
    EXPECT_TRUE(same_bytes(drive.read("log.bin"), "head\r\n" + bytes));
    EXPECT_FALSE(drive.exists("LOG.BIN")) << "the existing file is found under another case";
}

// Equal contents do not make two files the same: twin.bin is a file of its own and grows to 12000
// bytes. What is refused is a destination that leads to the source file itself, however it is
// spelled.
TEST_F(FileCopyTest, CopyingOntoACopyDoublesItAndOntoItselfIsRefused)
{
    std::string bytes = pattern(6000);
    drive.write("source.bin", bytes);
    drive.write("twin.bin", bytes);
    EXPECT_EQ(copy_file("source.bin", "twin.bin"), 6000);
    EXPECT_TRUE(same_bytes(drive.read("twin.bin"), bytes + bytes));

    // The same file under any name: itself, another case, a hard link, a
    // path through "..".
    std::filesystem::create_directory(drive.path() / "sub");
    // A hard link shares the file but not the path, so comparing resolved paths would not catch
    // it.
    std::filesystem::create_hard_link(drive.path() / "source.bin", drive.path() / "sub" / "link.bin");
    for (const char* destination : {"source.bin", "SOURCE.BIN", "sub\\link.bin", "sub/../source.bin"}) {
        SCOPED_TRACE(destination);
        traffic = Traffic{};
        CopyResult copy = try_copy_file("source.bin", destination);
        EXPECT_EQ(copy.stop, CopyStop::same_file);
        EXPECT_EQ(copy.copied, 0);
        // copy_file gives 0 here just as it does for an empty source; the stop reason from
        // try_copy_file is what tells them apart.
        EXPECT_EQ(copy_file("source.bin", destination), 0);
        EXPECT_TRUE(traffic.writes.empty());
        EXPECT_TRUE(same_bytes(drive.read("source.bin"), bytes)) << "the file is unchanged";
    }
}

TEST_F(FileCopyTest, MissingSourceGivesZeroAndCreatesNothing)
{
    EXPECT_EQ(copy_file("missing.bin", "copy.bin"), 0);
    EXPECT_EQ(copy_file(nullptr, "copy.bin"), 0);
    EXPECT_FALSE(drive.exists("copy.bin"));
    // Not even an entry of -1: the source is opened first, and when that fails the destination is
    // left alone.
    EXPECT_TRUE(traffic.opened_destinations.empty());
}

TEST_F(FileCopyTest, WithoutItsBufferCopyOpensNothing)
{
    drive.write("source.bin", "abc");
    // Capacity less free bytes is what is in use, so this sets the free space to one byte less
    // than the buffer needs.
    set_far_heap_capacity(far_heap_capacity() - far_free_bytes() + COPY_BUFFER_SIZE - 1);
    EXPECT_EQ(copy_file("source.bin", "copy.bin"), 0);
    EXPECT_EQ(traffic.failed_allocations, (std::vector<std::uint32_t>{4096}));
    // The buffer is obtained before either file is opened, so a failure here leaves no handle to
    // close and no empty destination behind.
    EXPECT_EQ(traffic.opens, 0);
    CopyResult copy = try_copy_file("source.bin", "copy.bin");
    EXPECT_EQ(copy.stop, CopyStop::no_buffer);
    EXPECT_EQ(copy.error, stand_in_error(DosReason::no_memory));
    EXPECT_TRUE(traffic.opened_destinations.empty());
    EXPECT_FALSE(drive.exists("copy.bin"));

    // Worked out afresh, since both the capacity and the free bytes changed with the call above.
    set_far_heap_capacity(far_heap_capacity() - far_free_bytes() + COPY_BUFFER_SIZE);
    EXPECT_EQ(copy_file("source.bin", "copy.bin"), 3) << "exactly the buffer is enough";
}

TEST_F(FileCopyTest, UncreatableDestinationWithEmptySourceGivesZero)
{
    drive.write("empty.bin", "");
    EXPECT_EQ(copy_file("empty.bin", "nodir/copy.bin"), 0);
    // A result of 0 is also what a successful copy of an empty file gives, so the logged -1 is the
    // proof that the open was tried and failed.
    EXPECT_EQ(traffic.opened_destinations, (std::vector<std::int16_t>{-1}));
    EXPECT_FALSE(drive.exists("nodir"));
}

TEST_F(FileCopyTest, FullDeviceStopsWithMessageAndStatus25AfterFlushingOutput)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this host";
    drive.write("source.bin", pattern(5000));
    // Every write to /dev/full fails for lack of space. The link gives the device a name inside
    // the drive.
    std::filesystem::create_symlink("/dev/full", drive.path() / "full");
    // The child reaches _Exit(0) only if copy_file returns, and status 0 then fails the test.
    EXPECT_EXIT(
        {
            capture_standard_output();
            stream_printf(TextStream::standard_output, "before the copy\n");
            copy_file("source.bin", "full");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(25), "");
    // The child's memory is lost to the parent, so its output is checked through the file. The
    // earlier line must come first, its line feed sent as CR LF by the text stream.
    EXPECT_EQ(drive.read("stdout.txt"), std::string("before the copy\r\n") + DISK_FULL_MESSAGE);
}

// A fault on the Nth call of one operation; the calls before it go through.
struct Fault {
    const char* what;
    DosOperation operation;
    int call;             // 1 for the first call
    std::int32_t outcome; // the count let through, or -1 for a failure
    // Counts bytes of the source; the "old" that the destination starts with is extra.
    std::size_t kept;     // bytes the destination holds after the stop
};

TEST_F(FileCopyTest, EveryShortfallStopsAndKeepsWhatWasWritten)
{
    const std::string bytes = pattern(10000);
    // The pieces are 4096, 4096 and 1808. A second write cut to 1000 keeps 4096 + 1000 = 5096
    // bytes, and an error on the third keeps the 8192 of the first two.
    const Fault faults[] = {
        {"short write", DosOperation::write, 2, 1000, 5096},
        {"one-byte write", DosOperation::write, 1, 1, 1},
        {"write that takes nothing", DosOperation::write, 2, 0, 4096},
        {"write error", DosOperation::write, 3, -1, 8192},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        drive.write("source.bin", bytes);
        drive.write("copy.bin", "old");
        EXPECT_EXIT(
            {
                capture_standard_output();
                int calls = 0;
                set_dos_fault_hook([&](const DosCall& call) {
                    DosOperation operation = call.operation;
                    std::int32_t requested = call.requested;
// The order of the two tests matters: ++calls runs only when the operation matches, so the count
// is of that operation alone and the opens and reads in between do not shift it.
if (operation != fault.operation || ++calls != fault.call)
                        return requested;
                    return fault.outcome;
                });
                copy_file("source.bin", "copy.bin");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(25), "");
        EXPECT_EQ(drive.read("stdout.txt"), DISK_FULL_MESSAGE);
        EXPECT_TRUE(same_bytes(drive.read("copy.bin"), "old" + bytes.substr(0, fault.kept)))
            << "the destination holds exactly what was written, in place";

        // The same copy without the stop: the count is what the destination
        // took, a failed write adding nothing.
        drive.write("copy.bin", "old");
        // The child counted in its own copy of the process, so this run in the parent starts its
        // own count.
        int calls = 0;
        set_dos_fault_hook([&](const DosCall& call) {
            if (call.operation != fault.operation || ++calls != fault.call)
                return call.requested;
            return fault.outcome;
        });
        CopyResult copy = try_copy_file("source.bin", "copy.bin");
        // Removed while calls still exists, as the hook holds a reference to it.
        set_dos_fault_hook(nullptr);
        EXPECT_EQ(copy.stop, CopyStop::disk_full);
        EXPECT_EQ(copy.error, fault.outcome < 0 ? host_error(EIO) : stand_in_error(DosReason::short_write));
        EXPECT_EQ(copy.copied, static_cast<std::int32_t>(fault.kept));
        // The length is that of the whole source, whatever part of it was copied.
        EXPECT_EQ(copy.length, 10000);
    }
}

// A source that cannot be read to its end is not a full disk: the copy stops
// there, gives -1, keeps what it wrote, prints nothing and goes on living.
TEST_F(FileCopyTest, ASourceThatEndsEarlyOrFailsIsNoFullDisk)
{
    const std::string bytes = pattern(10000);
    // A failed second read leaves the first piece, 4096 bytes. A third read that gives 0 with 1808
    // bytes still due means the source has ended, unlike a read that is just short.
    const Fault faults[] = {
        {"read error", DosOperation::read, 2, -1, 4096},
        {"source ends early", DosOperation::read, 3, 0, 8192},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        drive.write("source.bin", bytes);
        drive.write("copy.bin", "old");
        int calls = 0;
        set_dos_fault_hook([&](const DosCall& call) {
            if (call.operation != fault.operation || ++calls != fault.call)
                return call.requested;
            return fault.outcome;
        });
        CopyResult copy = try_copy_file("source.bin", "copy.bin");
        EXPECT_EQ(copy.stop, CopyStop::source_ended);
        EXPECT_EQ(copy.error, fault.outcome < 0 ? host_error(EIO) : stand_in_error(DosReason::ended_early));
        EXPECT_EQ(copy.copied, static_cast<std::int32_t>(fault.kept));
        // The hook refers to this counter, which the first copy has already moved to the faulty
        // call. Without the reset the fault would not strike again and copy_file would succeed.
        calls = 0;
        drive.write("copy.bin", "old");
        EXPECT_EQ(copy_file("source.bin", "copy.bin"), -1);
        set_dos_fault_hook(nullptr);
        EXPECT_TRUE(same_bytes(drive.read("copy.bin"), "old" + bytes.substr(0, fault.kept)));
    }
    // The same when the file itself shrinks while it is copied.
    drive.write("copy.bin", "");
    // The file is cut to 5000 bytes just before the second read, which then finds 5000 - 4096 =
    // 904 bytes; the next read finds none. So 5000 bytes are copied, while the length stays at the
    // 10000 found at the start.
    set_dos_fault_hook([&](const DosCall& call) {
        if (call.operation == DosOperation::read && call.position == 4096)
            std::filesystem::resize_file(drive.path() / "source.bin", 5000);
        return call.requested;
    });
    CopyResult shrunk = try_copy_file("source.bin", "copy.bin");
    set_dos_fault_hook(nullptr);
    EXPECT_EQ(shrunk.stop, CopyStop::source_ended);
    EXPECT_EQ(shrunk.error, stand_in_error(DosReason::ended_early));
    EXPECT_EQ(shrunk.copied, 5000);
    EXPECT_EQ(shrunk.length, 10000);
}

// A file system may report a write error only when the destination is
// closed (a network share, a quota): the copy is then no success, though
// every write went through. try_copy_file says so with the count and the
// reason; copy_file takes it for the full disk it most likely is. The
// source's close changes nothing that was copied.
TEST_F(FileCopyTest, ADestinationThatFailsToCloseIsNoSuccess)
{
    const std::string bytes = pattern(5000);
    // Makes a hook that fails the close of one named file. The name is captured by value, so the
    // hook stays valid after this call returns.
    auto failing_close_of = [](std::string name) {
        return [name](const DosCall& call) {
            return call.operation == DosOperation::close && name == call.path ? -1 : call.requested;
        };
    };
    drive.write("source.bin", bytes);
    set_dos_fault_hook(failing_close_of("copy.bin"));
    CopyResult copy = try_copy_file("source.bin", "copy.bin");
    EXPECT_EQ(copy.stop, CopyStop::destination_unclosed);
    EXPECT_EQ(copy.copied, 5000);
    // Copied equals length although the copy failed, so a caller must look at the stop and not
    // compare the counts.
    EXPECT_EQ(copy.length, 5000);
    EXPECT_EQ(copy.error, host_error(EIO));
    EXPECT_TRUE(same_bytes(drive.read("copy.bin"), bytes));

    set_dos_fault_hook(failing_close_of("source.bin"));
    CopyResult source_unclosed = try_copy_file("source.bin", "copy.bin");
    EXPECT_EQ(source_unclosed.stop, CopyStop::done);
    EXPECT_FALSE(source_unclosed.failed());
    // copy.bin already held 5000 bytes and now holds 10000; the count covers this copy alone.
    EXPECT_EQ(source_unclosed.copied, 5000);

    // A copy already stopped keeps the reason that stopped it.
    int writes = 0;
    // Two faults in one copy: the second write takes nothing, and then the destination fails to
    // close as well. If the later fault won, the stop would be destination_unclosed with EIO.
    set_dos_fault_hook([&](const DosCall& call) {
        if (call.operation == DosOperation::write && ++writes == 2)
            return 0;
        return failing_close_of("copy.bin")(call);
    });
    CopyResult full = try_copy_file("source.bin", "copy.bin");
    EXPECT_EQ(full.stop, CopyStop::disk_full);
    EXPECT_EQ(full.error, stand_in_error(DosReason::short_write)) << "the host gave no reason";
    EXPECT_EQ(full.copied, 4096);

    // Replaces what the three copies above piled up in copy.bin, so the content can be compared
    // exactly below.
    drive.write("copy.bin", "old");
    EXPECT_EXIT(
        {
            capture_standard_output();
            set_dos_fault_hook(failing_close_of("copy.bin"));
            copy_file("source.bin", "copy.bin");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(25), "");
    EXPECT_EQ(drive.read("stdout.txt"), DISK_FULL_MESSAGE);
    EXPECT_TRUE(same_bytes(drive.read("copy.bin"), "old" + bytes)) << "what was written stays";
}

// A destination that cannot be opened is a wrong destination, not a full
// disk: the copy gives 0 having read and written nothing, and goes on living.
TEST_F(FileCopyTest, DestinationThatCannotBeOpenedGivesZeroAndWritesNothing)
{
    const std::string bytes = pattern(5000);
    drive.write("source.bin", bytes);
    std::filesystem::create_directory(drive.path() / "folder");
    // The content goes in before the write permission is taken away.
    drive.write("locked.bin", "locked");
    std::filesystem::permissions(drive.path() / "locked.bin", std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::group_read);
    auto copy_refused = [](const std::string& destination) {
        SCOPED_TRACE(destination);
        traffic = Traffic{};
        EXPECT_EQ(copy_file("source.bin", destination.c_str()), 0);
        EXPECT_EQ(traffic.opened_destinations, (std::vector<std::int16_t>{-1}));
        EXPECT_EQ(traffic.destination_paths, (std::vector<std::string>{destination}));
        EXPECT_TRUE(traffic.reads.empty());
        EXPECT_TRUE(traffic.writes.empty());
        // One close for one open handle: the source was opened before the destination was refused,
        // and the destination has no handle to close.
        EXPECT_EQ(traffic.closed.size(), 1u) << "the source is closed";
    };
    copy_refused("folder");
    copy_refused("nodir/copy.bin");
    // Root writes to a read-only file all the same.
    if (std::optional<UnprivilegedUser> user = unprivileged_user_for(drive.path()))
        as_user(*user, [&] { copy_refused("locked.bin"); });
    EXPECT_FALSE(drive.exists("nodir"));
    EXPECT_TRUE(std::filesystem::is_empty(drive.path() / "folder"));
    EXPECT_EQ(drive.read("locked.bin"), "locked");
    EXPECT_TRUE(same_bytes(drive.read("source.bin"), bytes));
    EXPECT_EQ(copy_file("source.bin", "copy.bin"), 5000) << "the handles were given back";
}

// A destination that is a link to nothing would be made wherever the link
// leads, in the empty mount point of a share that is not mounted say: it is
// refused as a destination that cannot be opened, whether the folder it
// leads into exists or not, with an empty source too. A link to a file
// that exists is copied onto that file.
TEST_F(FileCopyTest, ADestinationLinkToNothingIsRefusedAndOneToAFileIsFollowed)
{
    // A second directory outside the drive, so a file made through a link would show up there. Its
    // "mount" folder exists and "unmade" does not, which gives a link to nothing of either kind.
    TempDirectory elsewhere;
    std::filesystem::create_directory(elsewhere.path() / "mount");
    elsewhere.write("existing.bin", "old");
    const std::string bytes = pattern(5000);
    drive.write("source.bin", bytes);
    drive.write("empty.bin", "");
    const std::string into_folder = (elsewhere.path() / "mount" / "copy.bin").string();
    const std::string no_folder = (elsewhere.path() / "unmade" / "copy.bin").string();
    std::filesystem::create_symlink(into_folder, drive.path() / "share.bin");
    std::filesystem::create_symlink(no_folder, drive.path() / "gone.bin");
    std::filesystem::create_symlink(elsewhere.path() / "existing.bin", drive.path() / "kept.bin");
    struct Case {
        const char* source;
        const char* destination;
        CopyStop stop;
        DosError error;
        std::int32_t result; // of copy_file
    };
    // The error carries the path the link leads to, not the name given, so it is the same for
    // "share.bin" and "SHARE.BIN". An empty source is refused too, though it would have nothing to
    // write.
    const Case cases[] = {
        {"source.bin", "share.bin", CopyStop::destination_unopened,
         stand_in_error(DosReason::dangling_link, into_folder), 0},
        {"source.bin", "SHARE.BIN", CopyStop::destination_unopened,
         stand_in_error(DosReason::dangling_link, into_folder), 0},
        {"source.bin", "gone.bin", CopyStop::destination_unopened,
         stand_in_error(DosReason::dangling_link, no_folder), 0},
        {"empty.bin", "share.bin", CopyStop::destination_unopened,
         stand_in_error(DosReason::dangling_link, into_folder), 0},
        {"source.bin", "kept.bin", CopyStop::done, {}, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " onto " + c.destination);
        traffic = Traffic{};
        CopyResult copy = try_copy_file(c.source, c.destination);
        EXPECT_EQ(copy.stop, c.stop);
        EXPECT_EQ(copy.error, c.error) << dos_error_text(copy.error);
        EXPECT_EQ(traffic.opened_destinations.size(), 1u);
        // The second call is kept to the refused cases: on kept.bin it would append another 5000
        // bytes and break the comparison after the loop.
        if (c.stop != CopyStop::done) {
            EXPECT_EQ(traffic.opened_destinations, (std::vector<std::int16_t>{-1}));
            EXPECT_TRUE(traffic.writes.empty());
            EXPECT_EQ(copy_file(c.source, c.destination), c.result) << "copy_file refuses it as well";
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path() / "mount")) << "nothing made through a link";
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "unmade"));
    EXPECT_TRUE(same_bytes(elsewhere.read("existing.bin"), "old" + bytes));
    // Now the second copy is made on purpose: it goes through the link again and brings
    // existing.bin to 3 + 2 * 5000 = 10003 bytes.
    EXPECT_EQ(copy_file("source.bin", "kept.bin"), 5000);
    EXPECT_TRUE(same_bytes(elsewhere.read("existing.bin"), "old" + bytes + bytes));
}

} // namespace

} // namespace kartovia
