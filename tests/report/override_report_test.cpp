/*
 * Runs the report command as a separate process over small data sets written byte by byte into
 * temporary directories, and compares its output, its warnings and its exit status with literal
 * text. A typical test writes the input files, calls run_report with the data set's letter and
 * checks the ProcessResult. Where one input has to be damaged or absent, the standard files are
 * written first and that one is then overwritten or removed, so the order of these steps matters.
 * Mileages are given in tenths of a mile, so a stored 10 is expected as 1.0. The last two tests
 * run on the shipped sample set instead.
 */
#include "kartovia/tests/report/report_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// The heading is part of this text because the report prints it even when the input files then
// fail to load.
const std::string UNABLE = "File is MORSHO.evl\r\nUnable to open input files\r\n";

ProcessResult run_report(const TempDirectory& directory, const std::vector<std::string>& arguments)
{
    return run_report_in(directory.path(), arguments);
}

TEST(ReportCommandTest, NoArgumentPrintsTheUsageTextOnly)
{
    // The directory holds no input files, so the usage text must come before any attempt to load
    // them. Asking with no argument is not an error: the status is 0, unlike the 1 for a letter
    // that selects nothing.
    TempDirectory empty;
    ProcessResult result = run_report(empty, {});
    EXPECT_EQ(result.standard_output, USAGE);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
}

TEST(ReportCommandTest, ArgumentSelectingNoDataSetPrintsTheUsageTextAndFails)
{
    // A complete data set is in place, so a failure here can come only from the argument.
    TempDirectory directory;
    write_standard_files(directory, override_entry(1, 2, 1), state_mileage({{0, 10}}), "");
    // The last value shows that a leading blank is not skipped: the first character is the blank,
    // not the s.
    for (const char* argument : {"o", "q", "r", "x", "", "1", " s"}) {
        ProcessResult result = run_report(directory, {argument});
        EXPECT_EQ(result.standard_output, USAGE) << '"' << argument << '"';
        EXPECT_EQ(result.exit_status, 1) << '"' << argument << '"';
    }
}

// Each set's note is its own name, so the expected text proves which set's files were read and not
// just which heading was printed.
TEST(ReportCommandTest, FirstCharacterInEitherCaseChoosesTheDataSet)
{
    TempDirectory directory;
    directory.write("GEOCODE.ALP", place_names({"A", "B"}));
    directory.write("GEOCODE.STA", jurisdiction_codes());
    const std::pair<const char*, const char*> sets[] = {{"MORSHO", "s"}, {"MORPRA", "p"}, {"MORNAT", "n"},
                                                         {"MORTOL", "t"}};
    for (const auto& [name, letter] : sets) {
        directory.write(std::string(name) + ".EVL", override_entry(1, 2, 1));
        // Jurisdiction 5 gets 7 tenths, printed as 0.7 under J05, the code the helper's default
        // table gives it.
        directory.write(std::string(name) + ".ESM", state_mileage({{5, 7}}));
        directory.write(std::string(name) + ".ERT", text_field(name, 64));
    }
    const std::pair<const char*, const char*> arguments[] = {
        {"s", "MORSHO"}, {"S", "MORSHO"}, {"shortest", "MORSHO"}, {"Sxyz", "MORSHO"},
        {"p", "MORPRA"}, {"N", "MORNAT"}, {"toll", "MORTOL"}};
    for (const auto& [argument, name] : arguments) {
        // The second argument changes nothing in what is expected: the report still goes to
        // standard output.
        ProcessResult result = run_report(directory, {argument, "LPT1"});
        std::string expected = "File is " + std::string(name) + ".evl\r\n" + "A  to  B     0.7 miles\r\n" + name +
                               "\r\n      J05:    0.7\r\n\r\n";
        EXPECT_EQ(result.standard_output, expected) << argument;
        EXPECT_EQ(result.exit_status, 0) << argument;
    }
}

