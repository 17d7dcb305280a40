// The report under faults of the DOS file layer: every call that the report
// makes through the seam (opens, length queries, seeks, reads, closes) is
// failed, or cut short, one at a time, and what the report prints and
// returns is compared with what that fault's effect gives in the model of
// report_model.hpp: a name that cannot be read is empty, a mileage record
// that cannot be read is "(no mileage record)", a note that cannot be read is
// "Manual Edit", a data file that cannot be opened is "Unable to open input
// files", and so on.

#include "data/memory_blocks.hpp"
#include "platform/dos_file.hpp"
#include "platform/dos_path.hpp"
#include "platform/far_heap.hpp"
#include "platform/text_stream.hpp"
#include "report/override_report.hpp"
#include "test_support/data_set_fixture.hpp"
#include "test_support/report_model.hpp"
#include "test_support/temp_directory.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

const char* operation_name(DosOperation operation)
{
    switch (operation) {
    case DosOperation::open: return "open";
    case DosOperation::read: return "read";
    case DosOperation::write: return "write";
    case DosOperation::seek: return "seek";
    case DosOperation::length: return "length";
    case DosOperation::close: return "close";
    }
    return "?";
}

struct RealRun {
    std::string output;
    std::string messages; // standard error
    int status = 0;
    std::vector<ModelCall> calls;
};

// Outcomes worth trying on a call that asked for requested: a failure for
// every call, and for a read also nothing at all and two short counts.
std::vector<std::int32_t> outcomes_for(const ModelCall& call)
{
    std::vector<std::int32_t> outcomes = {-1};
    if (call.operation == DosOperation::read) {
        outcomes.push_back(0);
        if (call.requested > 2)
            outcomes.push_back(call.requested / 2);
        if (call.requested > 1)
            outcomes.push_back(call.requested - 1);
    }
    return outcomes;
}

class ReportFaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_drive_root(drive.path().string());
        std::string capture_path = (scratch.path() / "stdout.txt").string();
        capture = ::open(capture_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(capture, 0);
        std::string messages_path = (scratch.path() / "stderr.txt").string();
        messages_capture = ::open(messages_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(messages_capture, 0);
        probe_path = "probe.bin";
        drive.write(probe_path, "p");
    }

    void TearDown() override
    {
        set_dos_fault_hook(nullptr);
        set_stream_descriptor(TextStream::standard_output, STDOUT_FILENO);
        set_stream_descriptor(TextStream::standard_error, STDERR_FILENO);
        ::close(capture);
        ::close(messages_capture);
    }

    void write_data_set(const ReportFiles& files) const
    {
        const std::pair<const char*, const std::optional<std::string>*> named[] = {
            {"GEOCODE.ALP", &files.place_index},
            {"GEOCODE.STA", &files.jurisdictions},
            {"MORSHO.EVL", &files.overrides},
            {"MORSHO.ESM", &files.mileages},
            {"MORSHO.ERT", &files.notes}};
        for (const auto& [name, contents] : named)
            if (*contents)
                drive.write(name, **contents);
    }

    // The lowest free DOS handle: the same before and after a run when the
    // run left no file open.
    std::int16_t lowest_free_handle() const
    {
        std::int16_t handle = dos_open(probe_path.c_str(), DOS_READ_ONLY | DOS_BINARY);
        dos_close(handle);
        return handle;
    }

    RealRun run_report(const std::vector<std::string>& arguments, CallFault fault = {})
    {
        RealRun run;
        std::int16_t free_handle = lowest_free_handle();
        std::uint32_t free_memory = far_free_bytes();
        EXPECT_EQ(ftruncate(capture, 0), 0);
        EXPECT_EQ(lseek(capture, 0, SEEK_SET), 0);
        set_stream_descriptor(TextStream::standard_output, capture);
        EXPECT_EQ(ftruncate(messages_capture, 0), 0);
        EXPECT_EQ(lseek(messages_capture, 0, SEEK_SET), 0);
        set_stream_descriptor(TextStream::standard_error, messages_capture);

        set_dos_fault_hook([&run, fault](DosOperation operation, std::int16_t, std::int32_t requested) {
            run.calls.push_back({operation, requested});
            return static_cast<int>(run.calls.size()) == fault.call ? fault.outcome : requested;
        });
        std::vector<const char*> argv = {"kartovia-overrides"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        run.status = run_override_report(static_cast<int>(argv.size()) - 1, argv.data());
        set_dos_fault_hook(nullptr);
        EXPECT_TRUE(stream_flush(TextStream::standard_output));

        run.output = scratch.read("stdout.txt");
        run.messages = scratch.read("stderr.txt");
        EXPECT_EQ(far_free_bytes(), free_memory) << "a block was not released";
        EXPECT_EQ(lowest_free_handle(), free_handle) << "a file was left open";
        return run;
    }

    // A clean run first, which must make exactly the calls the model makes;
    // then each of those calls failed or cut short in turn.
    void check_every_fault(const ReportFiles& files, const std::vector<std::string>& arguments)
    {
        write_data_set(files);
        ModelRun clean_model = model_report(files, arguments);
        RealRun clean = run_report(arguments);
        ASSERT_EQ(clean.output, clean_model.output);
        ASSERT_EQ(clean.status, clean_model.status);
        ASSERT_EQ(clean.calls, clean_model.calls) << "the report's calls differ from the model's";

        for (std::size_t index = 0; index < clean.calls.size(); ++index) {
            const ModelCall& call = clean.calls[index];
            for (std::int32_t outcome : outcomes_for(call)) {
                CallFault fault{static_cast<int>(index) + 1, outcome};
                SCOPED_TRACE(testing::Message()
                             << "call " << fault.call << " (" << operation_name(call.operation) << " of "
                             << call.requested << ") gets " << outcome);
                ModelRun expected = model_report(files, arguments, fault);
                RealRun real = run_report(arguments, fault);
                EXPECT_EQ(real.output, expected.output);
                EXPECT_EQ(real.status, expected.status);
                EXPECT_EQ(real.calls, expected.calls);
                operations_faulted.insert(call.operation);
            }
        }
    }

    TempDirectory drive;
    TempDirectory scratch;
    int capture = -1;
    int messages_capture = -1;
    std::string probe_path;
    std::set<DosOperation> operations_faulted;
};

// Places 1 to 4, one of them a full 22 bytes; codes for all jurisdictions.
ReportFiles small_data_set()
{
    ReportFiles files;
    files.place_index = place_names({"Albany, NY", "Boston, MA", "Bangor, ME"}) + std::string(22, 'W');
    files.jurisdictions = jurisdiction_codes({{0, "NY"}, {1, "MA"}, {2, "PEI"}});
    files.overrides = override_entry(1, 2, 1) + // records 1 in both files
                      override_entry(0, 1, 1) + // skipped: no calls at all
                      override_entry(4, 3, 2) + // record 2 of both
                      override_entry(2, 3, 0) + // record 0: no record is looked for
                      override_entry(1, 4, 3);  // past the end of the mileage file
    files.mileages = state_mileage({{0, 1125}, {1, 534}, {2, -5}}) + state_mileage({{62, 7}, {2, 12345}});
    files.notes = text_field("Bridge closed", 64) + std::string(64, 'N') + text_field("third", 64);
    return files;
}

TEST_F(ReportFaultsTest, EveryCallFailedOrCutShortGivesWhatItsEffectDefines)
{
    check_every_fault(small_data_set(), {"s"});
    EXPECT_EQ(operations_faulted,
              (std::set<DosOperation>{DosOperation::open, DosOperation::length, DosOperation::seek,
                                      DosOperation::read, DosOperation::close}));
}

// A few faults spelt out, on a data set of one route, whose calls are: 1 the
// place index's open; 2 to 5 the jurisdiction table's open, length, read and
// close; 6 to 9 the same for the override list;
// 10 to 15 the open, length and close of the mileage file and of the note
// file, which ask once whether they are there; 16 to 19 the mileage record's
// open, seek, read and close; 20 to 23 the seek and read of each place name;
// 24 to 27 the note record's four; 28 the place index's close.
TEST_F(ReportFaultsTest, FaultsOfOneRouteSpeltOut)
{
    ReportFiles files;
    files.place_index = place_names({"Albany, NY", "Boston, MA"});
    files.jurisdictions = jurisdiction_codes({{0, "NY"}, {1, "MA"}});
    files.overrides = override_entry(1, 2, 1);
    files.mileages = state_mileage({{0, 1125}, {1, 534}});
    files.notes = text_field("Bridge closed", 64);
    write_data_set(files);

    const std::string file_is = "File is MORSHO.evl\r\n";
    const std::string route = "Albany, NY  to  Boston, MA   165.9 miles\r\n";
    const std::string note = "Bridge closed\r\n";
    const std::string lines = "       NY:  112.5\r\n       MA:   53.4\r\n\r\n";
    const std::string complete = file_is + route + note + lines;
    const std::string no_mileage = file_is + "Albany, NY  to  Boston, MA (no mileage record)\r\n" + note + "\r\n";
    const std::string manual_edit = file_is + route + "Manual Edit\r\n" + lines;
    const std::string unable = file_is + "Unable to open input files\r\n";
    struct Case {
        const char* what;
        CallFault fault;
        std::string output;
        int status;
        std::string message = ""; // what standard error begins with
    };
    const std::string prefix = "kartovia-overrides: ";
    const Case cases[] = {
        {"place index open fails", {1, -1}, unable, 1, prefix + "cannot open /geocode.alp: "},
        {"jurisdiction table length fails", {3, -1}, unable, 1, prefix + "cannot read geocode.sta: "},
        {"jurisdiction table read fails", {4, -1}, file_is + route + note + "         :  112.5\r\n"
                                                   "         :   53.4\r\n\r\n", 0},
        {"override list open fails", {6, -1}, unable, 1, prefix + "cannot open MORSHO.evl: "},
        {"override list read comes up short", {8, 5}, complete, 0},
        {"override list read fails", {8, -1}, file_is, 0},
        {"mileage file's first open fails", {10, -1}, complete, 0, prefix + "warning: MORSHO.esm cannot be opened ("},
        {"note file's length fails", {14, -1}, complete, 0},
        {"mileage open fails", {16, -1}, no_mileage, 0},
        {"mileage seek fails", {17, -1}, no_mileage, 0},
        {"mileage read one byte short", {18, 251}, no_mileage, 0},
        {"mileage close fails", {19, -1}, complete, 0},
        {"origin name read fails", {21, -1}, file_is + "  to  Boston, MA   165.9 miles\r\n" + note + lines, 0},
        {"origin name read short", {21, 3}, file_is + "Alb  to  Boston, MA   165.9 miles\r\n" + note + lines, 0},
        {"destination name seek fails", {22, -1}, file_is + "Albany, NY  to     165.9 miles\r\n" + note + lines, 0},
        {"note open fails", {24, -1}, manual_edit, 0},
        {"note read short", {26, 63}, manual_edit, 0},
        {"place index close fails", {28, -1}, complete, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealRun run = run_report({"s"}, c.fault);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.status, c.status);
        if (c.message.empty()) {
            EXPECT_EQ(run.messages, "");
        } else {
            EXPECT_EQ(run.messages.substr(0, c.message.size()), c.message);
        }
        EXPECT_EQ(run.output, model_report(files, {"s"}, c.fault).output);
    }
}

TEST_F(ReportFaultsTest, FaultsInALargeOverrideListAndAShortJurisdictionTable)
{
    ReportFiles files = small_data_set();
    // 400 entries, read in two pieces; entry 341 straddles the piece boundary at byte 4096.
    std::string overrides;
    for (int i = 0; i < 400; ++i) {
        bool reported = i == 0 || i == 341 || i == 399;
        overrides += reported ? override_entry(1 + i % 3, 2, 1 + i % 2) : override_entry(0, 2, 1);
    }
    files.overrides = overrides + "tail";
    files.jurisdictions = std::string("NY\0MA", 5); // the codes from jurisdiction 2 on are missing
    check_every_fault(files, {"S"});
}

TEST_F(ReportFaultsTest, MissingFilesUnderFaults)
{
    // Without the mileage and note files every route is reported without
    // them; the sweep then covers the opens that fail by themselves.
    ReportFiles files = small_data_set();
    files.mileages.reset();
    files.notes.reset();
    check_every_fault(files, {"s"});
}

TEST_F(ReportFaultsTest, NoFileIsTouchedWithoutADataSet)
{
    write_data_set(small_data_set());
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"x"}, {""}}) {
        RealRun run = run_report(arguments);
        EXPECT_TRUE(run.calls.empty());
        EXPECT_EQ(run.output, model_report(small_data_set(), arguments).output);
    }
}

} // namespace
