// kartovia-overrides as a Unix command: help, version, wrong arguments, and
// what standard error says about input files; standard output stays what the
// original printed.

#include "kartovia/kartovia_version.hpp"
#include "kartovia/tests/report/report_fixture.hpp"
#include "kartovia/test_support/unprivileged_user.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// These tests run the report program in scratch directories and compare what it writes to standard
// output and standard error, and its exit status, mostly byte for byte. A test first lays out a
// data set or leaves the directory empty, then runs a table of argument lists through
// run_report_in. The status tells three outcomes apart: 0 for a finished run, even one with
// warnings, 1 for a report that could not be made or written or a routing type that is absent or
// wrong, and 2 for a mistake in the options. The strings declared first are the expected output in
// the default format, whose lines end in CR LF.
const std::string FILE_IS = "File is MORSHO.evl\r\n";
// The heading comes out even when nothing can be read, so a failed run still starts with FILE_IS.
// Both this string and ONE_ROUTE are built from FILE_IS when the program starts, in order of
// declaration, so FILE_IS has to stay above them.
const std::string UNABLE = FILE_IS + "Unable to open input files\r\n";
// This is the whole report for the data set of write_one_route. Its mileage entry {0, 10} is
// printed as NY with 1.0, since the stored 10 counts tenths of a mile, and as that is the only
// entry the route's total is 1.0 as well.
const std::string ONE_ROUTE = FILE_IS + "Albany, NY  to  Boston, MA     1.0 miles\r\nnote\r\n       NY:    1.0\r\n\r\n";

// Writes the smallest complete data set, one route with its mileage and its note, so that a run on
// it gives ONE_ROUTE and no warnings. A change to any value here has to be matched in ONE_ROUTE.
void write_one_route(const TempDirectory& directory)
{
    write_standard_files(directory, override_entry(1, 2, 1), state_mileage({{0, 10}}), text_field("note", 64));
}

// Brackets around each argument keep empty ones and word boundaries visible in a failure message:
// {"s", "", ""} becomes [s][][], which a plain join with spaces would blur.
std::string joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += "[" + argument + "]";
    return text;
}

TEST(ReportCommandLineTest, HelpPrintsTheUsageTextThenTheOptionsInLf)
{
    // The directory holds no data set, so a pass also shows that help is printed without opening
    // any input file.
    TempDirectory empty;
    const std::string usage_in_lf = "KARTOVIA - OVER-RIDE Print Feature:\nParameters:\n\n"
                                    "Arg 1:'s' - Shortest; 'p' Practical 'n' - National 't' toll\n"
                                    "Arg 2:Output destination (ie. LPT1,'filename.tmp')\n";
    // Help wins over everything else on the line: a routing type before it, a format that does not
    // exist, a directory that does not exist. The first element is spelt out as a vector because
    // the braced list takes its element type from it; the others are converted to that type.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"s", "--help"}, {"--format", "xml", "-h"}, {"--format=csv", "--help"},
          {"-C", "/nonexistent", "-h"}}) {
        ProcessResult result = run_report_in(empty.path(), arguments);
        SCOPED_TRACE(joined(arguments));
        // Only the start is compared, as the options follow. An output shorter than the usage text
        // makes substr return what there is, so the check fails instead of throwing.
        EXPECT_EQ(result.standard_output.substr(0, usage_in_lf.size()), usage_in_lf);
        EXPECT_NE(result.standard_output.find("\nUsage: kartovia-overrides [--format FORMAT] [-C DIR] [--data-set NAME]\n"
                                                         "                          ROUTING-TYPE [DESTINATION]\n"),
                  std::string::npos);
        // The two spaces on each side make a format match only as a word of its own. Without them
        // "sql" would be found inside "postgresql" and its own line could go missing unnoticed.
        for (const char* format : {"  dos  ", "  text  ", "  csv  ", "  json  ", "  sql  ", "  postgresql  ", "-C, --directory DIR",
                                   "--data-set NAME"})
            EXPECT_NE(result.standard_output.find(format), std::string::npos) << format;
        EXPECT_EQ(result.standard_output.find('\r'), std::string::npos);
        EXPECT_EQ(result.standard_error, "");
        EXPECT_EQ(result.exit_status, 0);
    }
    // Without any argument the original's usage text alone, in CR LF.
    ProcessResult bare = run_report_in(empty.path(), {});
    // The bare command differs from the --help cases above in its line ends and in stopping after
    // the usage text, and from a command with options but no routing type in that it succeeds
    // silently.
    EXPECT_EQ(bare.standard_output, USAGE);
    EXPECT_EQ(bare.standard_error, "");
    EXPECT_EQ(bare.exit_status, 0);
}

