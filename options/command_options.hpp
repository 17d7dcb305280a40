#pragma once
// The one reader of command-line options that the programs share, on the C
// library's getopt_long, with one form for every mistake and the columns of
// the help pages.
//
// A program lists its options in a table, one row each, and each row names
// where its value goes. The rules, the same whatever the environment
// (POSIXLY_CORRECT included):
//   - options may stand anywhere before "--", after which every word is plain;
//   - a long option's value follows "=" or is the next word (--format=csv,
//     --format csv); a short option's is the rest of its word or the next word
//     (-CDIR, -C DIR; so -C=DIR names "=DIR"); the next word is the value
//     whatever it is, and an empty value is no value;
//   - a long option may be shortened to any beginning that names it alone;
//   - short options without values may be joined (-hC DIR);
//   - "-" alone and a word of "-" and a digit (a negative number) are plain.

#include "kartovia/outcome/problem.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kartovia {

// Where an option goes each time it is given: a flag is set; a string or an
// optional string holds the value last given; a setter sees every value in
// order (an empty one for an option that takes none) and may refuse it.
using OptionSetter = std::function<kartovia::Problem(const std::string& value)>;
using OptionDestination = std::variant<bool*, std::string*, std::optional<std::string>*, OptionSetter>;

struct CommandOption {
    std::string name;        // the long name without "--", by which the option is known
    char letter = '\0';      // the short name, a letter; or none
    std::string value_name;  // "DIR" for an option that takes a value; empty for one that takes none
    std::string wanted;      // what a missing value is said to be: "--directory needs a directory"
    std::string description; // its lines in the help, each but the last ended by "\n"
    OptionDestination destination = static_cast<bool*>(nullptr); // none: a row for the help alone
};

struct OptionReading {
    std::vector<std::string> operands; // the plain words, in order
    // The first mistake of the words ("unknown option '--bogus'", "--format
    // needs a format (...)"), else the first value a setter refused; the
    // words after it are still read, so that a later --help is seen.
    kartovia::Problem problem;
    // With stop_at_operand, the index of the word after the first plain one
    // (which is then the only operand); otherwise the number of words.
    std::size_t next = 0;
};

// Reads words (the arguments after the program's name) with the options of
// table, each into its destination; with stop_at_operand the reading ends at
// the first plain word.
OptionReading read_options(std::span<const CommandOption> table, std::span<const std::string> words,
                           bool stop_at_operand = false);

} // namespace kartovia
