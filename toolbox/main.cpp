// kartovia-tools: each support library tried by hand on a terminal, or driven
// by a script through --keys and --dump.

#include "kartovia/kartovia_version.hpp"
#include "kartovia/platform/host_directory.hpp"
#include "kartovia/platform/memory_reserve.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/terminal/pc_keys.hpp"
#include "kartovia/terminal/terminal.hpp"
#include "kartovia/toolbox/command_line.hpp"
#include "kartovia/toolbox/commands.hpp"
#include "kartovia/toolbox/tool_arguments.hpp"
#include "kartovia/toolbox/tool_help.hpp"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

namespace {

constexpr const char* INTRODUCTION = "Tries out the KARTOVIA support libraries, by hand or from a script.\n";

constexpr const char* NOTES =
    "Options, the program's and the commands', may stand anywhere before a \"--\",\n"
    "after which every word is plain. An option's value follows \"=\" or is the\n"
    "next word, whatever it is (--drive=/data, --drive /data); an option may be\n"
    "shortened to a beginning that is its alone (--dr). A word of \"-\" and a\n"
    "digit, such as a negative number, is plain.\n"
    "\n"
    "'kartovia-tools help COMMAND' or 'kartovia-tools COMMAND --help' tells about\n"
    "COMMAND. The screen needs a terminal of at least 80 x 25 cells. Output lines\n"
    "end in LF. Exit status: 0 done; 1 something could not be done (a message\n"
    "says what), or pick was cancelled; 2 a wrong command line; 25 copy found the\n"
    "disk full, or memcheck showed the shortage screen.\n";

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
    if (DosError problem = use_as_drive_root(directory))
        fail("cannot use " + directory + " as the drive: " + dos_error_text(problem));
}

[[noreturn]] void print_help(std::span<const ToolCommand> commands, const ToolCommand* command)
{
    print_text(command != nullptr ? command_help(*command) : program_help(commands, INTRODUCTION, NOTES));
    finish(STATUS_DONE);
}

[[noreturn]] void run_help(std::span<const ToolCommand> commands, const std::string& topic)
{
    if (topic.empty())
        print_help(commands, nullptr);
    for (const ToolCommand& command : commands)
        if (command.name == topic)
            print_help(commands, &command);
    usage_error("help", "unknown command \"" + topic + "\" (the commands: " + command_names(commands) + ")");
}

// The help of the commands, which are read when it runs: the table that
// holds it is complete by then.
ToolCommand help_command(const std::vector<ToolCommand>& commands)
{
    auto topic = std::make_shared<std::string>();
    return {.name = "help",
            .summary = "this text, or the help of COMMAND",
            .introduction = "Tells about the program, or about COMMAND.\n",
            .options = {},
            .operands = "[COMMAND]",
            .most_operands = 1,
            .notes = "",
            .use = ToolUse::words,
            .take_words = [topic](const std::vector<std::string>& operands) {
                *topic = operands.empty() ? "" : operands.front();
            },
            .run = [topic, &commands](const ScreenSettings&) -> int { run_help(commands, *topic); }};
}

// --keys, --dump and --terminal-colours are for a screen, which only
// memcheck and pick have.
void refuse_screen_options(const ToolCommand& command, const GlobalSettings& globals)
{
    if (command.use == ToolUse::screen)
        return;
    const std::pair<bool, const char*> screen_options[] = {
        {globals.keys.has_value(), "keys"},
        {globals.dump.has_value(), "dump"},
        {globals.terminal_colours, "terminal-colours"},
    };
    for (const auto& [given, name] : screen_options)
        if (given)
            usage_error(command.name, "--" + std::string(name) + " is for a screen: only memcheck and pick take it");
}

ScreenSettings screen_settings(const GlobalSettings& globals)
{
    ScreenSettings screen;
    if (globals.keys)
        screen.scripted_input = key_list(*globals.keys);
    screen.dump_path = globals.dump.value_or("");
    kartovia::keep_terminal_colours = globals.terminal_colours;
    return screen;
}