TEST(ReportCommandLineTest, VersionPrintsTheNameAndVersion)
{
    TempDirectory empty;
    ProcessResult result = run_report_in(empty.path(), {"--version"});
    // The expected number comes from the version header, so a new version needs no change here.
    EXPECT_EQ(result.standard_output, std::string("kartovia-overrides ") + KARTOVIA_VERSION + "\n");
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
}

TEST(ReportCommandLineTest, AnArgumentThatIsNotARoutingTypeIsNamedOnStandardError)
{
    TempDirectory directory;
    // The data set is complete, so the failures below can come only from the argument and not from
    // a file that cannot be opened.
    write_one_route(directory);
    struct Case {
        std::vector<std::string> arguments;
        std::string named;
    };
    // After "--" a word is no longer an option, so "-s" and "--format" are judged as routing types
    // and refused as such; without it "-s" would be an unknown option with status 2. A lone "-" is
    // an ordinary word too, and {""} passes one empty argument, which is not the same as passing
    // none.
    const Case cases[] = {
        {{"x"}, "x"},         {{"open"}, "open"},   {{""}, ""},
        {{"-"}, "-"},         {{"--", "-s"}, "-s"}, {{"--", "--format"}, "--format"},
        {{"--format", "csv", "q"}, "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        ProcessResult result = run_report_in(directory.path(), c.arguments);
        // The usage text follows the line ends of the chosen format: CR LF for the default, LF for
        // csv. The one case that starts with --format is the one that names csv.
        bool unix_lines = c.arguments[0] == "--format";
        EXPECT_EQ(result.standard_output, unix_lines ? "KARTOVIA - OVER-RIDE Print Feature:\nParameters:\n\n"
                                                       "Arg 1:'s' - Shortest; 'p' Practical 'n' - National 't' toll\n"
                                                       "Arg 2:Output destination (ie. LPT1,'filename.tmp')\n"
                                                     : USAGE);
        EXPECT_EQ(result.standard_error, "kartovia-overrides: '" + c.named + "' is not a routing type (s, p, n or t)\n");
        EXPECT_EQ(result.exit_status, 1);
    }
}

// The destination the original's usage text offers is taken and never used:
// the report still goes to standard output, and one warning says so, so that
// nobody looks for a file that was never written. Every word after it is
// warned of too, each once, in the order given.
TEST(ReportCommandLineTest, ADestinationAndEveryWordAfterItAreIgnoredWithAWarningEach)
{
    TempDirectory directory;
    write_one_route(directory);
    const auto warning = [](const std::string& destination) {
        return "kartovia-overrides: warning: the destination '" + destination +
               "' is ignored: the report goes to standard output\n";
    };
    const auto extra = [](const std::string& word) {
        return "kartovia-overrides: warning: the extra argument '" + word + "' is ignored\n";
    };
    struct Case {
        std::vector<std::string> arguments;
        std::string standard_error;
    };
    // "Short" shows that a longer word in mixed case can stand for s, though "open" above is
    // refused. Options may come between the words and are not counted as extra: in {"s",
    // "out.tmp", "--format", "dos", "more"} only "out.tmp" and "more" are warned of. The second
    // "a" gets its own warning, and so does an empty word.
    const Case cases[] = {
        {{"s"}, ""},
        {{"--format=dos", "s"}, ""},
        {{"s", "--format", "dos"}, ""},
        {{"s", "LPT1"}, warning("LPT1")},
        {{"Short", "out.tmp", "more"}, warning("out.tmp") + extra("more")},
        {{"s", "LPT1", "a", "b", "a"}, warning("LPT1") + extra("a") + extra("b") + extra("a")},
        {{"s", "out.tmp", "--format", "dos", "more"}, warning("out.tmp") + extra("more")},
        {{"s", "", ""}, warning("") + extra("")},
        {{"--", "s", "-o", "--format"}, warning("-o") + extra("--format")},
    };
    for (const Case& c : cases) {
        ProcessResult result = run_report_in(directory.path(), c.arguments);
        SCOPED_TRACE(joined(c.arguments));
        // The warnings leave the report itself untouched, so every case in the table shares one
        // expected output.
        EXPECT_EQ(result.standard_output, ONE_ROUTE);
        EXPECT_EQ(result.standard_error, c.standard_error);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_FALSE(std::filesystem::exists(directory.path() / "out.tmp"));
    }
}

TEST(ReportCommandLineTest, AWrongOptionIsAUsageErrorThatSaysWhatIsWrong)
{
    TempDirectory directory;
    write_one_route(directory);
    const std::string needs_format = "--format needs a format (dos, text, csv, json, sql or postgresql)";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each message is compared whole, so it must quote the option as it was typed: "--bogus=1"
    // keeps its value, and the long and short spellings of the directory option are each named as
    // used. "-d" and "-5" serve as missing directories because this scratch directory has no such
    // entries.
    const Case cases[] = {
        {{"--format", "xml", "s"}, "'xml' is not a format (dos, text, csv, json, sql or postgresql)"},
        {{"--format=XML", "s"}, "'XML' is not a format (dos, text, csv, json, sql or postgresql)"},
        // A name is a format only whole: one letter short or one over is none.
        {{"--format", "cs", "s"}, "'cs' is not a format (dos, text, csv, json, sql or postgresql)"},
        {{"--format", "csvx", "s"}, "'csvx' is not a format (dos, text, csv, json, sql or postgresql)"},
        // The word after an option that needs a value is its value, whatever
        // it begins with.
        {{"--format", "-x", "s"}, "'-x' is not a format (dos, text, csv, json, sql or postgresql)"},
        {{"--format", "-5", "s"}, "'-5' is not a format (dos, text, csv, json, sql or postgresql)"},
        {{"--format", "--help", "s"}, "'--help' is not a format (dos, text, csv, json, sql or postgresql)"},
        {{"-C", "-d", "s"}, "cannot change to the directory -d: it does not exist"},
        {{"--directory", "-5", "s"}, "cannot change to the directory -5: it does not exist"},
        // Nothing after "=" is no value, whatever follows.
        {{"--format=", "s"}, needs_format},
        {{"--format=", "csv", "s"}, needs_format},
        {{"s", "--format"}, needs_format},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1", "s"}, "unknown option '--bogus=1'"},
        {{"s", "--verbose"}, "unknown option '--verbose'"},
        {{"-s"}, "unknown option '-s'"},
        {{"-x", "s"}, "unknown option '-x'"},
        {{"--help=yes"}, "--help takes no value"},
        {{"s", "-C"}, "-C needs a directory"},
        {{"--directory=", "s"}, "--directory needs a directory"},
        // The first mistake is the one told.
        {{"--bogus", "--format"}, "unknown option '--bogus'"},
        {{"--bogus", "--format", "xml", "s"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        ProcessResult result = run_report_in(directory.path(), c.arguments);
        // Most cases carry a valid routing type and the data set is complete, yet nothing is
        // printed: a mistake in the options stops the run before any report output.
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.standard_error,
                  "kartovia-overrides: " + c.message + "\nTry 'kartovia-overrides --help'.\n");
        EXPECT_EQ(result.exit_status, 2);
    }
}

TEST(ReportCommandLineTest, TheFormatIsNamedInEitherCase)
{
    TempDirectory directory;
    write_one_route(directory);
    ProcessResult lower = run_report_in(directory.path(), {"--format", "csv", "s"});
    // The lower-case run is the yardstick for the others. If it failed, comparing with its output
    // would prove nothing, so the test stops here.
    ASSERT_EQ(lower.exit_status, 0);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--format", "CSV", "s"}, {"--format=Csv", "s"}, {"S", "--format=cSV"}}) {
        // The last argument list also gives the routing type as "S", so the case of both words is
        // covered by the same comparison.
        ProcessResult result = run_report_in(directory.path(), arguments);
        EXPECT_EQ(result.standard_output, lower.standard_output) << joined(arguments);
        EXPECT_EQ(result.exit_status, 0) << joined(arguments);
    }
}

TEST(ReportCommandLineTest, DirectoryOptionRunsAsIfStartedThere)
{
    TempDirectory directory;
    write_one_route(directory);
    // The program starts in this empty directory, so ONE_ROUTE can only come from the directory
    // given by the option. In the last argument list the second -C is a bare name that is found
    // only because the first has already moved to the parent: options of this kind add up from
    // left to right.
    TempDirectory elsewhere;
    // Both parts of the data set move with DIR: the place index in the
    // drive's root and the files looked for by bare name.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-C", directory.path().string(), "s"},
          {"s", "--directory", directory.path().string()},
          {"--directory=" + directory.path().string(), "s"},
          {"-C" + directory.path().string(), "s"},
          {"-C", directory.path().parent_path().string(), "-C", directory.path().filename().string(), "s"}}) {
        ProcessResult result = run_report_in(elsewhere.path(), arguments);
        EXPECT_EQ(result.standard_output, ONE_ROUTE) << joined(arguments);
        EXPECT_EQ(result.standard_error, "") << joined(arguments);
        EXPECT_EQ(result.exit_status, 0) << joined(arguments);
    }
    // A DIR that begins with "-", given as its own word, is still the value.
    TempDirectory parent;
    write_one_route(parent);
    for (const char* name : {"-d", "-5"}) {
        // These five files make up a whole data set: the two place files and the override, mileage
        // and note files. Leaving out either of the last two would bring a warning and break the
        // check for empty standard error.
        for (const char* file : {"GEOCODE.ALP", "GEOCODE.STA", "MORSHO.EVL", "MORSHO.ESM", "MORSHO.ERT"})
            parent.write(std::string(name) + "/" + file, read_whole_file(parent.path() / file));
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"-C", name, "s"}, {"s", "--directory", name}}) {
            ProcessResult result = run_report_in(parent.path(), arguments);
            EXPECT_EQ(result.standard_output, ONE_ROUTE) << joined(arguments);
            EXPECT_EQ(result.standard_error, "") << joined(arguments);
            EXPECT_EQ(result.exit_status, 0) << joined(arguments);
        }
    }
    // A relative DIR is taken from where the program starts.
    ProcessResult relative =
        run_report_in(directory.path().parent_path(), {"-C", directory.path().filename().string(), "s"});
    EXPECT_EQ(relative.standard_output, ONE_ROUTE);
    EXPECT_EQ(relative.exit_status, 0);
    // ... and named in messages as the whole path it stands for.
    std::filesystem::remove(directory.path() / "MORSHO.ERT");
    // Removing the note file is only a way to draw a warning that names the directory. The
    // argument was a bare folder name, and the expected text uses the canonical path, in which
    // links on the way to the scratch directory are resolved as well.
    ProcessResult named =
        run_report_in(directory.path().parent_path(), {"-C", directory.path().filename().string(), "s"});
    EXPECT_EQ(named.standard_error, "kartovia-overrides: warning: MORSHO.ert in " +
                                        std::filesystem::canonical(directory.path()).string() +
                                        " cannot be opened (No such file or directory): every note reads "
                                        "\"Manual Edit\"\n");
}

