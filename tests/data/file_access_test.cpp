/*
 * Checks how files under a temporary drive root are loaded: whole, as one record, as a range of an
 * open handle, or by a single read at an offset, along with the joining of paths and the
 * allocation beneath. The fixture sets the drive root, the data directory and the hooks, and the
 * hooks log opens, reads and failed allocations. Failures are staged through the fault hook, which
 * sees a DOS call before it runs and answers with the count to go on with, 0 for the end of the
 * file or -1 for failure. A block that a load returns belongs to the caller, who frees it with
 * mem_free.
 */
#include "kartovia/data/file_access.hpp"
#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/far_heap.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// What the hooks saw since the last SetUp. Failed opens are kept too, with handle -1, and the read
// sizes are those asked for, not those delivered.
struct HookLog {
    std::vector<std::pair<std::int16_t, std::string>> opens;
    std::vector<std::uint32_t> alloc_failures;
    std::vector<std::int32_t> read_sizes;
};
HookLog hook_log;

void record_open(std::int16_t handle, const char* path) { hook_log.opens.emplace_back(handle, path); }
void record_alloc_failure(std::uint32_t size) { hook_log.alloc_failures.push_back(size); }

class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hook_log = HookLog{};
        set_drive_root(drive.path().string());
        data_dir[0] = '\0';
        on_file_open = record_open;
        on_alloc_failure = record_alloc_failure;
        // Tests lower the capacity to force allocations to fail, so the starting value is kept for
        // TearDown.
        saved_capacity = far_heap_capacity();
        // This hook only listens: giving back the requested count lets the call go on as asked.
        set_dos_fault_hook([](const DosCall& call) {
            DosOperation operation = call.operation;
            std::int32_t requested = call.requested;
if (operation == DosOperation::read)
                hook_log.read_sizes.push_back(requested);
            return requested;
        });
    }
    // Hooks and heap capacity are shared by the whole program, so a fault or a small heap left
    // behind would reach the tests that follow.
    void TearDown() override
    {
        set_dos_fault_hook(nullptr);
        set_far_heap_capacity(saved_capacity);
        on_file_open = [](std::int16_t, const char*) {};
        on_alloc_failure = [](std::uint32_t) {};
    }

    TempDirectory drive;
    std::uint32_t saved_capacity = 0;
};

// Byte i is 'a' + i % 26. A read piece of 4096 bytes is no multiple of 26, since 4096 % 26 = 14,
// so the second piece starts at 'o' and a piece loaded twice or out of place shows.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

TEST(MergePathTest, JoinsTheGivenParts)
{
    struct Case {
        const char *drive, *directory, *name, *extension, *expected;
    };
    // Only the first letter of the drive is used. A backslash is added when the directory does not
    // end in a separator of either kind, a point when the extension does not start with one, and a
    // null part counts as an empty one.
    const Case cases[] = {
        {"", "", "geocode", ".sta", "geocode.sta"},
        {"C", "DATA", "X", "evl", "C:DATA\\X.evl"},
        {"cdrive", "DATA/", "X", ".evl", "c:DATA/X.evl"},
        {nullptr, "DATA\\", "X", nullptr, "DATA\\X"},
        {nullptr, nullptr, "name", "", "name"},
        {"", "", nullptr, "ext", ".ext"},
    };
    for (const Case& c : cases) {
        char path[MERGED_PATH_SIZE];
        EXPECT_TRUE(merge_path(path, c.drive, c.directory, c.name, c.extension));
        EXPECT_STREQ(path, c.expected);
    }
}

