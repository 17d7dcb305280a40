#include "report/held_files.hpp"

#include "platform/dos_file.hpp"
#include "report/data_set_records.hpp"
#include "report/report_state.hpp"

namespace {

// The record files' handles; the place index's is place_index.
std::int16_t mileage_handle = -1;
std::int16_t note_handle = -1;

} // namespace

// No other file is ever read in a held file's place: the report's output
// comes from the files as they were when it opened them, or it says that
// it does not.
HeldFile held_place_index{place_index, PLACE_INDEX_NAME, {}};
HeldFile held_mileage_file{mileage_handle, "", {}};
HeldFile held_note_file{note_handle, "", {}};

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
InputStop held_files_stop()
{
    InputStop changed;
    InputStop unknown;
    for (const HeldFile* file : HELD_FILES) {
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
