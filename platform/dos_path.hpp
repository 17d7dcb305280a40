#pragma once
// DOS paths on the one drive the program sees, mapped onto a host directory.
//
// The drive's root is a host directory, by default the directory the program
// was started in. "/" and "\" both separate components, a drive prefix such as
// "C:" names the same drive, "." and ".." are resolved and ".." stops at the
// root. Components match host names case-insensitively, as DOS does.

#include <optional>
#include <string>
#include <string_view>

// Points the drive's root at a host directory (tests and tools use this).
void set_drive_root(std::string host_directory);
const std::string& drive_root();

// The host path of a DOS path, or nothing when a directory on the way does
// not exist. When the last component names nothing on disk, the result ends in
// that component as given (so a created file takes the name as written), and
// must_exist decides whether that counts as found.
std::optional<std::string> resolve_dos_path(std::string_view dos_path, bool must_exist);
