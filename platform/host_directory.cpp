#include "kartovia/platform/host_directory.hpp"

#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/host_descriptors.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kartovia {

namespace {

// The directory opened as the root would be held, or why it cannot serve;
// the descriptor is the caller's when there is no reason.
DosError open_usable_directory(const std::string& path, int& descriptor)
{
    descriptor = -1;
    if (path.empty())
        return stand_in_error(DosReason::no_such_directory);
    DosResult<int> opened = open_by_components(path, O_PATH);
    if (opened.failed())
        return opened.error == host_error(ENOENT) ? stand_in_error(DosReason::no_such_directory) : opened.error;
    DosError problem;
    struct stat status {};
    if (fstat(opened.value, &status) != 0)
        problem = host_error(errno);
    else if (!S_ISDIR(status.st_mode))
        problem = stand_in_error(DosReason::not_a_directory);
    // Looking up "." in it needs the search permission of the effective
    // identity, the one every later open is made with.
    else if (faccessat(opened.value, ".", X_OK, AT_EACCESS) != 0)
        problem = stand_in_error(DosReason::unsearchable_directory, errno);
    if (problem) {
        ::close(opened.value);
        return problem;
    }
    descriptor = opened.value;
    return {};
}

} // namespace

DosError check_host_directory(const std::string& path)
{
    int descriptor = -1;
    DosError check = open_usable_directory(path, descriptor);
    if (descriptor >= 0)
        ::close(descriptor);
    return check;
}

DosError use_as_drive_root(const std::string& path)
{
    int descriptor = -1;
    DosError check = open_usable_directory(path, descriptor);
    if (check)
        return check;
    // The directory is held as it was opened; its name is for messages. A
    // working directory that cannot be named leaves the path as given.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    hold_drive_root(descriptor, error ? path : absolute.string());
    return check;
}

std::optional<std::string> own_name_of_directory(int directory)
{
    struct stat self {};
    if (fstat(directory, &self) != 0 || !S_ISDIR(self.st_mode))
        return std::nullopt;
    int parent = openat(directory, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return std::nullopt;
    struct stat above {};
    DIR* entries = fstat(parent, &above) == 0 && !same_host_file(above, self) ? fdopendir(parent) : nullptr;
    if (entries == nullptr) {
        ::close(parent); // the root is its own parent, and has no name
        return std::nullopt;
    }
    std::optional<std::string> name;
    // The entry's own status, not the listing's inode: a mount point's entry
    // lists the directory under it, not the root of what is mounted there.
    while (const dirent* entry = readdir(entries)) {
        std::string_view candidate(entry->d_name);
        if (candidate == "." || candidate == ".." ||
            (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN))
            continue;
        struct stat status {};
        if (fstatat(dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && same_host_file(status, self)) {
            name = std::string(candidate);
            break;
        }
    }
    closedir(entries);
    return name;
}

std::string shell_working_directory()
{
    const char* spelling = std::getenv("PWD");
    return spelling != nullptr && spelling[0] == '/' ? spelling : "";
}

bool reaches_drive_root(const std::string& path)
{
    struct stat root {};
    int held = drive_root_descriptor();
    if (held < 0 || fstat(held, &root) != 0)
        return false;
    DosResult<int> opened = open_by_components(path, O_PATH | O_DIRECTORY);
    if (opened.failed())
        return false;
    struct stat reached {};
    bool same = fstat(opened.value, &reached) == 0 && same_host_file(reached, root);
    ::close(opened.value);
    return same;
}

} // namespace kartovia
