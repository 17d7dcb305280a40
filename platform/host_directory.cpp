#include "platform/host_directory.hpp"

#include "platform/dos_path.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

DosError check_host_directory(const std::string& path)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        int error = path.empty() ? ENOENT : errno;
        if (error == ENOENT)
            return stand_in_error(DosReason::no_such_directory);
        return host_error(error);
    }
    if (!S_ISDIR(status.st_mode))
        return stand_in_error(DosReason::not_a_directory);
    // The effective identity is the one every later open is made with.
    if (::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0)
        return stand_in_error(DosReason::unsearchable_directory, errno);
    return {};
}

DosError use_as_drive_root(const std::string& path)
{
    DosError check = check_host_directory(path);
    if (check)
        return check;
    // A working directory that cannot be named leaves the path as given:
    // it still names the directory checked.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    set_drive_root(error ? path : absolute.string());
    return check;
}
