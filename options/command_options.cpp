#include "kartovia/options/command_options.hpp"

#include "kartovia/options/help_layout.hpp"

#include <getopt.h>

#include <utility>

namespace kartovia {

namespace {

// getopt_long's answer for a long option is the row's index above every
// character, so that "-C" and "--directory" are told apart in messages.
constexpr int FIRST_LONG_ANSWER = 256;
// getopt's answers of its own: a plain word (the optstring starts with "-"),
// a value missing (":" follows it), anything else wrong.
constexpr int PLAIN_WORD = 1;
constexpr int VALUE_MISSING = ':';
constexpr int MISTAKE = '?';

bool is_negative_number(const std::string& word)
{
    return word.size() > 1 && word[0] == '-' && word[1] >= '0' && word[1] <= '9';
}

// "-": the words come back in order, as plain words, whatever
// POSIXLY_CORRECT says; ":": a value missing is told apart from the rest.
std::string short_options(std::span<const CommandOption> table)
{
    std::string options = "-:";
    for (const CommandOption& option : table) {
        if (option.letter == '\0')
            continue;
        options += option.letter;
        if (!option.value_name.empty())
            options += ':';
    }
    return options;
}

std::vector<option> long_options(std::span<const CommandOption> table)
{
    std::vector<option> options;
    for (std::size_t i = 0; i < table.size(); ++i) {
        options.push_back({table[i].name.c_str(), table[i].value_name.empty() ? no_argument : required_argument,
                           nullptr, FIRST_LONG_ANSWER + static_cast<int>(i)});
    }
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

const CommandOption* row_of_letter(std::span<const CommandOption> table, int letter)
{
    for (const CommandOption& option : table)
        if (option.letter != '\0' && option.letter == letter)
            return &option;
    return nullptr;
}

// The row an answer of getopt_long names, and the name as it was used.
struct Answered {
    const CommandOption* option = nullptr;
    std::string name;
};

Answered answered(std::span<const CommandOption> table, int answer)
{
    if (answer >= FIRST_LONG_ANSWER) {
        const CommandOption& option = table[static_cast<std::size_t>(answer - FIRST_LONG_ANSWER)];
        return {&option, "--" + option.name};
    }
    const CommandOption* option = row_of_letter(table, answer);
    return {option, std::string("-") + static_cast<char>(answer)};
}

// A long option that getopt_long refused without naming a row: one that no
// name begins with, or one that begins several.
std::string refused_long_option(std::span<const CommandOption> table, const std::string& word)
{
    std::string_view name = std::string_view(word).substr(2);
    name = name.substr(0, name.find('='));
    std::vector<std::string> candidates;
    for (const CommandOption& option : table)
        if (!name.empty() && option.name.starts_with(name))
            candidates.push_back("--" + option.name);
    if (candidates.size() < 2)
        return "unknown option '" + word + "'";
    return "ambiguous option '" + word + "' (" + listed_with_or(candidates) + ")";
}

class Reader {
public:
    Reader(std::span<const CommandOption> table, std::span<const std::string> words)
        : table_(table), words_(words), short_options_(short_options(table)), long_options_(long_options(table))
    {
        // getopt_long takes the program's name first. A negative number is
        // handed over as an empty word, which it takes as plain; what it
        // returns is read back from words by position.
        arguments_.push_back(const_cast<char*>("program"));
        for (const std::string& word : words)
            arguments_.push_back(const_cast<char*>(is_negative_number(word) ? "" : word.c_str()));
        arguments_.push_back(nullptr);
    }

    OptionReading read(bool stop_at_operand)
    {
        int count = static_cast<int>(words_.size()) + 1;
        opterr = 0;
        // 0, not 1: getopt_long starts afresh, forgetting any reading before.
        optind = 0;
        for (;;) {
            optopt = 0;
            int answer = getopt_long(count, arguments_.data(), short_options_.c_str(), long_options_.data(), nullptr);
            if (answer == -1)
                break;
            if (answer == PLAIN_WORD) {
                reading_.operands.push_back(last_word());
                if (stop_at_operand) {
                    reading_.next = static_cast<std::size_t>(optind - 1);
                    return finished();
                }
            } else if (answer == VALUE_MISSING) {
                Answered missing = answered(table_, optopt);
                refuse(missing.name + " needs " + missing.option->wanted);
            } else if (answer == MISTAKE) {
                refuse_word();
            } else {
                take(answered(table_, answer));
            }
        }
        // The words after "--".
        for (auto i = static_cast<std::size_t>(optind - 1); i < words_.size(); ++i)
            reading_.operands.push_back(words_[i]);
        if (stop_at_operand && !reading_.operands.empty()) {
            reading_.next = words_.size() - reading_.operands.size() + 1;
            reading_.operands.resize(1);
        } else {
            reading_.next = words_.size();
        }
        return finished();
    }

private:
    std::span<const CommandOption> table_;
    std::span<const std::string> words_;
    std::string short_options_;
    std::vector<option> long_options_;
    std::vector<char*> arguments_;
    OptionReading reading_;
    kartovia::Problem refused_value_;

    // The word getopt_long has just gone past.
    const std::string& last_word() const { return words_[static_cast<std::size_t>(optind - 2)]; }

    void refuse(std::string problem)
    {
        if (!reading_.problem)
            reading_.problem = kartovia::Problem::because(std::move(problem));
    }

    OptionReading& finished()
    {
        if (!reading_.problem)
            reading_.problem = refused_value_;
        return reading_;
    }

    void refuse_word()
    {
        if (optopt >= FIRST_LONG_ANSWER) {
            refuse(answered(table_, optopt).name + " takes no value");
        } else if (optopt != 0) {
            refuse(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        } else {
            refuse(refused_long_option(table_, last_word()));
        }
    }

    void take(const Answered& given)
    {
        if (given.option->value_name.empty()) {
            give(*given.option, "");
            return;
        }
        // A value that is a word of its own is read back from words, where
        // a negative number is itself.
        std::string value = optarg == arguments_[static_cast<std::size_t>(optind - 1)] ? last_word() : optarg;
        if (value.empty())
            refuse(given.name + " needs " + given.option->wanted);
        else
            give(*given.option, value);
    }

    // The value to the row's destination; a setter's refusal is kept apart,
    // as a line whose words are wrong makes its values doubtful.
    void give(const CommandOption& option, const std::string& value)
    {
        struct Giver {
            const std::string& value;
            kartovia::Problem operator()(bool* flag) const
            {
                if (flag != nullptr)
                    *flag = true;
                return {};
            }
            kartovia::Problem operator()(std::string* text) const
            {
                if (text != nullptr)
                    *text = value;
                return {};
            }
            kartovia::Problem operator()(std::optional<std::string>* text) const
            {
                if (text != nullptr)
                    *text = value;
                return {};
            }
            kartovia::Problem operator()(const OptionSetter& setter) const
            {
                return setter ? setter(value) : kartovia::Problem{};
            }
        };
        kartovia::Problem refused = std::visit(Giver{value}, option.destination);
        if (refused && !refused_value_)
            refused_value_ = std::move(refused);
    }
};

} // namespace

OptionReading read_options(std::span<const CommandOption> table, std::span<const std::string> words,
                           bool stop_at_operand)
{
    return Reader(table, words).read(stop_at_operand);
}

} // namespace kartovia
