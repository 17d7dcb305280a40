#include "kartovia/report/held_files.hpp"

#include "kartovia/platform/dos_file.hpp"

namespace kartovia {

void close_held(HeldFile& file)
{
    // Held files are only read: a close loses nothing of what was read.
    if (file.handle >= 0)
        (void)try_dos_close(file.handle);
    file.handle = -1;
}

// Asked after each batch's reads and before any of its routes is written,
// so that what a batch read is of one state of the files. Where several
// things went wrong at once the first of these is said: the drive's root
// removed, a file changed, a change that cannot be told; a record's own
// read error comes after all of them, with the route that needs it.
InputStop held_files_stop(HeldFiles& files)
{
    InputStop changed;
    InputStop unknown;
    for (const HeldFile* file : files.in_route_order()) {
        if (file->handle < 0)
            continue;
        DosResult<bool> change = dos_file_change(file->handle);
        if (change.error.reason == DosReason::drive_root_removed)
            return cannot_read(file->name, change.error);
        if (change.value && !changed.stopped())
            changed = file_changed(file->name);
        else if (change.error && !unknown.stopped())
            unknown = cannot_read(file->name, change.error);
    }
    return changed.stopped() ? changed : unknown;
}

} // namespace kartovia