// Covers the total, the column widths, the note and the choice of jurisdiction lines in one
// comparison of the whole output.
TEST(ReportCommandTest, RouteLinesAreComposedFieldByField)
{
    TempDirectory directory;
    std::string evl = override_entry(1, 2, 1) + override_entry(3, 1, 2);
    // Only positive figures count: 1125 + 534 + 12345 = 14004 tenths gives 1400.4, and the -40 is
    // neither subtracted nor printed. The 0 gets no line either. The second record holds only
    // zeros, so its route shows 0.0 miles and no jurisdiction line, which is not the same as
    // having no record.
    std::string esm = state_mileage({{0, 1125}, {1, 534}, {2, 12345}, {5, -40}, {6, 0}}) + state_mileage({});
    // The second note fills all 64 bytes with no terminator, so reading it must stop at the
    // field's length.
    std::string ert = text_field("Bridge closed", 64) + std::string(64, 'N');
    write_standard_files(directory, evl, esm, ert);
    ProcessResult result = run_report(directory, {"s"});
    EXPECT_EQ(result.standard_output, "File is MORSHO.evl\r\n"
                                      "Albany, NY  to  Boston, MA  1400.4 miles\r\n"
                                      "Bridge closed\r\n"
                                      "       NY:  112.5\r\n"
                                      "       MA:   53.4\r\n"
                                      "      PEI: 1234.5\r\n"
                                      "\r\n"
                                      "Bangor, ME  to  Albany, NY     0.0 miles\r\n" +
                                          std::string(64, 'N') + "\r\n"
                                          "\r\n");
    EXPECT_EQ(result.exit_status, 0);
}

// The input names are in lower case here and in upper case in other tests; both must be found. No
// note file is written, hence Manual Edit for both routes.
TEST(ReportCommandTest, PlaceNamesAndCodesArePrintedAsStored)
{
    TempDirectory directory;
    // A name of 22 bytes fills its field, so nothing but the field's length ends it.
    std::string full_name(22, 'W');
    // The blank after Five is kept, which is why six spaces and not five precede its 0.6. In the
    // third name the line feed comes out as a carriage return and a line feed.
    directory.write("geocode.alp", full_name + text_field("Five ", 22) + text_field("Cr\rLf\nX", 22));
    // Codes are set right in their column, whether they have one, two or three letters. ABC fills
    // its three bytes without a terminator.
    directory.write("geocode.sta", jurisdiction_codes({{0, "AB"}, {1, "ABC"}, {2, "A"}}));
    directory.write("morsho.evl", override_entry(1, 2, 1) + override_entry(3, 3, 1));
    directory.write("morsho.esm", state_mileage({{0, 1}, {1, 2}, {2, 3}}));
    ProcessResult result = run_report(directory, {"s"});
    EXPECT_EQ(result.standard_output, "File is MORSHO.evl\r\n" + full_name + "  to  Five      0.6 miles\r\n"
                                      "Manual Edit\r\n"
                                      "       AB:    0.1\r\n"
                                      "      ABC:    0.2\r\n"
                                      "        A:    0.3\r\n"
                                      "\r\n"
                                      // the place index is read as text: the carriage return goes
                                      "CrLf\r\nX  to  CrLf\r\nX     0.6 miles\r\n"
                                      "Manual Edit\r\n"
                                      "       AB:    0.1\r\n"
                                      "      ABC:    0.2\r\n"
                                      "        A:    0.3\r\n"
                                      "\r\n");
}