TEST(MergePathTest, RefusesAPathLongerThanItsBuffer)
{
    char path[MERGED_PATH_SIZE];
    std::string directory(60, 'd');
    // 60 characters, the added separator, "name" and ".ext" make 69, over the limit of 63. A
    // refusal also leaves the path empty.
    EXPECT_FALSE(merge_path(path, "", directory.c_str(), "name", ".ext"));
    EXPECT_STREQ(path, "");
    std::string exact(62, 'n'); // 62 characters and a point: 63, the most that fits
    EXPECT_TRUE(merge_path(path, "", "", exact.c_str(), "."));

    // 63 characters and the terminator fill the buffer; one more is refused
    // whichever part brings it.
    struct Case {
        std::string drive, directory, name, extension;
        const char* expected; // nullptr: refused
    };
    // The lengths sit right at the limit. 62 of 'd' and the added separator make 63 and fit; with
    // a drive, "C:" + 60 + separator is 63 too, so 61 is already one too many.
    const std::string n63(63, 'n'), n62(62, 'n'), n61(61, 'n'), d62(62, 'd'), d61(61, 'd'), d60(60, 'd');
    const Case cases[] = {
        {"", "", n63, "", "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
        {"", "", n63, ".", nullptr},
        {"", "", n62, "x", nullptr}, // the point put before the extension counts
        {"", "", n61, "x", "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.x"},
        {"", d62, "", "", "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd\\"},
        {"", d62, "n", "", nullptr},
        {"", d62 + "/", "", "", "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/"},
        {"C", d60, "", "", "C:dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd\\"},
        {"C", d61, "", "", nullptr},
        {"C", d60, "n", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drive + "|" + c.directory + "|" + c.name + "|" + c.extension);
        // Old contents make sure that a refusal really empties the buffer.
        std::strcpy(path, "stale");
        EXPECT_EQ(merge_path(path, c.drive.c_str(), c.directory.c_str(), c.name.c_str(), c.extension.c_str()),
                  c.expected != nullptr);
        EXPECT_STREQ(path, c.expected != nullptr ? c.expected : "");
    }
}

TEST_F(FileAccessTest, LoadFileReadsInPiecesOf4096)
{
    drive.write("big.dat", pattern(10000));
    std::int32_t size = 0;
    Block block = load_file("", "", "big", ".dat", size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 10000);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 10000), pattern(10000));
    // 10000 = 4096 + 4096 + 1808. The last piece asks only for what is left, and no further read
    // is made to find the end.
    EXPECT_EQ(hook_log.read_sizes, (std::vector<std::int32_t>{4096, 4096, 1808}));
    ASSERT_EQ(hook_log.opens.size(), 1u);
    EXPECT_GE(hook_log.opens[0].first, 0);
    EXPECT_EQ(hook_log.opens[0].second, "big.dat");
    mem_free(block);
}

TEST_F(FileAccessTest, LoadFileOfMissingOrEmptyFileGivesNoBlock)
{
    drive.write("empty.dat", "");
    // The odd starting value shows that the size is written even when nothing is loaded: -1 for a
    // file that is missing, 0 for one that is empty.
    std::int32_t size = 99;
    EXPECT_EQ(load_file("", "", "missing", ".dat", size), nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(load_file("", "", "empty", ".dat", size), nullptr);
    EXPECT_EQ(size, 0);
    // A failed open is reported as well, with handle -1 and the merged path.
    ASSERT_EQ(hook_log.opens.size(), 2u);
    EXPECT_EQ(hook_log.opens[0], std::make_pair(std::int16_t{-1}, std::string("missing.dat")));
    EXPECT_TRUE(hook_log.alloc_failures.empty());
    EXPECT_TRUE(hook_log.read_sizes.empty());
}

TEST_F(FileAccessTest, LoadFileTooLargeForMemoryCallsTheFailureHook)
{
    drive.write("big.dat", pattern(5000));
    // One byte less than the file needs. The size still comes back as 5000, and the failure hook
    // is told the same figure.
    set_far_heap_capacity(4999);
    std::int32_t size = 0;
    EXPECT_EQ(load_file("", "", "big", ".dat", size), nullptr);
    EXPECT_EQ(size, 5000);
    EXPECT_EQ(hook_log.alloc_failures, (std::vector<std::uint32_t>{5000}));
    EXPECT_TRUE(hook_log.read_sizes.empty());
}

TEST_F(FileAccessTest, LoadFileThatStopsEarlyKeepsTheBlockWithAZeroTail)
{
    drive.write("big.dat", pattern(6000));
    set_dos_fault_hook([](const DosCall& call) {
        DosOperation operation = call.operation;
        std::int32_t requested = call.requested;
static int reads = 0;
        if (operation != DosOperation::read)
            return requested;
        // The first piece of 4096 goes through and the second read fails.
        return ++reads == 1 ? requested : -1;
    });
    std::int32_t size = 0;
    Block block = load_file("", "", "big", ".dat", size);
    ASSERT_NE(block, nullptr);
    // The size is the length of the file, not a count of bytes read; the unread 6000 - 4096 = 1904
    // bytes are zero.
    EXPECT_EQ(size, 6000);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4096), pattern(4096));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block) + 4096, 1904), std::string(1904, '\0'));
    mem_free(block);
}

