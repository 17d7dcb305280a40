#pragma once
// Whether a host directory can serve as the drive's root, found out before
// anything in it is opened, so that a program can refuse a wrong one with
// the reason at once rather than fail on every file it then looks for.

#include <string>

enum class DirectoryUse {
    usable,
    missing,         // nothing by that name
    not_a_directory, // a file of another kind
    not_searchable,  // a directory whose names cannot be reached (no search permission)
    unreachable,     // the path itself cannot be followed (a folder on the way, a link loop)
};

struct DirectoryCheck {
    DirectoryUse use = DirectoryUse::usable;
    // For a message after "cannot use DIR ...: ", empty when usable: "it
    // does not exist", "it is not a directory", "it cannot be searched
    // (Permission denied)", or the host's reason.
    std::string reason;
};

DirectoryCheck check_host_directory(const std::string& path);

// Makes a host directory the drive's root when the check finds it usable; a
// relative path is taken from the working directory as it is now, so that a
// later change of directory does not move the drive. Returns the check.
DirectoryCheck use_as_drive_root(const std::string& path);
