#pragma once
// Why a call of the DOS stand-in failed: the host's errno, or a reason of the
// stand-in's own that the host has no number for, with what only the failed
// call knew (the target of a dangling link). Every result that can fail
// carries one and is failed exactly when it is set, so a message is always
// built from it, naming the reason that stopped the call itself, not
// whatever failed after it.

#include <string>
#include <utility>

namespace kartovia {

enum class DosReason {
    none,
    host,                   // host_error holds the errno
    not_a_regular_file,     // a directory, FIFO, socket or device where a data file was wanted
    unlistable_directory,   // not found as written, and the directory cannot be listed (host_error says why)
    drive_root_removed,     // the drive's root directory was removed while the program ran
    same_file,              // a copy's destination is its source
    ended_early,            // a file ended before the length it had when it was opened
    changed,                // a file changed while it was read, so no one state of it was had
    nothing_to_read,        // an empty file, or a length of 0 asked
    no_memory,              // the far heap had no block of the size asked
    short_write,            // a write took fewer bytes than it was given, and the host said nothing
    dangling_link,          // the name is a symbolic link to nothing; detail holds its target
    fifo_without_reader,    // a FIFO that no program opened for reading; detail holds the seconds waited
    no_such_directory,      // a directory to be used that is not there
    not_a_directory,        // a file of another kind where a directory was wanted
    unsearchable_directory, // a directory whose names cannot be reached (host_error says why)
};

struct [[nodiscard]] DosError {
    DosReason reason = DosReason::none;
    int host_error = 0;
    std::string detail; // what the reason is about, in the host's own words

    explicit operator bool() const { return reason != DosReason::none; }
    bool operator==(const DosError&) const = default;
};

inline DosError host_error(int error_number) { return {DosReason::host, error_number, {}}; }
inline DosError stand_in_error(DosReason reason, int error_number = 0) { return {reason, error_number, {}}; }
inline DosError stand_in_error(DosReason reason, std::string detail) { return {reason, 0, std::move(detail)}; }

// The reason in words, for a message: "No such file or directory", "not a
// regular file", "a symbolic link to /mnt/share/x, which does not exist".
std::string dos_error_text(const DosError& error);

} // namespace kartovia