// ".." after a link is taken as the kernel takes it: the parent of the
// link's target, where the report then reads its data set, and after which
// that data set is named; not the folder the link lies in.
TEST(ReportCommandLineTest, ADirectoryThroughALinkAndDotDotIsTheLinkTargetsParent)
{
    TempDirectory top;
    std::filesystem::create_directories(top.path() / "real" / "inner");
    std::filesystem::create_directories(top.path() / "holder");
    // The link makes the two readings of "holder/link/.." differ: followed on disk it leads to
    // real/inner and then up to real, while cancelling ".." in the text would give holder.
    std::filesystem::create_directory_symlink(top.path() / "real" / "inner", top.path() / "holder" / "link");
    write_standard_files(top, override_entry(1, 2, 1), state_mileage({{0, 10}}), text_field("at the top", 64));
    // Each folder gets the same route but a note of its own, so the note in the output tells which
    // folder was read. The copies are taken from the set at the top, which has to be written
    // first.
    auto write_route = [&](const std::string& folder, const std::string& note) {
        for (const char* name : {"GEOCODE.ALP", "GEOCODE.STA", "MORSHO.EVL", "MORSHO.ESM"})
            top.write(folder + "/" + name, read_whole_file(top.path() / name));
        top.write(folder + "/MORSHO.ERT", text_field(note, 64));
    };
    write_route("real", "in the target's parent");
    write_route("holder", "beside the link");
    const std::string read = FILE_IS + "Albany, NY  to  Boston, MA     1.0 miles\r\nin the target's parent\r\n";
    // The third spelling goes through the link, up to real, down to inner and up again, so it also
    // ends in real. Resolved as text it would end in holder.
    for (const std::string& directory : {std::string("holder/link/.."), (top.path() / "holder/link/..").string(),
                                         std::string("holder/link/../inner/..")}) {
        SCOPED_TRACE(directory);
        ProcessResult report = run_report_in(top.path(), {"-C", directory, "s"});
        EXPECT_EQ(report.standard_output.substr(0, read.size()), read);
        EXPECT_EQ(report.exit_status, 0);
        // The sql format needs a name for the data set, and without --data-set it takes one from
        // the directory. The expected 'real' is the folder actually reached, not "..", the last
        // part of the text, nor holder.
        ProcessResult script = run_report_in(top.path(), {"-C", directory, "--format", "sql", "s"});
        EXPECT_EQ(script.standard_error,
                  "kartovia-overrides: data set 'real' (the directory's name; --data-set NAME gives another)\n");
        // The apostrophe in the note is doubled, as an SQL string literal requires; a single one
        // would end the literal early.
        EXPECT_NE(script.standard_output.find("'in the target''s parent'"), std::string::npos);
    }
}

