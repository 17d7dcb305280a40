#pragma once
// A program run again and again under a limit of its address space (what
// `ulimit -v` sets), from the smallest limit at which it starts to the first
// at which it does its whole work, so that a test can judge every run in
// between: memory that runs out must end a run with the program's own words,
// never with a signal.
//
// The limits are found at run time, by bisection, since they move with the
// build, the compiler and the C library: "starts" is the smallest limit at
// which the dynamic loader gets the program going (anything but the status
// 127 of a loader, or an exec, that fails, and but the silent end by a
// signal that the kernel gives an exec whose new image it cannot map once
// the old one is gone), "completes" the smallest at which the run gives what
// it gives without a limit.

#include "kartovia/test_support/run_process.hpp"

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

// The sanitizers reserve terabytes of address space at the start: a limit
// then measures them, not the program.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool SANITIZED = true;
#else
inline constexpr bool SANITIZED = false;
#endif
#else
inline constexpr bool SANITIZED = false;
#endif

// Why a limit of the address space says nothing about program here; empty
// when it does.
std::string limit_unusable(const std::string& program);

inline constexpr std::int64_t PAGE_KIB = 4;
// Far below any program's start, and far above any of these runs' needs.
inline constexpr std::int64_t LOWEST_KIB = 1024;
inline constexpr std::int64_t HIGHEST_KIB = 1024 * 1024;
// The sweep's limits at most, so that it stays within a few seconds.
inline constexpr std::int64_t MOST_STEPS = 32;

struct Command {
    std::string program;
    std::vector<std::string> arguments;
    std::filesystem::path directory;
    // Done before every run (a copy's destination taken away, say).
    std::function<void()> prepare = {};
    // What else a run leaves behind and a complete run must match (a file
    // it writes); empty when only its streams and status count.
    std::function<std::string()> leaves = {};
};

struct LimitedRun {
    std::int64_t limit_kib = 0;
    ProcessResult result;
    std::string left; // what Command::leaves gave after the run
};

LimitedRun run_limited(const Command& command, std::int64_t limit_kib);

LimitedRun run_unlimited(const Command& command);

bool same_run(const LimitedRun& one, const LimitedRun& other);

bool started(const LimitedRun& run);

// The smallest limit, in whole pages from low to high, at which holds is
// true, given that it is false at low and true at high.
std::int64_t smallest_limit(std::int64_t low, std::int64_t high,
                            const std::function<bool(std::int64_t)>& holds);

struct Sweep {
    std::string problem; // why no sweep could be made; empty when it was
    LimitedRun unlimited;
    std::int64_t starts_kib = 0;
    std::int64_t completes_kib = 0;
    std::vector<LimitedRun> runs; // from starts_kib to completes_kib, rising
};

Sweep sweep(const Command& command);

// The last line of a program's standard error, without its line feed.
std::string last_line(const std::string& text);

// Whether a run ended as a shortage says itself: status 1 and, last on
// standard error, "PROGRAM: ... does not fit in memory".
bool ends_short_of_memory(const ProcessResult& result, const std::string& program_name);

// Every run of the sweep judged: the same as without a limit, or a shortage
// that says itself and leaves what judge_shortage accepts (it returns what
// is wrong, empty for nothing). Returns the faults, one a line, and counts
// the runs that ended with the message.
std::string sweep_faults(const Sweep& made, const std::string& program_name,
                         const std::function<std::string(const LimitedRun&)>& judge_shortage,
                         int& short_runs);

} // namespace address_space

} // namespace kartovia
