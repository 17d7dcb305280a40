#pragma once
// The one reader of command-line options that the programs share, on the C
// library's getopt_long, with one form for every mistake and the columns of
// the help pages.
//
// A program lists its options in a table, one row each. The rules, the same
// whatever the environment (POSIXLY_CORRECT included):
//   - options may stand anywhere before "--", after which every word is plain;
//   - a long option's value follows "=" or is the next word (--format=csv,
//     --format csv); a short option's is the rest of its word or the next word
//     (-CDIR, -C DIR; so -C=DIR names "=DIR"); the next word is the value
//     whatever it is, and an empty value is no value;
//   - a long option may be shortened to any beginning that names it alone;
//   - short options without values may be joined (-hC DIR);
//   - "-" alone and a word of "-" and a digit (a negative number) are plain.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CommandOption {
    std::string name;        // the long name without "--", by which the option is known
    char letter = '\0';      // the short name, a letter; or none
    std::string value_name;  // "DIR" for an option that takes a value; empty for one that takes none
    std::string wanted;      // what a missing value is said to be: "--directory needs a directory"
    std::string description; // its lines in the help, each but the last ended by "\n"
};

struct GivenOption {
    std::string name; // the row's long name, however it was written
    std::string value;
};

struct OptionReading {
    std::vector<GivenOption> options;  // in the order given, repeats included
    std::vector<std::string> operands; // the plain words, in order
    // The first mistake ("unknown option '--bogus'", "--format needs a format
    // (...)"), empty when there is none; the words after it are still read,
    // so that a later --help is seen.
    std::string problem;
    // With stop_at_operand, the index of the word after the first plain one
    // (which is then the only operand); otherwise the number of words.
    std::size_t next = 0;
};

// Reads words (the arguments after the program's name) with the options of
// table; with stop_at_operand the reading ends at the first plain word.
OptionReading read_options(std::span<const CommandOption> table, std::span<const std::string> words,
                           bool stop_at_operand = false);

// Whether an option was given, and the value it was last given (empty when
// it was not).
bool option_given(const OptionReading& reading, std::string_view name);
std::string last_value(const OptionReading& reading, std::string_view name);

// The exit status of a wrong command line.
inline constexpr int STATUS_WRONG_COMMAND_LINE = 2;

// "PROGRAM: PROBLEM" and "Try 'PROGRAM --help'." on standard error; returns
// STATUS_WRONG_COMMAND_LINE. PROGRAM may name a command: "kartovia-tools km".
int say_wrong_command_line(std::string_view program, std::string_view problem);

// "-C, --directory DIR", as the help and a synopsis name the option.
std::string option_names(const CommandOption& option);

// Help rows in two columns: each left text indented by two blanks and padded
// to column, its description's lines indented to it; a left text that leaves
// no room takes a line of its own.
struct HelpRow {
    std::string left;
    std::string description;
};
std::string help_columns(std::span<const HelpRow> rows, std::size_t column);
// The options' rows, the descriptions two blanks after the widest names.
std::string option_rows(std::span<const CommandOption> table);

// "a, b or c".
std::string listed_with_or(std::span<const std::string> items);