// A whole file is loaded from one state of it: one that changes between
// its open and the end of its load (here once its first piece is read) is
// said to have, and the block, which holds no one state of it, is still
// the caller's, as a load that stopped early leaves it.
TEST_F(FileAccessTest, LoadFileSaysAFileThatChangedWhileItWasRead)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        LoadStop stop;
    };
    // Neither change alters the length, and the file renamed into place has the very same bytes,
    // so comparing sizes or contents would not find it. The first case shows that an untouched
    // file still loads as complete.
    const Case cases[] = {
        {"nothing done", [] {}, LoadStop::complete},
        {"rewritten in place, the same size", [&] { drive.write("big.dat", pattern(10000).substr(1) + "!"); },
         LoadStop::changed},
        {"renamed over", [&] {
             drive.write("new.dat", pattern(10000));
             std::filesystem::rename(drive.path() / "new.dat", drive.path() / "big.dat");
         }, LoadStop::changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive.write("big.dat", pattern(10000));
        // With its time set back, the file gets a plainly different one when the hook writes it
        // again during the load.
        drive.set_in_the_past("big.dat");
        bool changed = false;
        set_dos_fault_hook([&](const DosCall& call) {
            // The change is made just before the second piece is read. The flag keeps it to one
            // time, as the third piece, at 8192, meets the condition too.
            if (call.operation == DosOperation::read && call.position >= 4096 && !changed) {
                changed = true;
                c.change();
            }
            return call.requested;
        });
        Load load = try_load_file("", "", "big", ".dat");
        // Set in the "nothing done" case as well: it proves that the load reached the second
        // piece, so that the result means something.
        EXPECT_TRUE(changed);
        EXPECT_EQ(load.stop, c.stop);
        EXPECT_EQ(load.size, 10000);
        ASSERT_NE(load.block, nullptr);
        mem_free(load.block);
    }
}

