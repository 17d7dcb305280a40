#pragma once
// The command line of kartovia-overrides:
//   kartovia-overrides [--format FORMAT] [-C DIR] [--data-set NAME]
//                      [--changes-from DIR] ROUTING-TYPE [DESTINATION]
// plus -h/--help and --version, read with the options' rules that every
// program of the tree follows (options/command_options.hpp). Only the first
// character of the routing type counts; the destination, and any plain
// argument after it, is ignored (the report warns of each). The last --format and --data-set count;
// each -C is taken relative to the one before, as make -C does. With
// --changes-from the format is text unless --format says csv or json.

#include "kartovia/outcome/problem.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kartovia {

enum class ReportFormat { dos, text, csv, json, sql, postgresql };

enum class ReportAction {
    usage,            // options, but no routing type
    help,             // -h or --help, wherever it stands
    version,          // --version
    report,           // routing_type holds the routing-type argument
    bad_command_line, // problem says what is wrong: an unknown option, a value missing or wrong
};

struct ReportArguments {
    ReportAction action = ReportAction::usage;
    ReportFormat format = ReportFormat::dos;
    std::string routing_type;
    // The word after the routing type, which the original called the output
    // destination, when one was given.
    std::optional<std::string> destination;
    // The plain arguments after the destination, which nothing reads, in
    // the order given.
    std::vector<std::string> extra_arguments;
    // The directory to run in, as given (joined when -C came more than once);
    // empty for the directory the program was started in.
    std::string directory;
    // The name that --data-set gives the data set's rows in the sql and
    // postgresql formats, when it was given: never empty, valid UTF-8.
    std::optional<std::string> data_set;
    // The directory of the older data set to list the changes from, as
    // given (relative to the directory started in, as -C is), when given.
    std::optional<std::string> changes_from;
    kartovia::Problem problem;
};

// The arguments after the program's name, taken apart; nothing is looked at
// on disk.
ReportArguments parse_report_arguments(int argument_count, const char* const argument_vector[]);

// What --help prints after the usage text: the synopsis, the options and
// their rules, the formats and the exit statuses.
std::string report_options_help();

} // namespace kartovia