// Nine entries go in and two come out. Numbers of 0 or less and numbers from 159999 up drop the
// entry without a message, whether they stand as origin or destination; 159998 is the highest
// number accepted.
TEST(ReportCommandTest, EntriesWithPlaceNumbersOutOfRangeAreSkipped)
{
    TempDirectory directory;
    std::string evl;
    for (auto [origin, destination] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {0, 1}, {1, 0}, {-1, 1}, {1, -5}, {159999, 1}, {1, 159999}, {INT32_MIN, 1}, {1, 159998}, {159998, 1}})
        evl += override_entry(origin, destination, 1);
    // The added x is a piece of an entry at the end of the file and draws the first of the two
    // warnings.
    write_standard_files(directory, evl + "x", state_mileage({{0, 10}}), text_field("note", 64));
    ProcessResult result = run_report(directory, {"s"});
    // Place 159998 lies past the end of the index: its name is empty, and
    // the index not holding it is a warning, once, and a failed run.
    EXPECT_EQ(result.standard_output, "File is MORSHO.evl\r\n"
                                      "Albany, NY  to       1.0 miles\r\nnote\r\n       NY:    1.0\r\n\r\n"
                                      "  to  Albany, NY     1.0 miles\r\nnote\r\n       NY:    1.0\r\n\r\n");
    EXPECT_EQ(result.standard_error,
              "kartovia-overrides: warning: MORSHO.evl in " + directory.path().string() +
                  " ends in 1 byte that makes no whole entry: ignored\n"
                  "kartovia-overrides: warning: geocode.alp in " + directory.path().string() +
                  " holds no whole name for place 159998: its name and any like it are shown as far as the file "
                  "goes\n");
    // The failed status comes from the missing place name. A stray byte at the end does not fail a
    // run by itself, as the cases of OverrideListSizes show.
    EXPECT_EQ(result.exit_status, 1);
}

// Separates a file that is empty, which counts as one that cannot be opened, from a file too short
// for one entry, which loads as a list without routes.
TEST(ReportCommandTest, OverrideListSizes)
{
    struct Case {
        std::string evl;
        std::string output;
        int status;
    };
    const std::string route = "Albany, NY  to  Boston, MA     1.0 miles\r\nnote\r\n       NY:    1.0\r\n\r\n";
    // An entry takes 12 bytes, so the sizes tried are 0, 1, 11, 13 and 25: nothing, less than one
    // entry twice, then one and two entries each followed by a stray byte. Two equal entries give
    // two routes, since duplicates are not merged.
    const Case cases[] = {
        {"", UNABLE, 1},
        {"x", "File is MORSHO.evl\r\n", 0},
        {std::string(11, '\xff'), "File is MORSHO.evl\r\n", 0},
        {override_entry(1, 2, 1) + "z", "File is MORSHO.evl\r\n" + route, 0},
        {override_entry(1, 2, 1) + override_entry(1, 2, 1) + "z", "File is MORSHO.evl\r\n" + route + route, 0},
    };
    for (const Case& c : cases) {
        TempDirectory directory;
        write_standard_files(directory, c.evl, state_mileage({{0, 10}}), text_field("note", 64));
        ProcessResult result = run_report(directory, {"s"});
        EXPECT_EQ(result.standard_output, c.output) << c.evl.size() << " bytes";
        EXPECT_EQ(result.exit_status, c.status) << c.evl.size() << " bytes";
    }
}

// Only the override list, the place names and the jurisdiction table are required. The mileage and
// note files are not among the removals because the report goes on without them, with "(no mileage
// record)" and "Manual Edit".
TEST(ReportCommandTest, MissingInputFilesAreReportedAndFail)
{
    const char* const removals[] = {"MORSHO.EVL", "GEOCODE.ALP", "GEOCODE.STA"};
    for (const char* removed : removals) {
        TempDirectory directory;
        write_standard_files(directory, override_entry(1, 2, 1), state_mileage({{0, 10}}), "");
        // The file is removed from a set that was complete, so each round lacks exactly one file.
        std::filesystem::remove(directory.path() / removed);
        ProcessResult result = run_report(directory, {"s"});
        EXPECT_EQ(result.standard_output, UNABLE) << removed;
        EXPECT_EQ(result.exit_status, 1) << removed;
    }
    TempDirectory directory;
    write_standard_files(directory, override_entry(1, 2, 1), state_mileage({{0, 10}}), "");
    // A table with no bytes at all is refused like a missing one, while a table that is merely
    // short is still used, as ShortJurisdictionTableKeepsOnlyTheCodesPresent expects.
    directory.write("GEOCODE.STA", "");
    ProcessResult result = run_report(directory, {"s"});
    EXPECT_EQ(result.standard_output, UNABLE) << "empty jurisdiction table";
    EXPECT_EQ(result.exit_status, 1);
}

