// kartovia-overrides --changes-from DIR as a process: two small releases of
// a data set side by side in a scratch directory, the older in june/, the
// newer in december/, and the list of what changed between them. The
// expected lists are written from the rules of the comparison: one line a
// route added, removed or changed, in the newer list's order, then the
// removed in the older's, and a line of counts at the end of a list that is
// whole.

#include "kartovia/report/report_state.hpp"
#include "kartovia/test_support/piped_process.hpp"
#include "kartovia/tests/report/report_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kartovia {

namespace {

const char* const RELEASE_FILES[] = {"GEOCODE.ALP", "GEOCODE.STA", "MORSHO.EVL", "MORSHO.ESM", "MORSHO.ERT"};

// Three places, three codes, and three records of each kind: record 1
// Albany to Boston, 2 Boston to Bangor, 3 Bangor to Albany.
ReportFiles june()
{
    ReportFiles files;
    files.place_index = place_names({"Albany, NY", "Boston, MA", "Bangor, ME"});
    files.jurisdictions = jurisdiction_codes({{0, "NY"}, {1, "MA"}, {2, "ME"}});
    files.mileages = state_mileage({{0, 1125}, {1, 534}}) + state_mileage({{1, 412}, {2, 1977}}) +
                     state_mileage({{2, 2000}, {1, 500}, {0, 1000}});
    files.notes = text_field("Bridge closed at Lee", 64) + text_field("Coastal route", 64) + text_field("", 64);
    files.overrides = override_entry(1, 2, 1) + override_entry(2, 3, 2) + override_entry(3, 1, 3);
    return files;
}

class ReleaseListingTest : public ::testing::Test {
protected:
    void write_release(const std::string& name, const ReportFiles& files) const
    {
        const std::optional<std::string>* contents[] = {&files.place_index, &files.jurisdictions,
                                                        &files.overrides, &files.mileages, &files.notes};
        for (std::size_t i = 0; i < std::size(RELEASE_FILES); ++i) {
            std::filesystem::remove(top.path() / name / RELEASE_FILES[i]);
            if (*contents[i]) {
                top.write(name + "/" + RELEASE_FILES[i], **contents[i]);
                top.set_in_the_past(name + "/" + RELEASE_FILES[i]);
            }
        }
    }

    void write_releases(const ReportFiles& older, const ReportFiles& newer) const
    {
        write_release("june", older);
        write_release("december", newer);
    }