TEST(ReportCommandLineTest, ADirectoryThatCannotServeIsAUsageErrorNamingWhy)
{
    TempDirectory directory;
    write_one_route(directory);
    directory.write("plain-file", "x");
    std::filesystem::create_directory(directory.path() / "closed");
    // Read and write without execute lets the owner list the directory but not enter it, which is
    // what changing to it needs.
    std::filesystem::permissions(directory.path() / "closed", std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_write);
    struct Case {
        std::string directory;
        std::string reason;
        bool as_ordinary_user = false; // root searches any directory
    };
    // "plain-file" exists but is a file, which the program reports in its own words. For
    // "plain-file/below" the lookup already fails on the way, so the system's error text appears
    // instead.
    const Case cases[] = {
        {"missing", "it does not exist"},
        {"plain-file", "it is not a directory"},
        {"plain-file/below", "Not a directory"},
        {"closed", "it cannot be searched (Permission denied)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        std::optional<UnprivilegedUser> user;
        // The user is looked up only for the case that needs one; in the other cases it stays
        // empty and the program runs as the current user. If no ordinary user can be had, the case
        // is skipped, since root would enter the directory and see no error.
        if (c.as_ordinary_user && !(user = unprivileged_user_for(directory.path())))
            continue;
        // Also with no routing type: the directory is judged first.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"-C", c.directory, "s"}, {"-C", c.directory}}) {
            ProcessResult result = user ? run_process_as(*user, KARTOVIA_OVERRIDES, arguments, directory.path())
                                        : run_report_in(directory.path(), arguments);
            EXPECT_EQ(result.standard_output, "");
            EXPECT_EQ(result.standard_error, "kartovia-overrides: cannot change to the directory " + c.directory + ": " +
                                                 c.reason + "\nTry 'kartovia-overrides --help'.\n");
            EXPECT_EQ(result.exit_status, 2);
        }
    }
    // The owner gets search permission back before the scratch directory goes out of scope, and so
    // before anything that has to enter the folder to clear it.
    std::filesystem::permissions(directory.path() / "closed", std::filesystem::perms::owner_all);
}

