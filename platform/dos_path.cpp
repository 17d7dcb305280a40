#include "kartovia/platform/dos_path.hpp"

#include "kartovia/platform/host_descriptors.hpp"
#include "kartovia/platform/interrupted_call.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kartovia {

namespace {

// The coarsest clock a file system stamps changes with (two seconds on some):
// a directory listed this soon after its last change may change again under
// the same stamp.
constexpr std::int64_t SAME_STAMP_NANOSECONDS = 2'000'000'000;
// A bound on what a long run that wanders through many directories keeps.
constexpr std::size_t MOST_KEPT_LISTINGS = 64;

struct DirectoryListing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    // Listed long enough after its last change for the stamp to prove it
    // current while the stamp stays.
    bool proven = false;
    // Each name folded to one case, with the entries that fold to it in name order.
    std::unordered_map<std::string, std::vector<std::string>> entries;
    // Names (folded) looked for in vain in this listing and in one taken
    // after it under the same stamp: not worth a listing until the stamp moves.
    std::unordered_set<std::string> missed;
};

// The drive: its root, held open, and the listings kept of its directories,
// by their host path below the root ("" for the root itself).
struct Drive {
    std::string root;
    int descriptor = -1;
    DosError root_error; // why the root could not be held open
    std::unordered_map<std::string, DirectoryListing> listings;
    std::uint64_t listings_made = 0;
};

std::string working_directory()
{
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) != nullptr)
        return std::string(buffer.data());
    return std::string(".");
}

Drive& the_drive()
{
    static Drive drive = [] {
        Drive started;
        started.root = working_directory();
        return started;
    }();
    return drive;
}

// The root's descriptor, opened at first use; -1 with root_error set. Its
// name is followed a component at a time, so that a root whose full name is
// longer than PATH_MAX is held all the same; every later call goes through
// the descriptor and makes no path longer than what lies below the root.
int root_descriptor()
{
    Drive& drive = the_drive();
    if (drive.descriptor < 0) {
        DosResult<int> root = open_by_components(drive.root, O_PATH | O_DIRECTORY);
        drive.descriptor = root.value;
        drive.root_error = root.error;
    }
    return drive.descriptor;
}

bool missing_on_the_way(int error) { return error == ENOENT || error == ENOTDIR; }

// The name openat takes for a path below the root.
const char* at_name(const std::string& below_root) { return below_root.empty() ? "." : below_root.c_str(); }

