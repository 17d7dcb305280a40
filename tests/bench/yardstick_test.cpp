// The benchmarks' yardsticks, report-floor and report-limit, and the plain C
// program that checks the limit's speed, report-plain-c, must print the
// report's bytes, or the report's time against theirs means nothing. The
// benchmark sets hold only whole, valid records; these small sets take them
// through what those sets never show, against the model of the report.

#include "kartovia/bench/bench_data_set.hpp"
#include "kartovia/bench/yardstick.hpp"
#include "kartovia/test_support/data_set_fixture.hpp"
#include "kartovia/test_support/report_model.hpp"
#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// Each test below runs all of these on the same files, so a program added here is held to the same
// output, exit statuses and refusals.
const char* const YARDSTICKS[] = {REPORT_FLOOR, REPORT_LIMIT, REPORT_PLAIN_C};

// Where an output first differs from the expected one, with a little of
// each from there; nothing when they are the same. Some of these outputs
// run to thousands of lines, too many for a line-by-line diff.
std::string difference(const std::string& output, const std::string& expected)
{
    // An empty result means equal, so callers compare it with "" and a failure prints only the
    // short excerpt.
    if (output == expected)
        return "";
    // The form with both end iterators is needed because the outputs may differ in length. When
    // one is the beginning of the other, the mismatch falls at the end of the shorter one.
    auto [in_output, in_expected] = std::mismatch(output.begin(), output.end(), expected.begin(), expected.end());
    auto at = static_cast<std::size_t>(in_output - output.begin());
    // Starts the excerpt up to 40 bytes early without going below 0: a difference at byte 10 is
    // shown from 0, one at byte 100 from 60 to 139. The start cannot lie past the end of either
    // string, as substr requires.
    std::size_t from = at < 40 ? 0 : at - 40;
    return "the outputs part at byte " + std::to_string(at) + " of " + std::to_string(output.size()) + " (" +
           std::to_string(expected.size()) + " expected): \"" + output.substr(from, 80) + "\" where \"" +
           expected.substr(from, 80) + "\" was expected";
}

// Lays out one data set as files. The two geocode files have fixed names, while the other three
// take the base name, which has to be the one the program derives from its routing type.
void write_set(const TempDirectory& directory, const ReportFiles& files, const std::string& base,
               FileNaming naming = FileNaming::as_spelled)
{
    // An optional without a value writes no file at all, whereas an empty string is still written.
    // The tests need both, since a missing file and an empty one are different cases.
    auto write = [&](const std::optional<std::string>& bytes, const std::string& name) {
        if (bytes)
            directory.write(stored_name(name, naming), *bytes);
    };
    write(files.place_index, "geocode.alp");
    write(files.jurisdictions, "geocode.sta");
    write(files.overrides, base + ".evl");
    write(files.mileages, base + ".esm");
    write(files.notes, base + ".ert");
}

// The places are numbered from 1, so 1 to 3 are valid here. Passing nullopt for the notes leaves
// the note file out. The code PEI is longer than the other two, which brings codes of different
// lengths into the report.
ReportFiles three_places(const std::string& overrides, const std::string& mileages,
                         const std::optional<std::string>& notes)
{
    return {place_names({"Albany, NY", "Boston, MA", "Bangor, ME"}),
            jurisdiction_codes({{0, "NY"}, {1, "MA"}, {2, "PEI"}}), overrides, mileages, notes};
}

// Each note takes a field of 64 bytes, so two notes make 128 bytes. The case that keeps only 118
// of them leaves the first field whole and 54 bytes of the second.
std::string notes(const std::vector<std::string>& texts)
{
    std::string bytes;
    for (const std::string& text : texts)
        bytes += text_field(text, 64);
    return bytes;
}

// The text in what appears only in failure messages. The routing type is the program's sole
// argument and base_name must match it, as "s" goes with MORSHO and "T" with MORTOL; otherwise the
// program would look for files that were not written.
struct YardstickCase {
    const char* what;
    const char* routing_type;
    std::string base_name;
    ReportFiles files;
};

// count routes between the three places, each with mileage in every
// jurisdiction, the largest there is in the last: far more output per route
// than the benchmark sets have.
std::string long_routes(int count)
{
    // The remainders keep the start and the end of a route apart and use the two mileage records
    // in turn: the first entries are 1 to 2 with record 1, 2 to 3 with record 2, 3 to 1 with
    // record 1. With 400 entries and 63 jurisdictions, 25200 mileages are listed.
    std::string entries;
    for (int i = 0; i < count; ++i)
        entries += override_entry(1 + i % 3, 1 + (i + 1) % 3, 1 + i % 2);
    return entries;
}

