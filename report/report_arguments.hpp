#pragma once
// The command line of kartovia-overrides:
//   kartovia-overrides [--format FORMAT] ROUTING-TYPE [DESTINATION]
// plus -h/--help and --version. Only the first character of the routing type
// counts; the destination, and any plain argument after it, is ignored.

#include <string>

enum class ReportFormat { dos, text, csv, json, sql };

enum class ReportAction {
    usage,              // no routing type and nothing else asked
    help,               // -h or --help
    version,            // --version
    report,             // routing_type holds the routing-type argument
    not_a_routing_type, // an option the command does not know, in offending
    format_missing,     // --format as the last argument, with no format
    bad_format,         // --format with a name it does not know, in offending
    bad_command_line,   // anything else the parser refuses; offending says what
};

struct ReportArguments {
    ReportAction action = ReportAction::usage;
    ReportFormat format = ReportFormat::dos;
    std::string routing_type;
    std::string offending;
};

// The arguments after the program's name, taken apart. Options may stand
// anywhere; the first plain argument is the routing type.
ReportArguments parse_report_arguments(int argument_count, const char* const argument_vector[]);

// The lines that --help prints after the usage text, and the format names as
// the messages list them.
extern const char* const REPORT_OPTIONS_HELP;
extern const char* const REPORT_FORMAT_NAMES; // "dos, text, csv, json or sql"
