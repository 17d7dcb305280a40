// The report under faults of the files it reads, planted through the fault
// seam of the DOS stand-in by what they hit in a file's data ("bytes 252 to
// 503 of MORSHO.esm cannot be read", "MORSHO.ert gives nothing from byte
// 100 on", "every read of geocode.alp gives at most 7 bytes"); the expected
// output, messages and status come from the model of report_model.hpp,
// which follows the report's rules and not its reads: a report that read
// in other pieces, or took its routes in other batches, gives the same.

#include "kartovia/data/memory_blocks.hpp"
#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/far_heap.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/report/override_report.hpp"
#include "kartovia/report/report_state.hpp"
#include "kartovia/test_support/data_set_fixture.hpp"
#include "kartovia/test_support/open_descriptors.hpp"
#include "kartovia/test_support/planted_faults.hpp"
#include "kartovia/test_support/report_model.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

namespace {

struct RealRun {
    std::string output;
    std::string messages; // standard error
    int status = 0;
};

// One of the five files of a data set as the messages name it, with what
// it holds and the size of its records.
struct DataFile {
    std::string name;
    const std::optional<std::string>* contents;
    std::int64_t record_size;
    bool loaded_whole; // geocode.sta and the .evl
};

std::vector<DataFile> data_files(const ReportFiles& files)
{
    return {{"geocode.alp", &files.place_index, 22, false},
            {"geocode.sta", &files.jurisdictions, 3, true},
            {"MORSHO.evl", &files.overrides, 12, true},
            {"MORSHO.esm", &files.mileages, 252, false},
            {"MORSHO.ert", &files.notes, 64, false}};
}

std::int32_t field_at(const std::string& bytes, std::size_t at)
{
    return report_model::little_endian_at(bytes, at);
}

// The records (from 0) of a held file that the override list's entries
// name, and their neighbours: where a fault changes what a route reads.
std::set<std::int64_t> records_named(const ReportFiles& files, const DataFile& file)
{
    std::set<std::int64_t> records;
    const std::string& entries = files.overrides ? *files.overrides : std::string();
    for (std::size_t at = 0; at + 12 <= entries.size(); at += 12) {
        std::vector<std::int64_t> named;
        if (file.name == "geocode.alp")
            named = {field_at(entries, at) - std::int64_t{1}, field_at(entries, at + 4) - std::int64_t{1}};
        else
            named = {field_at(entries, at + 8) - std::int64_t{1}};
        for (std::int64_t record : named)
            for (std::int64_t near : {record - 1, record, record + 1})
                if (near >= 0)
                    records.insert(near);
    }
    return records;
}

// Faults worth trying on a data set, found from its data alone: each call
// of each file failed; a failing byte at the start and the end of each
// record that matters, and a failing pair across the end of one; the file
// ending early at the start and the middle of such a record; the whole file
// failing; and every read of every file cut short.
std::vector<std::pair<std::string, PlantedFaults>> faults_to_try(const ReportFiles& files)
{
    std::vector<std::pair<std::string, PlantedFaults>> tries;
    auto add = [&](std::string what, PlantedFaults faults) { tries.emplace_back(std::move(what), std::move(faults)); };
    PlantedFaults all_short;
    for (const DataFile& file : data_files(files)) {
        for (DosOperation operation : {DosOperation::open, DosOperation::length, DosOperation::close}) {
            PlantedFaults faults;
            faults.failing_calls.push_back({operation, file.name});
            add(file.name + " call " + std::to_string(static_cast<int>(operation)) + " fails", faults);
        }
        if (!*file.contents || (*file.contents)->empty())
            continue;
        auto length = static_cast<std::int64_t>((*file.contents)->size());
        all_short.short_reads.push_back({file.name, 7});
        std::set<std::int64_t> records;
        if (file.loaded_whole)
            records = {0, length / 2 / file.record_size, (length - 1) / file.record_size};
        else
            records = records_named(files, file);
        for (std::int64_t record : records) {
            std::int64_t start = record * file.record_size;
            if (start >= length)
                continue;
            std::int64_t end = std::min(start + file.record_size, length);
            std::string where = file.name + " record " + std::to_string(record);
            add(where + ": its first byte fails", {{{file.name, start, start}}, {}, {}, {}});
            add(where + ": its last byte fails", {{{file.name, end - 1, end - 1}}, {}, {}, {}});
            if (end < length)
                add(where + ": its last byte and the next fail", {{{file.name, end - 1, end}}, {}, {}, {}});
            add(where + ": the file ends at its start", {{}, {{file.name, start}}, {}, {}});
            if (start + 1 < end)
                add(where + ": the file ends in its middle", {{}, {{file.name, (start + end) / 2}}, {}, {}});
        }
        add(file.name + ": every byte fails", {{{file.name, 0, length - 1}}, {}, {}, {}});
    }
    add("every read of every file at most 7 bytes", all_short);
    return tries;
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
        drive.write("probe.bin", "p");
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

    void write_data_set(const ReportFiles& files) const { write_in_capitals(drive, files); }

    // What the run has written so far.
    std::string output_so_far() const
    {
        stream_flush(TextStream::standard_output);
        return scratch.read("stdout.txt");
    }

    // Runs the report with faults planted; act, when given, is shown each
    // call just before it reaches the file layer (to do what another
    // process would do to the drive at that moment).
    RealRun run_report(const std::vector<std::string>& arguments, const PlantedFaults& faults = {},
                       std::function<void(const DosCall&)> act = nullptr)
    {
        RealRun run;
        // The drive's root is held open from its first use on.
        dos_close(dos_open("probe.bin", DOS_READ_ONLY | DOS_BINARY));
        std::set<int> descriptors = open_descriptors();
        std::uint32_t free_memory = far_free_bytes();
        EXPECT_EQ(ftruncate(capture, 0), 0);
        EXPECT_EQ(lseek(capture, 0, SEEK_SET), 0);
        set_stream_descriptor(TextStream::standard_output, capture);
        EXPECT_EQ(ftruncate(messages_capture, 0), 0);
        EXPECT_EQ(lseek(messages_capture, 0, SEEK_SET), 0);
        set_stream_descriptor(TextStream::standard_error, messages_capture);

        set_dos_fault_hook([&](const DosCall& call) {
            if (act)
                act(call);
            return planted_outcome(faults, call);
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
        EXPECT_EQ(open_descriptors(), descriptors) << "a file was left open";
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
    // fault worth trying on the data set. The report takes batch_entries
    // entries of the override list at a time, which changes nothing of what
    // it prints.
    void check_every_fault(const ReportFiles& files, const std::vector<std::string>& arguments,
                           std::int32_t batch_entries = ROUTE_BATCH_ENTRIES)
    {
        SCOPED_TRACE(testing::Message() << "batches of " << batch_entries << " entries");
        route_batch_entries = batch_entries;
        write_data_set(files);
        expect_model(run_report(arguments), model_report(files, arguments, directory()));
        for (const auto& [what, faults] : faults_to_try(files)) {
            SCOPED_TRACE(what);
            expect_model(run_report(arguments, faults), model_report(files, arguments, directory(), faults));
        }
    }

    TempDirectory drive;
    TempDirectory scratch;
    int capture = -1;
    int messages_capture = -1;
};

// Places 1 to 4, one of them a full 22 bytes; codes for all jurisdictions.
ReportFiles small_data_set()
{
    ReportFiles files;
    files.place_index = place_names({"Albany, NY", "Boston, MA", "Bangor, ME"}) + std::string(22, 'W');
    files.jurisdictions = jurisdiction_codes({{0, "NY"}, {1, "MA"}, {2, "PEI"}});
    files.overrides = override_entry(1, 2, 1) + // records 1 in both files
                      override_entry(0, 1, 1) + // skipped: nothing is read for it
                      override_entry(4, 3, 2) + // record 2 of both
                      override_entry(2, 3, 0) + // record 0: no record is looked for
                      override_entry(1, 4, 3);  // past the end of the mileage file
    files.mileages = state_mileage({{0, 1125}, {1, 534}, {2, -5}}) + state_mileage({{62, 7}, {2, 12345}});
    files.notes = text_field("Bridge closed", 64) + std::string(64, 'N') + text_field("third", 64);
    return files;
}

TEST_F(ReportFaultsTest, EveryFaultGivesWhatTheModelGives)
{
    // All routes in one batch, then a batch per entry and per two entries.
    for (std::int32_t batch_entries : {ROUTE_BATCH_ENTRIES, 1, 2})
        check_every_fault(small_data_set(), {"s"}, batch_entries);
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
        PlantedFaults faults;
        std::string output;
        int status;
        std::string messages;
    };
    const Case cases[] = {
        {"place index open fails", {{}, {}, {}, {{Op::open, "geocode.alp"}}}, unable, 1,
         prefix + "cannot open geocode.alp" + in + failed},
        {"jurisdiction table's length fails", {{}, {}, {}, {{Op::length, "GEOCODE.STA"}}}, unable, 1,
         prefix + "cannot read geocode.sta" + in + failed},
        {"jurisdiction table's last byte fails", {{{"geocode.sta", 188, 188}}, {}, {}, {}}, unable, 1,
         prefix + "cannot read geocode.sta" + in + failed},
        {"override list gives nothing", {{}, {{"morsho.evl", 0}}, {}, {}}, unable, 1,
         prefix + "cannot read MORSHO.evl" + in + ended},
        {"override list read a byte at a time", {{}, {}, {{"MORSHO.evl", 1}}, {}}, complete, 0, ""},
        {"mileage file's open fails", {{}, {}, {}, {{Op::open, "MORSHO.esm"}}}, unable, 1,
         prefix + "cannot open MORSHO.esm" + in + failed},
        {"note file's length fails", {{}, {}, {}, {{Op::length, "MORSHO.ert"}}}, unable, 1,
         prefix + "cannot read MORSHO.ert" + in + failed},
        {"mileage record's middle fails", {{{"MORSHO.esm", 100, 103}}, {}, {}, {}}, file_is, 1,
         prefix + "cannot read MORSHO.esm" + in + failed},
        {"mileage record ends a byte short", {{}, {{"MORSHO.esm", 251}}, {}, {}}, file_is, 1,
         prefix + "cannot read MORSHO.esm" + in + ended},
        {"mileage file read 5 bytes at a time", {{}, {}, {{"MORSHO.esm", 5}}, {}}, complete, 0, ""},
        {"mileage file's close fails", {{}, {}, {}, {{Op::close, "MORSHO.esm"}}}, complete, 0, ""},
        {"origin's name fails", {{{"geocode.alp", 0, 0}}, {}, {}, {}}, file_is, 1,
         prefix + "cannot read geocode.alp" + in + failed},
        {"place index ends within the destination's name", {{}, {{"geocode.alp", 30}}, {}, {}}, file_is, 1,
         prefix + "cannot read geocode.alp" + in + ended},
        {"note's last byte fails", {{{"MORSHO.ert", 63, 63}}, {}, {}, {}}, file_is, 1,
         prefix + "cannot read MORSHO.ert" + in + failed},
        {"place index close fails", {{}, {}, {}, {{Op::close, "geocode.alp"}}}, complete, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealRun run = run_report({"s"}, c.faults);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.messages, c.messages);
        expect_model(run, model_report(files, {"s"}, directory(), c.faults));
    }
}

TEST_F(ReportFaultsTest, FaultsInALargeOverrideListAndAShortJurisdictionTable)
{
    ReportFiles files = small_data_set();
    // 400 entries, three of them reported.
    std::string overrides;
    for (int i = 0; i < 400; ++i) {
        bool reported = i == 0 || i == 341 || i == 399;
        overrides += reported ? override_entry(1 + i % 3, 2, 1 + i % 2) : override_entry(0, 2, 1);
    }
    files.overrides = overrides + "tail";
    files.jurisdictions = std::string("NY\0MA", 5); // the codes from jurisdiction 1 on are not whole
    check_every_fault(files, {"S"});
    check_every_fault(files, {"S"}, 128);
}

// Files of tens of kilobytes: a name and a mileage record that straddle the
// 32 KiB boundary, a note record that ends on it and one that starts on it,
// a note record far from the others, a name cut short by the end of the
// place index, a last note record cut short by the end of its file, and a
// Ctrl-Z and carriage returns inside names read from the middle of the file.
TEST_F(ReportFaultsTest, FaultsInFilesOfManyRecords)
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
    files.notes = notes + "Cut short"; // record 1101, 9 bytes of its 64
    // Notes 512 and 513 lie either side of byte 32768.
    files.overrides = override_entry(1490, 1, 131) + override_entry(100, 2999, 130) + override_entry(5, 6, 512) +
                      override_entry(3001, 3, 1100) + override_entry(7, 8, 513) + override_entry(1491, 1489, 132) +
                      override_entry(9, 10, 1101);
    for (std::int32_t batch_entries : {ROUTE_BATCH_ENTRIES, 2})
        check_every_fault(files, {"s"}, batch_entries);
    // A note file that ends on the boundary, its last record ending there.
    files.notes = notes.substr(0, 512 * 64);
    check_every_fault(files, {"s"});
}

// A last name that the place index holds one byte short of its 22 is cut,
// and said; one of all 22 is whole, and so is one that a Ctrl-Z ends before
// the file does. Of a route whose two names are both cut, the origin's is
// said, as it is read first.
TEST_F(ReportFaultsTest, ALastNameIsWholeOnlyWithAllItsBytes)
{
    struct Case {
        const char* what;
        std::string last_name; // the bytes after the 22 of place 1
        std::string entries;
        int warned; // the place the warning names, or 0 for none
    };
    const Case cases[] = {
        {"a last name of 1 byte", std::string(1, 'W'), override_entry(1, 2, 1), 2},
        {"a last name of 21 bytes", std::string(21, 'W'), override_entry(1, 2, 1), 2},
        {"a last name of 22 bytes", std::string(22, 'W'), override_entry(1, 2, 1), 0},
        {"a last name of 6 bytes, ended by a Ctrl-Z", "Wor\x1A" "ks", override_entry(1, 2, 1), 0},
        {"both names past the end", std::string(22, 'W'), override_entry(4, 3, 1), 4},
    };
    ReportFiles files = small_data_set();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.overrides = c.entries;
        files.place_index = place_names({"Albany, NY"}) + c.last_name;
        write_data_set(files);
        RealRun run = run_report({"s"});
        expect_model(run, model_report(files, {"s"}, directory()));
        std::string warning = "kartovia-overrides: warning: geocode.alp in " + directory() +
                              " holds no whole name for place " + std::to_string(c.warned) +
                              ": its name and any like it are shown as far as the file goes\n";
        EXPECT_EQ(run.messages, c.warned != 0 ? warning : "");
        EXPECT_EQ(run.status, c.warned != 0 ? 1 : 0);
    }
    // The Ctrl-Z ends the name as a text read ends there.
    files.overrides = override_entry(2, 1, 1);
    files.place_index = place_names({"Albany, NY"}) + "Wor\x1A" "ks";
    write_data_set(files);
    EXPECT_EQ(run_report({"s"}).output, "File is MORSHO.evl\r\nWor  to  Albany, NY   165.9 miles\r\nBridge closed\r\n"
                                        "       NY:  112.5\r\n       MA:   53.4\r\n\r\n");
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
        int calls = 0;
        RealRun run = run_report(arguments, {}, [&](const DosCall&) { ++calls; });
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(run.output, model_report(small_data_set(), arguments).output);
    }
}

