// kartovia-tools: each support library tried by hand on a terminal, or driven
// by a script through --keys and --dump.

#include "kartovia_version.hpp"
#include "platform/dos_path.hpp"
#include "platform/text_stream.hpp"
#include "terminal/pc_keys.hpp"
#include "toolbox/commands.hpp"
#include "toolbox/tool_arguments.hpp"
#include "toolbox/tool_help.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* INTRODUCTION = "Tries out the KARTOVIA support libraries, by hand or from a script.\n";

constexpr const char* NOTES =
    "\n"
    "'kartovia-tools help COMMAND' or 'kartovia-tools COMMAND --help' tells about\n"
    "COMMAND. The screen needs a terminal of at least 80 x 25 cells. Output lines\n"
    "end in LF. Exit status: 0 done; 1 something could not be done (a message\n"
    "says what), or pick was cancelled; 2 a wrong command line; 25 copy found the\n"
    "disk full, or memcheck showed the shortage screen.\n";

constexpr std::string_view UNKNOWN_OPTION = "unknown option ";
constexpr const char* COMMAND_LIST = "km, copy, beep, memcheck, pick or help";

struct GlobalOptions {
    std::string drive;
    std::string keys;
    std::string dump;
    CLI::Option* keys_option = nullptr;
    CLI::Option* dump_option = nullptr;
};

struct ToolCommands {
    CLI::App* km = nullptr;
    CLI::App* copy = nullptr;
    CLI::App* beep = nullptr;
    CLI::App* memcheck = nullptr;
    CLI::App* pick = nullptr;
    CLI::App* help = nullptr;
};

GlobalOptions globals;
ToolCommands commands;
std::string help_topic;

void add_global_options(CLI::App& tool)
{
    // "--drive km 5" is a drive left out, far more often than a drive folder
    // named like a command (which "./km" still names).
    // The commands are those the tool has by the time the value is read.
    CLI::Validator not_a_command(
        [&tool](std::string& value) {
            bool command = !tool.get_subcommands([&](const CLI::App* c) { return c->check_name(value); }).empty();
            return command ? "takes a directory, not the command " + value : std::string();
        },
        "DIR");
    tool.add_option("--drive", globals.drive, "the root of the DOS drive (default: the working directory)")
        ->type_name("DIR")
        ->check(not_a_command);
    globals.keys_option =
        tool.add_option("--keys", globals.keys,
                        "types these keys instead of reading the terminal, which is\n"
                        "then not used: single characters, or the names Enter, Esc,\n"
                        "Backspace, Tab, Space, Comma, Up, Down, Left, Right, Home,\n"
                        "End, PgUp, PgDn, Insert, Delete, F1 to F10 (memcheck, pick)")
            ->type_name("K,K,...");
    globals.dump_option =
        tool.add_option("--dump", globals.dump,
                        "writes the screen to FILE as 25 lines of text each time a key\n"
                        "is waited for, after a line \"--- key N ---\", and at the end\n"
                        "after \"--- end ---\" (memcheck, pick)")
            ->type_name("FILE");
    // As with the commands' options, the last of a repeated option counts.
    for (CLI::Option* option : tool.get_options())
        option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    tool.set_version_flag("--version", std::string(TOOL_NAME) + " " + KARTOVIA_VERSION,
                          "the name and version of the program");
}

void add_help_command(CLI::App& tool)
{
    commands.help = tool.add_subcommand("help", "Tells about the program, or about COMMAND.\n");
    set_command_summary(commands.help, "this text, or the help of COMMAND");
    commands.help->add_option("COMMAND", help_topic)->type_name("[COMMAND]");
}

// Errors in the list point to the program's help, where the keys are named.
std::vector<KeyStroke> key_list(std::string_view list)
{
    std::vector<KeyStroke> keys;
    for (;;) {
        std::size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        std::optional<KeyStroke> key = pc_key_named(name);
        if (!key)
            usage_error("", "--keys: \"" + std::string(name) +
                                "\" is not a key (a single character, or a name such as Enter, Esc, Up, F1; "
                                "Comma for a comma)");
        keys.push_back(*key);
        if (comma == std::string_view::npos)
            return keys;
        list.remove_prefix(comma + 1);
    }
}

void use_drive(const std::string& directory)
{
    std::error_code error;
    std::filesystem::path root = std::filesystem::absolute(directory, error);
    if (error || !std::filesystem::is_directory(root, error))
        fail("cannot use " + directory + " as the drive: it is not a directory");
    set_drive_root(root.string());
}

// The command whose words were being read, empty for the program's own.
std::string command_being_read(const CLI::App& tool)
{
    for (const CLI::App* command : tool.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->parsed())
            return command->get_name();
    }
    return "";
}

