/*
 * Turns a DosError into the words a message shows. The reason picks the phrase; host_error is read
 * only for reasons that carry an errno, and detail only for those that need the failed call's own
 * text.
 */
#include "kartovia/platform/dos_error.hpp"

#include <cstring>

namespace kartovia {

std::string dos_error_text(const DosError& error)
{
    switch (error.reason) {
    case DosReason::none: return "no error";
    // strerror may reuse its buffer at a later call, so the text is copied into the returned
    // string at once.
    case DosReason::host: return std::strerror(error.host_error);
    case DosReason::not_a_regular_file: return "not a regular file";
    case DosReason::unlistable_directory:
        // The std::string comes first because two C strings cannot be joined with +.
        return std::string("not found as written, and its directory cannot be listed to find it in "
                           "another case (") +
               std::strerror(error.host_error) + ")";
    case DosReason::drive_root_removed: return "the drive's root directory was removed";
    case DosReason::same_file: return "the destination is the source itself";
    case DosReason::ended_early: return "it ended early (it changed while it was read)";
    case DosReason::changed: return "it changed while it was read";
    case DosReason::nothing_to_read: return "there is nothing to read (it is empty, or no length was asked)";
    case DosReason::no_memory: return "it does not fit in memory";
    case DosReason::short_write: return "it took fewer bytes than it was given";
    case DosReason::dangling_link: return "a symbolic link to " + error.detail + ", which does not exist";
    case DosReason::fifo_without_reader:
        // detail is already text, so "5" reads "within 5 seconds".
        return "it is a FIFO that no program opened for reading within " + error.detail + " seconds";
    case DosReason::no_such_directory: return "it does not exist";
    case DosReason::not_a_directory: return "it is not a directory";
    case DosReason::unsearchable_directory:
        return std::string("it cannot be searched (") + std::strerror(error.host_error) + ")";
    }
    // Reached only by a value outside the enumerators, as each has its case above.
    return "unknown error";
}

} // namespace kartovia
