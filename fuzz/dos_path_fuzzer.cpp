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

#include "kartovia/fuzz/fuzz_input.hpp"
#include "kartovia/test_support/fuzz_scratch.hpp"
#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/dos_path.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kartovia {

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

// The host path of an entry below the drive's root.
std::optional<std::string> on_the_drive(const std::optional<std::string>& below_root)
{
    if (!below_root)
        return std::nullopt;
    return below_root->empty() ? drive().string() : drive().string() + "/" + *below_root;
}

// A path below the root names no component that leads elsewhere: it is
// relative, and holds no empty component, "." or "..".
bool stays_below_root(const std::string& below_root)
{
    if (below_root.empty())
        return true;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = below_root.find('/', start);
        std::string_view component = std::string_view(below_root).substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

} // namespace kartovia

using namespace kartovia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    bool must_exist = (input.take_u8() & 1) != 0;
    const std::string path = input.take_rest();
    set_drive_root(drive().string());

    std::optional<std::string> resolved = resolve_below_root(path, must_exist);
    fuzz_require(on_the_drive(resolved) == account_of(path, must_exist), "the path resolves as the rules say");
    if (resolved)
        fuzz_require(stays_below_root(*resolved), "a resolved path stays on the drive");

    // A rooted path naming a host device ("/dev/null") opens that device
    // when the drive holds nothing of the name; a fuzzer must not open
    // devices at random, so such paths are only resolved.
    bool names_host_devices = path.rfind("/dev", 0) == 0;
    if (path.find('\0') == std::string::npos && !names_host_devices) {
        std::optional<std::string> existing = on_the_drive(resolve_below_root(path, true));
        std::error_code error;
        bool regular = existing && std::filesystem::is_regular_file(*existing, error);
        std::int16_t handle = dos_open(path.c_str(), DOS_READ_ONLY | DOS_BINARY);
        fuzz_require((handle >= 0) == regular, "dos_open opens exactly the regular files that resolve");
        dos_close(handle);
    }
    return 0;
}
