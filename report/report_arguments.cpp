#include "report/report_arguments.hpp"

#include <CLI/CLI.hpp>

#include <string_view>
#include <vector>

const char* const REPORT_FORMAT_NAMES = "dos, text, csv, json or sql";

const char* const REPORT_OPTIONS_HELP =
    "\n"
    "Usage: kartovia-overrides [--format FORMAT] ROUTING-TYPE [DESTINATION]\n"
    "ROUTING-TYPE: s shortest, p practical, n national, t toll; only its first\n"
    "letter counts, in either case. The report goes to standard output;\n"
    "DESTINATION is accepted and ignored.\n"
    "\n"
    "Options:\n"
    "  --format FORMAT  dos (the default), text, csv, json or sql\n"
    "  -h, --help       print this help and exit\n"
    "  --version        print the version and exit\n"
    "\n"
    "Formats, each with two lines of the sample data set's shortest routes:\n"
    "  dos   the original report: code page 437 text, CR LF line ends\n"
    "          Albany, NY  to  Boston, MA   165.9 miles\n"
    "          Bridge closed on I-90 at Lee, use US-20\n"
    "  text  the same lines in UTF-8, LF line ends\n"
    "          Albany, NY  to  Boston, MA   165.9 miles\n"
    "          Bridge closed on I-90 at Lee, use US-20\n"
    "  csv   a header row, then one row per route; UTF-8, LF line ends\n"
    "          origin_place,origin_name,destination_place,destination_name,record,miles,note,AL,AK,...\n"
    "          1,\"Albany, NY\",2,\"Boston, MA\",1,165.9,\"Bridge closed on I-90 at Lee, use US-20\",,,...\n"
    "  json  JSON Lines, one object per route; UTF-8, LF line ends\n"
    "          {\"origin\":{\"place\":1,\"name\":\"Albany, NY\"},\"destination\":{\"place\":2,...},...}\n"
    "          {\"origin\":{\"place\":4,\"name\":\"Chicago, IL\"},\"destination\":{\"place\":5,...},...}\n"
    "  sql   one SQL script for SQLite 3 and PostgreSQL, in one transaction;\n"
    "        UTF-8, LF line ends\n"
    "          BEGIN;\n"
    "          ('shortest',1,1,'Albany, NY',2,'Boston, MA',1,165.9,...),\n"
    "\n"
    "Exit status: 0 done, also after this help; 1 not a routing type, an input\n"
    "file missing or empty, or output that could not be written; 2 a wrong\n"
    "--format; 255 the place index did not close.\n";

namespace {

struct FormatName {
    std::string_view name;
    ReportFormat format;
};

constexpr FormatName FORMATS[] = {
    {"dos", ReportFormat::dos},
    {"text", ReportFormat::text},
    {"csv", ReportFormat::csv},
    {"json", ReportFormat::json},
    {"sql", ReportFormat::sql},
};

bool find_format(const std::string& name, ReportFormat& format)
{
    for (const FormatName& known : FORMATS) {
        if (known.name == name) {
            format = known.format;
            return true;
        }
    }
    return false;
}

// What the parser left over that looks like an option: the command knows no
// such option, and the old command took it for a routing type.
const std::string* unknown_option(const std::vector<std::string>& left_over)
{
    for (const std::string& argument : left_over)
        if (argument.size() > 1 && argument[0] == '-' && argument != "--")
            return &argument;
    return nullptr;
}

// "--format=" names no format, but the parser would take the argument after
// it for the format.
bool has_empty_format(int argument_count, const char* const argument_vector[])
{
    for (int i = 1; i < argument_count; ++i) {
        std::string_view argument = argument_vector[i];
        if (argument == "--")
            return false;
        if (argument == "--format=")
            return true;
    }
    return false;
}

} // namespace

ReportArguments parse_report_arguments(int argument_count, const char* const argument_vector[])
{
    ReportArguments parsed;
    CLI::App app{"KARTOVIA - OVER-RIDE Print Feature", "kartovia-overrides"};
    // The usage text and the options are printed by the command itself, the
    // original usage text first; unknown options are judged below, not here.
    app.set_help_flag();
    app.allow_extras();
    bool help = false;
    bool version = false;
    std::string format_name = "dos";
    std::vector<std::string> plain;
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    app.add_option("--format", format_name)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("routing-type", plain);

    try {
        app.parse(argument_count, argument_vector);
    } catch (const CLI::ArgumentMismatch&) {
        parsed.action = ReportAction::format_missing;
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.action = ReportAction::bad_command_line;
        parsed.offending = error.what();
        return parsed;
    }

    const std::vector<std::string> left_over = app.remaining();
    if (has_empty_format(argument_count, argument_vector))
        format_name.clear();
    bool known_format = find_format(format_name, parsed.format);
    if (help) {
        parsed.action = ReportAction::help;
    } else if (version) {
        parsed.action = ReportAction::version;
    } else if (!known_format) {
        parsed.action = ReportAction::bad_format;
        parsed.offending = format_name;
    } else if (const std::string* unknown = unknown_option(left_over)) {
        parsed.action = ReportAction::not_a_routing_type;
        parsed.offending = *unknown;
    } else if (!plain.empty()) {
        parsed.action = ReportAction::report;
        parsed.routing_type = plain.front();
    }
    return parsed;
}
