// The rules of options that both programs follow, as one table: each row is
// a rule, with a command line of kartovia-overrides and one of kartovia-tools
// that it decides, and what each program must then print and end with.

#include "kartovia/tests/report/report_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartovia {

namespace {

const std::string REPORT = KARTOVIA_OVERRIDES;
const std::string TOOLS = KARTOVIA_TOOLS;

struct Outcome {
    std::string standard_output;
    std::string standard_error;
    int exit_status = 0;
};

// The words go to the program as separate arguments, without the program's own name and without a
// shell, so an empty string in the list arrives as an empty argument.
struct CommandLine {
    std::vector<std::string> words; // "{dir}" stands for the data set's directory
    Outcome outcome;
};

// A row with an empty rule text is a further case of the nearest named rule above it.
struct Rule {
    const char* rule;
    std::optional<CommandLine> report; // none where the report has no such option
    std::optional<CommandLine> tools;
};

// The help texts hold "@" (a click's notation), so the stand-in is a word
// that no output holds.
constexpr std::string_view DIRECTORY_STAND_IN = "{dir}";

std::string with_directory(std::string text, const std::string& directory)
{
    for (std::size_t at = text.find(DIRECTORY_STAND_IN); at != std::string::npos;
         at = text.find(DIRECTORY_STAND_IN, at + directory.size()))
        text.replace(at, DIRECTORY_STAND_IN.size(), directory);
    return text;
}

// Brackets around each word keep empty words and the breaks between words visible in a failure:
// "-C" followed by an empty word gives "[-C][]", where "-C" alone gives "[-C]".
std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += "[" + word + "]";
    return text;
}

// The outcome of a mistake in the command line: nothing on standard output, the problem and a hint
// to the help on standard error, and exit status 2. The first argument opens the message and is
// repeated in the hint, so "kartovia-tools km" leads to "Try 'kartovia-tools km --help'."
Outcome wrong(const std::string& where, const std::string& problem)
{
    return {"", where + ": " + problem + "\nTry '" + where + " --help'.\n", 2};
}

class OptionRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files must be there before the first run, since each run has this directory as its
        // working directory. That is also why "--drive ." in the table names the data set.
        write_standard_files(data_set, override_entry(1, 2, 1), state_mileage({{0, 10}}), text_field("note", 64));
    }

    // The program run in the data set's directory; with the environment
    // given, through env(1).
    ProcessResult run(const std::string& program, const std::vector<std::string>& words,
                      const std::vector<std::string>& environment = {}) const
    {
        std::vector<std::string> full;
        for (const std::string& word : words)
            full.push_back(with_directory(word, data_set.path().string()));
        if (environment.empty())
            return run_process(program, full, data_set.path());
        // env reads NAME=VALUE words up to the first word that is not one, and takes that as the
        // program. The order is therefore settings, program, arguments; "--format=csv" behind the
        // program is left to the program.
        std::vector<std::string> through_env = environment;
        through_env.push_back(program);
        through_env.insert(through_env.end(), full.begin(), full.end());
        return run_process("/usr/bin/env", through_env, data_set.path());
    }

    // A run whose outcome the table takes as known: it must end well.
    std::string output_of(const std::string& program, const std::vector<std::string>& words) const
    {
        ProcessResult result = run(program, words);
        // These checks do not end the function, which has to return a text either way. A failed
        // run is reported here with its words, and the rows built on its output may then fail as
        // well.
        EXPECT_EQ(result.exit_status, 0) << joined(words) << ": " << result.standard_error;
        // An empty output is refused because rows expecting it would then pass for a program that
        // prints nothing.
        EXPECT_NE(result.standard_output, "") << joined(words);
        return result.standard_output;
    }

    void check(const std::string& program, const CommandLine& line,
               const std::vector<std::string>& environment = {}) const
    {
        SCOPED_TRACE(program + " " + joined(line.words));
        ProcessResult result = run(program, line.words, environment);
        const std::string directory = data_set.path().string();
        // The expected texts need the directory too, as a message may quote it: "-C={dir}" is
        // refused with the path behind a "=".
        EXPECT_EQ(result.standard_output, with_directory(line.outcome.standard_output, directory));
        EXPECT_EQ(result.standard_error, with_directory(line.outcome.standard_error, directory));
        EXPECT_EQ(result.exit_status, line.outcome.exit_status);
    }

    TempDirectory data_set;
};

