#pragma once
// DOS paths on the one drive the program sees, down to host descriptors.
//
// The drive's root is a host directory, by default the directory the program
// was started in, held open for the whole run: every open and every listing
// goes through that descriptor, so a root that is removed or replaced while
// the program runs is seen as one directory throughout. "/" and "\" both
// separate components, a drive prefix such as "C:" names the same drive, "."
// and ".." are resolved and ".." stops at the root. Components match host
// names case-insensitively, as DOS does: the exact spelling wins, otherwise
// the first match in name order. The drive is a naming rule, not a sandbox:
// ".." is applied to the text of the path, and symbolic links are followed
// wherever they lead.
//
// A name that exists as written opens with one call. A name in another case
// needs its directory's listing: each directory is listed once and the
// listing kept while the directory's time stamp is unchanged. File systems
// stamp a change with a coarse clock, so a listing taken shortly after a
// change cannot prove a name absent: a name missed there is looked for once
// more in a new listing, and then only again when the stamp changes. A
// directory that keeps changing thus costs one listing per change, whatever
// the number of opens; a name created in another case within the same tick of
// the clock as a listing that missed it is found once the stamp moves on.

#include "kartovia/platform/dos_result.hpp"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kartovia {

// Points the drive's root at a host directory (tests, tools and -C use this),
// opened at its first use.
void set_drive_root(std::string host_directory);
// Makes an open directory the drive's root, held from now on; name is what
// messages call it. The drive takes the descriptor over.
void hold_drive_root(int descriptor, std::string name);
// The root as messages name it.
const std::string& drive_root();
// The held root's descriptor (opened now if need be), or -1 when it cannot be
// had: what the drive reads is what lies below it, whatever its name says now.
int drive_root_descriptor();

enum class HostFileKind { regular, character_device };

struct HostFile {
    int descriptor = -1; // above the standard streams, closed on exec; -1 on failure
    HostFileKind kind = HostFileKind::regular;
    // The entry opened, spelt as the drive holds it, below its root
    // ("DATA/MORSHO.ESM"); empty for a device named by its host path.
    std::string below_root;
};

// Opens the file a DOS path names, with the host's open flags (O_CREAT makes
// a file missing in every case under its name as written). What is opened
// must be a regular file, or, to be written, a character device: one on the
// drive, or one that a rooted path the drive does not hold names as a host
// path ("/dev/null"). A device is never read, by any name: a data file
// replaced by a link to /dev/zero, and "/dev/zero" itself, are "not a
// regular file". A name that is a symbolic link to nothing fails with
// dangling_link and the link's target, not as a missing file, also with
// O_CREAT: nothing is ever made through such a link, whether or not the
// directory it leads into exists (a link to an existing file opens that
// file). Opening never blocks and never takes a controlling terminal.
DosResult<HostFile> open_dos_path(std::string_view dos_path, int flags, mode_t mode);

// What an entry below the drive's root (as HostFile spells it) names now,
// looked up through the held root as an open finds it, links followed: its
// device and inode, or why it cannot be told (the drive's root removed,
// the entry gone).
struct HostFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};
DosResult<HostFileIdentity> identify_below_root(const std::string& below_root);

// The entry a DOS path names, below the drive's root and spelt as the drive
// holds it ("DATA/MORSHO.ESM", "" for the root itself), or nothing when a
// directory on the way does not exist. When the last component names nothing
// on disk, the result ends in that component as given, and must_exist
// decides whether that counts as found.
std::optional<std::string> resolve_below_root(std::string_view dos_path, bool must_exist);

// The size in bytes of the regular file a DOS path names, found without
// opening it, as a directory search gave it on DOS; -1 when the path names
// no regular file.
std::int64_t dos_file_size(std::string_view dos_path);

// How many directory listings have been read since the program started.
std::uint64_t dos_directory_listings_made();

} // namespace kartovia
