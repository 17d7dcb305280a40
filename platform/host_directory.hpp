#pragma once
// Whether a host directory can serve as the drive's root, found out before
// anything in it is opened, so that a program can refuse a wrong one with
// the reason at once rather than fail on every file it then looks for. A
// path is followed a component at a time, so that one of any length serves.

#include "kartovia/platform/dos_error.hpp"

#include <optional>
#include <string>

namespace kartovia {

// Why the directory cannot serve (none when it can): no_such_directory,
// not_a_directory, unsearchable_directory (host_error says why), or the
// host's reason when the path itself cannot be followed (a folder on the
// way, a link loop).
DosError check_host_directory(const std::string& path);

// Makes a host directory the drive's root when the check finds it usable,
// held open as the check found it: a relative path is taken from the
// working directory as it is now, so that a later change of directory does
// not move the drive. Returns the check.
DosError use_as_drive_root(const std::string& path);

// The name the directory has in its parent, found by listing the parent
// through the descriptor, so that a directory too deep for getcwd(3) to name
// is named too; nothing for the root, a directory removed, or a parent that
// cannot be read.
std::optional<std::string> own_name_of_directory(int directory);

// The working directory as the shell that started the program spelt it (its
// PWD, through links and all), when that is an absolute path; empty when
// there is none to go by.
std::string shell_working_directory();

// Whether path, followed by the kernel a component at a time, reaches the
// very directory held as the drive's root (false when none is held).
bool reaches_drive_root(const std::string& path);

} // namespace kartovia
