// The whole report over a fuzzed data set, run through the same code the
// command runs, and compared with the model of the report.
//
// Input: one byte for argument 1 (0 for no argument; otherwise a
// one-character argument), one layout byte (bits 0-4: geocode.alp,
// geocode.sta, the .evl, the .esm and the .ert are missing; bit 5: the files
// are named in lower case, not upper), then the sizes of the first four files
// as 16-bit numbers; the bytes that follow are the files in that order, the
// .ert taking what is left.

#include "fuzz/fuzz_input.hpp"
#include "test_support/fuzz_scratch.hpp"
#include "platform/dos_file.hpp"
#include "platform/dos_path.hpp"
#include "platform/far_heap.hpp"
#include "platform/text_stream.hpp"
#include "report/override_report.hpp"
#include "test_support/report_model.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int FILE_COUNT = 5;
constexpr std::uint8_t LOWER_CASE_NAMES = 0x20;

struct DataSetInput {
    std::vector<std::string> arguments;
    ReportFiles files;
    bool lower_case = false;
};

DataSetInput decode(FuzzInput& input)
{
    DataSetInput decoded;
    std::uint8_t argument = input.take_u8();
    if (argument != 0)
        decoded.arguments.push_back(std::string(1, static_cast<char>(argument)));
    std::uint8_t layout = input.take_u8();
    decoded.lower_case = (layout & LOWER_CASE_NAMES) != 0;
    std::array<std::uint16_t, FILE_COUNT - 1> sizes{};
    for (std::uint16_t& size : sizes)
        size = input.take_u16();
    std::optional<std::string>* files[FILE_COUNT] = {&decoded.files.place_index, &decoded.files.jurisdictions,
                                                     &decoded.files.overrides, &decoded.files.mileages,
                                                     &decoded.files.notes};
    for (int i = 0; i < FILE_COUNT; ++i) {
        std::string bytes =
            i + 1 < FILE_COUNT ? input.take_bytes(sizes[static_cast<std::size_t>(i)]) : input.take_rest();
        if ((layout & (1u << i)) == 0)
            *files[i] = std::move(bytes);
    }
    return decoded;
}

// The files under the names of the data set that argument 1 chooses
// (MORSHO for any other argument).
void lay_out(const std::filesystem::path& directory, const DataSetInput& input)
{
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        std::filesystem::remove(entry.path());
    char letter = input.arguments.empty()
                      ? 'S'
                      : static_cast<char>(std::toupper(static_cast<unsigned char>(input.arguments[0][0])));
    std::string data_set = letter == 'P'   ? "MORPRA"
                           : letter == 'N' ? "MORNAT"
                           : letter == 'T' ? "MORTOL"
                                           : "MORSHO";
    std::string names[FILE_COUNT] = {"GEOCODE.ALP", "GEOCODE.STA", data_set + ".EVL", data_set + ".ESM",
                                     data_set + ".ERT"};
    const std::optional<std::string>* files[FILE_COUNT] = {&input.files.place_index,
                                                           &input.files.jurisdictions, &input.files.overrides,
                                                           &input.files.mileages, &input.files.notes};
    for (int i = 0; i < FILE_COUNT; ++i) {
        if (!*files[i])
            continue;
        std::string name = names[i];
        if (input.lower_case)
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        write_scratch_file(directory / name, **files[i]);
    }
}

int capture_descriptor()
{
    static const int descriptor = [] {
        std::string path = (fuzz_scratch_directory() / "stdout.txt").string();
        return ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }();
    return descriptor;
}

std::string captured_output()
{
    std::string output;
    char piece[65536];
    if (lseek(capture_descriptor(), 0, SEEK_SET) != 0)
        return output;
    for (ssize_t got; (got = ::read(capture_descriptor(), piece, sizeof piece)) > 0;)
        output.append(piece, static_cast<std::size_t>(got));
    return output;
}

std::int16_t lowest_free_handle(const char* probe)
{
    std::int16_t handle = dos_open(probe, DOS_READ_ONLY | DOS_BINARY);
    dos_close(handle);
    return handle;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    DataSetInput decoded = decode(input);

    const std::filesystem::path drive = fuzz_scratch_directory() / "drive";
    std::filesystem::create_directories(drive);
    lay_out(drive, decoded);
    write_scratch_file(drive / "probe.bin", "p");
    set_drive_root(drive.string());

    fuzz_require(capture_descriptor() >= 0, "the output capture file opens");
    fuzz_require(ftruncate(capture_descriptor(), 0) == 0, "the output capture file empties");
    fuzz_require(lseek(capture_descriptor(), 0, SEEK_SET) == 0, "the output capture file rewinds");
    set_stream_descriptor(TextStream::standard_output, capture_descriptor());

    std::int16_t free_handle = lowest_free_handle("probe.bin");
    std::uint32_t free_memory = far_free_bytes();
    std::vector<const char*> argv = {"kartovia-overrides"};
    for (const std::string& argument : decoded.arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    int status = run_override_report(static_cast<int>(argv.size()) - 1, argv.data());
    fuzz_require(stream_flush(TextStream::standard_output), "the report's output is written");

    ModelRun expected = model_report(decoded.files, decoded.arguments);
    fuzz_require(captured_output() == expected.output, "the report prints what the model prints");
    fuzz_require(status == expected.status, "the report ends with the model's status");
    fuzz_require(far_free_bytes() == free_memory, "every block is released");
    fuzz_require(lowest_free_handle("probe.bin") == free_handle, "no file is left open");
    return 0;
}