// CLI11 reports words it could not place only once the command's words are
// read too; a word that stood before the command was meant for the program.
std::string command_of_extra(const std::vector<std::string>& words, const std::string& command,
                             const std::string& extra)
{
    auto extra_at = std::find(words.begin(), words.end(), extra);
    auto command_at = std::find(words.begin(), words.end(), command);
    return extra_at < command_at ? "" : command;
}

// CLI11's reports in the words of this program's other messages.
std::string usage_message(const CLI::ParseError& error, const std::string& command)
{
    std::string text = error.what();
    std::string option = text.substr(0, text.find(':'));
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && text.find(" missing") != std::string::npos)
        return "the option " + option + " needs a value";
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr && text.starts_with("--"))
        return "the option " + option + text.substr(option.size() + 1);
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        std::string extras = text.substr(text.find(": ") + 2);
        // An unknown option explains the words after it, which were its value.
        std::istringstream words(extras);
        for (std::string word; words >> word;) {
            if (word.starts_with("-"))
                return std::string(UNKNOWN_OPTION) + word;
        }
        if (command.empty() && extras.find(' ') == std::string::npos)
            return "unknown command \"" + extras + "\" (the commands: " + COMMAND_LIST + ")";
        return "unexpected words: " + extras;
    }
    return text;
}

// The page of this very app: App::help would hand on to the command being
// read, which for "help COMMAND" is help itself.
[[noreturn]] void print_help(const CLI::App& app)
{
    print_text(app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal));
    finish(STATUS_DONE);
}

int run_help(const CLI::App& tool)
{
    if (help_topic.empty())
        print_help(tool);
    for (const CLI::App* command : tool.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->get_name() == help_topic)
            print_help(*command);
    }
    usage_error("help", "unknown command \"" + help_topic + "\" (the commands: " + COMMAND_LIST + ")");
}

// --keys and --dump drive a screen, which only memcheck and pick have.
void refuse_screen_options(const std::string& command)
{
    for (const CLI::Option* option : {globals.keys_option, globals.dump_option}) {
        if (option->count() > 0)
            usage_error(command, option->get_name() + " drives a screen: only memcheck and pick take it");
    }
}

ScreenSettings screen_settings()
{
    ScreenSettings screen;
    if (globals.keys_option->count() > 0)
        screen.scripted_keys = key_list(globals.keys);
    screen.dump_path = globals.dump;
    return screen;
}

int run_command(const CLI::App& tool)
{
    std::string command = command_being_read(tool);
    if (command.empty())
        usage_error("", std::string("give a command: ") + COMMAND_LIST);
    if (commands.help->parsed())
        return run_help(tool);
    if (!commands.memcheck->parsed() && !commands.pick->parsed())
        refuse_screen_options(command);
    ScreenSettings screen = screen_settings();
    if (!globals.drive.empty())
        use_drive(globals.drive);
    if (commands.km->parsed())
        return run_km();
    if (commands.copy->parsed())
        return run_copy();
    if (commands.beep->parsed())
        return run_beep();
    if (commands.memcheck->parsed())
        return run_memcheck(screen);
    return run_pick(screen);
}

} // namespace

int main(int argc, char** argv)
{
    // The tool talks to Unix scripts: n=$(kartovia-tools pick ...) is a number.
    set_stream_line_end(TextStream::standard_output, LineEnd::lf);
    set_stream_line_end(TextStream::standard_error, LineEnd::lf);

    CLI::App tool(INTRODUCTION, TOOL_NAME);
    tool.formatter(std::make_shared<ToolHelpFormatter>());
    tool.set_help_flag("-h,--help", "this text; with a command, the help of the command");
    // Global options may follow the command's own.
    tool.fallthrough();
    add_global_options(tool);
    commands.km = add_km_command(tool);
    commands.copy = add_copy_command(tool);
    commands.beep = add_beep_command(tool);
    commands.memcheck = add_memcheck_command(tool);
    commands.pick = add_pick_command(tool);
    add_help_command(tool);
    tool.require_subcommand(0, 1);
    // Set last: a command takes on its program's footer when it is added.
    tool.footer(NOTES);
    for (CLI::App* command : tool.get_subcommands([](CLI::App*) { return true; }))
        command->set_help_flag("-h,--help", "this text");

    try {
        tool.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // The page of the command whose --help it was.
        print_text(tool.help());
        finish(STATUS_DONE);
    } catch (const CLI::CallForVersion& version) {
        print_text(std::string(version.what()) + "\n");
        finish(STATUS_DONE);
    } catch (const CLI::ParseError& error) {
        std::string command = command_being_read(tool);
        std::string message = usage_message(error, command);
        if (message.starts_with(UNKNOWN_OPTION))
            command = command_of_extra(std::vector<std::string>(argv + 1, argv + argc), command,
                                       message.substr(UNKNOWN_OPTION.size()));
        usage_error(command, message);
    }
    finish(run_command(tool));
}
