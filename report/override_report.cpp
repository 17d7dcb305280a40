#include "report/override_report.hpp"

#include "data/file_access.hpp"
#include "kartovia_version.hpp"
#include "options/wrong_command_line.hpp"
#include "platform/host_directory.hpp"
#include "platform/text_stream.hpp"
#include "report/data_set_name.hpp"
#include "report/data_set_records.hpp"
#include "report/input_files.hpp"
#include "report/report_arguments.hpp"
#include "report/report_messages.hpp"
#include "report/report_state.hpp"
#include "report/route_batch.hpp"
#include "report/route_output.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* USAGE_TEXT = "KARTOVIA - OVER-RIDE Print Feature:\n"
                                   "Parameters:\n"
                                   "\n"
                                   "Arg 1:'s' - Shortest; 'p' Practical 'n' - National 't' toll\n"
                                   "Arg 2:Output destination (ie. LPT1,'filename.tmp')\n";
constexpr const char* PROGRAM = REPORT_PROGRAM;
constexpr int STATUS_BAD_INPUT = 1;

ReportFormat report_format = ReportFormat::dos;
// The name the rows of the sql and postgresql formats carry.
std::string data_set_of_rows;

bool carries_data_set(ReportFormat format)
{
    return format == ReportFormat::sql || format == ReportFormat::postgresql;
}

const char* data_set_for(const char* argument)
{
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(argument[0])));
    for (const RoutingType& type : ROUTING_TYPES)
        if (type.letter == letter)
            return type.data_set;
    return nullptr;
}

void print(const char* text) { stream_puts(TextStream::standard_output, text); }

// What the run has come to so far: the first stop said, and whether a
// warning said makes the run no success.
struct RunOutcome {
    InputStop stop;
    bool failed_by_warning = false;
    bool stopped() const { return stop.stopped(); }
};

// Every message about the input files is said here, as the run meets it.
void say(const InputStop& stop, RunOutcome& run)
{
    if (!stop.stopped())
        return;
    complain("%s", stop.message.c_str());
    if (!run.stopped())
        run.stop = stop;
}

void say(const InputWarning& warning, RunOutcome& run)
{
    if (!warning.given())
        return;
    complain("%s", warning.message.c_str());
    run.failed_by_warning = run.failed_by_warning || warning.fails_run;
}

void say(const InputOutcome& outcome, RunOutcome& run)
{
    say(outcome.warning, run);
    say(outcome.stop, run);
}

// The routes, a batch of route_batch_entries entries of the override list
// at a time: each batch's records are read before any of its routes is
// written, and a route is written only once all of it has been read, so a
// run stopped by a failure never shows part of a route.
void report_routes(RunOutcome& run)
{
    std::int32_t batch_entries = std::max(route_batch_entries, std::int32_t{1});
    std::vector<OverrideEntry> routes;
    ReportedRoute route;
    WarnedFiles warned;
    for (std::int32_t first = 0, end = 0; first < override_count; first = end) {
        end = first + std::min(batch_entries, override_count - first);
        if (InputStop stop = read_batch(first, end, routes); stop.stopped())
            return say(stop, run);
        for (const OverrideEntry& entry : routes) {
            if (InputStop stop = take_route(entry, route); stop.stopped())
                return say(stop, run);
            write_route(report_format, route);
            for (const InputWarning& warning : route_warnings(route, warned))
                say(warning, run);
        }
    }
}

// Every run that opened its files ends here: the blocks go back and the
// place index is closed. A run that stopped, or whose warnings make it no
// success, is 1; otherwise the close's result.
int finish_run(const RunOutcome& run)
{
    std::int16_t closed = close_input_files();
    return run.stopped() || run.failed_by_warning ? STATUS_BAD_INPUT : closed;
}

void print_file_is() { stream_printf(TextStream::standard_output, "File is %s%s\n", data_set_name, ".evl"); }

