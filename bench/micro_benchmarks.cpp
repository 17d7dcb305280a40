// The pieces of the report's work, one by one, on the full-size data set
// written into a temporary directory at start: whole-file loads, record
// loads, positioned text-mode reads of place names, and the composing and
// printing of the report's two kinds of lines.

#include "kartovia/bench/bench_data_set.hpp"
#include "kartovia/data/file_access.hpp"
#include "kartovia/platform/line_buffer.hpp"
#include "kartovia/data/memory_blocks.hpp"
#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/text_stream.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace kartovia {

namespace {

// Owns the data set's directory for the life of the object: the constructor creates and fills it
// and points the process-wide drive root at it, and the destructor deletes it with everything
// inside.
class BenchDirectory {
public:
    BenchDirectory()
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string; the
        // finished name is read back from it afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "kartovia-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
        write_bench_data_set(path_, FULL_SIZE_OVERRIDES);
        set_drive_root(path_.string());
    }
    ~BenchDirectory()
    {
        // The error_code overload reports a failed removal instead of throwing, since an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the directory while the other object still used it.
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;

private:
    std::filesystem::path path_;
};

const BenchDirectory& bench_directory()
{
    // Built on the first call only, so whichever benchmark runs first writes the files and the
    // later ones reuse them; destroyed at normal exit.
    static const BenchDirectory directory;
    return directory;
}

// Place numbers, record numbers and jurisdictions spread over the files.
std::uint32_t next_spread(std::uint32_t& state)
{
    // Unsigned arithmetic wraps modulo 2^32. The low bits of such a generator repeat soonest, so
    // eight are dropped, leaving values below 2^24: state 1 becomes 1015568748 and gives 3967065.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

void BM_load_file(benchmark::State& state)
{
    // Called ahead of the loop so that writing the data set is not timed.
    bench_directory();
    const char* const names[] = {"geocode", "MORSHO", "geocode"};
    const char* const extensions[] = {".sta", ".evl", ".alp"};
    const char* name = names[state.range(0)];
    const char* extension = extensions[state.range(0)];
    std::int32_t size = 0;
    for (auto _ : state) {
        Block block = load_file("", "", name, extension, size);
        benchmark::DoNotOptimize(block);
        // Freed in every iteration, so the time covers the release too and memory does not grow
        // with the iteration count.
        mem_free(block);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    state.SetLabel(std::string(name) + extension);
}
BENCHMARK(BM_load_file)->Arg(0)->Arg(1)->Arg(2);

void BM_load_record(benchmark::State& state)
{
    bench_directory();
    const bool mileage = state.range(0) == 0;
    const std::int32_t size = mileage ? 252 : 64;
    // A fixed start makes every run visit the same sequence of records.
    std::uint32_t spread = 1;
    for (auto _ : state) {
        auto record = static_cast<std::int32_t>(next_spread(spread) % FULL_SIZE_OVERRIDES);
        // The offset is in bytes: record 10 starts at 2520 in the .esm file and at 640 in the .ert
        // file.
        Block block = load_record("", "", "MORSHO", mileage ? ".esm" : ".ert", record * size, size);
        benchmark::DoNotOptimize(block);
        mem_free(block);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetLabel(mileage ? "MORSHO.esm, 252 bytes" : "MORSHO.ert, 64 bytes");
}
BENCHMARK(BM_load_record)->Arg(0)->Arg(1);

void BM_read_at_text_mode(benchmark::State& state)
{
    bench_directory();
    std::int16_t handle = open_in_data_dir("geocode.alp", DOS_READ_ONLY);
    // One byte more than is read, so the last stays zero.
    char name[23] = {};
    std::uint32_t spread = 1;
    for (auto _ : state) {
        auto place = static_cast<std::int32_t>(next_spread(spread) % BENCH_PLACES);
        // Names lie 22 bytes apart, so place 3 starts at 66. The handle stays open throughout,
        // leaving only the positioned read in the timing.
        benchmark::DoNotOptimize(read_at(handle, place * 22, name, 22));
    }
    dos_close(handle);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetLabel("geocode.alp, 22 bytes");
}
BENCHMARK(BM_read_at_text_mode);

// Standard output to /dev/null, so that the lines cost what the stream costs.
int null_output()
{
    static const int descriptor = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return descriptor;
}

// A route line as the report composes it in line_buffer and prints it.
void BM_route_line(benchmark::State& state)
{
    set_stream_descriptor(TextStream::standard_output, null_output());
    const char origin[] = "Springfield 104233, KW";
    const char destination[] = "Port 77, JE";
    long long total = 114229;
    for (auto _ : state) {
        // strncat appends at the terminator, so without this reset each route would be added to
        // the previous one.
        line_buffer[0] = '\0';
        std::strncat(line_buffer, origin, sizeof line_buffer - 1);
        std::strncat(line_buffer, "  to  ", sizeof line_buffer - std::strlen(line_buffer) - 1);
        std::strncat(line_buffer, destination, sizeof line_buffer - std::strlen(line_buffer) - 1);
        std::size_t used = std::strlen(line_buffer);
        // snprintf counts the terminator in its size, unlike strncat, hence no -1 here. The total
        // is in tenths: 114229 prints as 11422.9.
        std::snprintf(line_buffer + used, sizeof line_buffer - used, " %5lld.%lld miles", total / 10,
                      total % 10);
        stream_puts(TextStream::standard_output, line_buffer);
        stream_puts(TextStream::standard_output, "\n");
        benchmark::DoNotOptimize(line_buffer);
    }
    // Sends out what is still waiting, after the timed loop has ended.
    stream_flush(TextStream::standard_output);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_route_line);

// A jurisdiction line, formatted whole and printed with its newline.
void BM_jurisdiction_line(benchmark::State& state)
{
    set_stream_descriptor(TextStream::standard_output, null_output());
    std::int32_t tenths = 12345;
    for (auto _ : state) {
        // 12345 tenths print as " 1234.5", the whole part padded to five places.
        std::snprintf(line_buffer, sizeof line_buffer, "      %3s:%5ld.%ld\n", "PEI",
                      static_cast<long>(tenths / 10), static_cast<long>(tenths % 10));
        stream_puts(TextStream::standard_output, line_buffer);
        benchmark::DoNotOptimize(line_buffer);
    }
    stream_flush(TextStream::standard_output);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_jurisdiction_line);

} // namespace

} // namespace kartovia

BENCHMARK_MAIN();
