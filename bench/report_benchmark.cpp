// Times programs against one another on a benchmark data set:
//   report-benchmark [--runs N] [--routes N] [--same-output] [--in LABEL=DIRECTORY]...
//                    SET_DIRECTORY OUTPUT_DIRECTORY LABEL=PROGRAM[ ARGUMENT...]...
// Each command is a label, then the program and its arguments split at
// blanks. After one run of each to warm the file cache, the commands run in
// turn, RUNS rounds (7 by default), so that a change in the machine's load
// falls on all of them alike. Each runs in SET_DIRECTORY (or the directory
// --in gives its label) with standard output written to LABEL.out in
// OUTPUT_DIRECTORY. Printed per command: the median and the fastest wall
// time, the peak resident memory over all runs, the peak private
// (anonymous) memory seen in one more, untimed run that is watched every
// 100 microseconds, and the bytes of output; then
// the first command's time against each of the others, and a "figures:" line
// for scripts. The status is 1 when a run did not end with status 0, when
// --same-output is given and an output differs from the first command's, or
// when --routes is given and the first command did not report that many
// routes; 2 for a bad command line.

#include "kartovia/bench/median.hpp"
#include "kartovia/options/command_options.hpp"
#include "kartovia/options/help_layout.hpp"
#include "kartovia/options/wrong_command_line.hpp"
#include "kartovia/test_support/run_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <filesystem>
#include <map>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

struct Command {
    std::string label;
    std::string program;
    std::vector<std::string> arguments;
    std::filesystem::path directory;
    std::filesystem::path output;
    std::vector<double> seconds;
    long peak_kib = 0;
    long private_kib = 0;
    bool all_ended_well = true;
};

