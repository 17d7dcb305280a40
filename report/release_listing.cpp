#include "kartovia/report/release_listing.hpp"

#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/host_directory.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/report/change_formats.hpp"
#include "kartovia/report/input_files.hpp"
#include "kartovia/report/release_changes.hpp"
#include "kartovia/report/report_messages.hpp"
#include "kartovia/report/route_batch.hpp"
#include "kartovia/report/run_outcome.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

namespace {

constexpr int STATUS_BAD_INPUT = 1;

ChangeFormat change_format_of(ReportFormat format)
{
    switch (format) {
    case ReportFormat::csv: return ChangeFormat::csv;
    case ReportFormat::json: return ChangeFormat::json;
    default: return ChangeFormat::text;
    }
}

// The data set's files opened as the report opens them, every one tried,
// so that each one at fault is named.
void open_inputs(ReportInputs& inputs, RunOutcome& run)
{
    say(inputs.open_place_index(), run);
    say(inputs.load_jurisdiction_table(), run);
    say(inputs.load_override_list(), run);
    if (!run.stopped()) {
        say(inputs.probe_mileage_file(), run);
        say(inputs.probe_note_file(), run);
    }
}

using RouteTaker = std::function<void(ComparedRoute)>;

// Every route the report would print of the opened inputs, in the list's
// order, each taken once all of it has been read; up to the first stop.
void read_routes(const ReportRequest& request, ReportInputs& inputs, RunOutcome& run, const RouteTaker& take)
{
    std::int32_t count = inputs.override_count();
    std::vector<OverrideEntry> entries;
    ReportedRoute route;
    WarnedFiles warned;
    for (std::int32_t first = 0, end = 0; first < count; first = end) {
        end = first + std::min(request.batch_entries, count - first);
        if (InputStop stop = read_batch(inputs, first, end, entries); stop.stopped())
            return say(stop, run);
        for (const OverrideEntry& entry : entries) {
            if (InputStop stop = take_route(inputs, entry, route); stop.stopped())
                return say(stop, run);
            for (const InputWarning& warning : route_warnings(route, warned))
                say(warning, run);
            take(compared_route(request.routing_type, route));
        }
    }
}

// The drive's root as it stood before the older data set took its place,
// held (a descriptor of its own) so that the newer one is read from the
// very directory the run began with.
class HeldRoot {
public:
    HeldRoot() : name_(drive_root())
    {
        int root = drive_root_descriptor();
        if (root >= 0)
            descriptor_ = fcntl(root, F_DUPFD_CLOEXEC, 3);
    }
    ~HeldRoot()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    HeldRoot(const HeldRoot&) = delete;
    HeldRoot& operator=(const HeldRoot&) = delete;

    // Makes it the drive's root again; one whose descriptor could not be
    // had is named again, and fails at its first open as it would have.
    void restore()
    {
        if (descriptor_ >= 0)
            hold_drive_root(std::exchange(descriptor_, -1), name_);
        else
            set_drive_root(name_);
    }

private:
    std::string name_;
    int descriptor_ = -1;
};

// The older data set whole, in the terms it is compared in; its files are
// closed again before the newer one's are opened. Returns the close's
// result.
std::int16_t read_older(const ReportRequest& request, RunOutcome& run, std::vector<ComparedRoute>& older)
{
    if (DosError problem = use_as_drive_root(request.changes_from)) {
        say(InputStop{"cannot use the directory " + request.changes_from + ": " + dos_error_text(problem)}, run);
        return 0;
    }
    ReportInputs inputs(request.routing_type.data_set);
    open_inputs(inputs, run);
    if (run.stopped())
        return inputs.close();
    // Room for every entry at once, which the list loaded whole has shown
    // there is: no route is moved as the list grows.
    older.reserve(static_cast<std::size_t>(inputs.override_count()));
    read_routes(request, inputs, run, [&older](ComparedRoute route) { older.push_back(std::move(route)); });
    return inputs.close();
}

// The close whose result the run ends with: the first that failed.
std::int16_t first_failed(std::int16_t one, std::int16_t other) { return one != 0 ? one : other; }

} // namespace

int list_release_changes(const ReportRequest& request)
{
    set_stream_line_end(TextStream::standard_output, LineEnd::lf);
    RunOutcome run;
    std::vector<ComparedRoute> older;
    std::int16_t older_closed = 0;
    {
        HeldRoot newer_root;
        older_closed = read_older(request, run, older);
        newer_root.restore();
    }

    ReportInputs inputs(request.routing_type.data_set);
    // The newer files are opened even after the older stopped, so that a
    // fault in either data set is named in one run.
    open_inputs(inputs, run);
    if (!run.stopped()) {
        ReleaseComparison comparison(std::move(older));
        std::unique_ptr<ChangeWriter> writer = change_writer(change_format_of(request.format));
        writer->head();
        read_routes(request, inputs, run, [&](ComparedRoute route) {
            if (std::optional<RouteChange> change = comparison.compare_next(std::move(route)))
                writer->change(*change);
        });
        // Only a comparison that went through the whole newer list can know
        // what it removed, and only then has the list its end.
        if (!run.stopped()) {
            for (const RouteChange& change : comparison.removed())
                writer->change(change);
            writer->end();
        }
    }
    std::int16_t closed = first_failed(older_closed, inputs.close());
    return run.stopped() || run.failed_by_warning ? STATUS_BAD_INPUT : closed;
}

} // namespace kartovia