// The routes ask for records 1, 2, 1, 0 and 3 in that order. Record 1 returns after record 2, so
// the output must follow the override list and not the order of the records.
TEST(ReportCommandTest, NotesOfMissingRecordsReadManualEdit)
{
    TempDirectory directory;
    // Routes with records 1 to 4 and 0; the note file holds record 1 whole and record 2 but for 10 bytes.
    std::string evl = override_entry(1, 2, 1) + override_entry(1, 2, 2) + override_entry(1, 2, 1) +
                      override_entry(1, 2, 0) + override_entry(1, 2, 3);
    // Three mileage records stand against one whole note, so records 2 and 3 show their own miles
    // with Manual Edit. Record 0 has neither, since records count from 1.
    std::string esm = state_mileage({{0, 10}}) + state_mileage({{0, 20}}) + state_mileage({{0, 30}});
    // The second note has 54 of its 64 bytes; a note cut short is replaced as a whole and not
    // printed in part.
    write_standard_files(directory, evl, esm, text_field("First note", 64) + text_field("Second", 54));
    ProcessResult result = run_report(directory, {"s"});
    EXPECT_EQ(result.standard_output, "File is MORSHO.evl\r\n"
                                      "Albany, NY  to  Boston, MA     1.0 miles\r\nFirst note\r\n       NY:    1.0\r\n\r\n"
                                      "Albany, NY  to  Boston, MA     2.0 miles\r\nManual Edit\r\n       NY:    2.0\r\n\r\n"
                                      "Albany, NY  to  Boston, MA     1.0 miles\r\nFirst note\r\n       NY:    1.0\r\n\r\n"
                                      "Albany, NY  to  Boston, MA (no mileage record)\r\nManual Edit\r\n\r\n"
                                      "Albany, NY  to  Boston, MA     3.0 miles\r\nManual Edit\r\n       NY:    3.0\r\n\r\n");
}

// Mileage and note are looked up independently: a route that lacks one still shows the other, and
// a missing mileage record does not fail the run.
TEST(ReportCommandTest, RoutesWithoutAMileageRecordAreStillReported)
{
    TempDirectory directory;
    // Record 2 is incomplete, the next three numbers are negative or far beyond the end of the
    // file, and record 1 is good. The good one comes last to show that the failed lookups before
    // it do no harm.
    std::string evl = override_entry(1, 2, 2) + override_entry(2, 1, -3) + override_entry(2, 3, INT32_MAX) +
                      override_entry(3, 2, 9761043) + override_entry(1, 3, 1);
    // Record 2 is four bytes short.
    std::string esm = state_mileage({{1, 15}}) + state_mileage({{0, 10}}).substr(0, 248);
    // Both notes are whole, so the first route keeps n2 although its mileage record is cut.
    write_standard_files(directory, evl, esm, text_field("n1", 64) + text_field("n2", 64));
    ProcessResult result = run_report(directory, {"s"});
    EXPECT_EQ(result.standard_output, "File is MORSHO.evl\r\n"
                                      "Albany, NY  to  Boston, MA (no mileage record)\r\nn2\r\n\r\n"
                                      "Boston, MA  to  Albany, NY (no mileage record)\r\nManual Edit\r\n\r\n"
                                      "Boston, MA  to  Bangor, ME (no mileage record)\r\nManual Edit\r\n\r\n"
                                      "Bangor, ME  to  Boston, MA (no mileage record)\r\nManual Edit\r\n\r\n"
                                      "Albany, NY  to  Bangor, ME     1.5 miles\r\nn1\r\n       MA:    1.5\r\n\r\n");
    EXPECT_EQ(result.exit_status, 0);

    // Without the mileage file even record 1 has no figures, yet its route and its note n1 remain.
    std::filesystem::remove(directory.path() / "MORSHO.ESM");
    result = run_report(directory, {"s"});
    EXPECT_NE(result.standard_output.find("Albany, NY  to  Bangor, ME (no mileage record)\r\nn1\r\n\r\n"),
              std::string::npos);
}