// A whole load that meets more than one trouble says the one that tells
// most: the drive's root removed, then a change of the file, then the read's
// own stop; a change that cannot be told (a loop of links on the way to the
// file's name) only after a read that went well.
TEST_F(FileAccessTest, ALoadThatMeetsSeveralTroublesSaysTheOneThatTellsMost)
{
    struct Case {
        const char* what;
        bool ends_early; // the file's second piece gives nothing
        std::function<void(const std::filesystem::path& root)> trouble;
        LoadStop stop;
        DosError error;
    };
    // SUB becomes a link to itself, so looking up the file's name runs in a circle, while the
    // handle already open goes on reading the renamed file.
    const auto loop_on_the_way = [](const std::filesystem::path& root) {
        std::filesystem::rename(root / "SUB", root / "AWAY");
        std::filesystem::create_symlink("SUB", root / "SUB");
    };
    // Writes over the same file: 9999 bytes of the shifted pattern and one '!' keep the length at
    // 10000.
    const auto rewritten = [](const std::filesystem::path& root) {
        std::ofstream(root / "SUB" / "BIG.DAT", std::ios::binary) << pattern(10000).substr(1) << '!';
    };
    const auto root_removed = [](const std::filesystem::path& root) { std::filesystem::remove_all(root); };
    // Each pair of troubles pins one step of the ranking. With the loop and an early end, the
    // early end is told; with a rewrite and an early end, the change is told; a removed root comes
    // before the early end.
    const Case cases[] = {
        {"a loop of links on the way", false, loop_on_the_way, LoadStop::read_failed, host_error(ELOOP)},
        {"a loop of links on the way, and the file ended early", true, loop_on_the_way, LoadStop::file_ended,
         stand_in_error(DosReason::ended_early)},
        {"rewritten, and the file ended early", true, rewritten, LoadStop::changed,
         stand_in_error(DosReason::changed)},
        {"the drive's root removed", false, root_removed, LoadStop::read_failed,
         stand_in_error(DosReason::drive_root_removed)},
        {"the drive's root removed, and the file ended early", true, root_removed, LoadStop::read_failed,
         stand_in_error(DosReason::drive_root_removed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a root of its own, because the trouble may rename, relink or delete what
        // is in it.
        TempDirectory root;
        set_drive_root(root.path().string());
        // The file is stored in capitals and asked for in small letters below, so the load also
        // relies on names matching whatever their case.
        root.write("SUB/BIG.DAT", pattern(10000));
        root.set_in_the_past("SUB/BIG.DAT");
        bool troubled = false;
        set_dos_fault_hook([&](const DosCall& call) {
            if (call.operation != DosOperation::read || call.position < 4096 || troubled)
                return call.requested;
            troubled = true;
            c.trouble(root.path());
            // The trouble is already done at this point, so a case that ends early meets both in
            // the same read.
            return c.ends_early ? 0 : call.requested;
        });
        Load load = try_load_file("", "sub", "big", ".dat");
        // The hook holds references to this pass's locals, so it is taken out before they go.
        set_dos_fault_hook(nullptr);
        EXPECT_TRUE(troubled);
        EXPECT_EQ(load.stop, c.stop);
        EXPECT_EQ(load.error, c.error) << dos_error_text(load.error);
        EXPECT_EQ(load.size, 10000);
        ASSERT_NE(load.block, nullptr);
        mem_free(load.block);
    }
    // The last case's directory is gone by now, so the drive goes back to the fixture's own.
    set_drive_root(drive.path().string());
}

// Each way a load falls short gives where it stopped and, whatever the
// place, the reason as a DosError, which alone tells a failure.
TEST_F(FileAccessTest, EveryLoadThatFallsShortSaysWhy)
{
    drive.write("big.dat", pattern(6000));
    drive.write("empty.dat", "");
    const std::string long_name(70, 'n');
    // Makes a hook that gives the outcome at the nth call of one operation and lets the other
    // calls through. The counter lives in the hook itself, so each case counts from zero:
    // failing(read, 2, -1) lets 4096 bytes in and then fails.
    auto failing = [](DosOperation operation, int call, std::int32_t outcome) {
        return [=, calls = 0](const DosCall& fault) mutable {
            return fault.operation == operation && ++calls == call ? outcome : fault.requested;
        };
    };
    auto whole = [] { return try_load_file("", "", "big", ".dat"); };
    auto record = [](std::int32_t offset, std::int32_t length) {
        return [=] { return try_load_record("", "", "big", ".dat", offset, length); };
    };
    // 65,535 bytes: a record of the most that one read takes fits, with a byte to spare.
    drive.write("large.dat", pattern(65535));
    auto large_record = [](std::int32_t offset, std::int32_t length) {
        return [=] { return try_load_record("", "", "large", ".dat", offset, length); };
    };
    // The range loader works on a handle it is given and leaves open, so the wrapper opens and
    // closes the file around it.
    auto range = [](std::int32_t offset, std::int32_t length) {
        return [=] {
            std::int16_t handle = dos_open("big.dat", DOS_READ_ONLY | DOS_BINARY);
            Load load = try_load_range(handle, offset, length);
            dos_close(handle);
            return load;
        };
    };
    struct Case {
        const char* what;
        std::function<Load()> load;
        DosFaultHook fault;
        std::uint32_t memory; // what the far heap may still give; 0 for no limit
        LoadStop stop;
        DosError error;
        std::int32_t bytes_read; // what the load holds when it stops
    };
    // The figures sit on either side of each limit in the 6000-byte file. A record at 5936 ends at
    // 6000 and is whole; at 5937 only 63 of its 64 bytes exist. The range of 5900 from 100 ends at
    // 6000, and 5901 is one too many. One read takes at most 65534 bytes, which is why the larger
    // file is there. In a whole load the second piece is the first that can fail with bytes
    // already held, hence the 4096.
    const Case cases[] = {
        {"a whole file", whole, nullptr, 0, LoadStop::complete, {}, 6000},
        {"a missing file", [] { return try_load_file("", "", "missing", ".dat"); }, nullptr, 0,
         LoadStop::cannot_open, host_error(ENOENT), 0},
        {"a path too long", [&] { return try_load_file("", "", long_name.c_str(), ".dat"); }, nullptr, 0,
         LoadStop::cannot_open, host_error(ENAMETOOLONG), 0},
        {"an open that fails", whole, failing(DosOperation::open, 1, -1), 0, LoadStop::cannot_open,
         host_error(EIO), 0},
        {"a length that cannot be taken", whole, failing(DosOperation::length, 1, -1), 0,
         LoadStop::cannot_measure, host_error(EIO), 0},
        {"an empty file", [] { return try_load_file("", "", "empty", ".dat"); }, nullptr, 0,
         LoadStop::nothing_asked, stand_in_error(DosReason::nothing_to_read), 0},
        {"a file too large for memory", whole, nullptr, 5999, LoadStop::no_memory,
         stand_in_error(DosReason::no_memory), 0},
        {"a read that fails", whole, failing(DosOperation::read, 2, -1), 0, LoadStop::read_failed,
         host_error(EIO), 4096},
        {"a file that ends early", whole, failing(DosOperation::read, 2, 0), 0, LoadStop::file_ended,
         stand_in_error(DosReason::ended_early), 4096},
        {"a whole record", record(64, 64), nullptr, 0, LoadStop::complete, {}, 64},
        {"the last whole record", record(5936, 64), nullptr, 0, LoadStop::complete, {}, 64},
        {"a record one byte short", record(5937, 64), nullptr, 0, LoadStop::file_ended,
         stand_in_error(DosReason::ended_early), 63},
        {"a record of the most one read takes", large_record(1, 65534), nullptr, 0, LoadStop::complete, {}, 65534},
        {"a record of one byte, the last", large_record(65534, 1), nullptr, 0, LoadStop::complete, {}, 1},
        {"a record just past the end", large_record(65535, 1), nullptr, 0, LoadStop::file_ended,
         stand_in_error(DosReason::ended_early), 0},
        {"a record of no length", record(0, 0), nullptr, 0, LoadStop::nothing_asked,
         stand_in_error(DosReason::nothing_to_read), 0},
        {"a record of a negative length", record(0, -1), nullptr, 0, LoadStop::out_of_range, host_error(EINVAL), 0},
        {"a record before the start", record(-64, 64), nullptr, 0, LoadStop::out_of_range, host_error(EINVAL), 0},
        {"a record one byte before the start", record(-1, 64), nullptr, 0, LoadStop::out_of_range,
         host_error(EINVAL), 0},
        {"a record longer than one read", record(0, 65535), nullptr, 0, LoadStop::out_of_range,
         host_error(EINVAL), 0},
        {"a record without memory", record(0, 64), nullptr, 63, LoadStop::no_memory,
         stand_in_error(DosReason::no_memory), 0},
        {"a record whose read fails", record(0, 64), failing(DosOperation::read, 1, -1), 0,
         LoadStop::read_failed, host_error(EIO), 0},
        {"a whole range", range(100, 5900), nullptr, 0, LoadStop::complete, {}, 5900},
        {"a range past the end", range(100, 5901), nullptr, 0, LoadStop::file_ended,
         stand_in_error(DosReason::ended_early), 5900},
        {"a range of no length", range(0, 0), nullptr, 0, LoadStop::nothing_asked,
         stand_in_error(DosReason::nothing_to_read), 0},
        {"a range of a negative length", range(0, -1), nullptr, 0, LoadStop::out_of_range, host_error(EINVAL), 0},
        {"a range whose seek fails", range(0, 10), failing(DosOperation::seek, 1, -1), 0,
         LoadStop::read_failed, host_error(EIO), 0},
        {"a range without memory", range(0, 6000), nullptr, 5999, LoadStop::no_memory,
         stand_in_error(DosReason::no_memory), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_dos_fault_hook(c.fault);
        // Capacity less free bytes is what is in use now; adding the case's figure leaves just
        // that much to allocate, however much is already taken.
        if (c.memory != 0)
            set_far_heap_capacity(far_heap_capacity() - far_free_bytes() + c.memory);
        Load load = c.load();
        set_dos_fault_hook(nullptr);
        // Hook and heap are put back before the checks, so no case works under the limits of the
        // one before.
        set_far_heap_capacity(saved_capacity);
        EXPECT_EQ(load.stop, c.stop);
        EXPECT_EQ(load.error, c.error) << dos_error_text(load.error);
        // Anything but complete counts as failed, a request for nothing included.
        EXPECT_EQ(load.failed(), c.stop != LoadStop::complete);
        EXPECT_EQ(load.bytes_read, c.bytes_read);
        mem_free(load.block);
    }
}

TEST_F(FileAccessTest, LoadRecordGivesOnlyWholeRecords)
{
    // 191 bytes: two whole records and a third that lacks its last byte.
    drive.write("notes.ert", pattern(64 * 3 - 1));
    std::uint32_t free_before = far_free_bytes();
    Block first = load_record("", "", "notes", ".ert", 0, 64);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first), 64), pattern(64));
    mem_free(first);
    EXPECT_EQ(load_record("", "", "notes", ".ert", 128, 64), nullptr) << "one byte short";
    EXPECT_EQ(load_record("", "", "notes", ".ert", 4096, 64), nullptr) << "wholly past the end";
    EXPECT_EQ(load_record("", "", "notes", ".ert", 0, 0), nullptr);
    EXPECT_EQ(load_record("", "", "notes", ".ert", -64, 64), nullptr) << "before the start";
    EXPECT_EQ(load_record("", "", "notes", ".ert", 0, 65536), nullptr) << "more than one read moves";
    EXPECT_EQ(load_record("", "", "absent", ".ert", 0, 64), nullptr);
    // The short record at 128 must have given its block back, along with the one freed above.
    EXPECT_EQ(far_free_bytes(), free_before) << "no block is left allocated";
    // Offsets and lengths that are refused still open the file first, and the absent file is
    // reported too.
    EXPECT_EQ(hook_log.opens.size(), 7u) << "every call reports its open";
    EXPECT_EQ(hook_log.opens.back().first, -1);
}

