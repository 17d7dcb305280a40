// The report as a process over files that misbehave under it: reads that a
// file system cuts short, byte ranges that cannot be read (the fault shim
// preloaded into the program), and files that another program changes
// while the report runs. The expected output comes from the data alone,
// through the model of the report.

#include "kartovia/report/report_state.hpp"
#include "kartovia/test_support/io_faults.hpp"
#include "kartovia/test_support/piped_process.hpp"
#include "kartovia/test_support/planted_faults.hpp"
#include "kartovia/test_support/report_model.hpp"
#include "kartovia/tests/report/report_fixture.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

namespace {

// A few routes over files of hundreds of records, tens of kilobytes each.
ReportFiles many_records()
{
    ReportFiles files;
    std::vector<std::string> names;
    for (int place = 1; place <= 2000; ++place)
        names.push_back("Place " + std::to_string(place));
    files.place_index = place_names(names);
    files.jurisdictions = jurisdiction_codes();
    std::string mileages;
    std::string notes;
    for (int record = 1; record <= 300; ++record) {
        mileages += state_mileage({{record % 63, 10 * record}, {(record + 7) % 63, record}});
        notes += text_field("note " + std::to_string(record), 64);
    }
    files.mileages = mileages;
    files.notes = notes;
    files.overrides = override_entry(1, 2, 1) + override_entry(1500, 3, 2) + override_entry(4, 1999, 150) +
                      override_entry(7, 8, 152) + override_entry(1999, 5, 300);
    return files;
}

class ReportFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::string reason = io_fault_shim_unavailable(); !reason.empty())
            GTEST_SKIP() << reason;
        write_in_capitals(directory, files);
    }

    void expect_model(const ProcessResult& result, const PlantedFaults& faults = {})
    {
        ModelRun expected = model_report(files, {"s"}, directory.path().string(), faults);
        EXPECT_EQ(result.standard_output, expected.output);
        EXPECT_EQ(result.standard_error, expected.messages);
        EXPECT_EQ(result.exit_status, expected.status);
    }

    ReportFiles files = many_records();
    TempDirectory directory;
};

// Network and FUSE file systems may give fewer bytes than a read asks for:
// the report goes on reading, and prints what it prints on a local disk.
TEST_F(ReportFilesTest, ReadsThatComeUpShortAreGoneOnWith)
{
    for (const char* most : {"1", "5", "4000"}) {
        SCOPED_TRACE(most);
        std::string rules;
        for (const char* name : {"GEOCODE.ALP", "GEOCODE.STA", "MORSHO.EVL", "MORSHO.ESM", "MORSHO.ERT"})
            rules += std::string(name) + ":short-reads:" + most + ";";
        PlantedIoFaults faults(rules);
        ProcessResult result = run_report_in(directory.path(), {"s"});
        expect_model(result);
        EXPECT_EQ(result.exit_status, 0);
    }
}

