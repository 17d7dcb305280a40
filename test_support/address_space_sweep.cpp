/*
 * Runs a command once without a limit, then under chosen limits of its address space, to find
 * where it starts and where it first does its whole work, and keeps runs from between the two.
 * sweep drives this: its probes go through run_limited, smallest_limit halves the range, and
 * started and same_run give the verdict on a probe. sweep_faults then judges the kept runs against
 * the unlimited one. sweep does not ask limit_unusable itself, so a caller has to do so first.
 */
#include "kartovia/test_support/address_space_sweep.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace kartovia {

namespace address_space {

std::string limit_unusable(const std::string& program)
{
    if (SANITIZED)
        return "the sanitizers reserve far more address space than any limit the sweep would set";
    // A cross build's program is a script that hands it to an emulator,
    // which reserves the target's whole address space for itself.
    std::ifstream in(program, std::ios::binary);
    // Zeroed, so that a file that cannot be read, or is shorter than two bytes, does not pass for
    // a script.
    char start[2] = {};
    in.read(start, 2);
    if (start[0] == '#' && start[1] == '!')
        return "the program runs inside an emulator, whose own reservations a limit would measure";
    return "";
}

LimitedRun run_limited(const Command& command, std::int64_t limit_kib)
{
    if (command.prepare)
        command.prepare();
    LimitedRun run;
    run.limit_kib = limit_kib;
    auto bytes = static_cast<rlim_t>(limit_kib) * 1024;
    run.result = run_process(command.program, command.arguments, command.directory, nullptr, [bytes] {
        // Soft and hard limit are set alike, so that a program without privileges cannot raise its
        // own again.
        rlimit limit{bytes, bytes};
        return setrlimit(RLIMIT_AS, &limit) == 0;
    });
    if (command.leaves)
        run.left = command.leaves();
    return run;
}

// limit_kib stays 0 here; same_run leaves it out, so that this run can be compared with limited
// ones.
LimitedRun run_unlimited(const Command& command)
{
    if (command.prepare)
        command.prepare();
    LimitedRun run;
    run.result = run_process(command.program, command.arguments, command.directory);
    if (command.leaves)
        run.left = command.leaves();
    return run;
}

bool same_run(const LimitedRun& one, const LimitedRun& other)
{
    return one.result.exit_status == other.result.exit_status &&
           one.result.standard_output == other.result.standard_output &&
           one.result.standard_error == other.result.standard_error && one.left == other.left;
}

// A program killed by a signal before it writes anything also counts as not started, as nothing
// here tells it from a killed exec.
bool started(const LimitedRun& run)
{
    const ProcessResult& result = run.result;
    bool exec_killed = result.exit_status == -1 && result.standard_output.empty() && result.standard_error.empty();
    return result.exit_status != 127 && !exec_killed;
}

// Keeps holds false at low and true at high while it halves, and never asks about the two ends
// given. They must lie whole pages apart, or middle could stay at low. From 1024 and 1036, middle
// is 1024 + 12 / 2 / 4 * 4 = 1028; if holds is true there, 1028 is the answer.
std::int64_t smallest_limit(std::int64_t low, std::int64_t high,
                            const std::function<bool(std::int64_t)>& holds)
{
    while (high - low > PAGE_KIB) {
        std::int64_t middle = low + (high - low) / 2 / PAGE_KIB * PAGE_KIB;
        if (holds(middle))
            high = middle;
        else
            low = middle;
    }
    return high;
}

Sweep sweep(const Command& command)
{
    Sweep made;
    made.unlimited = run_unlimited(command);
    const LimitedRun& full = made.unlimited;
    // This check and the next establish what smallest_limit takes as given: false at the lowest
    // limit, true at the highest.
    if (started(run_limited(command, LOWEST_KIB))) {
        made.problem = "the program starts even under " + std::to_string(LOWEST_KIB) + " KiB";
        return made;
    }
    if (!same_run(run_limited(command, HIGHEST_KIB), full)) {
        made.problem = "the run under " + std::to_string(HIGHEST_KIB) + " KiB differs from one without a limit";
        return made;
    }
    made.starts_kib = smallest_limit(LOWEST_KIB, HIGHEST_KIB,
                                     [&](std::int64_t kib) { return started(run_limited(command, kib)); });
    // Upwards from the start in growing leaps, then halved: a complete run
    // costs far more than one that fails to start.
    const auto completes = [&](std::int64_t kib) { return same_run(run_limited(command, kib), full); };
    // The program is known not to start one page lower, so below is a limit that does not
    // complete. With below at 4092, the leaps ask about 4156, then 4412.
    std::int64_t below = made.starts_kib - PAGE_KIB;
    std::int64_t leap = 16 * PAGE_KIB;
    while (below + leap < HIGHEST_KIB && !completes(below + leap)) {
        below += leap;
        leap *= 4;
    }
    // Where the leap is cut to HIGHEST_KIB no new probe is needed, since the run under it was
    // found complete above.
    made.completes_kib = smallest_limit(below, std::min(below + leap, HIGHEST_KIB), completes);
    std::int64_t pages = (made.completes_kib - made.starts_kib) / PAGE_KIB;
    // Rounded up, to keep within MOST_STEPS runs before the complete one: 100 pages give (100 +
    // 31) / 32 = 4 pages a step, so 25 runs.
    std::int64_t step_pages = std::max<std::int64_t>(1, (pages + MOST_STEPS - 1) / MOST_STEPS);
    for (std::int64_t kib = made.starts_kib; kib < made.completes_kib; kib += step_pages * PAGE_KIB)
        made.runs.push_back(run_limited(command, kib));
    made.runs.push_back(run_limited(command, made.completes_kib));
    return made;
}

// Drops one line feed only: "a\nb\n" gives "b", while "a\n\n" gives an empty line.
std::string last_line(const std::string& text)
{
    std::string body = !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
    std::size_t line_start = body.rfind('\n');
    return line_start == std::string::npos ? body : body.substr(line_start + 1);
}

bool ends_short_of_memory(const ProcessResult& result, const std::string& program_name)
{
    const std::string prefix = program_name + ": ";
    const std::string suffix = " does not fit in memory";
    std::string line = last_line(result.standard_error);
    // The line must be longer than both parts together, so that something stands between them.
    return result.exit_status == 1 && line.size() > prefix.size() + suffix.size() && line.starts_with(prefix) &&
           line.ends_with(suffix);
}

// judge_shortage is asked only about runs that ended with the message, and short_runs, set to 0
// first, counts only those it accepts.
std::string sweep_faults(const Sweep& made, const std::string& program_name,
                         const std::function<std::string(const LimitedRun&)>& judge_shortage,
                         int& short_runs)
{
    std::string faults;
    short_runs = 0;
    for (const LimitedRun& run : made.runs) {
        if (same_run(run, made.unlimited))
            continue;
        std::string fault;
        if (!ends_short_of_memory(run.result, program_name))
            fault = "ended with status " + std::to_string(run.result.exit_status) +
                    " (-1: a signal) and the last line \"" + last_line(run.result.standard_error) + "\"";
        else
            fault = judge_shortage(run);
        if (fault.empty())
            ++short_runs;
        else
            faults += "under " + std::to_string(run.limit_kib) + " KiB: " + fault + "\n";
    }
    return faults;
}

} // namespace address_space

} // namespace kartovia