// The figures still add up to 0.6 although two of the three codes are damaged: a missing code
// affects only the label, never the miles.
TEST(ReportCommandTest, ShortJurisdictionTableKeepsOnlyTheCodesPresent)
{
    TempDirectory directory;
    // This writes a table of its own, so the short one has to be written after it.
    write_standard_files(directory, override_entry(1, 2, 1), state_mileage({{0, 1}, {1, 2}, {62, 3}}), "");
    // The length is passed because the text contains a zero byte, at which a string made from the
    // literal alone would end.
    directory.write("GEOCODE.STA", std::string("NY\0M", 4)); // code 1 is cut short, code 62 is missing
    ProcessResult result = run_report(directory, {"s"});
    EXPECT_EQ(result.standard_output, "File is MORSHO.evl\r\n"
                                      "Albany, NY  to  Boston, MA     0.6 miles\r\nManual Edit\r\n"
                                      "       NY:    0.1\r\n"
                                      "        M:    0.2\r\n"
                                      "         :    0.3\r\n"
                                      "\r\n");
}

// A code is whole only with all its 3 bytes in geocode.sta: a printed line
// whose code the table holds in part, or not at all, is a warning naming the
// first such jurisdiction of the route, and a failed run. A jurisdiction
// without a line (a negative mileage) needs no code.
TEST(ReportCommandTest, AJurisdictionsCodeIsWholeOnlyWithAllItsBytes)
{
    // One row is a table size and a route's mileage, with the lines and the warning they lead to.
    struct Case {
        const char* what;
        std::size_t table_size;
        std::map<int, std::int32_t> mileage;
        const char* total;
        std::string lines; // after the route line and the note
        int warned;        // the jurisdiction named, or -1
    };
    const std::string ny = "       NY:    1.0\r\n";
    // The whole table is 63 codes of 3 bytes, 189 in all, and code 62 takes bytes 186 to 188. At
    // 188 bytes it prints as J6, at 186 as nothing. At 183 code 61 is gone too, but its -5 prints
    // no line, so there is no warning. At 2 bytes NY looks unharmed but lacks its third byte, and
    // jurisdiction 0 is named although 62 is missing as well. The total is 10 + 7 = 17 tenths, or
    // 1.7.
    const Case cases[] = {
        {"the whole table", 189, {{0, 10}, {61, -5}, {62, 7}}, "1.7", ny + "      J62:    0.7\r\n", -1},
        {"code 62 one byte short", 188, {{0, 10}, {61, -5}, {62, 7}}, "1.7", ny + "       J6:    0.7\r\n", 62},
        {"code 62 missing, 61 with no line", 186, {{0, 10}, {61, -5}, {62, 7}}, "1.7", ny + "         :    0.7\r\n", 62},
        {"only a code with no line missing", 183, {{0, 10}, {61, -5}}, "1.0", ny, -1},
        {"code 0 one byte short", 2, {{0, 10}, {62, 7}}, "1.7", ny + "         :    0.7\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory directory;
        write_standard_files(directory, override_entry(1, 2, 1), state_mileage(c.mileage), text_field("note", 64));
        // The helper fills the codes not given here, which is where J62 comes from; the cut then
        // leaves the first table_size bytes.
        directory.write("GEOCODE.STA", jurisdiction_codes({{0, "NY"}}).substr(0, c.table_size));
        ProcessResult result = run_report(directory, {"s"});
        EXPECT_EQ(result.standard_output, "File is MORSHO.evl\r\nAlbany, NY  to  Boston, MA     " +
                                              std::string(c.total) + " miles\r\nnote\r\n" + c.lines + "\r\n");
        // A value of -1 stands for no warning, since 0 is a real jurisdiction number.
        std::string warning = c.warned < 0 ? ""
                                           : "kartovia-overrides: warning: geocode.sta in " + directory.path().string() +
                                                 " holds no whole code for jurisdiction " + std::to_string(c.warned) +
                                                 ": its code and any like it are shown as far as the file goes\n";
        EXPECT_EQ(result.standard_error, warning);
        EXPECT_EQ(result.exit_status, c.warned < 0 ? 0 : 1);
    }
}

// The list takes 6000 * 12 = 72000 bytes, more than 65536, and each route's total is beyond 32
// bits.
TEST(ReportCommandTest, LargeTotalsAndCountsHaveNoSmallLimit)
{
    TempDirectory directory;
    std::string evl;
    const int entries = 6000; // more than a 16-bit count of 12-byte entries in 64 KB
    for (int i = 0; i < entries; ++i)
        evl += override_entry(1, 2, 1);
    // All 63 jurisdictions hold 2147483647 tenths, so the total is 63 * 2147483647 = 135291469761
    // tenths, printed as 13529146976.1.
    write_standard_files(directory, evl, state_mileage_everywhere(INT32_MAX), text_field("big", 64));
    ProcessResult result = run_report(directory, {"s"});
    const std::string first_route = "Albany, NY  to  Boston, MA 13529146976.1 miles\r\nbig\r\n";
    // The heading line is 20 bytes long with its line end, so the first route begins at offset 20.
    EXPECT_EQ(result.standard_output.substr(20, first_route.size()), first_route);
    // A figure wider than its column of seven pushes the line out and is not cut.
    EXPECT_NE(result.standard_output.find("       NY:214748364.7\r\n"), std::string::npos);
    std::size_t routes = 0;
    // The searched text ends each route line and occurs nowhere else in this report, so it is
    // found once for each route. Moving one past a match keeps the search from finding the same
    // one again.
    for (std::size_t at = 0; (at = result.standard_output.find("miles\r\n", at)) != std::string::npos; ++at)
        ++routes;
    EXPECT_EQ(routes, static_cast<std::size_t>(entries));
    EXPECT_EQ(result.exit_status, 0);
}

// On Linux, writes to /dev/full fail as if the disk were full. With standard output sent there,
// only the message and the status remain to be checked.
TEST(ReportCommandTest, ReportThatCannotBeWrittenFails)
{
    std::filesystem::path sample = std::filesystem::path(KARTOVIA_SOURCE_DIR) / "examples" / "data";
    ProcessResult result = run_process(KARTOVIA_OVERRIDES, {"t"}, sample, "/dev/full");
    EXPECT_EQ(result.standard_error, "kartovia-overrides: cannot write to standard output: No space left on device\n");
    EXPECT_EQ(result.exit_status, 1);
}

// Looks for one route of the shipped set and not for the whole output, so other routes may change
// without breaking the test. Its total equals its single printed jurisdiction line, 57.9.
TEST(ReportCommandTest, SampleDataSetReportsAsShipped)
{
    std::filesystem::path sample = std::filesystem::path(KARTOVIA_SOURCE_DIR) / "examples" / "data";
    ProcessResult result = run_process(KARTOVIA_OVERRIDES, {"p"}, sample);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.standard_output.find("Charlottetown, PEI  to  Moncton, NB    57.9 miles\r\n"
                                          "Confederation Bridge; NB credit not counted\r\n"
                                          "      PEI:   57.9\r\n\r\n"),
              std::string::npos);
}

} // namespace

} // namespace kartovia