// A format alone is not enough to run. The user did ask for something, so unlike the bare command
// this one fails and says why, and it needs no data set to find that out.
TEST(ReportCommandLineTest, OptionsWithoutARoutingTypePrintTheUsageTextAndFail)
{
    TempDirectory empty;
    ProcessResult result = run_report_in(empty.path(), {"--format", "dos"});
    EXPECT_EQ(result.standard_output, USAGE);
    EXPECT_EQ(result.standard_error, "kartovia-overrides: a routing type is needed (s, p, n or t)\n");
    EXPECT_EQ(result.exit_status, 1);
}

TEST(ReportCommandLineTest, InputFilesThatCannotBeReadAreNamedWithTheReason)
{
    struct Case {
        const char* what;
        std::vector<const char*> removed;
        std::vector<const char*> emptied;
        std::string standard_error;
    };
    // Each message names the file and the directory it was looked for in;
    // "@" stands for that directory.
    const std::string prefix = "kartovia-overrides: ";
    // The three files are checked independently and every failure is told, in the order place
    // index, jurisdiction table, override list; the last case would show only its first line if
    // the program stopped at the first failure. An empty file fails the run just as a missing one
    // does, with a different reason.
    const Case cases[] = {
        {"no place index", {"GEOCODE.ALP"}, {}, prefix + "cannot open geocode.alp in @: No such file or directory\n"},
        {"empty place index", {}, {"GEOCODE.ALP"}, prefix + "geocode.alp in @ is empty\n"},
        {"no jurisdiction table", {"GEOCODE.STA"}, {}, prefix + "cannot open geocode.sta in @: No such file or directory\n"},
        {"no override list", {"MORSHO.EVL"}, {}, prefix + "cannot open MORSHO.evl in @: No such file or directory\n"},
        {"empty override list", {}, {"MORSHO.EVL"}, prefix + "MORSHO.evl in @ is empty\n"},
        {"empty jurisdiction table", {}, {"GEOCODE.STA"}, prefix + "geocode.sta in @ is empty\n"},
        {"all three", {"GEOCODE.ALP", "GEOCODE.STA"}, {"MORSHO.EVL"},
         prefix + "cannot open geocode.alp in @: No such file or directory\n" + prefix +
             "cannot open geocode.sta in @: No such file or directory\n" + prefix + "MORSHO.evl in @ is empty\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory directory;
        write_one_route(directory);
        for (const char* name : c.removed)
            std::filesystem::remove(directory.path() / name);
        for (const char* name : c.emptied)
            directory.write(name, "");
        ProcessResult result = run_report_in(directory.path(), {"s"});
        std::string expected = c.standard_error;
        // Fills in the real directory, which is known only once the scratch directory exists. The
        // last case names three files and so takes three turns.
        for (std::size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@'))
            expected.replace(at, 1, directory.path().string());
        EXPECT_EQ(result.standard_error, expected);
        // Standard output does not tell which file failed. It is the same for every case, and only
        // standard error carries the details.
        EXPECT_EQ(result.standard_output, UNABLE);
        EXPECT_EQ(result.exit_status, 1);
    }
}

TEST(ReportCommandLineTest, MissingMileageOrNoteFilesGiveOneWarningEach)
{
    TempDirectory directory;
    // The three routes form a ring over places 1, 2 and 3. With three of them lacking both
    // records, a warning given per route instead of per file would show up as six lines rather
    // than two.
    std::string evl = override_entry(1, 2, 1) + override_entry(2, 3, 2) + override_entry(3, 1, 3);
    write_standard_files(directory, evl, "", "");
    std::filesystem::remove(directory.path() / "MORSHO.ESM");
    std::filesystem::remove(directory.path() / "MORSHO.ERT");
    ProcessResult result = run_report_in(directory.path(), {"s"});
    EXPECT_EQ(result.standard_output, FILE_IS +
                                          "Albany, NY  to  Boston, MA (no mileage record)\r\nManual Edit\r\n\r\n"
                                          "Boston, MA  to  Bangor, ME (no mileage record)\r\nManual Edit\r\n\r\n"
                                          "Bangor, ME  to  Albany, NY (no mileage record)\r\nManual Edit\r\n\r\n");
    const std::string in = " in " + directory.path().string();
    EXPECT_EQ(result.standard_error,
              "kartovia-overrides: warning: MORSHO.esm" + in + " cannot be opened (No such file or directory): "
              "every route lacks its mileage\n"
              "kartovia-overrides: warning: MORSHO.ert" + in + " cannot be opened (No such file or directory): "
              "every note reads \"Manual Edit\"\n");
    EXPECT_EQ(result.exit_status, 0);

    // Empty files are there but hold no record either.
    directory.write("MORSHO.ESM", "");
    // Both files are present again but have no bytes. The report must equal the one from the
    // missing files, and only the reason in the warnings changes.
    directory.write("MORSHO.ERT", "");
    ProcessResult empty = run_report_in(directory.path(), {"s"});
    EXPECT_EQ(empty.standard_output, result.standard_output);
    EXPECT_EQ(empty.standard_error,
              "kartovia-overrides: warning: MORSHO.esm" + in + " is empty: every route lacks its mileage\n"
              "kartovia-overrides: warning: MORSHO.ert" + in + " is empty: every note reads \"Manual Edit\"\n");
    EXPECT_EQ(empty.exit_status, 0);

    // A note file alone missing warns of the notes alone.
    write_one_route(directory);
    // write_one_route has just put back a filled mileage file and cut the list to one route, so
    // the note file is the only thing lacking and the mileage warning must be gone.
    std::filesystem::remove(directory.path() / "MORSHO.ERT");
    ProcessResult notes_only = run_report_in(directory.path(), {"s"});
    EXPECT_EQ(notes_only.standard_error, "kartovia-overrides: warning: MORSHO.ert" + in +
                                             " cannot be opened (No such file or directory): every note reads "
                                             "\"Manual Edit\"\n");
    EXPECT_EQ(notes_only.exit_status, 0);
}

TEST(ReportCommandLineTest, OutputThatCannotBeWrittenFails)
{
    TempDirectory empty;
    // Writing to /dev/full always fails with the error for a full disk, so the failure can be
    // produced without filling one. The text after the colon is the system's own message for it.
    const std::string message = "kartovia-overrides: cannot write to standard output: No space left on device";
    struct Case {
        std::filesystem::path directory;
        std::vector<std::string> arguments;
    };
    // The first three cases print fixed text without a data set, the rest a report in the default
    // format or one of four data formats, so a failed write has to be noticed on each of these
    // ways out.
    const Case cases[] = {
        {empty.path(), {}},
        {empty.path(), {"--help"}},
        {empty.path(), {"--version"}},
        {sample_data_set(), {"t"}},
        {sample_data_set(), {"--format", "csv", "s"}},
        {sample_data_set(), {"--format", "json", "p"}},
        {sample_data_set(), {"--format", "sql", "n"}},
        {sample_data_set(), {"--format", "postgresql", "p"}},
    };
    for (const Case& c : cases) {
        ProcessResult result = run_report_in(c.directory, c.arguments, "/dev/full");
        // The sample's shortest list ends in a stray byte, which is warned of first.
        const std::string& said = result.standard_error;
        // Only the end is compared, because other lines, such as the name chosen for the data set,
        // may come before the error.
        EXPECT_TRUE(said.size() >= message.size() + 1 && said.ends_with(message + "\n")) << said;
        EXPECT_EQ(result.exit_status, 1) << joined(c.arguments);
    }
}

// A data format prints nothing when an input file is missing, but the sql
// and postgresql scripts, whose loaders must fail too: each is the message
// as a comment, then a statement that fails. The comment is one line
// whatever the directory's name holds.
TEST(ReportCommandLineTest, DataFormatsPrintNothingWhenAnInputFileIsMissingButAFailingScript)
{
    TempDirectory parent;
    write_one_route(parent);
    std::filesystem::remove(parent.path() / "MORSHO.EVL");
    // Copied raw into the script, the line break in this name would end the "--" comment and leave
    // DROP TABLE as a statement to be run. That is why the comment must stay on one line.
    const std::filesystem::path odd = parent.path() / "data\nDROP TABLE kartovia_route;\r";
    std::filesystem::create_directory(odd);
    // The new directory lies inside the one being listed, so the test for regular files keeps it
    // from being copied into itself. The override list is already gone and is therefore missing
    // from the copy too.
    for (const auto& file : std::filesystem::directory_iterator(parent.path()))
        if (file.is_regular_file())
            std::filesystem::copy_file(file.path(), odd / file.path().filename());
    for (const std::filesystem::path& where : {parent.path(), odd}) {
        const std::string message = "cannot open MORSHO.evl in " + where.string() + ": No such file or directory";
        std::string comment = message;
        // Both line-end characters become "?", so the folder reads "data?DROP TABLE
        // kartovia_route;?" in the comment. Standard error still shows the name unchanged, which
        // is why message and comment are kept apart.
        for (char& c : comment)
            c = c == '\n' || c == '\r' ? '?' : c;
        for (const char* format : {"text", "csv", "json", "sql", "postgresql"}) {
            SCOPED_TRACE(std::string(format) + " in " + where.string());
            // Giving --data-set keeps the line about the directory's name out of standard error,
            // so the same exact comparison holds for the scripts and for the other formats.
            ProcessResult result = run_report_in(parent.path(),
                                                 {"--format", format, "-C", where.string(), "--data-set", "d", "s"});
            bool script = std::string(format) == "sql" || std::string(format) == "postgresql";
            // The comment line is followed by a query on kartovia_report_failed, which is there to
            // fail, and then by ROLLBACK. The text, csv and json formats have no such way to pass
            // on a failure, so their output stays empty and the exit status tells it.
            EXPECT_EQ(result.standard_output, script
                                                  ? "-- kartovia-overrides: " + comment +
                                                        "\nSELECT * FROM kartovia_report_failed;\nROLLBACK;\n"
                                                  : "");
            EXPECT_EQ(result.standard_error, "kartovia-overrides: " + message + "\n");
            EXPECT_EQ(result.exit_status, 1);
        }
    }
}

} // namespace

} // namespace kartovia
