// copy_file under faults of the DOS file layer: each call that a copy makes
// through the seam (the two opens, the length query, every read and write,
// the two closes) is failed, or cut short, one at a time, in a child process
// since a shortfall ends the program. What the child prints, how it ends,
// what copy_file returned and what the destination holds afterwards are
// compared with a plain account of the copy: it stops with the disk-full
// message and status 25 exactly when the destination took fewer bytes than
// it was given or failed to close after taking them all, and the destination
// then holds its old content followed by exactly the bytes that the writes
// took, in order. A source that cannot be read to its end is no full disk:
// the copy gives -1 and keeps what it wrote.
// A source that cannot be measured or a destination that cannot be opened:
// the copy gives 0 and writes nothing.

#include "kartovia/data/file_copy.hpp"

#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/dos_process.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

const std::string DISK_FULL_MESSAGE = "\r\nERROR: Disk Full Execution Terminated";
constexpr int DISK_FULL_STATUS = 25;

// A file of the copy: the source, or the destination.
enum class CopyFile { source, destination };

CopyFile file_of(const DosCall& call)
{
    return std::string(call.path) == "source.bin" ? CopyFile::source : CopyFile::destination;
}

struct SeamCall {
    DosOperation operation;
    CopyFile file;
    int occurrence; // which call of the operation on the file, from 1
    std::int32_t requested;
};

// Counts each file's calls of each kind, whatever their order.
class CallCounter {
public:
    int count(DosOperation operation, CopyFile file) { return ++counts_[{operation, file}]; }

private:
    std::map<std::pair<DosOperation, CopyFile>, int> counts_;
};

// The occurrence-th call of operation on file gets outcome: -1 fails it,
// else the most a read or write may move. An occurrence of 0 plants nothing.
struct CallFault {
    DosOperation operation = DosOperation::open;
    CopyFile file = CopyFile::source;
    int occurrence = 0;
    std::int32_t outcome = -1;

    bool hits(DosOperation called, CopyFile on, int rank) const
    {
        return occurrence != 0 && called == operation && on == file && rank == occurrence;
    }
};

struct CopyOutcome {
    int exit_status = 0; // DISK_FULL_STATUS after the stop, else 0
    std::string standard_output;
    std::int32_t returned = 0;              // when copy_file returned
    std::optional<std::string> destination; // nothing when no destination exists
};

// What the copy gives, counting its calls through the seam by file: a call
// on a handle that is not open never reaches the seam.
CopyOutcome expected_copy(const std::string& source, const std::optional<std::string>& old_destination,
                          CallFault fault, std::vector<SeamCall>* calls = nullptr)
{
    CallCounter counter;
    auto seam = [&](DosOperation operation, CopyFile file, std::int32_t requested) {
        int occurrence = counter.count(operation, file);
        if (calls != nullptr)
            calls->push_back({operation, file, occurrence, requested});
        return fault.hits(operation, file, occurrence) ? fault.outcome : requested;
    };
    const CopyFile from = CopyFile::source;
    const CopyFile to = CopyFile::destination;
    CopyOutcome outcome;
    outcome.destination = old_destination;
    if (seam(DosOperation::open, from, 0) < 0)
        return outcome;
    // Without the source's length there is nothing to copy to: the
    // destination is not even opened.
    if (seam(DosOperation::length, from, 0) < 0) {
        seam(DosOperation::close, from, 0);
        return outcome;
    }
    auto length = static_cast<std::int32_t>(source.size());
    // A destination that cannot be opened ends the copy before any read:
    // the source is closed and the result is 0, with no stop.
    if (seam(DosOperation::open, to, 0) < 0) {
        seam(DosOperation::close, from, 0);
        return outcome;
    }
    if (!outcome.destination)
        outcome.destination = "";

    std::int32_t copied = 0;
    std::size_t position = 0;
    bool source_ended = false;
    bool disk_full = false;
    while (copied < length) {
        auto asked = static_cast<std::int32_t>(std::min<std::int32_t>(COPY_BUFFER_SIZE, length - copied));
        std::int32_t allowed = seam(DosOperation::read, from, asked);
        std::size_t read = allowed < 0 ? 0
                                       : std::min({static_cast<std::size_t>(asked), static_cast<std::size_t>(allowed),
                                                   source.size() - position});
        if (read == 0) {
            source_ended = true;
            break;
        }
        std::string piece = source.substr(position, read);
        position += read;
        allowed = seam(DosOperation::write, to, static_cast<std::int32_t>(read));
        std::size_t written = std::min(read, static_cast<std::size_t>(std::max(allowed, 0)));
        *outcome.destination += piece.substr(0, written);
        copied += static_cast<std::int32_t>(written);
        if (written < read) {
            disk_full = true;
            break;
        }
    }
    seam(DosOperation::close, from, 0);
    // A destination that fails to close may not hold what it took: after a
    // copy that went through, that is a full disk too.
    if (seam(DosOperation::close, to, 0) < 0 && !source_ended)
        disk_full = true;
    if (disk_full) {
        outcome.exit_status = DISK_FULL_STATUS;
        outcome.standard_output = DISK_FULL_MESSAGE;
        return outcome;
    }
    outcome.returned = source_ended ? -1 : copied;
    return outcome;
}

// Bytes that differ from piece to piece, so that a piece out of place shows.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 4096) % 251);
    return bytes;
}

class FileCopyFaultsTest : public ::testing::Test {
protected:
    void SetUp() override { set_drive_root(drive.path().string()); }
    void TearDown() override { set_dos_fault_hook(nullptr); }

