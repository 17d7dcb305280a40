// kartovia-tools: each support library tried by hand on a terminal, or driven
// by a script through --keys and --dump.

#include "platform/dos_path.hpp"
#include "terminal/pc_keys.hpp"
#include "platform/dos_process.hpp"
#include "platform/text_stream.hpp"
#include "toolbox/commands.hpp"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view HELP =
    "Usage: kartovia-tools [GLOBAL OPTION]... COMMAND [ARGUMENT]...\n"
    "Tries out the KARTOVIA support libraries, by hand or from a script.\n"
    "\n"
    "Commands:\n"
    "  km MILES...                 each number of miles in kilometres, one a line\n"
    "  copy SOURCE DEST            appends SOURCE to DEST and prints the bytes copied\n"
    "  beep [--frequency HZ] [--duration MS]\n"
    "                              sounds the alert\n"
    "  memcheck [--free BYTES] [--allowance]\n"
    "                              the start-up memory check; its shortage screen\n"
    "                              is shown on the terminal\n"
    "  pick [OPTION]... ITEM...    the pop-up list on the terminal; prints the number\n"
    "                              of the item chosen, or -1 after Esc\n"
    "\n"
    "Global options, before the command:\n"
    "  --drive DIR     the root of the DOS drive (default: the working directory)\n"
    "  --keys K,K,...  types these keys instead of reading the terminal, which is\n"
    "                  then not used: single characters, or the names Enter, Esc,\n"
    "                  Backspace, Tab, Space, Comma, Up, Down, Left, Right, Home,\n"
    "                  End, PgUp, PgDn, Insert, Delete, F1 to F10\n"
    "  --dump FILE     writes the screen to FILE as 25 lines of text each time a key\n"
    "                  is waited for, after a line \"--- key N ---\", and at the end\n"
    "                  after \"--- end ---\"\n"
    "  --help          this text; 'kartovia-tools COMMAND --help' tells about COMMAND\n"
    "\n"
    "The screen needs a terminal of at least 80 x 25 cells. Output lines end in\n"
    "CR LF. Exit status: 0 done; 1 something could not be done (a message says\n"
    "what); 2 a wrong command line; 25 copy found the disk full.\n";

struct GlobalOptions {
    ScreenSettings screen;
    std::string drive;
};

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

// The options before the command; the index of the command's name.
std::size_t read_global_options(Arguments words, GlobalOptions& options)
{
    std::size_t next = 0;
    while (next < words.size() && words[next].starts_with("--")) {
        std::string_view option = words[next++];
        if (option == "--help") {
            print_text(HELP);
            dos_exit(STATUS_DONE);
        }
        if (option == "--drive")
            options.drive = std::string(option_value("", words, next));
        else if (option == "--keys")
            options.screen.scripted_keys = key_list(option_value("", words, next));
        else if (option == "--dump")
            options.screen.dump_path = std::string(option_value("", words, next));
        else
            usage_error("", "unknown option " + std::string(option));
    }
    return next;
}

int run_command(std::string_view command, Arguments arguments, const GlobalOptions& options)
{
    if (command == "km")
        return run_km(arguments);
    if (command == "copy")
        return run_copy(arguments);
    if (command == "beep")
        return run_beep(arguments);
    if (command == "memcheck")
        return run_memcheck(arguments, options.screen);
    if (command == "pick")
        return run_pick(arguments, options.screen);
    usage_error("", "unknown command \"" + std::string(command) + "\"");
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> words(argv + 1, argv + argc);
    GlobalOptions options;
    std::size_t command_at = read_global_options(words, options);
    if (command_at >= words.size())
        usage_error("", "give a command: km, copy, beep, memcheck or pick");
    if (!options.drive.empty())
        use_drive(options.drive);
    int status = run_command(words[command_at], Arguments(words).subspan(command_at + 1), options);
    // The last act: a result that never reached its reader is no success.
    if (!stream_flush(TextStream::standard_output)) {
        stream_printf(TextStream::standard_error, "%s: the output could not be written\n", TOOL_NAME);
        status = STATUS_FAILED;
    }
    dos_exit(status);
}
