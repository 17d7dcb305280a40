#include "kartovia/report/route_batch.hpp"

#include "kartovia/platform/dos_file.hpp"
#include "kartovia/report/edit_note.hpp"

#include <algorithm>
#include <cstring>

namespace kartovia {

namespace {

// Why a piece of a route's data that the batch read did not come whole,
// taken as a route reads them: the mileage record, the origin's name, the
// destination's name, the note. The first that did not is the stop.
InputStop route_stop(const HeldFiles& held, const OverrideEntry& entry)
{
    std::int32_t record = entry.record_number > 0 ? entry.record_number - 1 : -1;
    const HeldFile& places = held.places;
    for (InputStop stop : {record_stop(held.mileages.name, record_failure(held.mileages.records, record)),
                           record_stop(places.name, record_failure(places.records, entry.origin - 1)),
                           record_stop(places.name, record_failure(places.records, entry.destination - 1)),
                           record_stop(held.notes.name, record_failure(held.notes.records, record))})
        if (stop.stopped())
            return stop;
    return {};
}

// A place name from the bytes of its record that the file holds, read as a
// text handle reads them: carriage returns dropped, a Ctrl-Z ending it.
// whole tells whether the file held all 22 bytes (or a Ctrl-Z ended it).
void place_name(const HeldFile& places, std::int32_t place_number, char (&name)[PLACE_NAME_SIZE + 1], bool& whole)
{
    std::int32_t count = 0;
    const std::uint8_t* bytes = record_read(places.records, place_number - 1, count);
    std::uint8_t text[PLACE_NAME_SIZE] = {};
    count = bytes != nullptr ? std::clamp(count, 0, PLACE_NAME_SIZE) : 0;
    if (count > 0)
        std::memcpy(text, bytes, static_cast<std::size_t>(count));
    DosText kept = as_dos_text(text, count);
    whole = kept.at_control_z || count == PLACE_NAME_SIZE;
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text, static_cast<std::size_t>(kept.kept));
}

// A whole record of a record file, or nullptr: the file was not there at
// the start, the record number names no record, or the record lies past
// the file's length at the start.
const std::uint8_t* whole_record(const HeldFile& file, std::int32_t record_number, std::int32_t size)
{
    std::int32_t count = 0;
    const std::uint8_t* bytes = record_number > 0 ? record_read(file.records, record_number - 1, count) : nullptr;
    return count == size ? bytes : nullptr;
}

std::int64_t total_of(const StateMileage& mileage)
{
    std::int64_t total = 0;
    for (std::int32_t mileage_j : mileage.mileage)
        if (mileage_j > 0)
            total += mileage_j;
    return total;
}

// The first jurisdiction with mileage on the route whose code the table
// does not hold whole, or -1.
std::int32_t first_cut_code(const StateMileage& mileage, std::int32_t whole_codes)
{
    for (std::int32_t j = whole_codes; j < JURISDICTION_COUNT; ++j)
        if (mileage.mileage[j] > 0)
            return j;
    return -1;
}

} // namespace

InputStop read_batch(ReportInputs& inputs, std::int32_t first, std::int32_t end, std::vector<OverrideEntry>& routes)
{
    HeldFiles& held = inputs.held();
    routes.clear();
    for (HeldFile* file : held.in_route_order())
        release_records(file->records);
    for (std::int32_t i = first; i < end; ++i) {
        OverrideEntry entry = inputs.override_entry(i);
        if (!override_entry_is_reported(entry))
            continue;
        routes.push_back(entry);
        if (entry.record_number > 0) {
            want_record(held.mileages.records, entry.record_number - 1);
            want_record(held.notes.records, entry.record_number - 1);
        }
        want_record(held.places.records, entry.origin - 1);
        want_record(held.places.records, entry.destination - 1);
    }
    for (HeldFile* file : held.in_route_order())
        read_wanted_records(file->records, file->handle);
    return held_files_stop(held);
}

InputStop take_route(const ReportInputs& inputs, const OverrideEntry& entry, ReportedRoute& route)
{
    const HeldFiles& held = inputs.held();
    if (InputStop stop = route_stop(held, entry); stop.stopped())
        return stop;
    route.entry = entry;
    const std::uint8_t* mileage = whole_record(held.mileages, entry.record_number, STATE_MILEAGE_SIZE);
    route.mileage_record = mileage != nullptr ? decode_state_mileage(mileage) : StateMileage{};
    route.mileage = mileage != nullptr ? &route.mileage_record : nullptr;
    route.total = total_of(route.mileage_record);
    route.cut_code = first_cut_code(route.mileage_record, inputs.whole_codes());
    place_name(held.places, entry.origin, route.origin_name, route.origin_whole);
    place_name(held.places, entry.destination, route.destination_name, route.destination_whole);
    // Record 0 has no note; the route is a manual edit, not the note of the
    // route before it.
    route.note = set_edit_note(whole_record(held.notes, entry.record_number, EDIT_NOTE_SIZE));
    route.codes = &inputs.codes();
    return {};
}

} // namespace kartovia
