// The report under faults of the DOS file layer. Each planted fault names
// its operation, its file and which call of that kind on that file it is
// ("the second read of MORSHO.esm fails"); the expected output, messages and
// status come from the model of report_model.hpp, which follows the
// report's rules and not its order of calls.

#include "data/memory_blocks.hpp"
#include "platform/dos_file.hpp"
#include "platform/dos_path.hpp"
#include "platform/far_heap.hpp"
#include "platform/text_stream.hpp"
#include "report/override_report.hpp"
#include "report/report_state.hpp"
#include "test_support/data_set_fixture.hpp"
#include "test_support/report_model.hpp"
#include "test_support/temp_directory.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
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
};

// The file a call is on, as the model names it: the last component of the
// path the handle was opened with, in lower case.
std::string file_of(const DosCall& call)
{
    std::string path = call.path != nullptr ? call.path : "";
    std::size_t slash = path.find_last_of("/\\");
    return report_model::lower(slash == std::string::npos ? path : path.substr(slash + 1));
}

// One call of the report's, found by its kind, its file and its rank among
// such calls; what it asked.
struct SeenCall {
    PlantedFault where; // outcome unused
    std::int32_t requested;
};

// Counts the calls on each file as they come, whatever their order.
class CallCounter {
public:
    int count(const DosCall& call) { return ++counts_[{file_of(call), call.operation}]; }

private:
    std::map<std::pair<std::string, DosOperation>, int> counts_;
};