    void lay_out(const std::string& source, const std::optional<std::string>& old_destination) const
    {
        drive.write("source.bin", source);
        std::filesystem::remove(drive.path() / "copy.bin");
        if (old_destination)
            drive.write("copy.bin", *old_destination);
    }

    // The copy in a child process with the fault in place.
    CopyOutcome real_copy(CallFault fault) const
    {
        std::string output_path = (drive.path() / "stdout.txt").string();
        std::string result_path = (drive.path() / "returned.txt").string();
        std::filesystem::remove(result_path);
        pid_t child = fork();
        if (child == 0) {
            int descriptor = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (descriptor < 0)
                _exit(99);
            set_stream_descriptor(TextStream::standard_output, descriptor);
            CallCounter counter;
            set_dos_fault_hook([&](const DosCall& call) {
                int occurrence = counter.count(call.operation, file_of(call));
                return fault.hits(call.operation, file_of(call), occurrence) ? fault.outcome : call.requested;
            });
            std::int32_t returned = copy_file("source.bin", "copy.bin");
            set_dos_fault_hook(nullptr);
            std::string text = std::to_string(returned);
            int result = ::open(result_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (result < 0 || ::write(result, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                _exit(98);
            ::close(result);
            dos_exit(0);
        }
        CopyOutcome outcome;
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            outcome.exit_status = -1;
        else
            outcome.exit_status = WEXITSTATUS(status);
        outcome.standard_output = read_whole_file(output_path);
        if (std::filesystem::exists(result_path))
            outcome.returned = std::stoi(read_whole_file(result_path));
        if (std::filesystem::exists(drive.path() / "copy.bin"))
            outcome.destination = drive.read("copy.bin");
        return outcome;
    }

    TempDirectory drive;
};

void expect_same(const CopyOutcome& real, const CopyOutcome& expected)
{
    EXPECT_EQ(real.exit_status, expected.exit_status);
    EXPECT_EQ(real.standard_output, expected.standard_output);
    EXPECT_EQ(real.returned, expected.returned);
    ASSERT_EQ(real.destination.has_value(), expected.destination.has_value());
    if (real.destination && *real.destination != *expected.destination) {
        std::size_t common = std::min(real.destination->size(), expected.destination->size());
        auto at = std::mismatch(real.destination->begin(),
                                real.destination->begin() + static_cast<std::ptrdiff_t>(common),
                                expected.destination->begin())
                      .first -
                  real.destination->begin();
        ADD_FAILURE() << "the destination holds " << real.destination->size() << " bytes where "
                      << expected.destination->size() << " were expected; they part at offset " << at;
    }
}

TEST_F(FileCopyFaultsTest, EveryCallFailedOrCutShort)
{
    for (std::size_t size : {0, 1, 4096, 4097, 10000}) {
        for (const std::optional<std::string>& old_destination :
             {std::optional<std::string>{}, std::optional<std::string>{"old"}}) {
            SCOPED_TRACE(testing::Message()
                         << size << " bytes onto " << (old_destination ? "a file" : "nothing"));
            const std::string source = pattern(size);
            std::vector<SeamCall> calls;
            expected_copy(source, old_destination, {}, &calls);
            for (std::size_t index = 0; index < calls.size(); ++index) {
                const SeamCall& call = calls[index];
                std::vector<std::int32_t> outcomes = {-1};
                if (call.operation == DosOperation::read || call.operation == DosOperation::write) {
                    outcomes.push_back(0);
                    if (call.requested > 2)
                        outcomes.push_back(call.requested / 2);
                    if (call.requested > 1)
                        outcomes.push_back(call.requested - 1);
                }
                for (std::int32_t outcome : outcomes) {
                    CallFault fault{call.operation, call.file, call.occurrence, outcome};
                    SCOPED_TRACE(testing::Message() << "call " << index + 1 << " (rank " << call.occurrence
                                                    << " of its kind on its file) gets " << outcome);
                    lay_out(source, old_destination);
                    expect_same(real_copy(fault), expected_copy(source, old_destination, fault));
                }
            }
        }
    }
}

TEST_F(FileCopyFaultsTest, CleanCopyMakesTheCallsOfTheAccount)
{
    // The same calls of each kind on each file, whatever their order.
    const std::string source = pattern(10000);
    lay_out(source, std::string("old"));
    std::vector<SeamCall> expected;
    expected_copy(source, std::string("old"), {}, &expected);
    std::vector<SeamCall> real;
    CallCounter counter;
    set_dos_fault_hook([&](const DosCall& call) {
        real.push_back({call.operation, file_of(call), counter.count(call.operation, file_of(call)), call.requested});
        return call.requested;
    });
    EXPECT_EQ(copy_file("source.bin", "copy.bin"), 10000);
    set_dos_fault_hook(nullptr);
    auto key = [](const SeamCall& c) { return std::tuple(c.operation, c.file, c.occurrence, c.requested); };
    std::vector<std::tuple<DosOperation, CopyFile, int, std::int32_t>> real_keys;
    std::vector<std::tuple<DosOperation, CopyFile, int, std::int32_t>> expected_keys;
    std::transform(real.begin(), real.end(), std::back_inserter(real_keys), key);
    std::transform(expected.begin(), expected.end(), std::back_inserter(expected_keys), key);
    std::sort(real_keys.begin(), real_keys.end());
    std::sort(expected_keys.begin(), expected_keys.end());
    EXPECT_EQ(real_keys, expected_keys);
    EXPECT_EQ(drive.read("copy.bin"), "old" + source);
}

} // namespace

} // namespace kartovia
