#include "platform/host_directory.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

DirectoryCheck check_host_directory(const std::string& path)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        int error = path.empty() ? ENOENT : errno;
        if (error == ENOENT)
            return {DirectoryUse::missing, "it does not exist"};
        return {DirectoryUse::unreachable, std::strerror(error)};
    }
    if (!S_ISDIR(status.st_mode))
        return {DirectoryUse::not_a_directory, "it is not a directory"};
    // The effective identity is the one every later open is made with.
    if (::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0)
        return {DirectoryUse::not_searchable, std::string("it cannot be searched (") + std::strerror(errno) + ")"};
    return {};
}
