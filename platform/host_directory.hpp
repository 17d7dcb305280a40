#pragma once
// Whether a host directory can serve as the drive's root, found out before
// anything in it is opened, so that a program can refuse a wrong one with
// the reason at once rather than fail on every file it then looks for.

#include "platform/dos_error.hpp"

#include <string>

// Why the directory cannot serve (none when it can): no_such_directory,
// not_a_directory, unsearchable_directory (host_error says why), or the
// host's reason when the path itself cannot be followed (a folder on the
// way, a link loop).
DosError check_host_directory(const std::string& path);

// Makes a host directory the drive's root when the check finds it usable; a
// relative path is taken from the working directory as it is now, so that a
// later change of directory does not move the drive. Returns the check.
DosError use_as_drive_root(const std::string& path);
