// The report run in this process with each of its allocations failing in
// turn, the first, the second, and so on until a run asks for fewer than
// the one that would fail and so completes. Whichever allocation fails, the
// run says the report's own "does not fit in memory" with status 1, gives
// every block and file back, and leaves an output that a complete run's
// rules allow: a dos report cut at a route's end, a script whose every
// statement and row is whole and that ends in a failure, with no COMMIT.
//
// This binary replaces the global operator new, so that an allocation can
// be made to fail wherever the report makes it, containers included.

#include "kartovia/data/memory_blocks.hpp"
#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/far_heap.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/report/override_report.hpp"
#include "kartovia/test_support/data_set_fixture.hpp"
#include "kartovia/test_support/report_model.hpp"
#include "kartovia/test_support/temp_directory.hpp"
#include "kartovia/tests/report/sql_databases.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// Allocations still to go before the one that fails; below 0, none fails.
std::int64_t allocations_before_failure = -1;

void* allocate(std::size_t size)
{
    if (allocations_before_failure == 0) {
        allocations_before_failure = -1;
        throw std::bad_alloc();
    }
    if (allocations_before_failure > 0)
        --allocations_before_failure;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace kartovia {

namespace {

const std::string FILE_IS = "File is MORSHO.evl\r\n";
const std::string UNABLE = "Unable to open input files\r\n";

// Four routes, one without a mileage record, one with miles in many
// jurisdictions, and a note with a quote: rows of every kind, and a route's
// rows made of many allocations.
ReportFiles small_data_set()
{
    std::map<int, std::int32_t> everywhere;
    for (int j = 0; j < 63; j += 3)
        everywhere[j] = 100 + j;
    ReportFiles files;
    files.place_index = place_names({"Albany, NY", "Boston, MA", "Bangor, ME", "O'Hare, IL"});
    files.jurisdictions = jurisdiction_codes({{0, "NY"}, {1, "MA"}});
    files.overrides = override_entry(1, 2, 1) + override_entry(2, 3, 2) + override_entry(3, 4, 9) +
                      override_entry(4, 1, 3);
    files.mileages = state_mileage({{0, 1234}, {1, 56}}) + state_mileage(everywhere) + state_mileage({{5, 7}});
    files.notes = text_field("Rte 'one'", 64) + text_field("Two", 64) + text_field("Three", 64);
    return files;
}

// The last line of a text, without its line feed.
std::string last_line(const std::string& text)
{
    std::string body = text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
    std::size_t start = body.rfind('\n');
    return start == std::string::npos ? body : body.substr(start + 1);
}

struct ReportRun {
    std::string output;
    std::string messages;
    int status = 0;
};

class AllocationFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_in_capitals(drive, small_data_set());
        set_drive_root(drive.path().string());
        capture = ::open((scratch.path() / "out").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        messages_capture = ::open((scratch.path() / "err").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(capture, 0);
        ASSERT_GE(messages_capture, 0);
    }

    void TearDown() override
    {
        allocations_before_failure = -1;
        set_stream_descriptor(TextStream::standard_output, STDOUT_FILENO);
        set_stream_descriptor(TextStream::standard_error, STDERR_FILENO);
        ::close(capture);
        ::close(messages_capture);
    }

    // The report with its arguments, the allocation after failing_after
    // others failing (none when below 0), in a child of this process: each
    // run starts from the same untouched state, as a process of its own
    // would, with no string or table grown by a run before it. Every block
    // the run took must be given back, however it ended. (Its files are not
    // judged: the program ends right after the message, which closes them.)
    ReportRun run_report(const std::vector<std::string>& arguments, std::int64_t failing_after)
    {
        EXPECT_EQ(ftruncate(capture, 0), 0);
        EXPECT_EQ(ftruncate(messages_capture, 0), 0);
        pid_t child = fork();
        if (child == 0)
            run_in_child(arguments, failing_after);
        int status = 0;
        ReportRun run;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.output = scratch.read("out");
        run.messages = scratch.read("err");
        EXPECT_EQ(scratch.read("checks"), "") << "after allocation " << failing_after + 1 << " failed";
        return run;
    }

    [[noreturn]] void run_in_child(const std::vector<std::string>& arguments, std::int64_t failing_after)
    {
        std::uint32_t free_memory = far_free_bytes();
        lseek(capture, 0, SEEK_SET);
        set_stream_descriptor(TextStream::standard_output, capture);
        lseek(messages_capture, 0, SEEK_SET);
        set_stream_descriptor(TextStream::standard_error, messages_capture);
        std::vector<const char*> argv = {"kartovia-overrides"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        allocations_before_failure = failing_after;
        int status = run_override_report(static_cast<int>(argv.size()) - 1, argv.data());
        allocations_before_failure = -1;
        stream_flush(TextStream::standard_output);
        stream_flush(TextStream::standard_error);
        std::string checks;
        if (far_free_bytes() != free_memory)
            checks += "a block was not released\n";
        scratch.write("checks", checks);
        _exit(status & 0xFF);
    }

    // Each allocation of the run failing in turn, judged by judge (which
    // returns what is wrong, empty for nothing), until a run completes as
    // one without a failure does. Returns the faults, one a line.
    std::string faults_of_every_failure(const std::vector<std::string>& arguments,
                                        const std::function<std::string(const ReportRun&, const ReportRun&)>& judge)
    {
        const ReportRun full = run_report(arguments, -1);
        EXPECT_EQ(full.status, 0) << full.messages;
        std::string faults;
        int failed_runs = 0;
        for (std::int64_t failing = 0;; ++failing) {
            ReportRun run = run_report(arguments, failing);
            if (run.status == full.status && run.output == full.output && run.messages == full.messages)
                break;
            ++failed_runs;
            std::string last = last_line(run.messages);
            std::string fault;
            if (run.status != 1 || !last.starts_with("kartovia-overrides: ") || !last.ends_with(" does not fit in memory"))
                fault = "status " + std::to_string(run.status) + ", last message \"" + last + "\"";
            else
                fault = judge(run, full);
            if (!fault.empty())
                faults += "allocation " + std::to_string(failing + 1) + " failing: " + fault + "\n";
        }
        EXPECT_GT(failed_runs, 0);
        return faults;
    }

    TempDirectory drive;
    TempDirectory scratch;
    int capture = -1;
    int messages_capture = -1;
};

TEST_F(AllocationFailureTest, ADosReportIsCutAtARoutesEnd)
{
    std::string faults = faults_of_every_failure({"s"}, [](const ReportRun& run, const ReportRun& full) -> std::string {
        if (run.output == FILE_IS + UNABLE)
            return "";
        if (!full.output.starts_with(run.output))
            return "the output is not the start of the complete report";
        if (run.output.empty() || run.output == FILE_IS || run.output.ends_with("\r\n\r\n"))
            return "";
        return "the output stops inside a route";
    });
    EXPECT_EQ(faults, "");
}

// SQLite stops at the script's first error: it must be the failing end, not
// a half-made row, and the database must be left empty.
TEST_F(AllocationFailureTest, AnSqlScriptFailsAtItsFailingEndAndLoadsNothing)
{
    std::map<std::string, std::string> verdicts; // by script: many failures leave the same
    std::string faults = faults_of_every_failure(
        {"--format", "sql", "--data-set", "d", "s"}, [&](const ReportRun& run, const ReportRun&) -> std::string {
            if (run.output.find("COMMIT") != std::string::npos)
                return "the script commits";
            if (run.output.empty())
                return "";
            auto known = verdicts.find(run.output);
            if (known != verdicts.end())
                return known->second;
            TempDirectory database_directory;
            database_directory.write("cut.sql", run.output);
            SqliteDatabase database(database_directory.path() / "cut.db");
            ProcessResult load = database.load(database_directory.path() / "cut.sql");
            std::string verdict;
            if (load.exit_status == 0)
                verdict = "the script loads";
            else if (load.standard_error.find("no such table: kartovia_report_failed") == std::string::npos)
                verdict = "the script fails before its failing end: " + load.standard_error;
            else if (database.query("SELECT count(*) FROM sqlite_master;").standard_output != "0\n")
                verdict = "the script leaves tables behind";
            verdicts[run.output] = verdict;
            return verdict;
        });
    EXPECT_EQ(faults, "");
}

// The data lines of each COPY as COPY's text format takes them: as many
// tab-separated fields as the table's columns name, and the data ended by
// "\." before any statement follows.
std::string copy_fault(const std::string& script)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < script.size();) {
        std::size_t end = script.find('\n', start);
        if (end == std::string::npos)
            return "the script's last line has no line feed";
        lines.push_back(script.substr(start, end - start));
        start = end + 1;
    }
    std::size_t fields = 0; // in a COPY's data while above 0
    for (const std::string& line : lines) {
        if (fields > 0) {
            if (line == "\\.") {
                fields = 0;
                continue;
            }
            auto tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
            if (tabs + 1 != fields)
                return "a COPY row with " + std::to_string(tabs + 1) + " fields of " + std::to_string(fields) +
                       ": " + line;
            continue;
        }
        if (line.starts_with("COPY ")) {
            std::size_t open = line.find('(');
            std::size_t close = line.find(')');
            std::string columns = line.substr(open + 1, close - open - 1);
            fields = static_cast<std::size_t>(std::count(columns.begin(), columns.end(), ',')) + 1;
        }
    }
    if (fields > 0)
        return "a COPY's data is not ended";
    return "";
}

TEST_F(AllocationFailureTest, APostgresqlScriptHasWholeRowsAndEndsInAFailure)
{
    std::string faults = faults_of_every_failure(
        {"--format", "postgresql", "--data-set", "d", "s"}, [](const ReportRun& run, const ReportRun&) -> std::string {
            if (run.output.find("COMMIT") != std::string::npos)
                return "the script commits";
            // Memory that runs out before the format is known leaves nothing.
            if (run.output.empty())
                return "";
            if (run.output.find("kartovia_report_failed") == std::string::npos)
                return "the script has no failing end";
            return copy_fault(run.output);
        });
    EXPECT_EQ(faults, "");
}

} // namespace

} // namespace kartovia
