#include "kartovia/report/report_arguments.hpp"

#include "kartovia/options/command_options.hpp"
#include "kartovia/options/help_layout.hpp"
#include "kartovia/report/data_set_name.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartovia {

namespace {

// The name has to be in lower case, since find_format lowers only the letters of the word it is
// given.
struct FormatName {
    std::string_view name;
    ReportFormat format;
};

// A row added here is accepted by find_format and named in the messages, but the help's wording
// for --format and FORMATS_AND_STATUSES are written out by hand and need the same change.
constexpr FormatName FORMATS[] = {
    {"dos", ReportFormat::dos},
    {"text", ReportFormat::text},
    {"csv", ReportFormat::csv},
    {"json", ReportFormat::json},
    {"sql", ReportFormat::sql},
    {"postgresql", ReportFormat::postgresql},
};

// "dos, text, csv, json, sql or postgresql", for the messages.
std::string format_names()
{
    std::vector<std::string> names;
    for (const FormatName& known : FORMATS)
        names.emplace_back(known.name);
    return listed_with_or(names);
}

// The tables that hold text are made at their first use, inside the
// report's run, where memory that runs out is caught and said, rather than
// before main, where nothing can catch it.
const std::string& format_names_text()
{
    static const std::string names = format_names();
    return names;
}

// The option that lists changes in place of the report.
constexpr const char* CHANGES_FROM = "changes-from";

// What the options were given, each where its row puts it.
struct GivenOptions {
    std::optional<std::string> format;
    // An absolute DIR starts afresh; a relative one goes on from the last.
    std::filesystem::path directory;
    std::optional<std::string> data_set;
    std::optional<std::string> changes_from;
    bool help = false;
    bool version = false;
};

// The report's options: a row each, from which the reading, the synopsis and
// the help's list are made.
std::vector<CommandOption> report_options(GivenOptions& given)
{
    OptionSetter go_on_to = [&given](const std::string& directory) {
        given.directory /= directory;
        return kartovia::Problem{};
    };
    return {
        {"format", '\0', "FORMAT", "a format (" + format_names_text() + ")",
         "dos (the default), text, csv, json, sql or\npostgresql, in either case", &given.format},
        {"directory", 'C', "DIR", "a directory",
         "run as if started in DIR: geocode.alp and the data\nset are read there", go_on_to},
        {"data-set", '\0', "NAME", "a name",
         "the data set's name in the rows of sql and\npostgresql (by default the data directory's\nlast component)",
         &given.data_set},
        {CHANGES_FROM, '\0', "DIR", "a directory",
         "list what changed in the routing type's overrides\nsince the older data set in DIR (taken from the\ndirectory started in, as -C is): text, csv or json",
         &given.changes_from},
        {"help", 'h', "", "", "print this help and exit", &given.help},
        {"version", '\0', "", "", "print the version and exit", &given.version},
    };
}

// The rows as the help shows them, bound to nothing.
std::vector<CommandOption> report_option_rows()
{
    GivenOptions unread;
    std::vector<CommandOption> rows = report_options(unread);
    for (CommandOption& row : rows)
        row.destination = static_cast<bool*>(nullptr);
    return rows;
}

constexpr const char* OPERANDS = "ROUTING-TYPE [DESTINATION]";
constexpr const char* CHANGES_SYNOPSIS = "   or: kartovia-overrides [--format FORMAT] [-C DIR] --changes-from DIR\n"
                                         "                          ROUTING-TYPE\n";

constexpr const char* ROUTING_TYPE_HELP =
    "ROUTING-TYPE: s shortest, p practical, n national, t toll; only its first\n"
    "letter counts, in either case. The report goes to standard output;\n"
    "DESTINATION, and any word after it, is accepted and ignored, with a warning\n"
    "for each.\n";

constexpr const char* OPTION_RULES =
    "A long option's value follows \"=\" or is the next word (--format=csv,\n"
    "--format csv), a short option's is joined to it or the next word (-CDIR,\n"
    "-C DIR); the next word is taken whatever it is. A long option may be\n"
    "shortened to a beginning that is its alone (--form). A word of \"-\" and a\n"
    "digit is plain. The last --format and --data-set count; each -C goes on\n"
    "from the last.\n";

constexpr const char* FORMATS_HELP =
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
    "        UTF-8, LF line ends; the rows carry the data set's name (--data-set)\n"
    "          SELECT 'data', 'shortest', column1, column2, ...\n"
    "          (1,1,'Albany, NY',2,'Boston, MA',1,165.9,...),\n"
    "  postgresql  the same rows for psql, by COPY in one transaction; UTF-8\n"
    "        whatever the session's settings\n"
    "          SET client_encoding TO 'UTF8';\n"
    "          COPY kartovia_route (data_set, routing_type, route, ...) FROM STDIN;\n";

constexpr const char* CHANGES_HELP =
    "\n"
    "--changes-from DIR compares the routing type's overrides in the data set in\n"
    "DIR with those of the data set the report reads (here, or -C DIR's), each\n"
    "read as the report reads it, with its messages: one line (text, the\n"
    "default), row (csv) or object (json) per route added, removed, or changed\n"
    "in its miles, miles by jurisdiction, note or place names, in the newer\n"
    "list's order, then the removed in the older's. A route is its routing type\n"
    "and place numbers; a route listed twice matches first to first. A text list\n"
    "ends with a line of counts; a comparison that stops says why on standard\n"
    "error, has no such line, and ends with status 1.\n";

constexpr const char* STATUSES_HELP =
    "\n"
    "Exit status: 0 done, also after this help; 1 not a routing type, an input\n"
    "file missing, empty, unreadable or changed while it was read (an sql or\n"
    "postgresql script then ends in a statement that fails, so that its loader\n"
    "fails too), or output that could not be written; 2 a wrong command line (an\n"
    "unknown option, a value missing or wrong, a DIR that cannot be used, a\n"
    "data set without a name to take); 255 the place index did not close.\n";

// The formats a list of changes is written in.
bool lists_changes(ReportFormat format)
{
    return format == ReportFormat::text || format == ReportFormat::csv || format == ReportFormat::json;
}

// Changes only the ASCII capitals, whatever the locale; other bytes, those of UTF-8 included, pass
// through and so match no format name.
char lower_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A format's name in either case, as the routing type is.
bool find_format(std::string_view name, ReportFormat& format)
{
    // The whole name has to match: "CSV" finds csv, "js" finds nothing. The sizes are compared
    // first, which keeps known.name[i] within range. When nothing matches, format is left as it
    // was.
    for (const FormatName& known : FORMATS) {
        bool same = name.size() == known.name.size();
        for (std::size_t i = 0; same && i < name.size(); ++i)
            same = lower_case(name[i]) == known.name[i];
        if (same) {
            format = known.format;
            return true;
        }
    }
    return false;
}

// Each option that takes a value, by its shortest name: "[-C DIR]"; a line
// that would pass 79 columns goes on under the first option.
std::string synopsis()
{
    const std::string start = "Usage: kartovia-overrides";
    std::vector<std::string> pieces;
    for (const CommandOption& option : report_option_rows()) {
        // --changes-from is another use of the command, on a line of its own.
        if (option.value_name.empty() || option.name == CHANGES_FROM)
            continue;
        std::string name = option.letter != '\0' ? std::string("-") + option.letter : "--" + option.name;
        pieces.push_back("[" + name + " " + option.value_name + "]");
    }
    pieces.push_back(OPERANDS);
    std::string text = start;
    std::size_t line_start = 0;
    for (const std::string& piece : pieces) {
        // Appended piece by piece: GCC 12 at -O3 takes "\n" + std::string
        // for an overlapping copy and warns of it.
        if (text.size() - line_start + 1 + piece.size() > 79) {
            text += '\n';
            line_start = text.size();
            text.append(start.size(), ' ');
        }
        text += ' ';
        text += piece;
    }
    return text + "\n" + CHANGES_SYNOPSIS;
}

} // namespace