// One record with a positive mileage in all 63 jurisdictions, so that none is left out of the
// listing.
std::string every_jurisdiction(std::int32_t tenths)
{
    std::map<int, std::int32_t> everywhere;
    // The largest start used is 2147480000, which reaches 2147480061 at j = 61 and so stays within
    // 32 bits.
    for (int j = 0; j < 62; ++j)
        everywhere[j] = tenths + j;
    // This is the largest signed 32-bit value. Any other positive mileage added to it goes past
    // that range, so the record's sum does so even when the start is as small as 7.
    everywhere[62] = 2147483647;
    return state_mileage(everywhere);
}

// The order matters: the test of capitals takes the case at index 3, so a case inserted before it
// would change what that test covers. Each case is written to disk and also given to the model,
// which keeps both sides on the same bytes.
std::vector<YardstickCase> cases()
{
    // Record 1 has mileage in jurisdictions 0 and 1, record 2 in jurisdiction 2 only, so a program
    // that picks the wrong record lists the wrong jurisdictions.
    const std::string two_routes = state_mileage({{0, 1125}, {1, 534}}) + state_mileage({{2, 80}});
    // Names take 22 bytes each. The case that keeps 2 * 22 + 4 = 48 bytes has two whole names and
    // only "Bang" of the third.
    const std::string three_names = place_names({"Albany, NY", "Boston, MA", "Bangor, ME"});
    return {
        {"names read in text mode: a carriage return dropped, a Ctrl-Z ending the name, 22 bytes with no NUL",
         "s", "MORSHO",
         {place_names({"Alpha\rBeta", std::string("Gam\x1A", 4) + "ma", std::string(22, 'X'), "Short"}),
          jurisdiction_codes(), override_entry(1, 2, 1) + override_entry(3, 4, 2), two_routes,
          notes({"first", "second"})}},
        {"entries with a place number out of range are passed over; a partial entry is ignored", "s",
         "MORSHO",
         three_places(override_entry(0, 1, 1) + override_entry(1, 0, 1) + override_entry(159999, 2, 1) +
                          override_entry(2, 159999, 1) + override_entry(-5, 2, 1) + override_entry(2, 3, 1) +
                          "\x01\x02\x03\x04\x05",
                      two_routes, notes({"kept"}))},
        {"zero and negative mileages are neither summed nor listed; a large total widens its field", "s",
         "MORSHO",
         three_places(override_entry(1, 2, 1) + override_entry(2, 3, 2),
                      state_mileage({{0, 12345}, {1, -30}, {2, 7}, {62, 999999999}}) +
                          state_mileage({{5, -1}, {6, 0}}),
                      notes({"one", "two"}))},
        {"a note filling its field, and one cut short by the end of the file, which reads \"Manual Edit\"",
         "s", "MORSHO",
         three_places(override_entry(1, 2, 2) + override_entry(1, 3, 1) + override_entry(2, 3, 2), two_routes,
                      notes({std::string(64, '*'), "cut"}).substr(0, 118))},
        {"without a note file every note is \"Manual Edit\"", "s", "MORSHO",
         three_places(override_entry(1, 2, 1), two_routes, std::nullopt)},
        {"a place past the end of the place index has no name; one whose record the end cuts, what is there",
         "s", "MORSHO",
         {three_names.substr(0, 2 * 22 + 4), jurisdiction_codes(), override_entry(1, 7, 1) + override_entry(3, 2, 2) +
              override_entry(159998, 1, 1),
          two_routes, notes({"past", "cut"})}},
        {"a mileage file longer than its last whole record, and the last entry cut short", "s", "MORSHO",
         three_places(override_entry(1, 2, 2) + override_entry(2, 3, 1) + override_entry(3, 1, 2).substr(0, 11),
                      two_routes + "\x05\x06", notes({"one", "two"}))},
        {"routes listing every jurisdiction, with the largest mileages: more output than the first room holds",
         "s", "MORSHO", three_places(long_routes(400), every_jurisdiction(7) + every_jurisdiction(2147480000),
                                     notes({std::string(64, 'n'), ""}))},
        {"an override list of 5 bytes holds no entry", "s", "MORSHO",
         three_places("\x01\x02\x03\x04\x05", "", "")},
        {"an empty override list", "s", "MORSHO", three_places("", two_routes, "")},
        {"another routing type, in lower or upper case", "T", "MORTOL",
         three_places(override_entry(3, 1, 1), two_routes, notes({"toll"}))},
    };
}

