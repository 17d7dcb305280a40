#include "kartovia/report/override_report.hpp"

#include "kartovia/data/file_access.hpp"
#include "kartovia/kartovia_version.hpp"
#include "kartovia/options/wrong_command_line.hpp"
#include "kartovia/platform/host_directory.hpp"
#include "kartovia/platform/memory_reserve.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/report/data_set_name.hpp"
#include "kartovia/report/data_set_records.hpp"
#include "kartovia/report/input_files.hpp"
#include "kartovia/report/report_arguments.hpp"
#include "kartovia/report/report_formats.hpp"
#include "kartovia/report/report_messages.hpp"
#include "kartovia/report/report_request.hpp"
#include "kartovia/report/report_state.hpp"
#include "kartovia/report/report_writer.hpp"
#include "kartovia/report/route_batch.hpp"
#include "kartovia/report/run_outcome.hpp"
#include "kartovia/report/release_listing.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace kartovia {

namespace {

constexpr const char* USAGE_TEXT = "KARTOVIA - OVER-RIDE Print Feature:\n"
                                   "Parameters:\n"
                                   "\n"
                                   "Arg 1:'s' - Shortest; 'p' Practical 'n' - National 't' toll\n"
                                   "Arg 2:Output destination (ie. LPT1,'filename.tmp')\n";
constexpr const char* PROGRAM = REPORT_PROGRAM;
constexpr int STATUS_BAD_INPUT = 1;

void print(const char* text) { stream_puts(TextStream::standard_output, text); }

void print_file_is(const ReportRequest& request)
{
    stream_printf(TextStream::standard_output, "File is %s%s\n", request.routing_type.data_set, ".evl");
}

// What the command line comes to before any input file is touched: a
// request, or the status of its answer (usage, help, version, a mistake),
// which has been given.
struct CommandLineAnswer {
    std::optional<ReportRequest> request;
    int status = 0;
};

CommandLineAnswer answered(int status) { return {std::nullopt, status}; }

CommandLineAnswer answer_command_line(const ReportArguments& arguments)
{
    switch (arguments.action) {
    case ReportAction::help:
        // For a terminal or a pager, like every other program's help.
        set_stream_line_end(TextStream::standard_output, LineEnd::lf);
        print(USAGE_TEXT);
        print(report_options_help().c_str());
        return answered(0);
    case ReportAction::version:
        // A line for scripts, which the original never printed: no CR.
        set_stream_line_end(TextStream::standard_output, LineEnd::lf);
        stream_printf(TextStream::standard_output, "%s %s\n", PROGRAM, KARTOVIA_VERSION);
        return answered(0);
    case ReportAction::bad_command_line:
        return answered(say_wrong_command_line(PROGRAM, arguments.problem.reason()));
    case ReportAction::usage:
    case ReportAction::report:
        break;
    }
    ReportRequest request;
    request.format = arguments.format;
    request.directory = arguments.directory;
    // -C: the drive's root, where geocode.alp and the data set are both
    // found; judged before the routing type.
    if (!request.directory.empty()) {
        if (DosError problem = use_as_drive_root(request.directory))
            return answered(say_wrong_command_line(PROGRAM, "cannot change to the directory " + request.directory +
                                                                ": " + dos_error_text(problem)));
    }
    // --changes-from DIR, taken from the directory started in, as -C is:
    // judged now, as -C is, and used once the routing type is known.
    if (arguments.changes_from) {
        if (DosError problem = check_host_directory(*arguments.changes_from))
            return answered(say_wrong_command_line(PROGRAM, "cannot use the directory " + *arguments.changes_from +
                                                                ": " + dos_error_text(problem)));
        request.changes_from = *arguments.changes_from;
    }
    // The data set's name, for the formats whose rows carry it.
    if (report_format_row(request.format).carries_data_set) {
        DataSetNameChoice choice = choose_data_set_name(arguments.data_set, request.directory);
        if (choice.problem)
            return answered(say_wrong_command_line(PROGRAM, choice.problem.reason()));
        request.data_set = std::move(choice.name);
    }
    if (arguments.action == ReportAction::usage) {
        print(USAGE_TEXT);
        complain("a routing type is needed (s, p, n or t)");
        return answered(STATUS_BAD_INPUT);
    }
    const RoutingType* routing_type = routing_type_chosen_by(arguments.routing_type.c_str());
    if (routing_type == nullptr) {
        print(USAGE_TEXT);
        complain("'%s' is not a routing type (s, p, n or t)", arguments.routing_type.c_str());
        return answered(STATUS_BAD_INPUT);
    }
    request.routing_type = *routing_type;
    request.batch_entries = std::max(route_batch_entries, std::int32_t{1});
    return {std::move(request), 0};
}

// What the command line says that the report does not do, each said, as a
// user who gives it means something by it.
void warn_of_the_unread(const ReportArguments& arguments, const ReportRequest& request)
{
    // The original took a destination and never used it; a user who gives one
    // expects a file, so silence would lose the report.
    if (arguments.destination)
        complain("warning: the destination '%s' is ignored: the report goes to standard output",
                 arguments.destination->c_str());
    // Nor did it read anything after the destination.
    for (const std::string& extra : arguments.extra_arguments)
        complain("warning: the extra argument '%s' is ignored", extra.c_str());
    // A name taken from the directory is said, so that a user sees which
    // (a name is never empty, and only the formats that carry one have it).
    if (!request.data_set.empty() && !arguments.data_set)
        complain("data set '%s' (the directory's name; --data-set NAME gives another)", request.data_set.c_str());
}

constexpr const char* OUT_OF_MEMORY = "the report does not fit in memory";
constexpr const char* REPORT_TOO_LARGE = "kartovia-overrides: the report does not fit in memory\n";

// One run of the command: its format's writer, its inputs, and whether the
// output has had its end, complete or failing, after which nothing more is
// written.
class ReportRun {
public:
    int make(int argument_count, const char* const argument_vector[]);
    // The report cannot go on (memory ran out outside the loaders, whose
    // shortage is a file's own message: in a container of the report, say):
    // what has been written stays, the output is ended as a failure (a
    // script's failing statement, with nothing that commits) unless it has
    // had its end already, and the run is no success.
    int stop(const std::string& message);

private:
    // Made at its first use, so that a run stopped before it still ends its
    // format's output.
    ReportWriter& writer();
    void end_output_complete();
    void end_output_failed(const char* message);
    int report(const ReportRequest& request);
    void report_routes(const ReportRequest& request, RunOutcome& run);
    int finish(const RunOutcome& run);