    ProcessResult compare(std::vector<std::string> options = {}) const
    {
        std::vector<std::string> arguments = {"-C", "december", "--changes-from", "june"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("s");
        return run_report_in(top.path(), arguments);
    }

    std::string in(const char* release) const { return " in " + (top.path() / release).string(); }

    TempDirectory top;
};

TEST_F(ReleaseListingTest, EachChangeIsALineInTheNewerOrderThenTheRemovedInTheOlder)
{
    struct Case {
        const char* what;
        std::function<void(ReportFiles&)> change; // to june's files, making december's
        std::string expected;
    };
    const std::string none = "0 changes: 0 added, 0 removed, 0 changed\n";
    const Case cases[] = {
        {"the same release", [](ReportFiles&) {}, none},
        {"a route added at the end",
         [](ReportFiles& f) { *f.overrides += override_entry(2, 1, 1); },
         "added   Boston, MA  to  Albany, NY: 165.9 miles\n1 change: 1 added, 0 removed, 0 changed\n"},
        {"the first route removed",
         [](ReportFiles& f) { *f.overrides = override_entry(2, 3, 2) + override_entry(3, 1, 3); },
         "removed Albany, NY  to  Boston, MA: 165.9 miles\n1 change: 0 added, 1 removed, 0 changed\n"},
        {"one jurisdiction's miles, and so the total",
         [](ReportFiles& f) { f.mileages->replace(0, 4, little_endian_32(1131)); },
         "changed Albany, NY  to  Boston, MA: miles 165.9 \u2192 166.5; NY 112.5 \u2192 113.1\n"
         "1 change: 0 added, 0 removed, 1 changed\n"},
        {"the same total shared otherwise, a jurisdiction gained",
         [](ReportFiles& f) {
             f.mileages->replace(4 * 63, 3 * 4, little_endian_32(12) + little_endian_32(400) + little_endian_32(1977));
         },
         "changed Boston, MA  to  Bangor, ME: NY none \u2192 1.2; MA 41.2 \u2192 40.0\n"
         "1 change: 0 added, 0 removed, 1 changed\n"},
        {"the note alone",
         [](ReportFiles& f) { f.notes->replace(64, 64, text_field("Coastal route via US-1", 64)); },
         "changed Boston, MA  to  Bangor, ME: note \"Coastal route\" \u2192 \"Coastal route via US-1\"\n"
         "1 change: 0 added, 0 removed, 1 changed\n"},
        {"a place renamed: its routes keep their numbers",
         [](ReportFiles& f) { f.place_index = place_names({"Albany, NY", "Boston, Mass.", "Bangor, ME"}); },
         "changed Albany, NY  to  Boston, Mass.: destination \"Boston, MA\" \u2192 \"Boston, Mass.\"\n"
         "changed Boston, Mass.  to  Bangor, ME: origin \"Boston, MA\" \u2192 \"Boston, Mass.\"\n"
         "2 changes: 0 added, 0 removed, 2 changed\n"},
        {"the list reordered and changed: the newer order, then the removed in the older",
         [](ReportFiles& f) {
             f.notes->replace(128, 64, text_field("Ferry", 64));
             *f.overrides = override_entry(3, 1, 3) + override_entry(1, 3, 2);
         },
         "changed Bangor, ME  to  Albany, NY: note \"\" \u2192 \"Ferry\"\n"
         "added   Albany, NY  to  Bangor, ME: 238.9 miles\n"
         "removed Albany, NY  to  Boston, MA: 165.9 miles\n"
         "removed Boston, MA  to  Bangor, ME: 238.9 miles\n"
         "4 changes: 1 added, 2 removed, 1 changed\n"},
        {"a route whose entry the report does not print is not compared",
         [](ReportFiles& f) { *f.overrides += override_entry(0, 2, 1) + override_entry(2, 159999, 1); }, none},
        {"a route without a mileage record",
         [](ReportFiles& f) { *f.overrides += override_entry(2, 1, 0); },
         "added   Boston, MA  to  Albany, NY: no mileage record\n1 change: 1 added, 0 removed, 0 changed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportFiles newer = june();
        c.change(newer);
        write_releases(june(), newer);
        ProcessResult result = compare();
        EXPECT_EQ(result.standard_output, c.expected);
        EXPECT_EQ(result.standard_error, "");
        EXPECT_EQ(result.exit_status, 0);
    }
}

// A route listed more than once: the older list's first with the newer
// list's first, the second with the second; one left over is added or
// removed.
TEST_F(ReleaseListingTest, DuplicateRoutesMatchFirstToFirstInOrder)
{
    ReportFiles older = june();
    *older.overrides = override_entry(1, 2, 1) + override_entry(1, 2, 2) + override_entry(2, 3, 2) +
                       override_entry(2, 3, 2);
    ReportFiles newer = june();
    *newer.overrides = override_entry(1, 2, 1) + override_entry(1, 2, 1) + override_entry(1, 2, 3) +
                       override_entry(2, 3, 2);
    write_releases(older, newer);
    ProcessResult result = compare();
    EXPECT_EQ(result.standard_output,
              "changed Albany, NY  to  Boston, MA: miles 238.9 \u2192 165.9; NY none \u2192 112.5; "
              "MA 41.2 \u2192 53.4; ME 197.7 \u2192 none; note \"Coastal route\" \u2192 \"Bridge closed at Lee\"\n"
              "added   Albany, NY  to  Boston, MA: 350.0 miles\n"
              "removed Boston, MA  to  Bangor, ME: 238.9 miles\n"
              "3 changes: 1 added, 1 removed, 1 changed\n");
    EXPECT_EQ(result.exit_status, 0);
}

// An older list of no route the report prints: every route of the newer one
// is added. An older .evl of no bytes at all is refused as the report
// refuses it.
TEST_F(ReleaseListingTest, AnEmptyOlderListMakesEveryRouteAdded)
{
    ReportFiles older = june();
    older.overrides = override_entry(0, 1, 1);
    write_releases(older, june());
    ProcessResult result = compare();
    EXPECT_EQ(result.standard_output, "added   Albany, NY  to  Boston, MA: 165.9 miles\n"
                                      "added   Boston, MA  to  Bangor, ME: 238.9 miles\n"
                                      "added   Bangor, ME  to  Albany, NY: 350.0 miles\n"
                                      "3 changes: 3 added, 0 removed, 0 changed\n");
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);

    older.overrides = "";
    write_releases(older, june());
    result = compare();
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "kartovia-overrides: MORSHO.evl" + in("june") + " is empty\n");
    EXPECT_EQ(result.exit_status, 1);
}

// DIR is taken from the directory the program was started in, as -C is,
// not from -C's; a -C and a --changes-from of one directory are no changes.
TEST_F(ReleaseListingTest, TheOlderDirectoryIsFoundFromWhereTheProgramStarted)
{
    ReportFiles newer = june();
    *newer.overrides += override_entry(2, 1, 1);
    write_releases(june(), newer);
    ProcessResult result = run_report_in(top.path() / "december", {"--changes-from", "../june", "s"});
    EXPECT_EQ(result.standard_output, "added   Boston, MA  to  Albany, NY: 165.9 miles\n"
                                      "1 change: 1 added, 0 removed, 0 changed\n");
    EXPECT_EQ(result.exit_status, 0);

    result = run_report_in(top.path(), {"-C", "december", "--changes-from", "december", "s"});
    EXPECT_EQ(result.standard_output, "0 changes: 0 added, 0 removed, 0 changed\n");
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
}

TEST_F(ReleaseListingTest, CsvAndJsonAreTheFormatsOfTheChangeList)
{
    ReportFiles newer = june();
    *newer.overrides = override_entry(1, 2, 1) + override_entry(2, 3, 2);
    write_releases(june(), newer);
    ProcessResult csv = compare({"--format", "CSV"});
    EXPECT_EQ(csv.standard_output,
              "change,routing_type,origin_place,origin_name,destination_place,destination_name,"
              "old_origin_name,new_origin_name,old_destination_name,new_destination_name,"
              "old_miles,new_miles,old_note,new_note,old_jurisdictions,new_jurisdictions\n"
              "removed,shortest,3,\"Bangor, ME\",1,\"Albany, NY\",\"Bangor, ME\",,\"Albany, NY\",,350.0,,,,"
              "NY:100.0; MA:50.0; ME:200.0,\n");
    EXPECT_EQ(csv.exit_status, 0);
    ProcessResult json = compare({"--format=json"});
    EXPECT_EQ(json.standard_output.rfind("{\"change\":\"removed\",", 0), 0u) << json.standard_output;
    EXPECT_EQ(std::count(json.standard_output.begin(), json.standard_output.end(), '\n'), 1);
    EXPECT_EQ(json.exit_status, 0);
}

TEST_F(ReleaseListingTest, FormatsOtherThanTextCsvAndJsonAreAWrongCommandLine)
{
    write_releases(june(), june());
    for (const char* format : {"dos", "sql", "postgresql", "SQL"}) {
        SCOPED_TRACE(format);
        ProcessResult result = compare({"--format", format});
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.standard_error, std::string("kartovia-overrides: --changes-from writes text, csv or json, "
                                                     "not '") +
                                             format + "'\nTry 'kartovia-overrides --help'.\n");
        EXPECT_EQ(result.exit_status, 2);
    }
    ProcessResult nowhere = run_report_in(top.path(), {"--changes-from", "nowhere", "s"});
    EXPECT_EQ(nowhere.standard_output, "");
    EXPECT_EQ(nowhere.standard_error, "kartovia-overrides: cannot use the directory nowhere: it does not exist\n"
                                      "Try 'kartovia-overrides --help'.\n");
    EXPECT_EQ(nowhere.exit_status, 2);
}

