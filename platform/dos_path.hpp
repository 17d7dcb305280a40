#pragma once
// DOS paths on the one drive the program sees, mapped onto a host directory.
//
// The drive's root is a host directory, by default the directory the program
// was started in. "/" and "\" both separate components, a drive prefix such as
// "C:" names the same drive, "." and ".." are resolved and ".." stops at the
// root. Components match host names case-insensitively, as DOS does. The
// drive is a naming rule, not a sandbox: ".." is applied to the text of the
// path, and symbolic links are followed wherever they lead.
//
// Matching a name in another case needs the directory's listing; each
// directory is listed once and the listing kept for as long as the directory
// is unchanged (its time stamp tells).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Points the drive's root at a host directory (tests and tools use this).
void set_drive_root(std::string host_directory);
const std::string& drive_root();
// The drive's root held open (O_PATH), so that a path inside the drive is
// opened relative to it: the system then walks only the path's components on
// the drive, not the directories above the root, at every open of a record
// file. Opened at first use and again after set_drive_root; -1 when it
// cannot be.
int drive_root_descriptor();

// The host path to try first: each component spelled as a listing already
// kept has it, otherwise as written. Looks at no directory; nothing for a path
// that holds a NUL.
std::optional<std::string> likely_host_path(std::string_view dos_path);

// How far resolve_dos_path relies on the listings it keeps.
enum class ListingCheck {
    // A name a kept listing holds is taken at once; only a name it does not
    // hold makes the directory be looked at again.
    trusted,
    // Every directory on the way is first compared with its listing.
    verified,
};

// The host path of a DOS path, or nothing when a directory on the way does
// not exist. When the last component names nothing on disk, the result ends in
// that component as given (so a created file takes the name as written), and
// must_exist decides whether that counts as found.
std::optional<std::string> resolve_dos_path(std::string_view dos_path, bool must_exist,
                                            ListingCheck check = ListingCheck::verified);

// The size in bytes of the regular file a DOS path names, found without
// opening it, as a directory search gave it on DOS; -1 when the path names
// no regular file.
std::int64_t dos_file_size(std::string_view dos_path);
