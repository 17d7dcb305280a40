// The reader of options in one process: what the programs' command lines
// cannot show, a reading that stops at the first plain word and readings one
// after another (the report's tests and fuzz target run it many times).

#include "kartovia/options/command_options.hpp"
#include "kartovia/options/help_layout.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// Each row's setter writes down the option and its value as it is given,
// repeats included, in a log that the reading is then told by.
class Logged {
public:
    Logged()
        : table_{{"format", '\0', "FORMAT", "a format", "", setter("format")},
                 {"directory", 'C', "DIR", "a directory", "", setter("directory")},
                 {"help", 'h', "", "", "", setter("help")}}
    {
    }

    std::string read(std::vector<std::string> words, bool stop_at_operand = false)
    {
        log_.clear();
        OptionReading reading = read_options(table_, words, stop_at_operand);
        std::string text = log_;
        for (const std::string& operand : reading.operands)
            text += "[" + operand + "] ";
        return text + "next " + std::to_string(reading.next) + (reading.problem ? ": " + reading.problem.reason() : "");
    }

private:
    std::string log_;
    std::vector<CommandOption> table_;

    OptionSetter setter(std::string name)
    {
        return [this, name](const std::string& value) {
            log_ += name + "=" + value + " ";
            return kartovia::Problem{};
        };
    }
};

TEST(CommandOptionsTest, AReadingThatStopsAtThePlainWordSaysWhereTheRestBegins)
{
    struct Case {
        std::vector<std::string> words;
        std::string read;
    };
    const Case cases[] = {
        {{"-C", "d", "km", "--format", "x"}, "directory=d [km] next 3"},
        {{"km"}, "[km] next 1"},
        {{"-5", "-h"}, "[-5] next 1"},
        {{"-h", "--", "--format", "x"}, "help= [--format] next 3"},
        {{"--", "km", "x"}, "[km] next 2"},
        {{"-h", "--"}, "help= next 2"},
        {{"--bogus", "km", "-C"}, "[km] next 2: unknown option '--bogus'"},
        {{}, "next 0"},
        // Every digit after "-" makes a plain word, the first and the last.
        {{"-0", "-h"}, "[-0] next 1"},
        {{"-9", "-h"}, "[-9] next 1"},
        {{"-h", "-09x"}, "help= [-09x] next 2"},
    };
    Logged logged;
    for (const Case& c : cases)
        EXPECT_EQ(logged.read(c.words, true), c.read);
}

// Each reading starts afresh, whatever the one before left behind: a "--",
// a mistake, a reading stopped at a plain word.
// A long option named by nothing at all begins every name, yet names none.
TEST(CommandOptionsTest, ALongOptionWithAnEmptyNameIsUnknown)
{
    Logged logged;
    for (const std::string& word : {std::string("--="), std::string("--=csv")})
        EXPECT_EQ(logged.read({word, "s"}), "[s] next 2: unknown option '" + word + "'");
}

// The help's two columns: a left text that leaves two blanks before the
// column shares its line with the description, one that leaves fewer has a
// line of its own; each line of a description begins at the column.
TEST(CommandOptionsTest, HelpRowsLineTheirDescriptionsUpAtTheColumn)
{
    const HelpRow rows[] = {
        {"abcdef", "fits"},       // 2 + 6 + 2 blanks: the column, 10
        {"abcdefg", "own line"},  // one blank short
        {"ab", "one\ntwo"},
        {"", ""},
    };
    EXPECT_EQ(help_columns(rows, 10), "  abcdef  fits\n"
                                      "  abcdefg\n"
                                      "          own line\n"
                                      "  ab      one\n"
                                      "          two\n"
                                      "          \n");
    // The options' own rows: their descriptions two blanks after the widest
    // names ("-C, --directory DIR").
    const CommandOption table[] = {
        {"format", '\0', "FORMAT", "a format", "the format"},
        {"directory", 'C', "DIR", "a directory", "run in DIR"},
        {"help", 'h', "", "", "this text"},
    };
    EXPECT_EQ(option_rows(table), "  --format FORMAT      the format\n"
                                  "  -C, --directory DIR  run in DIR\n"
                                  "  -h, --help           this text\n");
}

TEST(CommandOptionsTest, ReadingsOneAfterAnotherDoNotMeet)
{
    const std::vector<std::vector<std::string>> before = {
        {"-h", "--", "x", "y"}, {"-hhx"}, {"a", "-hC"}, {"--format", "csv", "plain", "-h"}};
    const std::vector<std::string> words = {"s", "-Cdir", "--", "-h", "t"};
    Logged logged;
    for (const std::vector<std::string>& first : before) {
        logged.read(first, true);
        logged.read(first);
        EXPECT_EQ(logged.read(words), "directory=dir [s] [-h] [t] next 5");
        EXPECT_EQ(logged.read({}), "next 0");
    }
}

// Each kind of destination as its row names it: a flag set, a string and an
// optional string that keep the value last given, and a setter that refuses
// a value. Its refusal is told only when the words themselves are right, and
// the first refusal is the one told.
TEST(CommandOptionsTest, EachRowsValueGoesWhereItsRowSays)
{
    struct Case {
        std::vector<std::string> words;
        std::string read;
    };
    const Case cases[] = {
        {{}, "flag 0, text '', given none, kept '', problem none"},
        {{"-q", "--text", "a", "--text=b", "--given", "c", "--given", "d"},
         "flag 1, text 'b', given 'd', kept '', problem none"},
        {{"--kept", "x", "--kept", "y"}, "flag 0, text '', given none, kept 'x y ', problem none"},
        {{"--kept", "bad", "--kept", "y"}, "flag 0, text '', given none, kept 'y ', problem 'bad' is refused"},
        {{"--kept", "bad", "--kept", "worse"}, "flag 0, text '', given none, kept '', problem 'bad' is refused"},
        // A mistake of the words goes first, before or after the refused value.
        {{"--kept", "bad", "--bogus"}, "flag 0, text '', given none, kept '', problem unknown option '--bogus'"},
        {{"--text", "--kept", "--kept"}, "flag 0, text '--kept', given none, kept '', problem --kept needs a k"},
        {{"--bogus", "--kept=bad", "-q"}, "flag 1, text '', given none, kept '', problem unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        bool flag = false;
        std::string text;
        std::optional<std::string> given;
        std::string kept;
        const CommandOption table[] = {
            {"quiet", 'q', "", "", "", &flag},
            {"text", '\0', "T", "a t", "", &text},
            {"given", '\0', "G", "a g", "", &given},
            {"kept", '\0', "K", "a k", "",
             [&kept](const std::string& value) {
                 if (value == "bad" || value == "worse")
                     return kartovia::Problem::because("'" + value + "' is refused");
                 kept += value + " ";
                 return kartovia::Problem{};
             }},
        };
        OptionReading reading = read_options(table, c.words);
        std::string read = "flag " + std::to_string(flag) + ", text '" + text + "', given " +
                           (given ? "'" + *given + "'" : "none") + ", kept '" + kept + "', problem " +
                           (reading.problem ? reading.problem.reason() : "none");
        EXPECT_EQ(read, c.read) << ::testing::PrintToString(c.words);
    }
}

} // namespace

} // namespace kartovia