// A file missing from either release is said as the report says it, naming
// its directory; nothing is listed, and the run is no success. The newer
// release's files are tried even when the older's stopped, so that both are
// named in one run.
TEST_F(ReleaseListingTest, AFileMissingFromEitherReleaseIsNamedWithItsDirectory)
{
    struct Case {
        const char* what;
        std::function<void(ReportFiles& older, ReportFiles& newer)> remove;
        std::string messages;
    };
    const Case cases[] = {
        {"the older place index", [](ReportFiles& older, ReportFiles&) { older.place_index.reset(); },
         "kartovia-overrides: cannot open geocode.alp" + in("june") + ": No such file or directory\n"},
        {"the newer override list", [](ReportFiles&, ReportFiles& newer) { newer.overrides.reset(); },
         "kartovia-overrides: cannot open MORSHO.evl" + in("december") + ": No such file or directory\n"},
        {"one of each",
         [](ReportFiles& older, ReportFiles& newer) {
             older.jurisdictions.reset();
             newer.place_index.reset();
         },
         "kartovia-overrides: cannot open geocode.sta" + in("june") + ": No such file or directory\n"
         "kartovia-overrides: cannot open geocode.alp" + in("december") + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportFiles older = june();
        ReportFiles newer = june();
        c.remove(older, newer);
        write_releases(older, newer);
        ProcessResult result = compare();
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.standard_error, c.messages);
        EXPECT_EQ(result.exit_status, 1);
    }
}

