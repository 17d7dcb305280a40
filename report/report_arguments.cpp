#include "report/report_arguments.hpp"

#include <filesystem>
#include <string_view>

const char* const REPORT_FORMAT_NAMES = "dos, text, csv, json or sql";

const char* const REPORT_OPTIONS_HELP =
    "\n"
    "Usage: kartovia-overrides [--format FORMAT] [-C DIR] ROUTING-TYPE [DESTINATION]\n"
    "ROUTING-TYPE: s shortest, p practical, n national, t toll; only its first\n"
    "letter counts, in either case. The report goes to standard output;\n"
    "DESTINATION is accepted and ignored.\n"
    "\n"
    "Options, anywhere before a \"--\":\n"
    "  --format FORMAT      dos (the default), text, csv, json or sql, in\n"
    "                       either case\n"
    "  -C, --directory DIR  run as if started in DIR: geocode.alp and the data\n"
    "                       set are read there\n"
    "  -h, --help           print this help and exit\n"
    "  --version            print the version and exit\n"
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
    "file missing, empty, unreadable or changed while it was read (an sql\n"
    "script then ends in a statement that fails, so that its loader fails too),\n"
    "or output that could not be written; 2 a wrong command line (an unknown\n"
    "option, a value missing or wrong, a DIR that cannot be used); 255 the\n"
    "place index did not close.\n";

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

char lower_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A format's name in either case, as the routing type is.
bool find_format(std::string_view name, ReportFormat& format)
{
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

enum class OptionKind { format, directory, help, version };

struct OptionName {
    std::string_view name;
    OptionKind kind;
};

constexpr OptionName LONG_OPTIONS[] = {
    {"--format", OptionKind::format},
    {"--directory", OptionKind::directory},
    {"--help", OptionKind::help},
    {"--version", OptionKind::version},
};

bool takes_value(OptionKind kind) { return kind == OptionKind::format || kind == OptionKind::directory; }

// What the words said, as they are read.
struct Reading {
    ReportArguments parsed;
    bool help = false;
    bool version = false;
    bool routing_type_given = false;
    std::string format_name;
    bool format_given = false;
    std::filesystem::path directory;
    bool directory_given = false;

    void refuse(std::string problem)
    {
        // The first mistake is the one told.
        if (parsed.problem.empty())
            parsed.problem = std::move(problem);
    }
};

std::string missing_value(std::string_view option, OptionKind kind)
{
    if (kind == OptionKind::format)
        return std::string(option) + " needs a format (" + REPORT_FORMAT_NAMES + ")";
    return std::string(option) + " needs a directory";
}

void take_value(Reading& reading, std::string_view option, OptionKind kind, std::string_view value)
{
    if (kind == OptionKind::format) {
        reading.format_name = value;
        reading.format_given = true;
    } else if (value.empty()) {
        // An empty word names no directory; taken as one, it would be this one.
        reading.refuse(missing_value(option, kind));
    } else {
        // An absolute DIR starts afresh; a relative one goes on from the last.
        reading.directory = reading.directory_given ? reading.directory / value : std::filesystem::path(value);
        reading.directory_given = true;
    }
}

// One option word, and the word after it when that is the option's value;
// returns how many words were used.
int read_option(Reading& reading, std::string_view word, const char* next)
{
    std::string_view name = word;
    std::string_view value;
    bool attached = false;
    if (word.starts_with("--")) {
        std::size_t equals = word.find('=');
        if (equals != std::string_view::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
            attached = true;
        }
    } else if (word.starts_with("-C") && word.size() > 2) {
        name = "-C";
        value = word.substr(2);
        attached = true;
    }

    const OptionName* option = nullptr;
    static constexpr OptionName SHORT_OPTIONS[] = {{"-C", OptionKind::directory}, {"-h", OptionKind::help}};
    for (const OptionName& known : LONG_OPTIONS)
        option = known.name == name ? &known : option;
    for (const OptionName& known : SHORT_OPTIONS)
        option = known.name == name ? &known : option;
    if (option == nullptr) {
        reading.refuse("unknown option '" + std::string(word) + "'");
        return 1;
    }

    if (!takes_value(option->kind)) {
        if (attached)
            reading.refuse(std::string(name) + " takes no value");
        else if (option->kind == OptionKind::help)
            reading.help = true;
        else
            reading.version = true;
        return 1;
    }
    if (attached) {
        // "--format=" says no more than "--format" at the end: no value.
        if (value.empty())
            reading.refuse(missing_value(name, option->kind));
        else
            take_value(reading, name, option->kind, value);
        return 1;
    }
    if (next == nullptr) {
        reading.refuse(missing_value(name, option->kind));
        return 1;
    }
    take_value(reading, name, option->kind, next);
    return 2;
}

// A word that stands for itself: "-" alone names no option, as in Unix tools.
bool is_plain(std::string_view word) { return word.size() < 2 || word[0] != '-'; }

} // namespace

ReportArguments parse_report_arguments(int argument_count, const char* const argument_vector[])
{
    Reading reading;
    bool options_ended = false;
    for (int i = 1; i < argument_count;) {
        std::string_view word = argument_vector[i];
        if (!options_ended && word == "--") {
            options_ended = true;
            ++i;
        } else if (options_ended || is_plain(word)) {
            if (!reading.routing_type_given) {
                reading.parsed.routing_type = word;
                reading.routing_type_given = true;
            }
            ++i;
        } else {
            const char* next = i + 1 < argument_count ? argument_vector[i + 1] : nullptr;
            i += read_option(reading, word, next);
        }
    }

    ReportArguments& parsed = reading.parsed;
    parsed.directory = reading.directory.string();
    if (reading.format_given && parsed.problem.empty() && !find_format(reading.format_name, parsed.format))
        parsed.problem = "'" + reading.format_name + "' is not a format (" + REPORT_FORMAT_NAMES + ")";
    if (reading.help)
        parsed.action = ReportAction::help;
    else if (reading.version)
        parsed.action = ReportAction::version;
    else if (!parsed.problem.empty())
        parsed.action = ReportAction::bad_command_line;
    else if (reading.routing_type_given)
        parsed.action = ReportAction::report;
    return parsed;
}