TEST_F(FileAccessTest, LoadRecordFindsTheFileAsItStandsAtEachCall)
{
    drive.write("MORSHO.ERT", pattern(128));
    // Copies the record out and frees the block at once, so the checks can compare plain strings
    // and "(none)" stands for no block.
    auto record = [](std::int32_t offset) {
        Block block = load_record("", "", "MORSHO", ".ert", offset, 64);
        std::string bytes = block != nullptr ? std::string(reinterpret_cast<char*>(block), 64) : "(none)";
        mem_free(block);
        return bytes;
    };
    EXPECT_EQ(record(64), pattern(128).substr(64));
    std::filesystem::remove(drive.path() / "MORSHO.ERT");
    EXPECT_EQ(record(0), "(none)");
    // The name returns in another mix of capitals and with half the length. Each call must look
    // the file up afresh: a remembered name or size would give the wrong answer here.
    drive.write("morsho.Ert", std::string(64, 'x'));
    EXPECT_EQ(record(0), std::string(64, 'x'));
    EXPECT_EQ(record(64), "(none)") << "the new file is shorter";
}

TEST_F(FileAccessTest, LoadRangeReadsExactlyTheRangeFromAnOpenHandle)
{
    drive.write("big.dat", pattern(9000));
    std::int16_t handle = dos_open("big.dat", DOS_READ_ONLY | DOS_BINARY);
    ASSERT_GE(handle, 0);
    // From 100 to the end is 9000 - 100 = 8900 bytes, read as 4096 + 4096 + 708.
    Block block = load_range(handle, 100, 8900);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8900), pattern(9000).substr(100));
    EXPECT_EQ(hook_log.read_sizes, (std::vector<std::int32_t>{4096, 4096, 708}));
    mem_free(block);
    std::uint32_t free_before = far_free_bytes();
    // One byte more than the file holds gives nothing at all, and the part already read is freed.
    EXPECT_EQ(load_range(handle, 100, 8901), nullptr);
    EXPECT_EQ(far_free_bytes(), free_before);
    hook_log.read_sizes.clear();
    EXPECT_EQ(load_range(handle, 0, 0), nullptr);
    EXPECT_TRUE(hook_log.read_sizes.empty());
    dos_close(handle);
}

