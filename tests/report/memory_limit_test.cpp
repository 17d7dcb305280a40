// The report under every limit of its address space from the one at which it
// starts to the one at which it completes: each run is the complete report,
// or the report's own "does not fit in memory" with status 1 and an output
// cut at a route's end (dos) or ended by a statement that fails and commits
// nothing (sql).

#include "kartovia/test_support/address_space_sweep.hpp"
#include "kartovia/tests/report/report_fixture.hpp"
#include "kartovia/tests/report/sql_databases.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kartovia {

namespace {

constexpr int PLACES = 2000;
constexpr int RECORDS = 3000;
constexpr int ROUTES = 10000;

const std::string FILE_IS = "File is MORSHO.evl\r\n";
const std::string UNABLE = "Unable to open input files\r\n";

// Large enough that the report's own allocations (the files it loads whole,
// each batch's records, the rows a script holds) are a good part of what it
// asks for, so that the limits between its start and its end fall on them.
void write_large_data_set(const TempDirectory& directory)
{
    std::vector<std::string> names;
    for (int place = 1; place <= PLACES; ++place)
        names.push_back("Place " + std::to_string(place));
    directory.write("GEOCODE.ALP", place_names(names));
    directory.write("GEOCODE.STA", jurisdiction_codes({{0, "NY"}, {1, "MA"}}));
    std::string esm;
    std::string ert;
    for (int record = 1; record <= RECORDS; ++record) {
        esm += state_mileage({{record * 7 % 63, 10 + record}, {record * 11 % 63, 5 + record}});
        ert += text_field("Note " + std::to_string(record), 64);
    }
    directory.write("MORSHO.ESM", esm);
    directory.write("MORSHO.ERT", ert);
    std::string evl;
    for (int route = 0; route < ROUTES; ++route)
        evl += override_entry(1 + route % PLACES, 1 + route * 13 % PLACES, 1 + route % RECORDS);
    directory.write("MORSHO.EVL", evl);
}

class ReportMemoryLimitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string unusable = address_space::limit_unusable(KARTOVIA_OVERRIDES);
        if (!unusable.empty())
            GTEST_SKIP() << unusable;
        write_large_data_set(data);
    }

    // The sweep of the report with its arguments, judged; fails when no run
    // in it ended with the message, since then it tried nothing.
    void expect_every_run_complete_or_short(const std::vector<std::string>& arguments,
                                            const std::function<std::string(const address_space::LimitedRun&,
                                                                            const std::string&)>& judge)
    {
        address_space::Sweep made = address_space::sweep({KARTOVIA_OVERRIDES, arguments, data.path()});
        ASSERT_EQ(made.problem, "");
        ASSERT_EQ(made.unlimited.result.exit_status, 0) << made.unlimited.result.standard_error;
        const std::string& full = made.unlimited.result.standard_output;
        int short_runs = 0;
        std::string faults = address_space::sweep_faults(
            made, "kartovia-overrides", [&](const address_space::LimitedRun& run) { return judge(run, full); },
            short_runs);
        SCOPED_TRACE("starts under " + std::to_string(made.starts_kib) + " KiB, completes under " +
                     std::to_string(made.completes_kib) + " KiB, " + std::to_string(made.runs.size()) + " runs");
        EXPECT_EQ(faults, "");
        EXPECT_GT(short_runs, 0) << "no run of the sweep ran short of memory";
    }

    TempDirectory data;
};

// What a dos report cut short may hold: the start of the complete report up
// to the end of a route, or the "File is" line, or that line and the
// original's message for input files it could not load.
std::string dos_shortage_fault(const address_space::LimitedRun& run, const std::string& full)
{
    const std::string& out = run.result.standard_output;
    if (out == FILE_IS + UNABLE)
        return "";
    if (!full.starts_with(out))
        return "the output is not the start of the complete report";
    if (out.empty() || out == FILE_IS || out.ends_with("\r\n\r\n"))
        return "";
    return "the output stops inside a route";
}

TEST_F(ReportMemoryLimitTest, ADosReportIsCompleteOrCutAtARouteWithTheMessage)
{
    expect_every_run_complete_or_short({"s"}, dos_shortage_fault);
}

// A script cut short commits nothing: SQLite, stopping at its first error,
// fails on the script's own failing statement (not on a half-made row), and
// the database is left as it was, empty.
std::string sql_shortage_fault(const address_space::LimitedRun& run, const std::string&)
{
    const std::string& script = run.result.standard_output;
    if (script.find("COMMIT") != std::string::npos)
        return "the script commits";
    if (script.empty())
        return "";
    TempDirectory scratch;
    scratch.write("cut.sql", script);
    SqliteDatabase database(scratch.path() / "cut.db");
    ProcessResult load = database.load(scratch.path() / "cut.sql");
    if (load.exit_status == 0)
        return "the script loads";
    if (load.standard_error.find("no such table: kartovia_report_failed") == std::string::npos)
        return "the script fails elsewhere than at its failing end: " + load.standard_error;
    ProcessResult left = database.query("SELECT count(*) FROM sqlite_master;");
    if (left.standard_output != "0\n")
        return "the script left " + left.standard_output + " tables behind";
    return "";
}

TEST_F(ReportMemoryLimitTest, AnSqlScriptIsCompleteOrEndsInAFailureThatCommitsNothing)
{
    expect_every_run_complete_or_short({"--format", "sql", "--data-set", "large", "s"}, sql_shortage_fault);
}

} // namespace

} // namespace kartovia
