#include "platform/dos_path.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

std::string& root_setting()
{
    static std::string root = [] {
        std::vector<char> buffer(4096);
        if (getcwd(buffer.data(), buffer.size()) != nullptr)
            return std::string(buffer.data());
        return std::string(".");
    }();
    return root;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

char fold_case(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_name_ignoring_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return fold_case(x) == fold_case(y); });
}

bool exists(const std::string& host_path)
{
    struct stat info {};
    return lstat(host_path.c_str(), &info) == 0;
}

// The entry of directory that DOS would take for component: the exact spelling
// when present, otherwise the first case-insensitive match in name order.
std::optional<std::string> match_component(const std::string& directory, std::string_view component)
{
    std::string exact = directory + "/" + std::string(component);
    if (exists(exact))
        return std::string(component);

    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr)
        return std::nullopt;
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(listing)) {
        std::string_view name(entry->d_name);
        if (name != "." && name != ".." && same_name_ignoring_case(name, component))
            matches.emplace_back(name);
    }
    closedir(listing);
    if (matches.empty())
        return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

// Splits the path into its components with "." and ".." already applied;
// ".." at the root stays at the root.
std::vector<std::string_view> normalised_components(std::string_view path)
{
    if (path.size() >= 2 && path[1] == ':')
        path.remove_prefix(2);
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !is_separator(path[end]))
            ++end;
        std::string_view component = path.substr(start, end - start);
        if (component == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    return components;
}

} // namespace

void set_drive_root(std::string host_directory)
{
    while (host_directory.size() > 1 && host_directory.back() == '/')
        host_directory.pop_back();
    root_setting() = std::move(host_directory);
}

const std::string& drive_root() { return root_setting(); }

std::optional<std::string> resolve_dos_path(std::string_view dos_path, bool must_exist)
{
    if (dos_path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> components = normalised_components(dos_path);
    std::string host = root_setting();
    for (std::size_t i = 0; i < components.size(); ++i) {
        bool last = i + 1 == components.size();
        std::optional<std::string> entry = match_component(host, components[i]);
        if (!entry) {
            if (!last || must_exist)
                return std::nullopt;
            entry = std::string(components[i]);
        }
        host += "/" + *entry;
    }
    return host;
}