TEST(YardstickTest, PrintsTheReportsBytes)
{
    for (const YardstickCase& c : cases()) {
        // A new directory for each case keeps the files of one out of the next. The case without a
        // note file depends on that, as a note file left over would be read.
        TempDirectory directory;
        write_set(directory, c.files, c.base_name);
        const std::string expected = model_report(c.files, {c.routing_type}).output;
        for (const char* program : YARDSTICKS) {
            ProcessResult result = run_process(program, {c.routing_type}, directory.path());
            EXPECT_EQ(difference(result.standard_output, expected), "") << program << ": " << c.what;
            // Checked apart from the output, since a program could print the right bytes and still
            // fail; its standard error goes into the message.
            EXPECT_EQ(result.exit_status, 0) << program << ": " << c.what << ": " << result.standard_error;
        }
    }
}

TEST(YardstickTest, CapitalsOpensTheNamesOfASetStoredInCapitals)
{
    const YardstickCase c = cases()[3]; // a note filling its field, and one cut short
    TempDirectory directory;
    write_set(directory, c.files, c.base_name, FileNaming::capitals);
    const std::string expected = model_report(c.files, {"s"}).output;
    for (const char* program : YARDSTICKS) {
        ProcessResult result = run_process(program, {"--capitals", "s"}, directory.path());
        EXPECT_EQ(difference(result.standard_output, expected), "") << program;
        EXPECT_EQ(result.exit_status, 0) << program;
        // Never a lookup: the names as spelled are not there.
        EXPECT_EQ(run_process(program, {"s"}, directory.path()).exit_status, yardstick::INCOMPLETE_SET)
            << program;
    }
}

// A set without a file or a mileage record has no defined report to copy;
// the yardsticks refuse it rather than print something else.
TEST(YardstickTest, AnIncompleteSetOrABadCommandLineFails)
{
    // Serves as the base for the sets that lack one file, and later as the sound set for the bad
    // command lines.
    const ReportFiles complete = three_places(override_entry(1, 2, 1), state_mileage({{0, 10}}), "");
    ReportFiles without_index = complete;
    // With the optional emptied, write_set skips this file and the rest of the set stays as it
    // was.
    without_index.place_index.reset();
    ReportFiles without_mileages = complete;
    without_mileages.mileages.reset();
    // Each set has one defect. A mileage record takes 252 bytes, so 2 * 252 - 1 = 503 leaves the
    // second one a byte short while the first can still be used. The 188 bytes of codes are one
    // short of 63 codes of three bytes.
    const std::pair<const char*, ReportFiles> sets[] = {
        {"no place index", without_index},
        {"no mileage file", without_mileages},
        {"a record number past the mileage file",
         three_places(override_entry(1, 2, 2), state_mileage({}), "")},
        {"a mileage record cut by the end of the file, after a whole one",
         three_places(override_entry(1, 2, 1) + override_entry(2, 3, 2), (state_mileage({}) + state_mileage({}))
                          .substr(0, 2 * 252 - 1), "")},
        {"no jurisdiction table of 63 codes",
         {place_names({"Albany, NY", "Boston, MA"}), std::string(188, 'A'), override_entry(1, 2, 1),
          state_mileage({{0, 10}}), ""}},
        {"record number 0", three_places(override_entry(1, 2, 0), state_mileage({}), "")},
    };
    for (const auto& [what, files] : sets) {
        TempDirectory directory;
        write_set(directory, files, "MORSHO");
        for (const char* program : YARDSTICKS) {
            ProcessResult result = run_process(program, {"s"}, directory.path());
            EXPECT_EQ(result.exit_status, yardstick::INCOMPLETE_SET) << program << ": " << what;
            // The refusal must also say something on standard error; the exit status alone is not
            // enough.
            EXPECT_NE(result.standard_error, "") << program << ": " << what;
        }
    }
    TempDirectory directory;
    // The set is complete here, so that a failure can come only from the arguments.
    write_set(directory, complete, "MORSHO");
    // In order: no argument, an unknown routing type, the option without a routing type, an
    // unknown option, and one argument too many.
    const std::vector<std::string> bad_lines[] = {
        {}, {"x"}, {"--capitals"}, {"--upper", "s"}, {"s", "extra"}};
    for (const std::vector<std::string>& arguments : bad_lines)
        for (const char* program : YARDSTICKS)
            EXPECT_EQ(run_process(program, arguments, directory.path()).exit_status, 2)
                << program << " with " << arguments.size() << " arguments";
}

} // namespace

} // namespace kartovia
