// Path resolution of the DOS stand-in: a fuzzed DOS path resolved on a small
// drive whose names differ only in case here and there, compared with a
// plain account of the rules (drive prefix dropped, "/" and "\" both
// separate, "." and ".." applied with ".." stopping at the root, each
// component matched in its exact spelling first and otherwise by the first
// name in name order that equals it when letters are folded to one case).
// Whatever the path, the result stays on the drive, and dos_open opens
// exactly the regular files that resolve.
//
// Input: one byte whose bit 0 asks for the last component to exist, then the
// path's bytes.

#include "fuzz/fuzz_input.hpp"
#include "test_support/fuzz_scratch.hpp"
#include "platform/dos_file.hpp"
#include "platform/dos_path.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

const std::filesystem::path& drive()
{
    static const std::filesystem::path root = [] {
        std::filesystem::path made = fuzz_scratch_directory() / "drive";
        for (const char* directory : {"Data/Sub", "DATA2", "data2", "empty"})
            std::filesystem::create_directories(made / directory);
        for (const char* file : {"Data/File.TXT", "Data/file.txt", "Data/Sub/Deep.bin", "README", "data2/x"})
            write_scratch_file(made / file, "contents");
        return made;
    }();
    return root;
}

char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_folded(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

bool present(const std::string& host_path)
{
    struct stat info {};
    return lstat(host_path.c_str(), &info) == 0;
}

std::optional<std::string> matching_entry(const std::string& directory, const std::string& component)
{
    if (present(directory + "/" + component))
        return component;
    std::vector<std::string> matches;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (equal_folded(name, component))
            matches.push_back(name);
    }
    if (matches.empty())
        return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

std::vector<std::string> components_of(std::string_view path)
{
    if (path.size() >= 2 && path[1] == ':')
        path.remove_prefix(2);
    std::vector<std::string> components;
    std::string current;
    auto finish = [&] {
        if (current == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!current.empty() && current != ".") {
            components.push_back(current);
        }
        current.clear();
    };
    for (char c : path) {
        if (c == '/' || c == '\\')
            finish();
        else
            current += c;
    }
    finish();
    return components;
}

std::optional<std::string> account_of(std::string_view path, bool must_exist)
{
    if (path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string> components = components_of(path);
    std::string host = drive().string();
    for (std::size_t i = 0; i < components.size(); ++i) {
        std::optional<std::string> entry = matching_entry(host, components[i]);
        if (!entry) {
            if (i + 1 < components.size() || must_exist)
                return std::nullopt;
            entry = components[i];
        }
        host += "/" + *entry;
    }
    return host;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    bool must_exist = (input.take_u8() & 1) != 0;
    const std::string path = input.take_rest();
    set_drive_root(drive().string());

    std::optional<std::string> resolved = resolve_dos_path(path, must_exist);
    fuzz_require(resolved == account_of(path, must_exist), "the path resolves as the rules say");
    if (resolved) {
        const std::string& root = drive().string();
        fuzz_require(resolved->compare(0, root.size(), root) == 0 &&
                         (resolved->size() == root.size() || (*resolved)[root.size()] == '/'),
                     "a resolved path stays on the drive");
    }

    // A rooted path naming a host device ("/dev/null") opens that device
    // when the drive holds nothing of the name; a fuzzer must not open
    // devices at random, so such paths are only resolved.
    bool names_host_devices = path.rfind("/dev", 0) == 0;
    if (path.find('\0') == std::string::npos && !names_host_devices) {
        std::optional<std::string> existing = resolve_dos_path(path, true);
        std::error_code error;
        bool regular = existing && std::filesystem::is_regular_file(*existing, error);
        std::int16_t handle = dos_open(path.c_str(), DOS_READ_ONLY | DOS_BINARY);
        fuzz_require((handle >= 0) == regular, "dos_open opens exactly the regular files that resolve");
        dos_close(handle);
    }
    return 0;
}