// The work of the command line before any file is touched: usage, help,
// version and mistakes. -1 when a report is to be made.
int answer_command_line(const ReportArguments& arguments)
{
    switch (arguments.action) {
    case ReportAction::help:
        // For a terminal or a pager, like every other program's help.
        set_stream_line_end(TextStream::standard_output, LineEnd::lf);
        print(USAGE_TEXT);
        print(report_options_help().c_str());
        return 0;
    case ReportAction::version:
        // A line for scripts, which the original never printed: no CR.
        set_stream_line_end(TextStream::standard_output, LineEnd::lf);
        stream_printf(TextStream::standard_output, "%s %s\n", PROGRAM, KARTOVIA_VERSION);
        return 0;
    case ReportAction::bad_command_line:
        return say_wrong_command_line(PROGRAM, arguments.problem.reason());
    case ReportAction::usage:
    case ReportAction::report:
        break;
    }
    // -C: the drive's root, where geocode.alp and the data set are both
    // found; judged before the routing type.
    if (!arguments.directory.empty()) {
        if (DosError problem = use_as_drive_root(arguments.directory))
            return say_wrong_command_line(PROGRAM, "cannot change to the directory " + arguments.directory + ": " +
                                                       dos_error_text(problem));
    }
    // The data set's name, for the formats whose rows carry it: the one
    // given, or the data directory's own. Rows without a name of their own
    // would be mixed with another data set's, so a directory that gives
    // none is refused as a wrong command line.
    data_set_of_rows.clear();
    if (carries_data_set(arguments.format)) {
        if (arguments.data_set) {
            data_set_of_rows = *arguments.data_set;
        } else {
            DataSetNameChoice choice = data_set_name_of_directory(arguments.directory);
            if (!choice.problem.empty())
                return say_wrong_command_line(PROGRAM, "cannot name the data set after the directory " +
                                                           choice.from + ": " + choice.problem +
                                                           "; give it a name with --data-set NAME");
            data_set_of_rows = choice.name;
        }
    }
    if (arguments.action == ReportAction::usage) {
        print(USAGE_TEXT);
        complain("a routing type is needed (s, p, n or t)");
        return STATUS_BAD_INPUT;
    }
    if (data_set_for(arguments.routing_type.c_str()) == nullptr) {
        print(USAGE_TEXT);
        complain("'%s' is not a routing type (s, p, n or t)", arguments.routing_type.c_str());
        return STATUS_BAD_INPUT;
    }
    return -1;
}

// Whether the output has had its end, complete or failing: after it
// nothing more is written.
bool output_ended = false;

void end_output_complete()
{
    write_report_end(report_format);
    output_ended = true;
}

void end_output_failed(const char* message)
{
    write_report_failure(report_format, message);
    output_ended = true;
}

// Kept from the start and given back when memory has run out, so that the
// run can still say so and end its output: the message and the failing end
// of a script are a few hundred bytes, the streams' buffers are taken at the
// start.
constexpr std::size_t MEMORY_RESERVE_BYTES = 64 * 1024;
struct ReserveRelease {
    void operator()(void* block) const { std::free(block); }
};
std::unique_ptr<void, ReserveRelease> memory_reserve;

constexpr const char* OUT_OF_MEMORY = "the report does not fit in memory";
constexpr const char* REPORT_TOO_LARGE = "kartovia-overrides: the report does not fit in memory\n";

// The report cannot go on (memory ran out outside the loaders, whose
// shortage is a file's own message: in a container of the report, say):
// what has been written stays, the output is ended as a failure (a script's
// failing statement, with nothing that commits) unless it has had its end
// already, and the run is no success.
int stop_report(const std::string& message)
{
    complain("%s", message.c_str());
    if (!output_ended)
        end_output_failed(message.c_str());
    close_input_files();
    return STATUS_BAD_INPUT;
}

