// kartovia-tools: each support library tried by hand on a terminal, or driven
// by a script through --keys and --dump.

#include "kartovia_version.hpp"
#include "platform/dos_path.hpp"
#include "platform/host_directory.hpp"
#include "platform/text_stream.hpp"
#include "terminal/pc_keys.hpp"
#include "toolbox/command_line.hpp"
#include "toolbox/commands.hpp"
#include "toolbox/tool_arguments.hpp"
#include "toolbox/tool_help.hpp"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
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

struct GlobalOptions {
    std::string drive;
    std::string keys;
    std::string dump;
    CLI::Option* drive_option = nullptr;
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
    globals.drive_option =
        tool.add_option("--drive", globals.drive, "the root of the DOS drive (default: the working directory)")
            ->type_name("DIR");
    globals.keys_option =
        tool.add_option("--keys", globals.keys,
                        "types these keys instead of reading the terminal, which is\n"
                        "then not used: single characters, or the names Enter, Esc,\n"
                        "Backspace, Tab, Space, Comma, Up, Down, Left, Right, Home,\n"
                        "End, PgUp, PgDn, Insert, Delete, F1 to F10; and the mouse:\n"
                        "Click@ROW:COLUMN (a press at that cell, from 0:0 at the top\n"
                        "left), WheelUp, WheelDown (memcheck, pick)")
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

// "--drive km 5" is a drive left out, far more often than a drive folder
// named like a command (which "./km" still names).
std::string check_value(const CLI::App& tool, const CLI::Option& option, const std::string& value)
{
    if (&option != globals.drive_option)
        return "";
    for (const CLI::App* command : tool.get_subcommands([](const CLI::App*) { return true; }))
        if (command->check_name(value))
            return "takes a directory, not the command " + value;
    return "";
}

void add_help_command(CLI::App& tool)
{
    commands.help = tool.add_subcommand("help", "Tells about the program, or about COMMAND.\n");
    set_command_summary(commands.help, "this text, or the help of COMMAND");
    commands.help->add_option("COMMAND", help_topic)->type_name("[COMMAND]");
}

// Errors in the list point to the program's help, where the keys are named.
std::vector<KeyOrPointer> key_list(std::string_view list)
{
    std::vector<KeyOrPointer> keys;
    for (;;) {
        std::size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        std::optional<KeyOrPointer> key = pc_input_named(name);
        if (!key)
            usage_error("", "--keys: \"" + std::string(name) +
                                "\" is not a key (a single character, or a name such as Enter, Esc, Up, F1; "
                                "Comma for a comma; Click@ROW:COLUMN, WheelUp or WheelDown for the mouse)");
        keys.push_back(*key);
        if (comma == std::string_view::npos)
            return keys;
        list.remove_prefix(comma + 1);
    }
}

void use_drive(const std::string& directory)
{
    DirectoryCheck check = check_host_directory(directory);
    if (check.use != DirectoryUse::usable)
        fail("cannot use " + directory + " as the drive: " + check.reason);
    std::error_code error;
    std::filesystem::path root = std::filesystem::absolute(directory, error);
    set_drive_root(error ? directory : root.string());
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
    usage_error("help", "unknown command \"" + help_topic + "\" (the commands: " + command_names(tool) + ")");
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
        screen.scripted_input = key_list(globals.keys);
    screen.dump_path = globals.dump;
    return screen;
}

int run_command(const CLI::App& tool, const CLI::App* command)
{
    if (command == nullptr)
        usage_error("", "give a command: " + command_names(tool));
    if (command == commands.help)
        return run_help(tool);
    if (command != commands.memcheck && command != commands.pick)
        refuse_screen_options(command->get_name());
    ScreenSettings screen = screen_settings();
    if (!globals.drive.empty())
        use_drive(globals.drive);
    if (command == commands.km)
        return run_km();
    if (command == commands.copy)
        return run_copy();
    if (command == commands.beep)
        return run_beep();
    if (command == commands.memcheck)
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
    add_global_options(tool);
    commands.km = add_km_command(tool);
    commands.copy = add_copy_command(tool);
    commands.beep = add_beep_command(tool);
    commands.memcheck = add_memcheck_command(tool);
    commands.pick = add_pick_command(tool);
    add_help_command(tool);
    // Set last: a command takes on its program's footer when it is added.
    tool.footer(NOTES);
    for (CLI::App* command : tool.get_subcommands([](CLI::App*) { return true; }))
        command->set_help_flag("-h,--help", "this text");

    // The words are read here once; CLI11 keeps the definitions, the values
    // and the callbacks that check them.
    CommandLine line = read_command_line(tool, std::vector<std::string>(argv + 1, argv + argc),
                                         [&tool](const CLI::Option& option, const std::string& value) {
                                             return check_value(tool, option, value);
                                         });
    if (line.help)
        print_help(line.command != nullptr ? *line.command : tool);
    if (line.version) {
        print_text(std::string(TOOL_NAME) + " " + KARTOVIA_VERSION + "\n");
        finish(STATUS_DONE);
    }
    if (!line.problem.empty())
        usage_error(line.problem_command, line.problem);
    run_option_callbacks(tool);
    if (line.command != nullptr)
        run_option_callbacks(*line.command);
    finish(run_command(tool, line.command));
}