// A warning of either release is said as the report says it, with its
// directory; one that leaves the routes as the files give them keeps the
// run a success.
TEST_F(ReleaseListingTest, WarningsOfEitherReleaseAreSaidWithTheirDirectory)
{
    ReportFiles older = june();
    *older.overrides += "x";
    ReportFiles newer = june();
    newer.notes.reset();
    write_releases(older, newer);
    ProcessResult result = compare();
    EXPECT_EQ(result.standard_error,
              "kartovia-overrides: warning: MORSHO.evl" + in("june") +
                  " ends in 1 byte that makes no whole entry: ignored\n"
                  "kartovia-overrides: warning: MORSHO.ert" +
                  in("december") + " cannot be opened (No such file or directory): every note reads \"Manual Edit\"\n");
    EXPECT_EQ(result.standard_output,
              "changed Albany, NY  to  Boston, MA: note \"Bridge closed at Lee\" \u2192 \"Manual Edit\"\n"
              "changed Boston, MA  to  Bangor, ME: note \"Coastal route\" \u2192 \"Manual Edit\"\n"
              "changed Bangor, ME  to  Albany, NY: note \"\" \u2192 \"Manual Edit\"\n"
              "3 changes: 0 added, 0 removed, 3 changed\n");
    EXPECT_EQ(result.exit_status, 0);
}

// The newer release's mileage file changed by another program while its
// first batch is compared: the comparison stops there, says so, lists no
// removed routes and has no line of counts, and is no success.
TEST_F(ReleaseListingTest, ANewerFileChangedMidRunStopsTheListWithoutItsEnd)
{
    constexpr std::int32_t ENTRIES = ROUTE_BATCH_ENTRIES + 100;
    ReportFiles older = june();
    ReportFiles newer = june();
    *older.overrides = "";
    *newer.overrides = "";
    for (std::int32_t i = 0; i < ENTRIES; ++i) {
        *older.overrides += override_entry(1 + i % 3, 1 + (i + 1) % 3, 1 + i % 3);
        *newer.overrides += override_entry(1 + i % 3, 1 + (i + 1) % 3, 1 + i % 3);
    }
    newer.notes = text_field("one", 64) + text_field("two", 64) + text_field("three", 64);
    write_releases(older, newer);
    const std::string lines[] = {
        "changed Albany, NY  to  Boston, MA: note \"Bridge closed at Lee\" \u2192 \"one\"\n",
        "changed Boston, MA  to  Bangor, ME: note \"Coastal route\" \u2192 \"two\"\n",
        "changed Bangor, ME  to  Albany, NY: note \"\" \u2192 \"three\"\n",
    };
    std::string first_batch;
    for (std::int32_t i = 0; i < ROUTE_BATCH_ENTRIES; ++i)
        first_batch += lines[i % 3];

    PipedProcess run(KARTOVIA_OVERRIDES, {"-C", "december", "--changes-from", "june", "s"}, top.path());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.read_at_least(lines[0].size()));
    top.write("december/MORSHO.ESM", state_mileage({{0, 1}}) + state_mileage({{0, 2}}) + state_mileage({{0, 3}}));
    ProcessResult result = run.finish();
    EXPECT_TRUE(result.standard_output == first_batch)
        << result.standard_output.size() << " bytes, " << first_batch.size() << " expected";
    EXPECT_EQ(result.standard_error,
              "kartovia-overrides: MORSHO.esm" + in("december") + " changed while the report read it\n");
    EXPECT_EQ(result.exit_status, 1);
}