TEST_F(FileAccessTest, ReadAtReadsOnceAtTheOffset)
{
    // Two entries of ten bytes each. The length is passed because the string holds zero bytes, at
    // the first of which it would otherwise end.
    drive.write("names.alp", std::string("Albany\r\n\0\0Boston\0\0\0\0", 20));
    std::int16_t handle = dos_open("names.alp", DOS_READ_ONLY);
    ASSERT_GE(handle, 0);
    char buffer[32] = {};
    // Opened without DOS_BINARY, so ten bytes are taken from the file but nine are delivered and
    // counted.
    EXPECT_EQ(read_at(handle, 0, buffer, 10), 9) << "text mode drops the carriage return";
    EXPECT_EQ(std::string(buffer, 9), std::string("Albany\n\0\0", 9));
    EXPECT_EQ(read_at(handle, 10, buffer, 10), 10);
    EXPECT_STREQ(buffer, "Boston");
    // 20 - 15 = 5 bytes are left; a short count is no error, and an offset past the end gives 0.
    EXPECT_EQ(read_at(handle, 15, buffer, 10), 5) << "the end of the file";
    EXPECT_EQ(read_at(handle, 100, buffer, 10), 0);
    EXPECT_EQ(read_at(handle, 0, buffer, 0), 0);
    EXPECT_EQ(read_at(-1, 0, buffer, 10), -1);
    dos_close(handle);
}

