// The whole report on a benchmark data set, timed against its floor:
//   report-benchmark REPORT FLOOR SET_DIRECTORY OUTPUT_DIRECTORY ROUTES [RUNS]
// runs REPORT s and FLOOR, turn about, RUNS times each (7 by default, after
// one run of each to warm the file cache) in SET_DIRECTORY with standard
// output written to a file in OUTPUT_DIRECTORY, and prints the median wall
// time of each, the report's routes per second, the peak resident memory of
// each, and the ratio of the two times. The status is 1 when the two outputs
// differ or the report did not print ROUTES routes.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Measure {
    double seconds = 0;
    long peak_kib = 0; // resident set, as the kernel counts it for the child
    int status = -1;
};

double now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

Measure run(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& directory, const std::string& output_path)
{
    Measure measure;
    double start = now();
    pid_t child = fork();
    if (child == 0) {
        int out = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || chdir(directory.c_str()) != 0)
            _exit(127);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child) {
        measure.seconds = now() - start;
        measure.peak_kib = usage.ru_maxrss;
        measure.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return measure;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long count_of(const std::string& text, const std::string& what)
{
    long count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 6 && argc != 7) {
        std::fputs("usage: report-benchmark REPORT FLOOR SET_DIRECTORY OUTPUT_DIRECTORY ROUTES [RUNS]\n",
                   stderr);
        return 2;
    }
    // Absolute, since each run starts in the set's directory.
    const std::string report = std::filesystem::absolute(argv[1]).string();
    const std::string floor = std::filesystem::absolute(argv[2]).string();
    const std::string set = argv[3];
    const std::string report_output = std::string(argv[4]) + "/report.out";
    const std::string floor_output = std::string(argv[4]) + "/floor.out";
    const long routes = std::atol(argv[5]);
    const int runs = argc == 7 ? std::atoi(argv[6]) : 7;

    run(report, {"s"}, set, report_output);
    run(floor, {"s"}, set, floor_output);
    std::vector<double> report_times, floor_times;
    long report_peak = 0, floor_peak = 0;
    bool all_ended_well = true;
    for (int i = 0; i < runs; ++i) {
        Measure r = run(report, {"s"}, set, report_output);
        Measure f = run(floor, {"s"}, set, floor_output);
        report_times.push_back(r.seconds);
        floor_times.push_back(f.seconds);
        report_peak = std::max(report_peak, r.peak_kib);
        floor_peak = std::max(floor_peak, f.peak_kib);
        all_ended_well = all_ended_well && r.status == 0 && f.status == 0;
    }

    std::string printed = contents(report_output);
    long reported = count_of(printed, " miles\r\n");
    bool same_output = printed == contents(floor_output);
    double report_median = median(report_times), floor_median = median(floor_times);
    std::printf("  report: %.4f s median of %d (fastest %.4f s), %.0f routes/s, peak RSS %.2f MiB\n",
                report_median, runs, *std::min_element(report_times.begin(), report_times.end()),
                static_cast<double>(reported) / report_median, static_cast<double>(report_peak) / 1024.0);
    std::printf("  floor:  %.4f s median of %d (fastest %.4f s), peak RSS %.2f MiB\n", floor_median, runs,
                *std::min_element(floor_times.begin(), floor_times.end()),
                static_cast<double>(floor_peak) / 1024.0);
    std::printf("  report / floor: %.3f; %ld routes, %zu bytes of report, the floor's bytes %s\n",
                report_median / floor_median, reported, printed.size(),
                same_output ? "the same" : "DIFFERENT");
    std::printf("  figures: ratio=%.3f report_peak_kib=%ld floor_peak_kib=%ld\n",
                report_median / floor_median, report_peak, floor_peak);
    if (!same_output || reported != routes || !all_ended_well) {
        std::fprintf(stderr, "report-benchmark: %s\n",
                     !all_ended_well ? "a run failed"
                     : !same_output  ? "the floor's output differs"
                                     : "routes missing");
        return 1;
    }
    return 0;
}