std::string report_options_help()
{
    // Appended piece by piece: GCC 12 at -O3 takes a literal joined to a
    // returned string for an overlapping copy.
    std::string help = "\n";
    help += synopsis();
    help += ROUTING_TYPE_HELP;
    help += "\nOptions, anywhere before a \"--\", after which every word is plain:\n";
    help += option_rows(report_option_rows());
    help += OPTION_RULES;
    help += FORMATS_HELP;
    help += CHANGES_HELP;
    help += STATUSES_HELP;
    return help;
}

ReportArguments parse_report_arguments(int argument_count, const char* const argument_vector[])
{
    std::vector<std::string> words(argument_vector + 1, argument_vector + argument_count);
    GivenOptions given;
    OptionReading reading = read_options(report_options(given), words);
    ReportArguments parsed;
    parsed.problem = reading.problem;
    parsed.directory = given.directory.string();
    // Only the format that counts is judged.
    if (given.format && !parsed.problem && !find_format(*given.format, parsed.format))
        parsed.problem = kartovia::Problem::because("'" + *given.format + "' is not a format (" + format_names_text() + ")");
    // An empty name is no value, which the reading has refused already.
    if (given.data_set && !parsed.problem) {
        if (!data_set_name_problem(*given.data_set))
            parsed.data_set = given.data_set;
        else
            parsed.problem = kartovia::Problem::because("--data-set needs a name in valid UTF-8");
    }
    parsed.changes_from = given.changes_from;
    if (parsed.changes_from && !parsed.problem) {
        if (!given.format)
            parsed.format = ReportFormat::text;
        else if (!lists_changes(parsed.format))
            parsed.problem = kartovia::Problem::because("--changes-from writes text, csv or json, not '" +
                                                        *given.format + "'");
    }
    if (!reading.operands.empty())
        parsed.routing_type = reading.operands.front();
    if (reading.operands.size() > 1)
        parsed.destination = reading.operands[1];
    if (reading.operands.size() > 2)
        parsed.extra_arguments.assign(reading.operands.begin() + 2, reading.operands.end());

    if (given.help)
        parsed.action = ReportAction::help;
    else if (given.version)
        parsed.action = ReportAction::version;
    else if (parsed.problem)
        parsed.action = ReportAction::bad_command_line;
    else if (!reading.operands.empty())
        parsed.action = ReportAction::report;
    return parsed;
}

} // namespace kartovia