// A bad sector costs exactly the records whose own bytes lie in it: the
// routes before the first one that needs such a record are printed, and a
// range that no route's record reaches changes nothing, however near.
TEST_F(ReportFilesTest, AFailingByteRangeLosesOnlyTheRecordsWithAByteInIt)
{
    struct Case {
        const char* what;
        const char* file; // as the report names it
        std::int64_t first;
        std::int64_t last;
    };
    const Case cases[] = {
        {"the third route's mileage record", "MORSHO.esm", 149 * 252 + 10, 149 * 252 + 10},
        {"the records beside the third route's", "MORSHO.esm", 148 * 252, 149 * 252 - 1},
        {"the records between the fourth route's and the last", "MORSHO.esm", 152 * 252, 299 * 252 - 1},
        {"the second route's origin's name", "geocode.alp", 1499 * 22, 1499 * 22 + 21},
        {"every name but those of the routes", "geocode.alp", 8 * 22, 1499 * 22 - 1},
        {"the last note's last byte", "MORSHO.ert", 300 * 64 - 1, 300 * 64 - 1},
        {"the override list's second entry", "MORSHO.evl", 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string host_name = c.file;
        for (char& letter : host_name)
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        PlantedIoFaults faults(host_name + ":fail-bytes:" + std::to_string(c.first) + "-" + std::to_string(c.last));
        ProcessResult result = run_report_in(directory.path(), {"s"});
        expect_model(result, {{{c.file, c.first, c.last}}, {}, {}, {}});
    }
}

// Megabytes of output compared without a diff of every line: where they
// first differ, and what they hold there.
void expect_same_output(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return;
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    std::size_t from = at < 200 ? 0 : at - 200;
    ADD_FAILURE() << "the output (" << actual.size() << " bytes, " << expected.size()
                  << " expected) differs from byte " << at << ":\n"
                  << actual.substr(from, 400) << "\n--- expected ---\n"
                  << expected.substr(from, 400);
}

// Another program changes a held file while the report writes the routes of
// its first batch (it reads the records of that many entries at a time,
// then asks whether its files are still as it opened them, then writes
// them): the report writes into a pipe the test holds, and waits there once
// the pipe is full, long before the batch is out, while the test makes the
// change. Every route of the first batch is printed, none of the second,
// and the change is said.
class ChangedBetweenBatchesTest : public ::testing::Test {
protected:
    static constexpr std::int32_t ENTRIES = ROUTE_BATCH_ENTRIES + 100;

    static ReportFiles data_set(std::int32_t entries)
    {
        ReportFiles files;
        files.place_index = place_names({"Albany, NY", "Boston, MA", "Bangor, ME"});
        files.jurisdictions = jurisdiction_codes();
        std::map<int, std::int32_t> tenths;
        for (int j = 0; j < 63; j += 4)
            tenths[j] = 10 * j + 7;
        files.mileages = state_mileage(tenths) + state_mileage({{1, 15}}) + state_mileage({{2, 25}});
        files.notes = text_field("one", 64) + text_field("two", 64) + text_field("three", 64);
        files.overrides = "";
        for (std::int32_t i = 0; i < entries; ++i)
            *files.overrides += override_entry(1 + i % 3, 1 + (i + 1) % 3, 1 + i % 3);
        return files;
    }

    // Runs the report, makes the change once its first route is out, lets
    // it end.
    ProcessResult run_changing(const std::function<void()>& change)
    {
        PipedProcess report(KARTOVIA_OVERRIDES, {"s"}, directory.path());
        EXPECT_TRUE(report.started());
        ModelRun one_route = model_report(data_set(1), {"s"}, directory.path().string());
        EXPECT_TRUE(report.read_at_least(one_route.output.size()));
        EXPECT_EQ(report.output().substr(0, one_route.output.size()), one_route.output);
        change();
        return report.finish();
    }

    std::string changed(const char* name) const
    {
        return std::string("kartovia-overrides: ") + name + " in " + directory.path().string() +
               " changed while the report read it\n";
    }

    ReportFiles files = data_set(ENTRIES);
    TempDirectory directory;
};

TEST_F(ChangedBetweenBatchesTest, ARunWithNoChangeIsWhole)
{
    write_in_capitals(directory, files);
    ProcessResult result = run_changing([] {});
    ModelRun expected = model_report(files, {"s"}, directory.path().string());
    expect_same_output(result.standard_output, expected.output);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
}

TEST_F(ChangedBetweenBatchesTest, AChangedHeldFileStopsTheReportAfterTheBatchesBefore)
{
    const std::filesystem::path root = directory.path();
    auto write_and_rename = [&](const char* name, const std::string& bytes) {
        directory.write("NEW.TMP", bytes);
        std::filesystem::rename(root / "NEW.TMP", root / name);
    };
    struct Case {
        const char* what;
        std::function<void()> before; // before the run
        std::function<void()> change;
        const char* file;
    };
    const Case cases[] = {
        {"the mileage file rewritten in place, the same size (cp new.esm MORSHO.esm)", [] {},
         [&] { directory.write("MORSHO.ESM", state_mileage({{0, 1}}) + state_mileage({{0, 2}}) + state_mileage({{0, 3}})); },
         "MORSHO.esm"},
        {"another place index renamed over it (as rsync does)", [] {},
         [&] { write_and_rename("GEOCODE.ALP", place_names({"Albany, GA", "Boston, LI", "Bangor, WA"})); },
         "geocode.alp"},
        {"the note file replaced while a hard link keeps the old one",
         [&] { std::filesystem::create_hard_link(root / "MORSHO.ERT", root / "MORSHO.OLD"); },
         [&] { write_and_rename("MORSHO.ERT", text_field("new", 64 * 3)); }, "MORSHO.ert"},
    };
    ModelRun first_batch = model_report(data_set(ROUTE_BATCH_ENTRIES), {"s"}, directory.path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(root))
            std::filesystem::remove(entry.path());
        write_in_capitals(directory, files);
        c.before();
        ProcessResult result = run_changing(c.change);
        expect_same_output(result.standard_output, first_batch.output);
        EXPECT_EQ(result.standard_error, changed(c.file));
        EXPECT_EQ(result.exit_status, 1);
    }
}

} // namespace

} // namespace kartovia