int make_report(int argument_count, const char* const argument_vector[])
{
    data_dir[0] = '\0';
    report_format = ReportFormat::dos;
    set_stream_line_end(TextStream::standard_output, LineEnd::cr_lf);
    // The messages are the Unix side's additions, for a terminal or a script
    // reading standard error: LF alone ends them, whatever the format.
    set_stream_line_end(TextStream::standard_error, LineEnd::lf);
    if (argument_count < 2) {
        print(USAGE_TEXT);
        return 0;
    }
    ReportArguments arguments = parse_report_arguments(argument_count, argument_vector);
    report_format = arguments.format;
    // The data formats are for Unix programs: LF alone ends their lines.
    if (report_format != ReportFormat::dos)
        set_stream_line_end(TextStream::standard_output, LineEnd::lf);
    int answered = answer_command_line(arguments);
    if (answered >= 0)
        return answered;
    // The original took a destination and never used it; a user who gives one
    // expects a file, so silence would lose the report.
    if (arguments.destination)
        complain("warning: the destination '%s' is ignored: the report goes to standard output",
                 arguments.destination->c_str());
    // Nor did it read anything after the destination; each word is said, as
    // a user who gives one means something by it.
    for (const std::string& extra : arguments.extra_arguments)
        complain("warning: the extra argument '%s' is ignored", extra.c_str());
    // A name taken from the directory is said, so that a user sees which.
    if (carries_data_set(arguments.format) && !arguments.data_set)
        complain("data set '%s' (the directory's name; --data-set NAME gives another)", data_set_of_rows.c_str());

    bool dos = report_format == ReportFormat::dos;
    // Every input file is tried, so that each one at fault is named.
    RunOutcome run;
    say(open_place_index(), run);
    say(load_jurisdiction_table(), run);
    std::strcpy(data_set_name, data_set_for(arguments.routing_type.c_str()));
    if (dos)
        print_file_is();
    say(load_override_list(), run);
    if (!run.stopped()) {
        say(probe_mileage_file(), run);
        say(probe_note_file(), run);
    }
    if (run.stopped()) {
        if (dos)
            print("Unable to open input files\n");
        end_output_failed(run.stop.message.c_str());
        return finish_run(run);
    }

    if (report_format == ReportFormat::text)
        print_file_is();
    write_report_head(report_format, jurisdiction_codes(), data_set_name, data_set_of_rows);
    report_routes(run);
    // Only a report that went through to its last route is ended (an sql
    // script's COMMIT), whatever its warnings; one stopped by a failure says
    // so in its own terms (an sql script's failing statement), and loads
    // nothing.
    if (run.stopped())
        end_output_failed(run.stop.message.c_str());
    else
        end_output_complete();
    return finish_run(run);
}

} // namespace

int run_override_report(int argument_count, const char* const argument_vector[])
{
    output_ended = false;
    // Without even the reserve, a throw could find no room for itself (and
    // the runtime's nothrow new throws inside), and so could the first use
    // of a stream: the shortage is said at once, with no memory asked for,
    // and the program ends there, with nothing else written.
    memory_reserve.reset(std::malloc(MEMORY_RESERVE_BYTES));
    if (memory_reserve == nullptr) {
        ssize_t written = write(STDERR_FILENO, REPORT_TOO_LARGE, std::strlen(REPORT_TOO_LARGE));
        (void)written;
        std::_Exit(STATUS_BAD_INPUT);
    }
    try {
        return make_report(argument_count, argument_vector);
    } catch (const std::bad_alloc&) {
        memory_reserve.reset();
        return stop_report(OUT_OF_MEMORY);
    } catch (const std::length_error&) {
        // A size past what a container can hold: memory too, of a kind.
        memory_reserve.reset();
        return stop_report(OUT_OF_MEMORY);
    } catch (const std::exception& error) {
        return stop_report(std::string("the report stopped on an unexpected error: ") + error.what());
    }
}
