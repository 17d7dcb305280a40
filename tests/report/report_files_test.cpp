// The report as a process over files that misbehave under it: reads that a
// file system cuts short, byte ranges that cannot be read (the fault shim
// preloaded into the program), and files that another program changes
// while the report runs. The expected output comes from the data alone,
// through the model of the report.

#include "test_support/io_faults.hpp"
#include "test_support/planted_faults.hpp"
#include "test_support/report_model.hpp"
#include "tests/report/report_fixture.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes the data set under the names in capitals, as the shim's rules
// name them (the name the report opens each file by).
void write_in_capitals(const TempDirectory& directory, const ReportFiles& files)
{
    const std::pair<const char*, const std::optional<std::string>*> named[] = {
        {"GEOCODE.ALP", &files.place_index},
        {"GEOCODE.STA", &files.jurisdictions},
        {"MORSHO.EVL", &files.overrides},
        {"MORSHO.ESM", &files.mileages},
        {"MORSHO.ERT", &files.notes}};
    for (const auto& [name, contents] : named)
        if (*contents)
            directory.write(name, **contents);
}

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

} // namespace
