// The reader of options in one process: what the programs' command lines
// cannot show, a reading that stops at the first plain word and readings one
// after another (the report's tests and fuzz target run it many times).

#include "platform/command_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const CommandOption TABLE[] = {
    {"format", '\0', "FORMAT", "a format", ""},
    {"directory", 'C', "DIR", "a directory", ""},
    {"help", 'h', "", "", ""},
};

std::string described(const OptionReading& reading)
{
    std::string text;
    for (const GivenOption& option : reading.options)
        text += option.name + "=" + option.value + " ";
    for (const std::string& operand : reading.operands)
        text += "[" + operand + "] ";
    return text + "next " + std::to_string(reading.next) + (reading.problem.empty() ? "" : ": " + reading.problem);
}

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
    for (const Case& c : cases) {
        std::vector<std::string> words = c.words;
        EXPECT_EQ(described(read_options(TABLE, words, true)), c.read);
    }
}

// Each reading starts afresh, whatever the one before left behind: a "--",
// a mistake, a reading stopped at a plain word.
// A long option named by nothing at all begins every name, yet names none.
TEST(CommandOptionsTest, ALongOptionWithAnEmptyNameIsUnknown)
{
    for (const std::string& word : {std::string("--="), std::string("--=csv")}) {
        std::vector<std::string> words = {word, "s"};
        EXPECT_EQ(described(read_options(TABLE, words)), "[s] next 2: unknown option '" + word + "'");
    }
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
    for (const std::vector<std::string>& first : before) {
        read_options(TABLE, first, true);
        read_options(TABLE, first);
        EXPECT_EQ(described(read_options(TABLE, words)), "directory=dir [s] [-h] [t] next 5");
        std::vector<std::string> none;
        EXPECT_EQ(described(read_options(TABLE, none)), "next 0");
    }
}

} // namespace