long count_of(const std::string& text, const std::string& what)
{
    long count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// "LABEL=PROGRAM ARGUMENT..." into its parts; the program made absolute,
// since each run starts in its set's directory.
bool parse_command(const std::string& text, Command& command)
{
    std::size_t equals = text.find('=');
    if (equals == 0 || equals == std::string::npos)
        return false;
    command.label = text.substr(0, equals);
    std::istringstream words(text.substr(equals + 1));
    std::string word;
    if (!(words >> word))
        return false;
    command.program = std::filesystem::absolute(word).string();
    while (words >> word)
        command.arguments.push_back(word);
    return true;
}

void run_once(Command& command)
{
    ProcessResult result =
        run_process(command.program, command.arguments, command.directory, command.output.c_str());
    command.seconds.push_back(result.wall_seconds);
    command.peak_kib = std::max(command.peak_kib, result.peak_resident_kib);
    if (result.exit_status != 0) {
        command.all_ended_well = false;
        std::fprintf(stderr, "report-benchmark: %s ended with status %d: %s", command.label.c_str(),
                     result.exit_status, result.standard_error.c_str());
    }
}

// RssAnon of a running process, in KiB; -1 once it is gone.
long anonymous_kib(pid_t child)
{
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == "RssAnon:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// One run more, not timed, watched for its private memory. Its output goes
// to /dev/null.
void watch_private_memory(Command& command)
{
    std::vector<char*> argv;
    argv.push_back(command.program.data());
    for (std::string& argument : command.arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, command.directory.c_str());
    pid_t child = 0;
    if (posix_spawn(&child, command.program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            command.private_kib = std::max(command.private_kib, anonymous_kib(child));
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

// What the options were given; every --in in order, each naming a command.
struct GivenOptions {
    std::optional<std::string> runs;
    std::optional<std::string> routes;
    bool same_output = false;
    std::vector<std::string> ins;
    bool help = false;
};

std::vector<CommandOption> benchmark_options(GivenOptions& given)
{
    OptionSetter add_in = [&given](const std::string& in) {
        given.ins.push_back(in);
        return kartovia::Problem{};
    };
    return {
        {"runs", '\0', "N", "a number of runs", "timed runs of each command (7 by default)", &given.runs},
        {"routes", '\0', "N", "a number of routes", "routes the first command must report", &given.routes},
        {"same-output", '\0', "", "", "every output must be the first command's bytes", &given.same_output},
        {"in", '\0', "LABEL=DIRECTORY", "a LABEL=DIRECTORY", "where that command runs instead", add_in},
        {"help", 'h', "", "", "this text", &given.help},
    };
}

constexpr const char* USAGE =
    "Usage: report-benchmark [OPTION]... SET_DIRECTORY OUTPUT_DIRECTORY LABEL=PROGRAM[ ARGUMENT...]...\n"
    "Times programs against one another on a benchmark data set.\n";

// A count in decimal digits, at least minimum.
bool read_count(const std::string& text, long& count, long minimum)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    count = std::stol(text);
    return count >= minimum;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

int main(int argc, char* argv[])
{
    std::vector<std::string> words(argv + 1, argv + argc);
    GivenOptions given;
    const std::vector<CommandOption> options = benchmark_options(given);
    OptionReading reading = read_options(options, words);
    if (given.help) {
        std::printf("%s%s", USAGE, option_rows(options).c_str());
        return 0;
    }
    long runs = 7;
    long routes = -1;
    std::string problem = reading.problem.reason();
    if (problem.empty() && given.runs && !read_count(*given.runs, runs, 1))
        problem = "--runs takes a whole number above 0, not \"" + *given.runs + "\"";
    if (problem.empty() && given.routes && !read_count(*given.routes, routes, 0))
        problem = "--routes takes a whole number, not \"" + *given.routes + "\"";
    if (problem.empty() && reading.operands.size() < 3)
        problem = "give SET_DIRECTORY, OUTPUT_DIRECTORY and at least one LABEL=PROGRAM";
    if (!problem.empty())
        return say_wrong_command_line("report-benchmark", problem);
    bool same_output = given.same_output;
    std::string set_directory = reading.operands[0];
    std::string output_directory = reading.operands[1];
    std::vector<std::string> command_texts(reading.operands.begin() + 2, reading.operands.end());

    std::vector<Command> commands(command_texts.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!parse_command(command_texts[i], commands[i])) {
            std::fprintf(stderr, "report-benchmark: not LABEL=PROGRAM: %s\n", command_texts[i].c_str());
            return 2;
        }
        commands[i].directory = set_directory;
        commands[i].output = std::filesystem::path(output_directory) / (commands[i].label + ".out");
    }
    for (const std::string& text : given.ins) {
        std::size_t equals = text.find('=');
        auto named = std::find_if(commands.begin(), commands.end(),
                                  [&](const Command& c) { return c.label == text.substr(0, equals); });
        if (equals == std::string::npos || named == commands.end()) {
            std::fprintf(stderr, "report-benchmark: --in names no command: %s\n", text.c_str());
            return 2;
        }
        named->directory = text.substr(equals + 1);
    }

    for (Command& command : commands)
        run_once(command);
    for (Command& command : commands)
        command.seconds.clear();
    for (long round = 0; round < runs; ++round)
        for (Command& command : commands)
            run_once(command);
    for (Command& command : commands)
        watch_private_memory(command);

    const std::string first_output = read_whole_file(commands.front().output);
    bool outputs_agree = true, all_ended_well = true;
    std::string figures;
    char text[320];
    for (const Command& command : commands) {
        std::string output = &command == &commands.front() ? first_output : read_whole_file(command.output);
        bool agrees = output == first_output;
        outputs_agree = outputs_agree && agrees;
        all_ended_well = all_ended_well && command.all_ended_well;
        double middle = median(command.seconds);
        double fastest = *std::min_element(command.seconds.begin(), command.seconds.end());
        std::printf("  %-18s %.4f s median of %ld (fastest %.4f s), peak RSS %.2f MiB, private %.2f MiB, %zu bytes%s\n",
                    command.label.c_str(), middle, runs, fastest, static_cast<double>(command.peak_kib) / 1024.0,
                    static_cast<double>(command.private_kib) / 1024.0, output.size(),
                    same_output && !agrees ? ", output DIFFERENT" : "");
        std::snprintf(text, sizeof text, " %s_seconds=%.6f %s_fastest=%.6f %s_peak_kib=%ld %s_private_kib=%ld",
                      command.label.c_str(), middle, command.label.c_str(), fastest, command.label.c_str(),
                      command.peak_kib, command.label.c_str(), command.private_kib);
        figures += text;
    }
    const Command& first = commands.front();
    for (std::size_t i = 1; i < commands.size(); ++i)
        std::printf("  %s / %s: %.3f\n", first.label.c_str(), commands[i].label.c_str(),
                    median(first.seconds) / median(commands[i].seconds));
    long reported = count_of(first_output, " miles\r\n");
    if (routes >= 0)
        std::printf("  %ld routes reported, %.0f routes/s\n", reported,
                    static_cast<double>(reported) / median(first.seconds));
    if (same_output)
        std::printf("  outputs: %s\n", outputs_agree ? "all the same bytes" : "DIFFERENT");
    std::printf("  figures:%s\n", figures.c_str());

    bool outputs_differ = same_output && !outputs_agree;
    if (!all_ended_well || outputs_differ || (routes >= 0 && reported != routes)) {
        std::fprintf(stderr, "report-benchmark: %s\n",
                     !all_ended_well  ? "a run failed"
                     : outputs_differ ? "an output differs from the first command's"
                                      : "the first command did not report all routes");
        return 1;
    }
    return 0;
}
