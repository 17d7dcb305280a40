// The report's input files as the host gives them: a name that leads to a
// device or to nothing, a directory path longer than any buffer, an output
// that meets the file-size limit. Each run is the program as a user runs it.

#include "kartovia/tests/report/report_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kartovia {

namespace {

const std::string UNABLE = "File is MORSHO.evl\r\nUnable to open input files\r\n";

void write_small_data_set(const TempDirectory& directory)
{
    write_standard_files(directory, override_entry(1, 2, 1) + override_entry(2, 3, 2),
                         state_mileage({{0, 10}}) + state_mileage({{1, 20}}),
                         text_field("Note", 64) + text_field("Other", 64));
}

// Every data file must be a regular file: a link to a device is refused as
// it is, and a link to a missing target (an unmounted share) is told with
// its target, never taken for a missing file. Without the mileage file the
// run would otherwise print every route without its mileage, status 0.
TEST(ReportInputKindsTest, ADataFileThatLeadsToADeviceOrToNothingStopsTheRun)
{
    struct DataFile {
        const char* stored; // as the fixture writes it
        const char* said;   // as the report names it
    };
    const DataFile files[] = {{"GEOCODE.ALP", "geocode.alp"},
                              {"GEOCODE.STA", "geocode.sta"},
                              {"MORSHO.EVL", "MORSHO.evl"},
                              {"MORSHO.ESM", "MORSHO.esm"},
                              {"MORSHO.ERT", "MORSHO.ert"}};
    for (const DataFile& file : files) {
        TempDirectory directory;
        const std::string root = std::filesystem::canonical(directory.path()).string();
        const std::string missing = root + "/share/" + file.stored;
        struct Link {
            std::string target;
            std::string reason;
        };
        const Link links[] = {
            {"/dev/zero", "not a regular file"},
            {"/dev/null", "not a regular file"},
            {missing, "a symbolic link to " + missing + ", which does not exist"},
        };
        for (const Link& link : links) {
            SCOPED_TRACE(std::string(file.stored) + " a link to " + link.target);
            write_small_data_set(directory);
            std::filesystem::remove(directory.path() / file.stored);
            std::filesystem::create_symlink(link.target, directory.path() / file.stored);
            ProcessResult result = run_report_in(directory.path(), {"s"});
            EXPECT_EQ(result.standard_output, UNABLE);
            EXPECT_EQ(result.standard_error, "kartovia-overrides: cannot open " + std::string(file.said) + " in " +
                                                 root + ": " + link.reason + "\n");
            EXPECT_EQ(result.exit_status, 1);
            std::filesystem::remove(directory.path() / file.stored);
        }
    }
}

// A message is as long as what it says: a deep -C directory keeps the
// reason at the end of its line.
TEST(ReportInputKindsTest, AMessageLongerThanAKilobyteIsWhole)
{
    TempDirectory top;
    std::filesystem::path deep = std::filesystem::canonical(top.path());
    for (int level = 0; level < 6; ++level)
        deep /= std::string(200, static_cast<char>('a' + level));
    std::filesystem::create_directories(deep);
    TempDirectory directory;
    write_small_data_set(directory);
    for (const char* name : {"GEOCODE.ALP", "GEOCODE.STA", "MORSHO.ESM", "MORSHO.ERT"})
        std::filesystem::copy_file(directory.path() / name, deep / name);
    ProcessResult result = run_report_in(directory.path(), {"-C", deep.string(), "s"});
    const std::string expected =
        "kartovia-overrides: cannot open MORSHO.evl in " + deep.string() + ": No such file or directory\n";
    ASSERT_GT(expected.size(), 1100u);
    EXPECT_EQ(result.standard_error, expected);
    EXPECT_EQ(result.standard_output, UNABLE);
    EXPECT_EQ(result.exit_status, 1);
}

// Output past the file-size limit (ulimit -f) is a write that fails: the
// report says so with status 1, having written what the limit let through,
// instead of being ended by SIGXFSZ.
TEST(ReportInputKindsTest, AFileSizeLimitIsAWriteFailure)
{
    TempDirectory directory;
    std::string entries;
    std::string mileages;
    std::string notes;
    for (int route = 1; route <= 300; ++route) {
        entries += override_entry(1 + route % 3, 1 + (route + 1) % 3, route);
        mileages += state_mileage({{route % 3, route}});
        notes += text_field("Note " + std::to_string(route), 64);
    }
    write_standard_files(directory, entries, mileages, notes);
    ProcessResult whole = run_report_in(directory.path(), {"s"});
    ASSERT_EQ(whole.exit_status, 0);
    ASSERT_EQ(whole.standard_error, "");
    ASSERT_GT(whole.standard_output.size(), 8192u);
    // One block: 512 or 1,024 bytes, whichever unit the shell counts in.
    ProcessResult limited = run_process("/bin/sh", {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", KARTOVIA_OVERRIDES, "s"},
                                        directory.path());
    EXPECT_EQ(limited.exit_status, 1) << "153 is death by SIGXFSZ";
    EXPECT_EQ(limited.standard_error, "kartovia-overrides: cannot write to standard output: File too large\n");
    EXPECT_LT(limited.standard_output.size(), whole.standard_output.size());
    EXPECT_EQ(limited.standard_output, whole.standard_output.substr(0, limited.standard_output.size()));
}

} // namespace

} // namespace kartovia
