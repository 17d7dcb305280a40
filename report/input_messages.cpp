/*
 * Builds the sentences for input failures and maps load and record outcomes onto them. An empty
 * message is the sign for no stop, so the success cases return an empty InputStop and every
 * failure must produce some text. Stops and warnings are only returned from here; printing them
 * and setting the exit status are left to the caller.
 */
#include "kartovia/report/input_messages.hpp"

#include "kartovia/platform/dos_path.hpp"

#include <string>
#include <utility>

namespace kartovia {

namespace {

std::string in_directory(const std::string& name) { return name + " in " + drive_root(); }

InputStop cannot(const char* verb, const std::string& name, const DosError& error)
{
    return {"cannot " + std::string(verb) + " " + in_directory(name) + ": " + dos_error_text(error)};
}

InputStop too_large(const std::string& name) { return {in_directory(name) + " does not fit in memory"}; }

// The note wording repeats the text that set_edit_note stores for a missing record, so the two
// have to change together.
const char* consequence_of(RecordFile file)
{
    return file == RecordFile::mileages ? "every route lacks its mileage" : "every note reads \"Manual Edit\"";
}

// Warnings leave the run's status alone unless fails_run is passed as true, which only
// route_warnings does.
InputWarning warning(std::string message, bool fails_run = false) { return {std::move(message), fails_run}; }

} // namespace

InputStop cannot_open(const std::string& name, const DosError& error) { return cannot("open", name, error); }

InputStop cannot_read(const std::string& name, const DosError& error) { return cannot("read", name, error); }

InputStop file_is_empty(const std::string& name) { return {in_directory(name) + " is empty"}; }

InputStop file_changed(const std::string& name) { return {in_directory(name) + " changed while the report read it"}; }

// Several causes share one sentence, with the detail coming from load.error. The nothing_asked
// case is reported as an empty file.
InputStop load_stop(const std::string& name, const Load& load)
{
    switch (load.stop) {
    case LoadStop::complete: return {};
    case LoadStop::cannot_open: return cannot_open(name, load.error);
    case LoadStop::cannot_measure:
    case LoadStop::read_failed:
    case LoadStop::file_ended: return cannot_read(name, load.error);
    // Asked past what the file held when it was measured: it has shrunk.
    case LoadStop::out_of_range: return cannot_read(name, stand_in_error(DosReason::ended_early));
    case LoadStop::nothing_asked: return file_is_empty(name);
    case LoadStop::no_memory: return too_large(name);
    case LoadStop::changed: return file_changed(name);
    }
    // A value without a case above ends here and counts as no stop, so a new enumerator needs its
    // own case.
    return {};
}

// A null failure means that no record was lost and gives the same empty stop as complete.
InputStop record_stop(const std::string& name, const RecordFailure* failure)
{
    if (failure == nullptr)
        return {};
    switch (failure->stop) {
    case RecordStop::complete: return {};
    case RecordStop::read_failed:
    case RecordStop::ended_early: return cannot_read(name, failure->error);
    case RecordStop::no_memory: return too_large(name);
    }
    return {};
}

InputWarning record_file_cannot_open(RecordFile file, const std::string& name, const DosError& error)
{
    return warning("warning: " + in_directory(name) + " cannot be opened (" + dos_error_text(error) +
                   "): " + consequence_of(file));
}

InputWarning record_file_is_empty(RecordFile file, const std::string& name)
{
    return warning("warning: " + in_directory(name) + " is empty: " + consequence_of(file));
}

InputWarning override_list_tail(const std::string& name, std::int32_t tail_bytes)
{
    // The tail is what is left after whole 12-byte entries: a 30-byte list gives "6 bytes that
    // make", a 25-byte one "1 byte that makes".
    return warning("warning: " + in_directory(name) + " ends in " + std::to_string(tail_bytes) +
                   (tail_bytes == 1 ? " byte that makes" : " bytes that make") + " no whole entry: ignored");
}

// Sets the flags in warned as it goes, so the caller must pass the same object for every route of
// a run; a fresh one would repeat the warnings. Returns none, one or two, place names first.
std::vector<InputWarning> route_warnings(const ReportedRoute& route, WarnedFiles& warned)
{
    constexpr bool FAILS_RUN = true;
    const char* const SHOWN = " and any like it are shown as far as the file goes";
    std::vector<InputWarning> warnings;
    if (!warned.place_names && !(route.origin_whole && route.destination_whole)) {
        warned.place_names = true;
        // When both names are cut, the origin is the one named. If the origin is whole, the
        // condition above leaves only the destination.
        std::int32_t place = route.origin_whole ? route.entry.destination : route.entry.origin;
        warnings.push_back(warning("warning: " + in_directory(PLACE_INDEX_NAME) + " holds no whole name for place " +
                                       std::to_string(place) + ": its name" + SHOWN,
                                   FAILS_RUN));
    }
    // A negative cut_code means that no code was cut; 0 is a real jurisdiction number and does
    // warn.
    if (!warned.jurisdiction_codes && route.cut_code >= 0) {
        warned.jurisdiction_codes = true;
        warnings.push_back(warning("warning: " + in_directory("geocode.sta") + " holds no whole code for jurisdiction " +
                                       std::to_string(route.cut_code) + ": its code" + SHOWN,
                                   FAILS_RUN));
    }
    return warnings;
}

} // namespace kartovia
