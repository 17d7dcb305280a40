// The whole report over a fuzzed data set, run through the same code the
// command runs, and compared with the model of the report.
//
// Input: one byte for argument 1 (0 for no argument; otherwise a
// one-character argument), one layout byte (bits 0-4: geocode.alp,
// geocode.sta, the .evl, the .esm and the .ert are missing; bit 5: the files
// are named in lower case, not upper; bits 6-7: after the dos report, the
// same data set again as text, csv or json), then the sizes of the first four
// files as 16-bit numbers; the bytes that follow are the files in that order,
// the .ert taking what is left.
//
// The data formats have no model of their own here; what is checked of them
// holds for any data set: the dos report's status, nothing on standard output
// when an input file is missing, well-formed UTF-8 without a control byte but
// the line feed, one line per route (after the header for csv), each csv row
// with all its fields and each json line one object.

#include "kartovia/fuzz/fuzz_input.hpp"
#include "kartovia/test_support/fuzz_scratch.hpp"
#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/far_heap.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/platform/utf8.hpp"
#include "kartovia/report/override_report.hpp"
#include "kartovia/test_support/report_model.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartovia {

namespace {

constexpr int FILE_COUNT = 5;
constexpr std::uint8_t LOWER_CASE_NAMES = 0x20;
constexpr int DATA_FORMAT_SHIFT = 6;
const char* const DATA_FORMATS[] = {nullptr, "text", "csv", "json"};
// Place and name of both ends, record, miles, note and 63 jurisdictions.
constexpr std::size_t CSV_FIELDS = 7 + 63;

struct DataSetInput {
    std::vector<std::string> arguments;
    ReportFiles files;
    bool lower_case = false;
    const char* data_format = nullptr; // none: the dos report alone
};

DataSetInput decode(FuzzInput& input)
{
    DataSetInput decoded;
    std::uint8_t argument = input.take_u8();
    if (argument != 0)
        decoded.arguments.push_back(std::string(1, static_cast<char>(argument)));
    std::uint8_t layout = input.take_u8();
    decoded.lower_case = (layout & LOWER_CASE_NAMES) != 0;
    decoded.data_format = DATA_FORMATS[layout >> DATA_FORMAT_SHIFT];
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

// Well-formed UTF-8 in which the only byte below 0x20, or 0x7F, is the line
// feed.
bool plain_utf8_lines(std::string_view text)
{
    while (!text.empty()) {
        std::optional<DecodedCodePoint> decoded = utf8_decode_first(text);
        if (!decoded)
            return false;
        char32_t c = decoded->code_point;
        if ((c < 0x20 && c != '\n') || c == 0x7F)
            return false;
        text.remove_prefix(decoded->length);
    }
    return true;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start != text.size())
        lines.push_back(text.substr(start) + "<no line feed>");
    return lines;
}

// The fields of one CSV row whose quoted fields hold no line break, or
// nothing when its quotes do not pair up.
std::optional<std::size_t> csv_field_count(const std::string& row)
{
    std::size_t fields = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        char c = row[i];
        if (quoted) {
            if (c == '"' && i + 1 < row.size() && row[i + 1] == '"')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            if (i > 0 && row[i - 1] != ',')
                return std::nullopt;
            quoted = true;
        } else if (c == ',') {
            ++fields;
        }
    }
    return quoted ? std::nullopt : std::optional<std::size_t>(fields);
}

// One JSON object: braces and brackets nest and close outside strings, and
// every string ends.
bool one_json_object(const std::string& line)
{
    if (line.empty() || line.front() != '{' || line.back() != '}')
        return false;
    std::string open;
    bool in_string = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            open += c;
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back() != (c == '}' ? '{' : '['))
                return false;
            open.pop_back();
            if (open.empty() && i + 1 != line.size())
                return false;
        }
    }
    return !in_string && open.empty();
}

void check_data_format(const std::string& format, const std::string& output, const ModelRun& dos)
{
    if (dos.status != 0) {
        bool unable = dos.output.starts_with("File is ") && dos.output.ends_with("Unable to open input files\r\n");
        fuzz_require(!unable || output.empty(), "a data format prints nothing when an input file is missing");
        return;
    }
    fuzz_require(plain_utf8_lines(output), "a data format writes UTF-8 lines without control bytes");
    std::vector<std::string> lines = lines_of(output);
    if (format == "csv") {
        fuzz_require(lines.size() == static_cast<std::size_t>(dos.routes) + 1, "csv has a header and a row a route");
        for (const std::string& row : lines)
            fuzz_require(csv_field_count(row) == CSV_FIELDS, "every csv row has all its fields");
    } else if (format == "json") {
        fuzz_require(lines.size() == static_cast<std::size_t>(dos.routes), "json has a line a route");
        for (const std::string& line : lines)
            fuzz_require(one_json_object(line), "every json line is one object");
    }
}

std::int16_t lowest_free_handle(const char* probe)
{
    std::int16_t handle = dos_open(probe, DOS_READ_ONLY | DOS_BINARY);
    dos_close(handle);
    return handle;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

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

    if (decoded.data_format == nullptr || decoded.arguments.empty())
        return 0;
    fuzz_require(ftruncate(capture_descriptor(), 0) == 0, "the output capture file empties");
    fuzz_require(lseek(capture_descriptor(), 0, SEEK_SET) == 0, "the output capture file rewinds");
    set_stream_descriptor(TextStream::standard_output, capture_descriptor());
    const char* format_argv[] = {"kartovia-overrides", "--format", decoded.data_format,
                                 decoded.arguments[0].c_str(), nullptr};
    int format_status = run_override_report(4, format_argv);
    fuzz_require(stream_flush(TextStream::standard_output), "the data format's output is written");
    fuzz_require(format_status == expected.status, "a data format ends with the dos report's status");
    check_data_format(decoded.data_format, captured_output(), expected);
    fuzz_require(far_free_bytes() == free_memory, "every block is released after a data format");
    fuzz_require(lowest_free_handle("probe.bin") == free_handle, "no file is left open after a data format");
    return 0;
}