// Outcomes worth trying on a call that asked for requested: a failure for
// every call, and for a read also nothing at all and two short counts.
std::vector<std::int32_t> outcomes_for(const SeenCall& call)
{
    std::vector<std::int32_t> outcomes = {-1};
    if (call.where.operation == DosOperation::read) {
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
        route_batch_entries = ROUTE_BATCH_ENTRIES;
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

    // Runs the report with fault planted; also lists every call it made, and
    // lets act do something to the drive just before a call reaches the
    // file layer (another process swapping a file, say).
    RealRun run_report(const std::vector<std::string>& arguments, const PlantedFault& fault = {},
                       std::vector<SeenCall>* calls = nullptr,
                       std::function<void(const DosCall&, int)> act = nullptr)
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

        CallCounter counter;
        set_dos_fault_hook([&](const DosCall& call) {
            int occurrence = counter.count(call);
            if (calls != nullptr)
                calls->push_back({{call.operation, file_of(call), occurrence, 0}, call.requested});
            if (act)
                act(call, occurrence);
            auto planted_here = [&](const PlantedFault& planted) {
                return !planted.file.empty() && file_of(call) == report_model::lower(planted.file) &&
                       call.operation == planted.operation && occurrence == planted.occurrence;
            };
            if (planted_here(fault))
                return fault.outcome;
            for (const PlantedFault& planted : also_planted)
                if (planted_here(planted))
                    return planted.outcome;
            return call.requested;
        });
        std::vector<const char*> argv = {"kartovia-overrides"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        run.status = run_override_report(static_cast<int>(argv.size()) - 1, argv.data());
        set_dos_fault_hook(nullptr);
        EXPECT_TRUE(stream_flush(TextStream::standard_output));
        EXPECT_TRUE(stream_flush(TextStream::standard_error));

        run.output = scratch.read("stdout.txt");
        run.messages = scratch.read("stderr.txt");
        EXPECT_EQ(far_free_bytes(), free_memory) << "a block was not released";
        EXPECT_EQ(lowest_free_handle(), free_handle) << "a file was left open";
        return run;
    }

    std::string directory() const { return drive.path().string(); }

    void expect_model(const RealRun& real, const ModelRun& expected)
    {
        EXPECT_EQ(real.output, expected.output);
        EXPECT_EQ(real.messages, expected.messages);
        EXPECT_EQ(real.status, expected.status);
    }

    // A clean run first, which must give what the model gives; then each
    // call it made failed or cut short in turn, found by its file and rank.
    // The report reads the records of batch_entries entries at a time.
    void check_every_fault(const ReportFiles& files, const std::vector<std::string>& arguments,
                           std::int32_t batch_entries = ROUTE_BATCH_ENTRIES)
    {
        SCOPED_TRACE(testing::Message() << "batches of " << batch_entries << " entries");
        route_batch_entries = batch_entries;
        write_data_set(files);
        std::vector<SeenCall> calls;
        RealRun clean = run_report(arguments, {}, &calls);
        expect_model(clean, model_report(files, arguments, directory(), {}, batch_entries));

        for (const SeenCall& call : calls) {
            for (std::int32_t outcome : outcomes_for(call)) {
                PlantedFault fault = call.where;
                fault.outcome = outcome;
                SCOPED_TRACE(testing::Message() << operation_name(fault.operation) << " " << fault.occurrence
                                                << " of " << fault.file << " (asking " << call.requested
                                                << ") gets " << outcome);
                expect_model(run_report(arguments, fault),
                             model_report(files, arguments, directory(), fault, batch_entries));
                operations_faulted.insert(fault.operation);
            }
        }
    }

    TempDirectory drive;
    TempDirectory scratch;
    int capture = -1;
    int messages_capture = -1;
    std::string probe_path;
    std::set<DosOperation> operations_faulted;
    // Faults planted on every run besides the one it is given.
    std::vector<PlantedFault> also_planted;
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

TEST_F(ReportFaultsTest, EveryCallFailedOrCutShortGivesWhatTheModelGives)
{
    // All routes in one batch, then a batch per entry and per two entries,
    // so that a fault falls between routes already written and those not.
    for (std::int32_t batch_entries : {ROUTE_BATCH_ENTRIES, 1, 2})
        check_every_fault(small_data_set(), {"s"}, batch_entries);
    EXPECT_EQ(operations_faulted, (std::set<DosOperation>{DosOperation::open, DosOperation::length,
                                                          DosOperation::read, DosOperation::close}));
}

// A few faults spelt out, on a data set of one route.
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
    const std::string complete = file_is + "Albany, NY  to  Boston, MA   165.9 miles\r\nBridge closed\r\n"
                                           "       NY:  112.5\r\n       MA:   53.4\r\n\r\n";
    const std::string unable = file_is + "Unable to open input files\r\n";
    const std::string in = " in " + directory() + ": ";
    const std::string failed = "Input/output error\n";
    const std::string ended = "it ended early (it changed while it was read)\n";
    const std::string prefix = "kartovia-overrides: ";
    using Op = DosOperation;
    struct Case {
        const char* what;
        PlantedFault fault;
        std::string output;
        int status;
        std::string messages;
    };
    const Case cases[] = {
        {"place index open fails", {Op::open, "geocode.alp", 1, -1}, unable, 1,
         prefix + "cannot open geocode.alp" + in + failed},
        {"jurisdiction table length fails", {Op::length, "GEOCODE.STA", 1, -1}, unable, 1,
         prefix + "cannot read geocode.sta" + in + failed},
        {"jurisdiction table read fails", {Op::read, "geocode.sta", 1, -1}, unable, 1,
         prefix + "cannot read geocode.sta" + in + failed},
        {"override list read gives nothing", {Op::read, "morsho.evl", 1, 0}, unable, 1,
         prefix + "cannot read MORSHO.evl" + in + ended},
        {"override list read comes up short", {Op::read, "MORSHO.evl", 1, 5}, complete, 0, ""},
        {"mileage file's probe fails", {Op::open, "MORSHO.esm", 1, -1}, unable, 1,
         prefix + "cannot open MORSHO.esm" + in + failed},
        {"note file's length fails", {Op::length, "MORSHO.ert", 1, -1}, unable, 1,
         prefix + "cannot read MORSHO.ert" + in + failed},
        {"mileage record's read fails", {Op::read, "MORSHO.esm", 1, -1}, file_is, 1,
         prefix + "cannot read MORSHO.esm" + in + failed},
        {"mileage read one byte short", {Op::read, "MORSHO.esm", 1, 251}, file_is, 1,
         prefix + "cannot read MORSHO.esm" + in + ended},
        {"mileage file's close fails", {Op::close, "MORSHO.esm", 1, -1}, complete, 0, ""},
        {"names' read fails", {Op::read, "geocode.alp", 1, -1}, file_is, 1,
         prefix + "cannot read geocode.alp" + in + failed},
        {"names' read short of the destination", {Op::read, "geocode.alp", 1, 30}, file_is, 1,
         prefix + "cannot read geocode.alp" + in + ended},
        {"note read fails", {Op::read, "MORSHO.ert", 1, -1}, file_is, 1,
         prefix + "cannot read MORSHO.ert" + in + failed},
        {"place index close fails", {Op::close, "geocode.alp", 1, -1}, complete, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealRun run = run_report({"s"}, c.fault);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.messages, c.messages);
        expect_model(run, model_report(files, {"s"}, directory(), c.fault));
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
    files.jurisdictions = std::string("NY\0MA", 5); // the codes from jurisdiction 1 on are not whole
    // One batch, and batches of 128 entries: the three routes in three of them.
    check_every_fault(files, {"S"});
    check_every_fault(files, {"S"}, 128);
}

// Files larger than a window of the report's reads: a name and a mileage
// record that straddle the boundary at 32 KiB, a note record far from the
// others, a name cut short by the end of the place index, and a Ctrl-Z
// and carriage returns inside names read from the middle of a window.
TEST_F(ReportFaultsTest, RecordsAcrossTheReportsWindows)
{
    ReportFiles files = small_data_set();
    std::vector<std::string> names;
    for (int place = 1; place <= 3000; ++place)
        names.push_back("Place " + std::to_string(place));
    names[1489] = "Straddling, 32 KiB"; // bytes 32758 to 32779
    names[99] = std::string("Car\rriage\r") + "\x1A" + "after";
    files.place_index = place_names(names) + "Cut short";
    std::string mileages;
    for (int record = 1; record <= 140; ++record)
        mileages += state_mileage({{record % 63, 10 * record}});
    files.mileages = mileages; // record 131 straddles 32768
    std::string notes;
    for (int record = 1; record <= 1100; ++record)
        notes += text_field("note " + std::to_string(record), 64);
    files.notes = notes;
    files.overrides = override_entry(1490, 1, 131) + override_entry(100, 2999, 130) +
                      override_entry(3001, 3, 1100) + override_entry(1491, 1489, 132);
    for (std::int32_t batch_entries : {ROUTE_BATCH_ENTRIES, 2})
        check_every_fault(files, {"s"}, batch_entries);
}

TEST_F(ReportFaultsTest, MissingFilesUnderFaults)
{
    // Without the mileage and note files every route is reported without
    // them; the sweep then covers the opens that fail by themselves.
    ReportFiles files = small_data_set();
    files.mileages.reset();
    files.notes.reset();
    check_every_fault(files, {"s"});
    check_every_fault(files, {"s"}, 1);
}

TEST_F(ReportFaultsTest, NoFileIsTouchedWithoutADataSet)
{
    write_data_set(small_data_set());
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"x"}, {""}}) {
        std::vector<SeenCall> calls;
        RealRun run = run_report(arguments, {}, &calls);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(run.output, model_report(small_data_set(), arguments).output);
    }
}