// After the command's own look at its words, so that "--frequency --duration
// 5" is told as a frequency that is no number rather than a stray 5.
void refuse_extra_words(const ToolCommand& command, const std::vector<std::string>& operands)
{
    std::string extra;
    for (std::size_t i = command.most_operands; i < operands.size(); ++i)
        extra += " " + operands[i];
    if (!extra.empty())
        usage_error(command.name, "unexpected words:" + extra);
}

// The command whose words are being taken or which is running; none while
// the command line is read.
const ToolCommand* running_command = nullptr;

[[noreturn]] void run_command(const ToolCommand& command, const ToolCommandLine& line)
{
    running_command = &command;
    if (command.use == ToolUse::words) {
        command.take_words(line.operands);
        refuse_extra_words(command, line.operands);
        finish(command.run({}));
    }
    refuse_screen_options(command, line.globals);
    ScreenSettings screen = screen_settings(line.globals);
    command.take_words(line.operands);
    refuse_extra_words(command, line.operands);
    // The drive is taken only once every word has been found right.
    if (line.globals.drive)
        use_drive(*line.globals.drive);
    finish(command.run(screen));
}

[[noreturn]] void run_tool(int argc, char** argv)
{
    // The tool talks to Unix scripts: n=$(kartovia-tools pick ...) is a number.
    set_stream_line_end(TextStream::standard_output, LineEnd::lf);
    set_stream_line_end(TextStream::standard_error, LineEnd::lf);

    std::vector<ToolCommand> commands = {km_command(), copy_command(), beep_command(), memcheck_command(),
                                         pick_command()};
    commands.push_back(help_command(commands));
    std::vector<std::string> words(argv + 1, argv + argc);
    ToolCommandLine line = read_tool_command_line(commands, words);
    if (line.globals.help)
        print_help(commands, line.command);
    if (line.globals.version) {
        print_text(std::string(TOOL_NAME) + " " + KARTOVIA_VERSION + "\n");
        finish(STATUS_DONE);
    }
    if (line.problem)
        usage_error(line.problem_command, line.problem.reason());
    run_command(*line.command, line);
}

// Kept from the start and given back when memory has run out, so that the
// program can still give the terminal back and say so: the streams' buffers
// are taken at the start, and the message is a few dozen bytes.
MemoryReserve memory_reserve;

constexpr const char* PROGRAM_TOO_LARGE = "kartovia-tools: the program does not fit in memory\n";

// The last resort, for a failure in the saying of one: a fixed line,
// written with no memory asked for.
[[noreturn]] void say_and_fail(const char* line)
{
    MemoryReserve::say_last_resort(line);
    std::exit(STATUS_FAILED);
}

// A command that holds the terminal gives it back first, so that the
// message is seen on it; what the command wrote stays as it is.
[[noreturn]] void stop(const std::string& message)
{
    try {
        release_terminal();
        fail(message);
    } catch (...) {
        say_and_fail(PROGRAM_TOO_LARGE);
    }
}

[[noreturn]] void stop_for_want_of_memory()
{
    memory_reserve.release();
    stop((running_command != nullptr ? "the " + running_command->name + " command" : std::string("the command line")) +
         " does not fit in memory");
}

} // namespace

} // namespace kartovia

using namespace kartovia;

int main(int argc, char** argv)
{
    // A file past the size limit (ulimit -f) is a write that fails, so that
    // copy gives its disk-full stop and a dump its message, not death by signal.
    std::signal(SIGXFSZ, SIG_IGN);
    // Without even the reserve, a throw could find no room for itself (and
    // the runtime's nothrow new throws inside): the shortage is said at once,
    // with no memory asked for.
    if (!memory_reserve.take()) {
        // Nothing has been written, and the streams that an exit would
        // flush are not even made: the end is at once.
        MemoryReserve::say_last_resort(PROGRAM_TOO_LARGE);
        std::_Exit(STATUS_FAILED);
    }
    try {
        run_tool(argc, argv);
    } catch (const std::bad_alloc&) {
        stop_for_want_of_memory();
    } catch (const std::length_error&) {
        // A size past what a container can hold: memory too, of a kind.
        stop_for_want_of_memory();
    } catch (const std::exception& error) {
        stop(std::string("stopped on an unexpected error: ") + error.what());
    }
}