// One read moves at most 65,534 bytes: a longer length, or a negative one,
// is refused before anything is read, whatever its low 16 bits say.
TEST_F(FileAccessTest, ReadAtTakesOnlyTheLengthsOfOneRead)
{
    drive.write("large.dat", pattern(70000));
    std::int16_t handle = dos_open("large.dat", DOS_READ_ONLY | DOS_BINARY);
    ASSERT_GE(handle, 0);
    struct Case {
        std::int32_t length;
        std::int32_t count;
        DosError error;
    };
    // 65536 + 10 and -65536 + 10 both have 10 in their low 16 bits, so a length cut to 16 bits too
    // soon would read ten bytes instead of being refused.
    const Case cases[] = {
        {1, 1, {}},
        {65533, 65533, {}},
        {65534, 65534, {}},
        {65535, -1, host_error(EINVAL)},
        {65536, -1, host_error(EINVAL)},
        {65536 + 10, -1, host_error(EINVAL)},
        {-1, -1, host_error(EINVAL)},
        {-65536 + 10, -1, host_error(EINVAL)},
        {INT32_MIN, -1, host_error(EINVAL)},
    };
    // The pattern holds only small letters, so '#' marks the bytes that were not written. The
    // buffer is longer than the longest read, which leaves room to look one byte past it.
    std::vector<char> buffer(70000, '#');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::fill(buffer.begin(), buffer.end(), '#');
        DosResult<DosBytesRead> read = try_read_at(handle, 2, buffer.data(), c.length);
        EXPECT_EQ(read.value.count, c.count);
        EXPECT_EQ(read.error, c.error);
        // The plain form must give the same count straight after the other read, so the offset is
        // honoured whatever the file position is by then.
        EXPECT_EQ(read_at(handle, 2, buffer.data(), c.length), c.count);
        // A refusal counts as no bytes moved, so the check below then looks at the very first byte
        // of the buffer.
        std::size_t moved = static_cast<std::size_t>(std::max(c.count, 0));
        EXPECT_EQ(std::string(buffer.data(), moved), pattern(2 + moved).substr(2));
        EXPECT_EQ(buffer[moved], '#') << "nothing is read past the count";
    }
    dos_close(handle);
}