TEST(ReleaseListingHelpTest, HelpShowsTheComparisonAsAUseOfItsOwn)
{
    TempDirectory empty;
    ProcessResult result = run_report_in(empty.path(), {"--help"});
    for (const char* shown : {"\n   or: kartovia-overrides [--format FORMAT] [-C DIR] --changes-from DIR\n"
                              "                          ROUTING-TYPE\n",
                              "  --changes-from DIR", "(taken from the\n"})
        EXPECT_NE(result.standard_output.find(shown), std::string::npos) << shown;
    EXPECT_EQ(result.exit_status, 0);
}

// The sample data set's two releases: the routes added, removed and with
// other miles that a comparison query of their loaded rows finds, and the
// two it cannot see for its miles alone: a note changed on national
// Sacramento to Salt Lake City, and toll Philadelphia to Newark's miles
// shared otherwise by the same total.
TEST(SampleReleasesTest, TheDecemberReleaseAgainstJuneListsEveryChange)
{
    const std::filesystem::path examples = sample_data_set().parent_path();
    struct Case {
        const char* type;
        std::string expected;
    };
    const Case cases[] = {
        {"s", "changed Albany, NY  to  Boston, MA: miles 165.9 \u2192 166.5; NY 112.5 \u2192 113.1\n"
              "added   Boston, MA  to  Bangor, ME: 238.9 miles\n"
              "removed Toronto, ON  to  Montreal, PQ: 540.8 miles\n"
              "3 changes: 1 added, 1 removed, 1 changed\n"},
        {"p", "changed Seattle, WA  to  Portland, OR: miles 182.2 \u2192 180.0; WA 172.4 \u2192 170.2; "
              "note \"I-5 through Tacoma\" \u2192 \"I-5 through Tacoma, HOV lanes\"\n"
              "added   Spokane, WA  to  Boise, ID: 343.0 miles\n"
              "2 changes: 1 added, 0 removed, 1 changed\n"},
        {"n", "changed Sacramento, CA  to  Salt Lake City, UT: note \"Donner Pass winter closure\" \u2192 "
              "\"Donner Pass winter closure, chains required\"\n"
              "removed Minneapolis, MN  to  Fargo, ND: 236.8 miles\n"
              "2 changes: 0 added, 1 removed, 1 changed\n"},
        {"t", "changed Philadelphia, PA  to  Newark, NJ: NJ 21.4 \u2192 23.2; PA 62.1 \u2192 60.3\n"
              "1 change: 0 added, 0 removed, 1 changed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ProcessResult result = run_report_in(examples, {"-C", "data-december", "--changes-from", "data", c.type});
        EXPECT_EQ(result.standard_output, c.expected);
        // The June shortest list ends in a stray byte, warned of as the
        // report warns of it.
        std::string messages;
        if (std::string(c.type) == "s")
            messages = "kartovia-overrides: warning: MORSHO.evl in " + (examples / "data").string() +
                       " ends in 1 byte that makes no whole entry: ignored\n";
        EXPECT_EQ(result.standard_error, messages);
        EXPECT_EQ(result.exit_status, 0);
    }
}

} // namespace

} // namespace kartovia