// A data format stopped by a failure is cut off there; an sql or postgresql
// script then has the rows of the routes written (a COPY in progress ended
// by its "\." line), then no COMMIT but the message as a comment, a
// statement that fails, so that its loader fails too, and a ROLLBACK, so
// that a loader that goes on holds no transaction open.
TEST_F(ReportFaultsTest, ADatabaseScriptStoppedByAFailureEndsInAFailingStatement)
{
    write_data_set(small_data_set());
    const std::string message = "cannot read MORSHO.esm in " + directory() + ": Input/output error";
    const std::string failing = "-- kartovia-overrides: " + message + "\nSELECT * FROM kartovia_report_failed;\nROLLBACK;\n";
    struct Case {
        const char* format;
        std::string last_rows; // what the script holds last before it fails
    };
    const Case cases[] = {
        {"sql", "(1,1,'Albany, NY',2,'Boston, MA',1,165.9,'Bridge closed')) AS given, kartovia_load_check;\n"
                "INSERT INTO kartovia_route_miles (data_set, routing_type, route, jurisdiction, miles)\n"
                "SELECT 'd', 'shortest', column1, column2, column3 FROM (VALUES\n"
                "(1,0,112.5),\n"
                "(1,1,53.4)) AS given, kartovia_load_check;\n"},
        {"postgresql", "FROM STDIN;\n"
                       "d\tshortest\t1\t1\tAlbany, NY\t2\tBoston, MA\t1\t165.9\tBridge closed\n"
                       "\\.\n"
                       "COPY kartovia_route_miles (data_set, routing_type, route, jurisdiction, miles) FROM STDIN;\n"
                       "d\tshortest\t1\t0\t112.5\n"
                       "d\tshortest\t1\t1\t53.4\n"
                       "\\.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        RealRun clean = run_report({"--format", c.format, "--data-set", "d", "s"});
        EXPECT_EQ(clean.status, 0);
        EXPECT_TRUE(clean.output.ends_with("COMMIT;\n"));
        // Record 2 of the mileage file, which the second route needs.
        PlantedFaults second_record{{{"MORSHO.esm", 252, 252}}, {}, {}, {}};
        RealRun stopped = run_report({"--format", c.format, "--data-set", "d", "s"}, second_record);
        EXPECT_EQ(stopped.status, 1);
        EXPECT_EQ(stopped.messages, "kartovia-overrides: " + message + "\n");
        EXPECT_NE(stopped.output.find("BEGIN;"), std::string::npos);
        EXPECT_EQ(stopped.output.find("COMMIT;"), std::string::npos);
        EXPECT_TRUE(stopped.output.ends_with(c.last_rows + failing)) << stopped.output;
        // So does one that stopped before its first route, alone.
        RealRun unopened = run_report({"--format", c.format, "--data-set", "d", "s"},
                                      {{}, {}, {}, {{DosOperation::open, "MORSHO.ert"}}});
        EXPECT_EQ(unopened.output, "-- kartovia-overrides: cannot open MORSHO.ert in " + directory() +
                                       ": Input/output error\nSELECT * FROM kartovia_report_failed;\nROLLBACK;\n");
        EXPECT_EQ(unopened.status, 1);
    }
    // Of several files at fault, each is named, and the script's comment
    // gives the first.
    PlantedFaults two_files{{}, {}, {}, {{DosOperation::open, "geocode.alp"}, {DosOperation::open, "MORSHO.evl"}}};
    RealRun two_unopened = run_report({"--format", "sql", "--data-set", "d", "s"}, two_files);
    const std::string first = "cannot open geocode.alp in " + directory() + ": Input/output error";
    const std::string second = "cannot open MORSHO.evl in " + directory() + ": Input/output error";
    EXPECT_EQ(two_unopened.messages, "kartovia-overrides: " + first + "\nkartovia-overrides: " + second + "\n");
    EXPECT_EQ(two_unopened.output,
              "-- kartovia-overrides: " + first + "\nSELECT * FROM kartovia_report_failed;\nROLLBACK;\n");
    EXPECT_EQ(two_unopened.status, 1);
    // A script named after its directory leaves nothing of that name to
    // the next run in the same process.
    RealRun named = run_report({"-C", directory(), "--format", "sql", "s"});
    EXPECT_EQ(named.messages, "kartovia-overrides: data set '" + drive.path().filename().string() +
                                  "' (the directory's name; --data-set NAME gives another)\n");
    RealRun plain = run_report({"s"});
    EXPECT_EQ(plain.messages, "");
    EXPECT_EQ(plain.status, 0);
}

// The files loaded whole are read from one state of them: geocode.sta or
// the .evl changed while it is loaded (just before its first read) stops
// the report before its first route; the .evl changed once it is loaded
// changes nothing.
TEST_F(ReportFaultsTest, AFileThatChangesWhileItIsLoadedWholeIsSaid)
{
    ReportFiles files = small_data_set();
    struct Case {
        const char* what;
        const char* read_first; // the change is made just before the first read of this file
        std::function<void()> change;
        std::string messages;
    };
    const std::string in = " in " + directory();
    const Case cases[] = {
        {"geocode.sta rewritten in place", "geocode.sta",
         [&] { drive.write("GEOCODE.STA", jurisdiction_codes()); },
         "kartovia-overrides: geocode.sta" + in + " changed while the report read it\n"},
        {"the .evl renamed over", "MORSHO.evl",
         [&] {
             drive.write("new.evl", *files.overrides);
             std::filesystem::rename(drive.path() / "new.evl", drive.path() / "MORSHO.EVL");
         },
         "kartovia-overrides: MORSHO.evl" + in + " changed while the report read it\n"},
        {"the .evl rewritten once loaded", "MORSHO.esm",
         [&] { drive.write("MORSHO.EVL", override_entry(2, 1, 1)); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_data_set(files);
        bool changed = false;
        RealRun run = run_report({"s"}, {}, [&](const DosCall& call) {
            if (!changed && call.operation == DosOperation::read &&
                same_file_name(file_name_of(call.path), c.read_first)) {
                changed = true;
                c.change();
            }
        });
        EXPECT_TRUE(changed);
        EXPECT_EQ(run.messages, c.messages);
        if (c.messages.empty()) {
            expect_model(run, model_report(files, {"s"}, directory()));
        } else {
            EXPECT_EQ(run.output, "File is MORSHO.evl\r\nUnable to open input files\r\n");
            EXPECT_EQ(run.status, 1);
        }
    }
}

// Another process at work on the data set while the report runs, played by
// acting on the drive just before a read of the mileage file made once the
// first route is written: with a batch per entry, that is a read for the
// third entry's batch. Whatever the change, no route of that batch is
// written and none is read from another file in a held file's place; the
// drive's root removed is said first, then a change, then a read's own
// error.
TEST_F(ReportFaultsTest, FilesThatChangeDuringTheRun)
{
    ReportFiles files = small_data_set();
    std::filesystem::path root = drive.path();
    std::filesystem::path mileages = root / "MORSHO.ESM";
    const std::string in = " in " + directory();
    const std::string first_route = "File is MORSHO.evl\r\nAlbany, NY  to  Boston, MA   165.9 miles\r\n"
                                    "Bridge closed\r\n       NY:  112.5\r\n       MA:   53.4\r\n\r\n";
    const std::string mileages_changed = "kartovia-overrides: MORSHO.esm" + in + " changed while the report read it\n";
    // The second route's mileage record cannot be read either.
    const PlantedFaults second_record_fails{{{"MORSHO.esm", 252, 252}}, {}, {}, {}};
    struct Case {
        const char* what;
        std::function<void()> change;
        PlantedFaults faults;
        std::string messages;
        std::function<void()> before = [] {}; // before the run
    };
    const Case cases[] = {
        {"the mileage file removed", [&] { std::filesystem::remove(mileages); }, {}, mileages_changed},
        // The file itself untouched: only its name looked up again tells.
        {"the mileage file a link, pointed at another file",
         [&] {
             drive.write("OTHER.ESM", *files.mileages);
             std::filesystem::create_symlink("OTHER.ESM", root / "LINK.ESM");
             std::filesystem::rename(root / "LINK.ESM", mileages);
         },
         {}, mileages_changed,
         [&] {
             std::filesystem::rename(mileages, root / "FIRST.ESM");
             std::filesystem::create_symlink("FIRST.ESM", mileages);
         }},
        {"the mileage file a link to /dev/zero",
         [&] {
             std::filesystem::remove(mileages);
             std::filesystem::create_symlink("/dev/zero", mileages);
         },
         {}, mileages_changed},
        {"the mileage file a directory",
         [&] {
             std::filesystem::remove(mileages);
             std::filesystem::create_directory(mileages);
         },
         {}, mileages_changed},
        {"another mileage file renamed over it",
         [&] {
             drive.write("MORSHO.new", state_mileage({{0, 10}}) + state_mileage({{1, 20}}));
             std::filesystem::rename(root / "MORSHO.new", mileages);
         },
         {}, mileages_changed},
        {"the mileage file rewritten in place, and its record unreadable",
         [&] { drive.write("MORSHO.ESM", *files.mileages); }, second_record_fails, mileages_changed},
        {"the place index removed", [&] { std::filesystem::remove(root / "GEOCODE.ALP"); }, {},
         "kartovia-overrides: geocode.alp" + in + " changed while the report read it\n"},
        {"the drive's root removed", [&] { std::filesystem::remove_all(root); }, {},
         "kartovia-overrides: cannot read MORSHO.esm" + in + ": the drive's root directory was removed\n"},
        // Of two files changed, the first read is named.
        {"the note file and the mileage file removed",
         [&] {
             std::filesystem::remove(root / "MORSHO.ERT");
             std::filesystem::remove(mileages);
         },
         {}, mileages_changed},
        // A change told beats one that cannot be told, whichever file comes
        // first: the mileage file, reached by a link, is itself untouched,
        // but the link becomes a loop that no lookup gets through.
        {"the mileage file's link made a loop, and the note file removed",
         [&] {
             std::filesystem::remove(mileages);
             std::filesystem::create_symlink("MORSHO.ESM", mileages);
             std::filesystem::remove(root / "MORSHO.ERT");
         },
         {}, "kartovia-overrides: MORSHO.ert" + in + " changed while the report read it\n",
         [&] {
             std::filesystem::rename(mileages, root / "FIRST.ESM");
             std::filesystem::create_symlink("FIRST.ESM", mileages);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root);
        std::filesystem::create_directory(root);
        write_data_set(files);
        c.before();
        drive.write("probe.bin", "p");
        set_drive_root(directory());
        route_batch_entries = 1;
        bool changed = false;
        RealRun run = run_report({"s"}, c.faults, [&](const DosCall& call) {
            if (!changed && call.operation == DosOperation::read && same_file_name(file_name_of(call.path), "MORSHO.esm") &&
                output_so_far().ends_with("\r\n\r\n")) {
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
    RealRun run = run_report({"s"}, {}, [&](const DosCall& call) {
        if (!changed && call.operation == DosOperation::read && same_file_name(file_name_of(call.path), "MORSHO.ert") &&
            output_so_far().ends_with("\r\n\r\n")) {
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

// Four routes over files of hundreds of records: the third route alone needs
// the far records of the mileage and note files and far names of the place
// index. A record whose own bytes cannot be read stops the run at the first
// route that needs it, every route before that one printed; a fault in a
// record that no route needs, however near the needed ones, changes nothing.
class RoutesOfALostRecordTest : public ReportFaultsTest {
protected:
    static constexpr std::int32_t FAR_RECORD = 600;

    static ReportFiles data_set(bool far_route_first)
    {
        ReportFiles files;
        std::vector<std::string> names = {"Albany, NY", "Boston, MA", "Bangor, ME"};
        for (int place = 4; place <= 3000; ++place)
            names.push_back("Place " + std::to_string(place));
        names[1494] = "Far Place";
        names[2989] = "Farther Place";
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

    // Bytes first to last of a file fail.
    static PlantedFaults failing(const std::string& file, std::int64_t first, std::int64_t last)
    {
        return {{{file, first, last}}, {}, {}, {}};
    }
    static constexpr std::int64_t far_mileage = (FAR_RECORD - 1) * 252;
    static constexpr std::int64_t far_note = (FAR_RECORD - 1) * 64;

    const std::string file_is = "File is MORSHO.evl\r\n";
    const std::string first = "Albany, NY  to  Boston, MA   165.9 miles\r\nBridge closed\r\n"
                              "       NY:  112.5\r\n       MA:   53.4\r\n\r\n";
    const std::string second = "Boston, MA  to  Bangor, ME    10.0 miles\r\nDetour\r\n       MA:   10.0\r\n\r\n";
    const std::string far = "Farther Place  to  Far Place     0.7 miles\r\nFerry\r\n       NY:    0.7\r\n\r\n";
    const std::string fourth = "Albany, NY  to  Bangor, ME     2.0 miles\r\nToll road\r\n       NY:    2.0\r\n\r\n";
    const char* const failed = "Input/output error";
    const char* const ended = "it ended early (it changed while it was read)";

    std::string cannot_read(const char* name, const char* reason) const
    {
        return std::string("kartovia-overrides: cannot read ") + name + " in " + directory() + ": " + reason + "\n";
    }
};

TEST_F(RoutesOfALostRecordTest, TheRoutesBeforeTheOneThatNeedsALostRecordArePrinted)
{
    write_data_set(data_set(false));
    RealRun clean = run_report({"s"});
    EXPECT_EQ(clean.output, file_is + first + second + far + fourth);
    EXPECT_EQ(clean.messages, "");
    EXPECT_EQ(clean.status, 0);

    struct Case {
        const char* what;
        PlantedFaults faults;
        std::string output;
        std::string messages;
    };
    const std::string all = file_is + first + second + far + fourth;
    const Case cases[] = {
        {"the far mileage record's last byte fails", failing("MORSHO.esm", far_mileage + 251, far_mileage + 251),
         file_is + first + second, cannot_read("MORSHO.esm", failed)},
        {"the mileage file ends within the far record", {{}, {{"MORSHO.esm", far_mileage + 100}}, {}, {}},
         file_is + first + second, cannot_read("MORSHO.esm", ended)},
        {"the first mileage record fails", failing("MORSHO.esm", 0, 0), file_is, cannot_read("MORSHO.esm", failed)},
        {"the second mileage record fails", failing("MORSHO.esm", 252, 503), file_is + first,
         cannot_read("MORSHO.esm", failed)},
        {"the far destination's name fails", failing("geocode.alp", 1494 * 22 + 5, 1494 * 22 + 5),
         file_is + first + second, cannot_read("geocode.alp", failed)},
        {"the place index ends at the far origin's name", {{}, {{"geocode.alp", 2989 * 22}}, {}, {}},
         file_is + first + second, cannot_read("geocode.alp", ended)},
        {"the far note fails", failing("MORSHO.ert", far_note, far_note + 63), file_is + first + second,
         cannot_read("MORSHO.ert", failed)},
        // Records and names that no route needs, beside those that are needed.
        {"the fourth mileage record fails", failing("MORSHO.esm", 3 * 252, 4 * 252 - 1), all, ""},
        {"every mileage record between the near and the far fails", failing("MORSHO.esm", 3 * 252, far_mileage - 1),
         all, ""},
        {"the name of place 4 fails", failing("geocode.alp", 3 * 22, 4 * 22 - 1), all, ""},
        {"the notes beside the far one fail", failing("MORSHO.ert", far_note - 64, far_note - 1), all, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealRun run = run_report({"s"}, c.faults);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.messages, c.messages);
        EXPECT_EQ(run.status, c.messages.empty() ? 0 : 1);
        expect_model(run, model_report(data_set(false), {"s"}, directory(), c.faults));
    }
}

TEST_F(RoutesOfALostRecordTest, ALostRecordThatTheFirstRouteNeedsLeavesOnlyTheFileLine)
{
    write_data_set(data_set(true));
    RealRun clean = run_report({"s"});
    EXPECT_EQ(clean.output, file_is + far + first + second + fourth);
    PlantedFaults faults = failing("MORSHO.esm", far_mileage, far_mileage);
    RealRun run = run_report({"s"}, faults);
    EXPECT_EQ(run.output, file_is);
    EXPECT_EQ(run.messages, cannot_read("MORSHO.esm", failed));
    EXPECT_EQ(run.status, 1);
    expect_model(run, model_report(data_set(true), {"s"}, directory(), faults));
}

// A route that needs several lost records is stopped with the one its own
// reads would have met first: the mileage record, the origin's name, the
// destination's name, the note, whatever the order of the files' reads.
TEST_F(RoutesOfALostRecordTest, ARouteWithSeveralLostRecordsSaysTheFirstItReads)
{
    write_data_set(data_set(false));
    auto both = [](PlantedFaults one, const PlantedFaults& other) {
        one.failing_bytes.insert(one.failing_bytes.end(), other.failing_bytes.begin(), other.failing_bytes.end());
        one.ends_early.insert(one.ends_early.end(), other.ends_early.begin(), other.ends_early.end());
        return one;
    };
    const PlantedFaults far_note_fails = failing("MORSHO.ert", far_note, far_note);
    const PlantedFaults far_mileage_ends = {{}, {{"MORSHO.esm", far_mileage + 1}}, {}, {}};
    const PlantedFaults far_destination_fails = failing("geocode.alp", 1494 * 22, 1494 * 22);
    const PlantedFaults far_origin_ends = {{}, {{"geocode.alp", 2989 * 22 + 1}}, {}, {}};
    struct Case {
        const char* what;
        PlantedFaults faults;
        std::string messages;
    };
    const Case cases[] = {
        {"the note and the mileage record", both(far_note_fails, far_mileage_ends), cannot_read("MORSHO.esm", ended)},
        {"the destination's name and the mileage record", both(far_destination_fails, far_mileage_ends),
         cannot_read("MORSHO.esm", ended)},
        {"the origin's name and the mileage record", both(far_origin_ends, far_mileage_ends),
         cannot_read("MORSHO.esm", ended)},
        {"the destination's name and the origin's, further on", both(far_destination_fails, far_origin_ends),
         cannot_read("geocode.alp", ended)},
        {"the note and the destination's name", both(far_note_fails, far_destination_fails),
         cannot_read("geocode.alp", failed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealRun run = run_report({"s"}, c.faults);
        EXPECT_EQ(run.output, file_is + first + second);
        EXPECT_EQ(run.messages, c.messages);
        EXPECT_EQ(run.status, 1);
        expect_model(run, model_report(data_set(false), {"s"}, directory(), c.faults));
    }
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

} // namespace kartovia