TEST_F(OptionRulesTest, BothProgramsFollowTheSameRules)
{
    const std::string csv = output_of(REPORT, {"--format", "csv", "s"});
    // Run without a format, so this is the report that rows giving only a directory or a
    // destination must match.
    const std::string dos = output_of(REPORT, {"s"});
    const std::string report_help = output_of(REPORT, {"--help"});
    const std::string tools_help = output_of(TOOLS, {"--help"});
    const std::string km_help = output_of(TOOLS, {"km", "--help"});
    const std::string report_version = output_of(REPORT, {"--version"});
    const std::string tools_version = output_of(TOOLS, {"--version"});
    const Outcome report_csv{csv, "", 0};
    const Outcome report_dos{dos, "", 0};
    const Outcome eight_km{"8\n", "", 0};
    const std::string formats = " (dos, text, csv, json, sql or postgresql)";
    const std::string report = "kartovia-overrides";
    const std::string km = "kartovia-tools km";
    const std::string tools = "kartovia-tools";
    // A plain word after the routing type is its ignored destination.
    auto report_dos_ignoring = [&dos](const std::string& destination) {
        return Outcome{dos,
                       "kartovia-overrides: warning: the destination '" + destination +
                           "' is ignored: the report goes to standard output\n",
                       0};
    };
    // Status 1 with the usage on standard output, unlike the 2 of wrong, shows that the word got
    // past the reading of options and was refused as a routing type.
    auto not_a_routing_type = [](const std::string& word) {
        return Outcome{USAGE, "kartovia-overrides: '" + word + "' is not a routing type (s, p, n or t)\n", 1};
    };
    auto not_miles = [&km](const std::string& word) {
        return wrong(km, "\"" + word + "\" is not a number of miles (a whole number from 0 to 65535)");
    };

    // Where a mistake stands decides who tells it: "--d=." before "km" is told by kartovia-tools,
    // "--d" after it by kartovia-tools km. Values are judged only once the whole line is read, so
    // "--format xml --format csv" gives the CSV report without a word about xml. A new option that
    // shares a beginning with an old one can make a shortened row ambiguous, as "--d" is between
    // --drive and --dump.
    const Rule rules[] = {
        {"a long option's value follows \"=\"",
         CommandLine{{"--format=csv", "s"}, report_csv},
         CommandLine{{"km", "--drive=.", "5"}, eight_km}},
        {"or is the next word",
         CommandLine{{"--format", "csv", "s"}, report_csv},
         CommandLine{{"--drive", ".", "km", "5"}, eight_km}},
        {"a short option's value is joined to it or the next word",
         CommandLine{{"-C{dir}", "s"}, report_dos},
         std::nullopt},
        {"", CommandLine{{"-C", "{dir}", "s"}, report_dos}, std::nullopt},
        {"so a joined \"=\" is part of the value",
         CommandLine{{"-C={dir}", "s"}, wrong(report, "cannot change to the directory ={dir}: it does not exist")},
         std::nullopt},
        {"the next word is the value whatever it is",
         CommandLine{{"--format", "--help", "s"}, wrong(report, "'--help' is not a format" + formats)},
         CommandLine{{"km", "--drive", "--help", "5"},
                     {"", "kartovia-tools: cannot use --help as the drive: it does not exist\n", 1}}},
        // A value beginning with "-" as a word of its own, for a long and a short option.
        {"", CommandLine{{"--format", "-x", "s"}, wrong(report, "'-x' is not a format" + formats)},
         CommandLine{{"km", "--drive", "-x", "5"},
                     {"", "kartovia-tools: cannot use -x as the drive: it does not exist\n", 1}}},
        {"", CommandLine{{"-C", "-x", "s"}, wrong(report, "cannot change to the directory -x: it does not exist")},
         std::nullopt},
        {"", CommandLine{{"-C", "-5", "s"}, wrong(report, "cannot change to the directory -5: it does not exist")},
         std::nullopt},
        {"", CommandLine{{"-C-", "s"}, wrong(report, "cannot change to the directory -: it does not exist")},
         std::nullopt},
        {"options may follow the plain words",
         CommandLine{{"s", "--format", "csv"}, report_csv},
         CommandLine{{"km", "5", "--drive", "."}, eight_km}},
        {"\"--\" makes every later word plain",
         CommandLine{{"--", "--format", "csv"}, not_a_routing_type("--format")},
         CommandLine{{"km", "--", "--drive"}, not_miles("--drive")}},
        {"", CommandLine{{"s", "--", "--bogus"}, report_dos_ignoring("--bogus")}, CommandLine{{"km", "5", "--"}, eight_km}},
        {"\"-\" alone is plain",
         CommandLine{{"-"}, not_a_routing_type("-")},
         CommandLine{{"km", "-"}, not_miles("-")}},
        {"and so is a negative number",
         CommandLine{{"-5"}, not_a_routing_type("-5")},
         CommandLine{{"km", "-5"}, not_miles("-5")}},
        {"", CommandLine{{"s", "-1"}, report_dos_ignoring("-1")}, CommandLine{{"km", "--drive", "-1", "5"},
                                                             {"", "kartovia-tools: cannot use -1 as the drive: "
                                                                  "it does not exist\n", 1}}},
        {"a long option may be shortened to a beginning that is its alone",
         CommandLine{{"--form", "csv", "--dir={dir}", "s"}, report_csv},
         CommandLine{{"--dr", ".", "km", "5"}, eight_km}},
        {"", CommandLine{{"s", "--vers"}, {report_version, "", 0}},
         CommandLine{{"km", "--vers"}, {tools_version, "", 0}}},
        {"a beginning of several is ambiguous",
         std::nullopt,
         CommandLine{{"km", "--d", ".", "5"}, wrong(km, "ambiguous option '--d' (--drive or --dump)")}},
        {"", std::nullopt, CommandLine{{"--d=.", "km", "5"}, wrong(tools, "ambiguous option '--d=.' (--drive or --dump)")}},
        {"an option not in the table is unknown, quoted as written",
         CommandLine{{"--bogus", "s"}, wrong(report, "unknown option '--bogus'")},
         CommandLine{{"km", "--bogus", "5"}, wrong(km, "unknown option '--bogus'")}},
        {"", CommandLine{{"--bogus=1", "s"}, wrong(report, "unknown option '--bogus=1'")},
         CommandLine{{"--bogus=1", "km", "5"}, wrong(tools, "unknown option '--bogus=1'")}},
        {"", CommandLine{{"-x", "s"}, wrong(report, "unknown option '-x'")},
         CommandLine{{"km", "5", "-x"}, wrong(km, "unknown option '-x'")}},
        {"a value missing at the end",
         CommandLine{{"s", "--format"}, wrong(report, "--format needs a format" + formats)},
         CommandLine{{"km", "5", "--drive"}, wrong(km, "--drive needs a directory")}},
        {"", CommandLine{{"s", "-C"}, wrong(report, "-C needs a directory")}, std::nullopt},
        {"an empty value is no value",
         CommandLine{{"--format=", "csv", "s"}, wrong(report, "--format needs a format" + formats)},
         CommandLine{{"--drive=", "km", "5"}, wrong(tools, "--drive needs a directory")}},
        {"", CommandLine{{"--directory", "", "s"}, wrong(report, "--directory needs a directory")},
         CommandLine{{"km", "--drive", "", "5"}, wrong(km, "--drive needs a directory")}},
        {"an option without a value takes none",
         CommandLine{{"--help=yes"}, wrong(report, "--help takes no value")},
         CommandLine{{"km", "--help=", "5"}, wrong(km, "--help takes no value")}},
        {"the first mistake is the one told",
         CommandLine{{"--bogus", "s", "--format"}, wrong(report, "unknown option '--bogus'")},
         CommandLine{{"km", "--nope", "5", "--drive"}, wrong(km, "unknown option '--nope'")}},
        {"help wins over any mistake, before or after it",
         CommandLine{{"--bogus", "--format=", "--help"}, {report_help, "", 0}},
         CommandLine{{"km", "--bogus", "-h", "-5"}, {km_help, "", 0}}},
        {"short options without values may be joined",
         CommandLine{{"-hC", "{dir}"}, {report_help, "", 0}},
         CommandLine{{"-hh"}, {tools_help, "", 0}}},
        {"the last value counts",
         CommandLine{{"--format", "xml", "--format", "csv", "s"}, report_csv},
         CommandLine{{"--drive", "no-such-folder", "km", "5", "--drive", "."}, eight_km}},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.rule);
        // Either side may be empty, and reading an empty optional is undefined, so each is tested
        // before it is used.
        if (rule.report)
            check(REPORT, *rule.report);
        if (rule.tools)
            check(TOOLS, *rule.tools);
    }
}

// Under POSIXLY_CORRECT getopt_long would stop at the first plain word,
// leaving the options after it as plain words.
TEST_F(OptionRulesTest, TheEnvironmentChangesNothing)
{
    const std::vector<std::string> environment{"POSIXLY_CORRECT=1"};
    // Taken without the variable, so the next check compares a run under it with an ordinary one.
    const std::string csv = output_of(REPORT, {"--format", "csv", "s"});
    check(REPORT, {{"s", "--format", "csv"}, {csv, "", 0}}, environment);
    // If reading stopped at "s", "--bogus" would count as an ignored destination, with a warning
    // and status 0, as after "--" in the table.
    check(REPORT, {{"s", "--bogus"}, wrong("kartovia-overrides", "unknown option '--bogus'")}, environment);
    check(TOOLS, {{"km", "5", "--drive", "."}, {"8\n", "", 0}}, environment);
    // "-5" is a plain word here too, so the message is about it and not about an unknown option.
    check(TOOLS, {{"--drive", ".", "km", "-5", "7"},
                  wrong("kartovia-tools km", "\"-5\" is not a number of miles (a whole number from 0 to 65535)")},
          environment);
}

} // namespace

} // namespace kartovia