// The data directory, the separator and the name make at most 255
// characters: one more is refused even when the file is there.
TEST_F(FileAccessTest, OpenInDataDirTakesPathsOfUpTo255Characters)
{
    const std::string directory(250, 'd'); // a name of 250 characters, as the host allows
    drive.write(directory + "/abcd", "four");
    drive.write(directory + "/abcde", "five");
    std::strcpy(data_dir, directory.c_str());
    // 250 + 1 + 4 = 255 characters, the most that is taken; "abcde" makes 256.
    DosResult<std::int32_t> opened = try_open_in_data_dir("abcd", DOS_READ_ONLY);
    ASSERT_FALSE(opened.failed()) << dos_error_text(opened.error);
    dos_close(static_cast<std::int16_t>(opened.value));
    EXPECT_EQ(try_open_in_data_dir("abcde", DOS_READ_ONLY).error, host_error(ENAMETOOLONG));
    EXPECT_EQ(open_in_data_dir("abcde", DOS_READ_ONLY), -1);
    // A data directory that fills its whole buffer, with no terminator, is
    // refused without being read past.
    std::memset(data_dir, 'd', sizeof data_dir);
    EXPECT_EQ(try_open_in_data_dir("abcd", DOS_READ_ONLY).error, host_error(ENAMETOOLONG));
    data_dir[0] = '\0';
}

TEST_F(FileAccessTest, OpenInDataDirPutsTheSeparatorAlways)
{
    drive.write("geocode.alp", "root");
    drive.write("sub/geocode.alp", "sub");
    char buffer[8] = {};
    // The data directory is empty here, so the added separator stands first and the name is found
    // in the root.
    std::int16_t handle = open_in_data_dir("geocode.alp", DOS_READ_ONLY);
    ASSERT_GE(handle, 0);
    // Asking for 7 of the 8 bytes leaves the last one zero, so the text stays terminated.
    EXPECT_EQ(read_at(handle, 0, buffer, 7), 4);
    EXPECT_STREQ(buffer, "root");
    dos_close(handle);
    std::strcpy(data_dir, "SUB");
    // "sub" is shorter than "root"; without the clearing the buffer would read "subt".
    std::memset(buffer, 0, sizeof buffer);
    handle = open_in_data_dir("GEOCODE.ALP", DOS_READ_ONLY);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(read_at(handle, 0, buffer, 7), 3);
    EXPECT_STREQ(buffer, "sub");
    dos_close(handle);
    EXPECT_TRUE(hook_log.opens.empty()) << "open_in_data_dir reports no open";
    EXPECT_EQ(open_in_data_dir("absent", DOS_READ_ONLY), -1);
}

TEST_F(FileAccessTest, MemAllocOfZeroIsNoneWithoutTheHook)
{
    EXPECT_EQ(mem_alloc(0), nullptr);
    mem_free(nullptr);
    EXPECT_TRUE(hook_log.alloc_failures.empty());
    // Leaves just ten bytes to allocate: the first block takes them all and the next single byte
    // fails, which the hook reports with its size.
    set_far_heap_capacity(far_heap_capacity() - far_free_bytes() + 10);
    Block block = mem_alloc(10);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(mem_alloc(1), nullptr);
    EXPECT_EQ(hook_log.alloc_failures, (std::vector<std::uint32_t>{1}));
    mem_free(block);
}

} // namespace

} // namespace kartovia