// A data format stopped by a failure is cut off there: an sql script then
// has no COMMIT, so loading it changes nothing.
TEST_F(ReportFaultsTest, AnSqlScriptStoppedByAFailureIsNotCommitted)
{
    write_data_set(small_data_set());
    RealRun clean = run_report({"--format", "sql", "s"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_NE(clean.output.find("COMMIT;"), std::string::npos);
    // A batch per entry, so that the first route is written before the
    // second batch's read fails.
    route_batch_entries = 1;
    RealRun stopped = run_report({"--format", "sql", "s"}, {DosOperation::read, "MORSHO.esm", 2, -1});
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(stopped.output.find("BEGIN;"), std::string::npos);
    EXPECT_EQ(stopped.output.find("COMMIT;"), std::string::npos);
    EXPECT_EQ(stopped.messages, "kartovia-overrides: cannot read MORSHO.esm in " + directory() +
                                    ": Input/output error\n");
}

// Another process at work on the data set while the report runs, played by
// acting on the drive just before a call: a record file that vanishes or
// becomes a device, the drive's root removed or replaced by a copy. The
// report holds its files open and reads a batch of entries at a time; with
// a batch per entry it goes to the mileage file again for the third entry,
// after the first route is written.
TEST_F(ReportFaultsTest, FilesThatChangeDuringTheRun)
{
    ReportFiles files = small_data_set();
    write_data_set(files);
    std::filesystem::path root = drive.path();
    std::filesystem::path mileages = root / "MORSHO.ESM";
    const std::string in = " in " + directory() + ": ";
    const std::string first_route = "File is MORSHO.evl\r\nAlbany, NY  to  Boston, MA   165.9 miles\r\n"
                                    "Bridge closed\r\n       NY:  112.5\r\n       MA:   53.4\r\n\r\n";
    struct Case {
        const char* what;
        std::function<void()> change; // made before the second read of the mileage file
        std::string messages;
    };
    const Case cases[] = {
        {"the mileage file removed", [&] { std::filesystem::remove(mileages); },
         "kartovia-overrides: cannot open MORSHO.esm" + in + "No such file or directory\n"},
        {"the mileage file a link to /dev/zero",
         [&] {
             std::filesystem::remove(mileages);
             std::filesystem::create_symlink("/dev/zero", mileages);
         },
         "kartovia-overrides: cannot open MORSHO.esm" + in + "not a regular file\n"},
        {"the mileage file a link to /dev/urandom",
         [&] {
             std::filesystem::remove(mileages);
             std::filesystem::create_symlink("/dev/urandom", mileages);
         },
         "kartovia-overrides: cannot open MORSHO.esm" + in + "not a regular file\n"},
        {"the mileage file a directory",
         [&] {
             std::filesystem::remove(mileages);
             std::filesystem::create_directory(mileages);
         },
         "kartovia-overrides: cannot open MORSHO.esm" + in + "not a regular file\n"},
        {"the drive's root removed",
         [&] { std::filesystem::remove_all(root); },
         "kartovia-overrides: cannot open MORSHO.esm" + in + "the drive's root directory was removed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root);
        std::filesystem::create_directory(root);
        write_data_set(files);
        set_drive_root(directory());
        route_batch_entries = 1;
        bool changed = false;
        RealRun run = run_report({"s"}, {}, nullptr, [&](const DosCall& call, int occurrence) {
            if (!changed && call.operation == DosOperation::read && file_of(call) == "morsho.esm" &&
                occurrence == 2) {
                changed = true;
                c.change();
            }
        });
        EXPECT_TRUE(changed);
        EXPECT_EQ(run.output, first_route);
        EXPECT_EQ(run.messages, c.messages);
        EXPECT_EQ(run.status, 1);
    }
    std::filesystem::remove_all(root);
    std::filesystem::create_directory(root);
}

// A root replaced by a copy of itself is the one directory the run began in
// throughout: the report goes on reading the directory it opened, whose
// files were renamed away with it, and prints exactly the clean report.
TEST_F(ReportFaultsTest, ADriveRootReplacedByACopyIsReadAsOneDirectory)
{
    ReportFiles files = small_data_set();
    write_data_set(files);
    std::filesystem::path root = drive.path();
    std::filesystem::path moved = scratch.path() / "moved";
    route_batch_entries = 1;
    bool changed = false;
    RealRun run = run_report({"s"}, {}, nullptr, [&](const DosCall& call, int occurrence) {
        if (call.operation == DosOperation::read && file_of(call) == "morsho.ert" && occurrence == 2) {
            changed = true;
            std::filesystem::rename(root, moved);
            std::filesystem::create_directory(root);
            // The copy holds other mileages under the same names.
            drive.write("MORSHO.ESM", std::string(4 * 252, '\x7f'));
        }
    });
    EXPECT_TRUE(changed);
    expect_model(run, model_report(files, {"s"}, directory()));
    std::filesystem::remove_all(root);
    std::filesystem::rename(moved, root);
    set_drive_root(directory());
}

// A record file replaced under its name by another regular file is read in
// its place from then on, as the report's start length allows: the second
// route shows the new file's mileage, the run ends well.
TEST_F(ReportFaultsTest, ARecordFileReplacedByAnotherFileIsReadInItsPlace)
{
    ReportFiles files = small_data_set();
    write_data_set(files);
    ReportFiles replaced = files;
    replaced.mileages = state_mileage({{0, 10}}) + state_mileage({{1, 20}});
    route_batch_entries = 1;
    RealRun run = run_report({"s"}, {}, nullptr, [&](const DosCall& call, int occurrence) {
        if (call.operation == DosOperation::read && file_of(call) == "morsho.esm" && occurrence == 2) {
            drive.write("MORSHO.new", *replaced.mileages);
            std::filesystem::rename(drive.path() / "MORSHO.new", drive.path() / "MORSHO.ESM");
        }
    });
    ModelRun before = model_report(files, {"s"}, directory());
    ModelRun after = model_report(replaced, {"s"}, directory());
    const std::string file_is = "File is MORSHO.evl\r\n";
    std::string first_route = before.output.substr(0, before.output.find("\r\n\r\n") + 4);
    std::string later_routes = after.output.substr(after.output.find("\r\n\r\n") + 4);
    EXPECT_EQ(run.output, first_route + later_routes);
    EXPECT_EQ(run.messages, before.messages);
    EXPECT_EQ(run.status, 0);
}

// Four routes in one batch, over files larger than a window: the third
// route alone needs the second window of the mileage file, the second
// window of the place index and the second window of the note file; its
// origin's name lies in the place index's third window. A window that
// cannot be read stops the run at the first route that needs it, every
// route before that one printed.
class RoutesOfAFailedWindowTest : public ReportFaultsTest {
protected:
    static constexpr std::int32_t FAR_RECORD = 600; // the mileage file's fifth window, the note file's second

    static ReportFiles data_set(bool far_route_first)
    {
        ReportFiles files;
        std::vector<std::string> names = {"Albany, NY", "Boston, MA", "Bangor, ME"};
        for (int place = 4; place <= 3000; ++place)
            names.push_back("Place " + std::to_string(place));
        names[1494] = "Far Place";      // window 1 of the place index
        names[2989] = "Farther Place";  // window 2
        files.place_index = place_names(names);
        files.jurisdictions = jurisdiction_codes({{0, "NY"}, {1, "MA"}});
        std::vector<std::string> mileages(FAR_RECORD, state_mileage({}));
        mileages[0] = state_mileage({{0, 1125}, {1, 534}});
        mileages[1] = state_mileage({{1, 100}});
        mileages[2] = state_mileage({{0, 20}});
        mileages[FAR_RECORD - 1] = state_mileage({{0, 7}});
        std::vector<std::string> notes(FAR_RECORD, text_field("", 64));
        notes[0] = text_field("Bridge closed", 64);
        notes[1] = text_field("Detour", 64);
        notes[2] = text_field("Toll road", 64);
        notes[FAR_RECORD - 1] = text_field("Ferry", 64);
        files.mileages = "";
        for (const std::string& record : mileages)
            *files.mileages += record;
        files.notes = "";
        for (const std::string& record : notes)
            *files.notes += record;
        std::string far = override_entry(2990, 1495, FAR_RECORD);
        std::string near = override_entry(1, 2, 1) + override_entry(2, 3, 2);
        files.overrides = far_route_first ? far + near + override_entry(1, 3, 3)
                                          : near + far + override_entry(1, 3, 3);
        return files;
    }

    const std::string file_is = "File is MORSHO.evl\r\n";
    const std::string first = "Albany, NY  to  Boston, MA   165.9 miles\r\nBridge closed\r\n"
                              "       NY:  112.5\r\n       MA:   53.4\r\n\r\n";
    const std::string second = "Boston, MA  to  Bangor, ME    10.0 miles\r\nDetour\r\n       MA:   10.0\r\n\r\n";
    const std::string far = "Farther Place  to  Far Place     0.7 miles\r\nFerry\r\n       NY:    0.7\r\n\r\n";
    const std::string fourth = "Albany, NY  to  Bangor, ME     2.0 miles\r\nToll road\r\n       NY:    2.0\r\n\r\n";

    std::string cannot_read(const char* name, const char* reason) const
    {
        return std::string("kartovia-overrides: cannot read ") + name + " in " + directory() + ": " + reason + "\n";
    }
};

TEST_F(RoutesOfAFailedWindowTest, TheRoutesBeforeTheOneThatNeedsAFailedWindowArePrinted)
{
    write_data_set(data_set(false));
    RealRun clean = run_report({"s"});
    EXPECT_EQ(clean.output, file_is + first + second + far + fourth);
    EXPECT_EQ(clean.messages, "");
    EXPECT_EQ(clean.status, 0);

    const char* failed = "Input/output error";
    const char* ended = "it ended early (it changed while it was read)";
    using Op = DosOperation;
    struct Case {
        const char* what;
        PlantedFault fault;
        std::string output;
        std::string messages;
    };
    // Each file's windows are read in rising order, one read apiece.
    const Case cases[] = {
        {"the mileage file's far window fails", {Op::read, "MORSHO.esm", 2, -1}, file_is + first + second,
         cannot_read("MORSHO.esm", failed)},
        {"the mileage file's far window comes up short", {Op::read, "MORSHO.esm", 2, 100}, file_is + first + second,
         cannot_read("MORSHO.esm", ended)},
        {"the mileage file's first window fails", {Op::read, "MORSHO.esm", 1, -1}, file_is,
         cannot_read("MORSHO.esm", failed)},
        {"the window of the far destination's name fails", {Op::read, "geocode.alp", 2, -1},
         file_is + first + second, cannot_read("geocode.alp", failed)},
        {"the window of the far origin's name comes up short", {Op::read, "geocode.alp", 3, 0},
         file_is + first + second, cannot_read("geocode.alp", ended)},
        {"the note file's far window fails", {Op::read, "MORSHO.ert", 2, -1}, file_is + first + second,
         cannot_read("MORSHO.ert", failed)},
        {"the note file's first window comes up short", {Op::read, "MORSHO.ert", 1, 64}, file_is,
         cannot_read("MORSHO.ert", ended)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealRun run = run_report({"s"}, c.fault);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.messages, c.messages);
        EXPECT_EQ(run.status, 1);
        expect_model(run, model_report(data_set(false), {"s"}, directory(), c.fault));
    }
}

TEST_F(RoutesOfAFailedWindowTest, AFailedWindowThatTheFirstRouteNeedsLeavesOnlyTheFileLine)
{
    write_data_set(data_set(true));
    RealRun clean = run_report({"s"});
    EXPECT_EQ(clean.output, file_is + far + first + second + fourth);
    PlantedFault fault{DosOperation::read, "MORSHO.esm", 2, -1};
    RealRun run = run_report({"s"}, fault);
    EXPECT_EQ(run.output, file_is);
    EXPECT_EQ(run.messages, cannot_read("MORSHO.esm", "Input/output error"));
    EXPECT_EQ(run.status, 1);
    expect_model(run, model_report(data_set(true), {"s"}, directory(), fault));
}

// A route that needs several lost records is stopped with the one its own
// reads would have met first: the mileage record, the origin's name, the
// destination's name, the note, whatever the order of the windows.
TEST_F(RoutesOfAFailedWindowTest, ARouteWithSeveralLostRecordsSaysTheFirstItReads)
{
    write_data_set(data_set(false));
    const char* failed = "Input/output error";
    const char* ended = "it ended early (it changed while it was read)";
    using Op = DosOperation;
    struct Case {
        const char* what;
        std::vector<PlantedFault> faults;
        std::string messages;
    };
    const Case cases[] = {
        {"the note and the mileage record", {{Op::read, "MORSHO.ert", 2, -1}, {Op::read, "MORSHO.esm", 2, 1}},
         cannot_read("MORSHO.esm", ended)},
        {"the destination's name and the mileage record",
         {{Op::read, "geocode.alp", 2, -1}, {Op::read, "MORSHO.esm", 2, 1}}, cannot_read("MORSHO.esm", ended)},
        {"the destination's name and the origin's, in a later window",
         {{Op::read, "geocode.alp", 2, -1}, {Op::read, "geocode.alp", 3, 1}}, cannot_read("geocode.alp", ended)},
        {"the note and the destination's name", {{Op::read, "MORSHO.ert", 2, 1}, {Op::read, "geocode.alp", 2, -1}},
         cannot_read("geocode.alp", failed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        also_planted = {c.faults.begin() + 1, c.faults.end()};
        RealRun run = run_report({"s"}, c.faults.front());
        EXPECT_EQ(run.output, file_is + first + second);
        EXPECT_EQ(run.messages, c.messages);
        EXPECT_EQ(run.status, 1);
    }
    also_planted.clear();
}

// Too little memory for a batch's records is said, and stops the run at the
// first route that needs one of them: here the first of the batch.
TEST_F(ReportFaultsTest, NoMemoryForABatchIsSaid)
{
    write_data_set(small_data_set());
    std::uint32_t capacity = far_heap_capacity();
    // The lists' blocks fit, the mileage records of the one batch do not.
    set_far_heap_capacity(far_heap_capacity() - far_free_bytes() + 400);
    RealRun run = run_report({"s"});
    set_far_heap_capacity(capacity);
    EXPECT_EQ(run.output, "File is MORSHO.evl\r\n");
    EXPECT_EQ(run.messages, "kartovia-overrides: MORSHO.esm in " + directory() + " does not fit in memory\n");
    EXPECT_EQ(run.status, 1);
}

// No memory for a file's records is met where a route first needs one of
// them: the routes before it, which need none, are printed.
TEST_F(ReportFaultsTest, NoMemoryForTheMileagesStopsAtTheFirstRouteThatNeedsOne)
{
    ReportFiles files = small_data_set();
    files.overrides = override_entry(2, 3, 0) + override_entry(1, 2, 0) + override_entry(1, 2, 1) +
                      override_entry(4, 3, 2);
    write_data_set(files);
    std::uint32_t capacity = far_heap_capacity();
    // The names and the notes fit, the two mileage records do not.
    set_far_heap_capacity(far_heap_capacity() - far_free_bytes() + 400);
    RealRun run = run_report({"s"});
    set_far_heap_capacity(capacity);
    EXPECT_EQ(run.output, "File is MORSHO.evl\r\n"
                          "Boston, MA  to  Bangor, ME (no mileage record)\r\nManual Edit\r\n\r\n"
                          "Albany, NY  to  Boston, MA (no mileage record)\r\nManual Edit\r\n\r\n");
    EXPECT_EQ(run.messages, "kartovia-overrides: MORSHO.esm in " + directory() + " does not fit in memory\n");
    EXPECT_EQ(run.status, 1);
}

} // namespace
