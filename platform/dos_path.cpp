#include "platform/dos_path.hpp"

#include "platform/host_descriptors.hpp"
#include "platform/interrupted_call.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <unordered_map>
#include <vector>

namespace {

// File systems stamp a change with a coarse clock (a timer tick, two seconds
// on some), so a directory changed this shortly before it was listed may
// change again under the same stamp: such a listing cannot prove that a name
// it lacks is absent.
constexpr std::int64_t SAME_STAMP_NANOSECONDS = 2'000'000'000;
// A bound on what a long run that wanders through many directories keeps.
constexpr std::size_t MOST_KEPT_LISTINGS = 64;

struct DirectoryListing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    bool recently_changed = false;
    // Each name folded to one case, with the entries that fold to it in name order.
    std::unordered_map<std::string, std::vector<std::string>> entries;
};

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

// The drive's root held open, -1 until first asked for (and after the root
// is set anew).
int& held_root_descriptor()
{
    static int descriptor = -1;
    return descriptor;
}

std::unordered_map<std::string, DirectoryListing>& kept_listings()
{
    static std::unordered_map<std::string, DirectoryListing> listings;
    return listings;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

std::string folded(std::string_view name)
{
    std::string result(name);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool same_directory(const struct stat& info, const DirectoryListing& listing)
{
    return info.st_dev == listing.device && info.st_ino == listing.inode &&
           info.st_mtim.tv_sec == listing.modified.tv_sec && info.st_mtim.tv_nsec == listing.modified.tv_nsec;
}

// The stamp is taken before the entries are read, so that a change made while
// they are read shows as a new stamp later.
std::optional<DirectoryListing> list_directory(const std::string& directory)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int descriptor =
        retry_interrupted([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (descriptor < 0)
        return std::nullopt;
    struct stat info {};
    DIR* stream = fstat(descriptor, &info) == 0 ? fdopendir(descriptor) : nullptr;
    if (stream == nullptr) {
        ::close(descriptor);
        return std::nullopt;
    }
    DirectoryListing listing;
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    listing.modified = info.st_mtim;
    listing.recently_changed = nanoseconds(now) - nanoseconds(info.st_mtim) < SAME_STAMP_NANOSECONDS;
    errno = 0;
    while (const dirent* entry = readdir(stream)) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            listing.entries[folded(name)].emplace_back(name);
    }
    bool complete = errno == 0;
    closedir(stream);
    if (!complete)
        return std::nullopt;
    for (auto& [key, names] : listing.entries)
        std::sort(names.begin(), names.end());
    return listing;
}

bool still_as_listed(const std::string& directory, const DirectoryListing& listing)
{
    struct stat info {};
    return !listing.recently_changed && stat(directory.c_str(), &info) == 0 && same_directory(info, listing);
}

const DirectoryListing* kept_listing(const std::string& directory)
{
    const auto& listings = kept_listings();
    auto found = listings.find(directory);
    return found != listings.end() ? &found->second : nullptr;
}

// The kept listing of the directory, listed anew when none is kept or when
// verify asks and the directory has changed since; fresh tells which.
const DirectoryListing* listing_of(const std::string& directory, bool verify, bool& fresh)
{
    auto& listings = kept_listings();
    fresh = false;
    if (const DirectoryListing* kept = kept_listing(directory))
        if (!verify || still_as_listed(directory, *kept))
            return kept;
    listings.erase(directory);
    std::optional<DirectoryListing> listed = list_directory(directory);
    if (!listed)
        return nullptr;
    if (listings.size() >= MOST_KEPT_LISTINGS)
        listings.clear();
    fresh = true;
    return &listings.insert_or_assign(directory, std::move(*listed)).first->second;
}

// The entry DOS would take for component: the exact spelling when present,
// otherwise the first case-insensitive match in name order.
const std::string* chosen_entry(const DirectoryListing& listing, std::string_view component)
{
    auto found = listing.entries.find(folded(component));
    if (found == listing.entries.end())
        return nullptr;
    const std::vector<std::string>& names = found->second;
    auto exact = std::find(names.begin(), names.end(), component);
    return exact != names.end() ? &*exact : &names.front();
}

bool exists(const std::string& host_path)
{
    struct stat info {};
    return lstat(host_path.c_str(), &info) == 0;
}

// unchecked is set when the entry came from a kept listing taken on trust.
std::optional<std::string> match_component(const std::string& directory, std::string_view component,
                                           ListingCheck check, bool& unchecked)
{
    bool verify = check == ListingCheck::verified;
    bool fresh = false;
    const DirectoryListing* listing = listing_of(directory, verify, fresh);
    if (listing == nullptr) {
        // A directory that may be searched but not read still opens its
        // entries by their exact names.
        if (exists(directory + "/" + std::string(component)))
            return std::string(component);
        return std::nullopt;
    }
    const std::string* entry = chosen_entry(*listing, component);
    // A name missing from a listing that nothing has checked yet may have
    // been added since.
    if (entry == nullptr && !fresh && !verify) {
        listing = listing_of(directory, true, fresh);
        entry = listing != nullptr ? chosen_entry(*listing, component) : nullptr;
    }
    if (entry == nullptr)
        return std::nullopt;
    unchecked = unchecked || (!fresh && !verify);
    return *entry;
}

std::optional<std::string> resolve_components(const std::vector<std::string_view>& components,
                                              bool must_exist, ListingCheck check, bool& unchecked)
{
    std::string host = root_setting();
    for (std::size_t i = 0; i < components.size(); ++i) {
        bool last = i + 1 == components.size();
        std::optional<std::string> entry = match_component(host, components[i], check, unchecked);
        if (!entry) {
            if (!last || must_exist)
                return std::nullopt;
            entry = std::string(components[i]);
        }
        host += "/" + *entry;
    }
    return host;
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
    int& held = held_root_descriptor();
    if (held >= 0)
        ::close(held);
    held = -1;
}

const std::string& drive_root() { return root_setting(); }

int drive_root_descriptor()
{
    int& held = held_root_descriptor();
    if (held < 0)
        held = move_above_standard(retry_interrupted(
            [] { return ::open(root_setting().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
    return held;
}

std::optional<std::string> likely_host_path(std::string_view dos_path)
{
    if (dos_path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string host = root_setting();
    for (std::string_view component : normalised_components(dos_path)) {
        const DirectoryListing* listing = kept_listing(host);
        const std::string* entry = listing != nullptr ? chosen_entry(*listing, component) : nullptr;
        host += "/";
        host += entry != nullptr ? std::string_view(*entry) : component;
    }
    return host;
}

std::optional<std::string> resolve_dos_path(std::string_view dos_path, bool must_exist, ListingCheck check)
{
    if (dos_path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> components = normalised_components(dos_path);
    bool unchecked = false;
    std::optional<std::string> host = resolve_components(components, must_exist, check, unchecked);
    // A directory taken on trust may have gone or been renamed; only a path
    // that fails through checked listings is surely not there.
    if (!host && unchecked)
        host = resolve_components(components, must_exist, ListingCheck::verified, unchecked);
    return host;
}

std::int64_t dos_file_size(std::string_view dos_path)
{
    std::optional<std::string> host_path = resolve_dos_path(dos_path, true);
    struct stat info {};
    if (!host_path || stat(host_path->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}