    ReportFormat format_ = ReportFormat::dos;
    std::unique_ptr<ReportWriter> writer_;
    std::optional<ReportInputs> inputs_;
    bool output_ended_ = false;
};

ReportWriter& ReportRun::writer()
{
    if (writer_ == nullptr)
        writer_ = report_format_row(format_).make_writer();
    return *writer_;
}

void ReportRun::end_output_complete()
{
    writer().end();
    output_ended_ = true;
}

void ReportRun::end_output_failed(const char* message)
{
    writer().fail(message);
    output_ended_ = true;
}

int ReportRun::stop(const std::string& message)
{
    complain("%s", message.c_str());
    if (!output_ended_)
        end_output_failed(message.c_str());
    if (inputs_)
        inputs_->close();
    return STATUS_BAD_INPUT;
}

// The routes, a batch of the request's entries of the override list at a
// time: each batch's records are read before any of its routes is written,
// and a route is written only once all of it has been read, so a run
// stopped by a failure never shows part of a route.
void ReportRun::report_routes(const ReportRequest& request, RunOutcome& run)
{
    ReportInputs& inputs = *inputs_;
    std::int32_t count = inputs.override_count();
    std::vector<OverrideEntry> routes;
    ReportedRoute route;
    WarnedFiles warned;
    for (std::int32_t first = 0, end = 0; first < count; first = end) {
        end = first + std::min(request.batch_entries, count - first);
        if (InputStop stop = read_batch(inputs, first, end, routes); stop.stopped())
            return say(stop, run);
        for (const OverrideEntry& entry : routes) {
            if (InputStop stop = take_route(inputs, entry, route); stop.stopped())
                return say(stop, run);
            writer().route(route);
            for (const InputWarning& warning : route_warnings(route, warned))
                say(warning, run);
        }
    }
}

// Every run that opened its files ends here: the blocks go back and the
// place index is closed. A run that stopped, or whose warnings make it no
// success, is 1; otherwise the close's result.
int ReportRun::finish(const RunOutcome& run)
{
    std::int16_t closed = inputs_->close();
    return run.stopped() || run.failed_by_warning ? STATUS_BAD_INPUT : closed;
}

int ReportRun::report(const ReportRequest& request)
{
    const ReportFormatRow& row = report_format_row(request.format);
    // For callers of the original's routines (load_edit_note).
    std::strcpy(data_set_name, request.routing_type.data_set);
    if (!request.changes_from.empty())
        return list_release_changes(request);
    ReportInputs& inputs = inputs_.emplace(request.routing_type.data_set);
    // Every input file is tried, so that each one at fault is named.
    RunOutcome run;
    say(inputs.open_place_index(), run);
    say(inputs.load_jurisdiction_table(), run);
    if (row.file_is == FileIsLine::before_override_list)
        print_file_is(request);
    say(inputs.load_override_list(), run);
    if (!run.stopped()) {
        say(inputs.probe_mileage_file(), run);
        say(inputs.probe_note_file(), run);
    }
    if (run.stopped()) {
        if (row.says_unable_to_open)
            print("Unable to open input files\n");
        end_output_failed(run.stop.message.c_str());
        return finish(run);
    }

    if (row.file_is == FileIsLine::before_head)
        print_file_is(request);
    writer().head({inputs.codes(), request.routing_type, request.data_set});
    report_routes(request, run);
    // Only a report that went through to its last route is ended (an sql
    // script's COMMIT), whatever its warnings; one stopped by a failure says
    // so in its own terms (an sql script's failing statement), and loads
    // nothing.
    if (run.stopped())
        end_output_failed(run.stop.message.c_str());
    else
        end_output_complete();
    return finish(run);
}

int ReportRun::make(int argument_count, const char* const argument_vector[])
{
    data_dir[0] = '\0';
    set_stream_line_end(TextStream::standard_output, LineEnd::cr_lf);
    // The messages are the Unix side's additions, for a terminal or a script
    // reading standard error: LF alone ends them, whatever the format.
    set_stream_line_end(TextStream::standard_error, LineEnd::lf);
    if (argument_count < 2) {
        print(USAGE_TEXT);
        return 0;
    }
    ReportArguments arguments = parse_report_arguments(argument_count, argument_vector);
    format_ = arguments.format;
    set_stream_line_end(TextStream::standard_output, report_format_row(format_).line_end);
    CommandLineAnswer answer = answer_command_line(arguments);
    if (!answer.request)
        return answer.status;
    // A list of changes has no end of the report's to give it: one that
    // stops has said so on standard error.
    output_ended_ = !answer.request->changes_from.empty();
    warn_of_the_unread(arguments, *answer.request);
    return report(*answer.request);
}

} // namespace

int run_override_report(int argument_count, const char* const argument_vector[])
{
    // Without even the reserve, a throw could find no room for itself (and
    // the runtime's nothrow new throws inside), and so could the first use
    // of a stream: the shortage is said at once, with no memory asked for,
    // and the program ends there, with nothing else written.
    MemoryReserve memory_reserve;
    if (!memory_reserve.take()) {
        MemoryReserve::say_last_resort(REPORT_TOO_LARGE);
        std::_Exit(STATUS_BAD_INPUT);
    }
    ReportRun run;
    try {
        return run.make(argument_count, argument_vector);
    } catch (const std::bad_alloc&) {
        memory_reserve.release();
        return run.stop(OUT_OF_MEMORY);
    } catch (const std::length_error&) {
        // A size past what a container can hold: memory too, of a kind.
        memory_reserve.release();
        return run.stop(OUT_OF_MEMORY);
    } catch (const std::exception& error) {
        return run.stop(std::string("the report stopped on an unexpected error: ") + error.what());
    }
}

} // namespace kartovia