std::string joined(const std::string& directory, std::string_view name)
{
    if (directory.empty())
        return std::string(name);
    std::string path = directory;
    path += '/';
    path += name;
    return path;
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

bool same_stamp(const struct stat& info, const DirectoryListing& listing)
{
    return info.st_dev == listing.device && info.st_ino == listing.inode &&
           info.st_mtim.tv_sec == listing.modified.tv_sec && info.st_mtim.tv_nsec == listing.modified.tv_nsec;
}

// The directory's entries, read through the held root. The clock is read
// before the entries, so that a change made while they are read shows as a
// new stamp later. Nothing, with the host's reason, when it cannot be read.
std::optional<DirectoryListing> list_directory(const std::string& directory, int& error)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int descriptor = retry_interrupted(
        [&] { return ::openat(root_descriptor(), at_name(directory), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (descriptor < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat info {};
    DIR* stream = fstat(descriptor, &info) == 0 ? fdopendir(descriptor) : nullptr;
    if (stream == nullptr) {
        error = errno;
        ::close(descriptor);
        return std::nullopt;
    }
    ++the_drive().listings_made;
    DirectoryListing listing;
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    listing.modified = info.st_mtim;
    listing.proven = nanoseconds(now) - nanoseconds(info.st_mtim) >= SAME_STAMP_NANOSECONDS;
    errno = 0;
    while (const dirent* entry = readdir(stream)) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            listing.entries[folded(name)].emplace_back(name);
    }
    error = errno;
    closedir(stream);
    if (error != 0)
        return std::nullopt;
    for (auto& [key, names] : listing.entries)
        std::sort(names.begin(), names.end());
    return listing;
}

const DirectoryListing* kept_listing(const std::string& directory)
{
    const auto& listings = the_drive().listings;
    auto found = listings.find(directory);
    return found != listings.end() ? &found->second : nullptr;
}

DirectoryListing* listed_anew(const std::string& directory, int& error)
{
    auto& listings = the_drive().listings;
    listings.erase(directory);
    std::optional<DirectoryListing> listed = list_directory(directory, error);
    if (!listed)
        return nullptr;
    if (listings.size() >= MOST_KEPT_LISTINGS)
        listings.clear();
    return &listings.insert_or_assign(directory, std::move(*listed)).first->second;
}

// The listing of a directory as it stands: the kept one while its stamp is
// unchanged, otherwise a new one (fresh tells which).
DirectoryListing* current_listing(const std::string& directory, bool& fresh, int& error)
{
    fresh = false;
    auto& listings = the_drive().listings;
    if (auto kept = listings.find(directory); kept != listings.end()) {
        struct stat info {};
        if (fstatat(root_descriptor(), at_name(directory), &info, 0) == 0 && same_stamp(info, kept->second))
            return &kept->second;
    }
    fresh = true;
    return listed_anew(directory, error);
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

// How a path was resolved, and what stood in the way when it was not.
struct Resolution {
    std::optional<std::string> path; // below the root
    int listing_error = 0;           // a directory on the way could not be listed
    // A directory that a kept listing gave was gone when it was listed: the
    // listings kept of the way are out of date.
    bool outdated = false;
};

// The entry of directory that component names. When the directory cannot be
// listed, an entry of the exact spelling still counts (a directory may be
// searched but not read); otherwise the resolution records why.
std::optional<std::string> match_component(const std::string& directory, std::string_view component,
                                           Resolution& resolution)
{
    bool fresh = false;
    int error = 0;
    DirectoryListing* listing = current_listing(directory, fresh, error);
    if (listing == nullptr) {
        struct stat info {};
        std::string exact = joined(directory, component);
        if (fstatat(root_descriptor(), exact.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            return std::string(component);
        resolution.listing_error = error;
        resolution.outdated = resolution.outdated || missing_on_the_way(error);
        return std::nullopt;
    }
    std::string key = folded(component);
    const std::string* entry = chosen_entry(*listing, component);
    if (entry == nullptr && !fresh && !listing->proven && !listing->missed.contains(key)) {
        listing = listed_anew(directory, error);
        entry = listing != nullptr ? chosen_entry(*listing, component) : nullptr;
    }
    if (entry == nullptr) {
        if (listing != nullptr && !listing->proven)
            listing->missed.insert(std::move(key));
        return std::nullopt;
    }
    return *entry;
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

// The path below the root, each directory matched through its listing; the
// last component as given when it names nothing and must_exist is false.
Resolution resolution_of(const std::vector<std::string_view>& components, bool must_exist)
{
    Resolution resolution;
    std::string path;
    for (std::size_t i = 0; i < components.size(); ++i) {
        bool last = i + 1 == components.size();
        std::optional<std::string> entry = match_component(path, components[i], resolution);
        if (!entry) {
            if (!last || must_exist)
                return resolution;
            entry = std::string(components[i]);
        }
        path = joined(path, *entry);
    }
    resolution.path = std::move(path);
    return resolution;
}

// The path below the root to try first: each component spelled as a listing
// already kept has it, otherwise as written. Looks at no directory.
std::string likely_below_root(const std::vector<std::string_view>& components)
{
    std::string path;
    for (std::string_view component : components) {
        const DirectoryListing* listing = kept_listing(path);
        const std::string* entry = listing != nullptr ? chosen_entry(*listing, component) : nullptr;
        path = joined(path, entry != nullptr ? std::string_view(*entry) : component);
    }
    return path;
}

DosResult<HostFile> failed_open(DosError error) { return {{}, std::move(error)}; }

bool drive_root_removed()
{
    struct stat info {};
    return fstat(root_descriptor(), &info) == 0 && info.st_nlink == 0;
}

// A data file is a regular file; a character device is taken where it was
// asked for. A FIFO, a socket or a directory never is: its reads would wait,
// or fail at every call.
DosResult<HostFile> checked_kind(int descriptor, bool device_allowed)
{
    DosResult<HostFile> opened;
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        opened.error = host_error(errno);
    } else if (S_ISREG(info.st_mode)) {
        opened.value.descriptor = descriptor;
    } else if (S_ISCHR(info.st_mode) && device_allowed) {
        // The open did not block; a device's writes now wait, as DOS's did,
        // instead of failing with EAGAIN.
        opened.error = clear_nonblocking(descriptor);
        if (!opened.failed()) {
            opened.value.descriptor = descriptor;
            opened.value.kind = HostFileKind::character_device;
        }
    } else {
        opened.error = stand_in_error(DosReason::not_a_regular_file);
    }
    if (opened.failed()) {
        ::close(descriptor);
        return opened;
    }
    DosResult<int> moved = move_above_standard(descriptor);
    opened.value.descriptor = moved.value;
    opened.error = moved.error;
    return opened;
}

// Whether a rooted path that the drive does not hold is, as a host path, a
// character device: the user named the device itself ("/dev/null").
bool names_host_device(std::string_view dos_path)
{
    if (dos_path.empty() || dos_path.front() != '/')
        return false;
    struct stat info {};
    return stat(std::string(dos_path).c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

// The device a rooted path names, opened to be written (/dev/null and
// /dev/full take a copy). A device is never read: what /dev/zero or
// /dev/urandom would give is no file's content, and /dev/null would pass for
// an empty file.
DosResult<HostFile> open_named_device(std::string_view dos_path, int flags, mode_t mode, bool writing)
{
    if (!writing)
        return failed_open(stand_in_error(DosReason::not_a_regular_file));
    std::string host_path(dos_path);
    int descriptor =
        retry_interrupted([&] { return ::open(host_path.c_str(), flags & ~(O_CREAT | O_EXCL), mode); });
    if (descriptor < 0)
        return failed_open(host_error(errno));
    return checked_kind(descriptor, true);
}

// The target of the symbolic link that path below the root is, when that
// target does not exist (a share that is not mounted, a file removed from
// under a link): the link's text as it holds it. Nothing for any other path.
std::optional<std::string> dangling_link_target(const std::string& path)
{
    struct stat link {};
    if (fstatat(root_descriptor(), at_name(path), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode))
        return std::nullopt;
    struct stat target {};
    if (fstatat(root_descriptor(), at_name(path), &target, 0) == 0 || !missing_on_the_way(errno))
        return std::nullopt;
    // The size stat gives a link is its length on most file systems, 0 on
    // some: the buffer grows until the text fits with room to spare.
    std::vector<char> text(static_cast<std::size_t>(std::max<off_t>(link.st_size, 0)) + 64);
    for (;;) {
        ssize_t length = readlinkat(root_descriptor(), at_name(path), text.data(), text.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < text.size())
            return std::string(text.data(), static_cast<std::size_t>(length));
        text.resize(text.size() * 2);
    }
}

DosResult<HostFile> opened_as(DosResult<HostFile> opened, const std::string& below_root)
{
    if (!opened.failed())
        opened.value.below_root = below_root;
    return opened;
}

// The entry below the root, opened and its kind checked.
DosResult<HostFile> open_below_root(const std::string& path, int flags, mode_t mode, bool writing)
{
    int descriptor = retry_interrupted([&] { return ::openat(root_descriptor(), at_name(path), flags, mode); });
    if (descriptor < 0)
        return failed_open(host_error(errno));
    return opened_as(checked_kind(descriptor, writing), path);
}

// Creates the entry, never through a symbolic link. With O_EXCL the host
// refuses every name that exists, a link to nothing among them, which a
// plain O_CREAT would follow to make a file wherever it leads: into the
// empty mount point of a share that is not mounted, say. A name that does
// exist is then opened as it is, so a link to an existing file still opens
// that file, and a link to nothing fails as a name that leads nowhere.
DosResult<HostFile> create_below_root(const std::string& path, int flags, mode_t mode, bool writing)
{
    DosResult<HostFile> made = open_below_root(path, flags | O_EXCL, mode, writing);
    if (made.error != host_error(EEXIST) || (flags & O_EXCL) != 0)
        return made;
    return open_below_root(path, flags & ~O_CREAT, mode, writing);
}

// An open that found nothing under the name, or no directory on its way:
// worth another spelling.
bool found_nothing(const DosResult<HostFile>& opened)
{
    return opened.error.reason == DosReason::host && missing_on_the_way(opened.error.host_error);
}

} // namespace

void set_drive_root(std::string host_directory)
{
    while (host_directory.size() > 1 && host_directory.back() == '/')
        host_directory.pop_back();
    Drive& drive = the_drive();
    if (drive.descriptor >= 0)
        ::close(drive.descriptor);
    drive.root = std::move(host_directory);
    drive.descriptor = -1;
    drive.listings.clear();
}

void hold_drive_root(int descriptor, std::string name)
{
    // The new root takes the old one's number, so that a run that moves its
    // root leaves the same descriptors open as one that does not.
    int held = the_drive().descriptor;
    if (held >= 0 && descriptor >= 0 && held != descriptor && dup3(descriptor, held, O_CLOEXEC) == held) {
        ::close(descriptor);
        descriptor = held;
        the_drive().descriptor = -1; // already given to the new root
    }
    set_drive_root(std::move(name));
    the_drive().descriptor = descriptor;
}

const std::string& drive_root() { return the_drive().root; }

int drive_root_descriptor() { return root_descriptor(); }

DosResult<HostFile> open_dos_path(std::string_view dos_path, int flags, mode_t mode)
{
    if (dos_path.find('\0') != std::string_view::npos)
        return failed_open(host_error(ENOENT));
    if (root_descriptor() < 0)
        return failed_open(the_drive().root_error);
    flags |= O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    bool creating = (flags & O_CREAT) != 0;
    bool exclusive = (flags & O_EXCL) != 0;
    std::vector<std::string_view> components = normalised_components(dos_path);

    // The spelling as written, or as a kept listing has it, opens with one
    // call; a file being created is first opened as if it existed, so that a
    // file of the name in another case is opened rather than made beside it.
    std::optional<std::string> tried;
    DosError error = host_error(ENOENT);
    if (!exclusive) {
        tried = likely_below_root(components);
        DosResult<HostFile> opened = open_below_root(*tried, flags & ~O_CREAT, mode, writing);
        if (!found_nothing(opened))
            return opened;
        error = opened.error;
    }
    // Then through the listings; once more through new ones when a kept
    // listing named a directory or a file that is no longer there.
    Resolution resolution;
    std::optional<std::string> found = tried; // the last name on the drive that did not open
    for (int pass = 0; pass < 2; ++pass) {
        resolution = resolution_of(components, !creating);
        bool worth_opening = resolution.path && (creating || resolution.path != tried);
        if (worth_opening) {
            DosResult<HostFile> opened = creating ? create_below_root(*resolution.path, flags, mode, writing)
                                       : open_below_root(*resolution.path, flags, mode, writing);
            if (!found_nothing(opened))
                return opened;
            error = opened.error;
            found = resolution.path;
        }
        if (!resolution.path && !resolution.outdated)
            break;
        the_drive().listings.clear();
    }
    // A name that is there but leads nowhere is told apart from one that is
    // not there at all: an unmounted share must not pass for a missing file.
    if (std::optional<std::string> target = found ? dangling_link_target(*found) : std::nullopt)
        return failed_open(stand_in_error(DosReason::dangling_link, std::move(*target)));
    if (names_host_device(dos_path))
        return open_named_device(dos_path, flags, mode, writing);
    if (drive_root_removed())
        return failed_open(stand_in_error(DosReason::drive_root_removed));
    if (resolution.listing_error != 0 && !resolution.outdated)
        return failed_open(stand_in_error(DosReason::unlistable_directory, resolution.listing_error));
    return failed_open(error);
}

DosResult<HostFileIdentity> identify_below_root(const std::string& below_root)
{
    DosResult<HostFileIdentity> identity;
    if (root_descriptor() < 0) {
        identity.error = the_drive().root_error;
    } else if (drive_root_removed()) {
        identity.error = stand_in_error(DosReason::drive_root_removed);
    } else {
        struct stat info {};
        if (fstatat(root_descriptor(), at_name(below_root), &info, 0) != 0) {
            identity.error = host_error(errno);
        } else {
            identity.value = {info.st_dev, info.st_ino};
        }
    }
    return identity;
}

std::optional<std::string> resolve_below_root(std::string_view dos_path, bool must_exist)
{
    if (dos_path.find('\0') != std::string_view::npos || root_descriptor() < 0)
        return std::nullopt;
    Resolution resolution = resolution_of(normalised_components(dos_path), must_exist);
    if (resolution.outdated) {
        the_drive().listings.clear();
        resolution = resolution_of(normalised_components(dos_path), must_exist);
    }
    return resolution.path;
}

std::int64_t dos_file_size(std::string_view dos_path)
{
    std::optional<std::string> below_root = resolve_below_root(dos_path, true);
    struct stat info {};
    if (!below_root || fstatat(root_descriptor(), at_name(*below_root), &info, 0) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

std::uint64_t dos_directory_listings_made() { return the_drive().listings_made; }

} // namespace kartovia
