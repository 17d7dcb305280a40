#include "toolbox/command_line.hpp"

#include <string_view>

namespace {

bool is_option_word(std::string_view word)
{
    return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

std::vector<CLI::App*> commands_of(CLI::App& tool)
{
    return tool.get_subcommands([](const CLI::App*) { return true; });
}

CLI::App* command_named(CLI::App& tool, const std::string& word)
{
    for (CLI::App* command : commands_of(tool))
        if (command->check_name(word))
            return command;
    return nullptr;
}

CLI::Option* named_option(CLI::App* app, const std::string& name)
{
    if (app == nullptr)
        return nullptr;
    CLI::Option* option = app->get_option_no_throw(name);
    return option != nullptr && option->nonpositional() ? option : nullptr;
}

class Reader {
public:
    Reader(CLI::App& tool, const std::vector<std::string>& words, const ValueCheck& check_value)
        : tool_(tool), words_(words), check_value_(check_value)
    {
    }

    CommandLine read()
    {
        while (next_ < words_.size()) {
            const std::string& word = words_[next_++];
            if (!options_ended_ && word == "--")
                options_ended_ = true;
            else if (!options_ended_ && is_option_word(word))
                read_option(word);
            else
                read_plain(word);
        }
        if (!extras_.empty())
            refuse("unexpected words:" + extras_);
        return line_;
    }

private:
    CLI::App& tool_;
    const std::vector<std::string>& words_;
    const ValueCheck& check_value_;
    std::size_t next_ = 0;
    bool options_ended_ = false;
    std::string extras_;
    CommandLine line_;

    void refuse(const std::string& problem)
    {
        // The first mistake is the one told.
        if (!line_.problem.empty())
            return;
        line_.problem = problem;
        line_.problem_command = line_.command != nullptr ? line_.command->get_name() : "";
    }

    CLI::App& current() { return line_.command != nullptr ? *line_.command : tool_; }

    void read_option(const std::string& word)
    {
        std::string name = word;
        std::string value;
        bool attached = false;
        std::size_t equals = word.find('=');
        if (word.starts_with("--") && equals != std::string::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
            attached = true;
        }
        // The command's own options first, then the program's.
        CLI::Option* option = named_option(line_.command, name);
        if (option == nullptr)
            option = named_option(&tool_, name);
        if (option == nullptr) {
            refuse("unknown option " + word);
            return;
        }
        if (option->get_expected_max() == 0) {
            read_flag(*option, name, attached);
            return;
        }
        if (!attached && next_ < words_.size() && !words_[next_].starts_with("--")) {
            value = words_[next_++];
            attached = true;
        }
        if (!attached || value.empty()) {
            refuse("the option " + name + " needs a value");
            return;
        }
        std::string problem = check_value_(*option, value);
        if (!problem.empty()) {
            refuse("the option " + name + " " + problem);
            return;
        }
        option->add_result(value);
    }

    void read_flag(CLI::Option& option, const std::string& name, bool attached)
    {
        if (attached)
            refuse("the option " + name + " takes no value");
        else if (&option == current().get_help_ptr() || &option == tool_.get_help_ptr())
            line_.help = true;
        else if (&option == tool_.get_version_ptr())
            line_.version = true;
        else
            option.add_result("true");
    }

    void read_plain(const std::string& word)
    {
        if (line_.command == nullptr) {
            line_.command = command_named(tool_, word);
            if (line_.command == nullptr)
                refuse("unknown command \"" + word + "\" (the commands: " + command_names(tool_) + ")");
            return;
        }
        for (CLI::Option* positional :
             line_.command->get_options([](const CLI::Option* option) { return option->get_positional(); })) {
            if (positional->count() < static_cast<std::size_t>(positional->get_items_expected_max())) {
                // Taken as it is: a word in brackets is not a list of words.
                positional->allow_extra_args(false);
                positional->add_result(word);
                return;
            }
        }
        extras_ += " " + word;
    }
};

} // namespace

CommandLine read_command_line(CLI::App& tool, const std::vector<std::string>& words, const ValueCheck& check_value)
{
    return Reader(tool, words, check_value).read();
}

std::string command_names(const CLI::App& tool)
{
    std::vector<const CLI::App*> commands = tool.get_subcommands([](const CLI::App*) { return true; });
    std::string names;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i > 0)
            names += i + 1 == commands.size() ? " or " : ", ";
        names += commands[i]->get_name();
    }
    return names;
}

void run_option_callbacks(CLI::App& app)
{
    for (CLI::Option* option : app.get_options([](const CLI::Option* option) { return option->count() > 0; }))
        option->run_callback();
}
