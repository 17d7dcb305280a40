#include "report/sql_output.hpp"

#include "platform/text_stream.hpp"
#include "report/format_fields.hpp"
#include "report/report_messages.hpp"

#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Rows in one INSERT: enough that a large data set loads in seconds, few
// enough that no statement grows large (a route row is under 500 bytes).
constexpr std::int32_t ROWS_PER_INSERT = 500;

constexpr const char* SCRIPT_HEAD =
    "CREATE TABLE IF NOT EXISTS kartovia_jurisdiction (number INTEGER PRIMARY KEY, code TEXT NOT NULL);\n"
    "CREATE TABLE IF NOT EXISTS kartovia_route (routing_type TEXT NOT NULL, route INTEGER NOT NULL, "
    "origin_place INTEGER NOT NULL, origin_name TEXT NOT NULL, destination_place INTEGER NOT NULL, "
    "destination_name TEXT NOT NULL, record INTEGER NOT NULL, miles NUMERIC(12,1), note TEXT NOT NULL, "
    "PRIMARY KEY (routing_type, route));\n"
    "CREATE TABLE IF NOT EXISTS kartovia_route_miles (routing_type TEXT NOT NULL, route INTEGER NOT NULL, "
    "jurisdiction INTEGER NOT NULL, miles NUMERIC(12,1) NOT NULL, "
    "PRIMARY KEY (routing_type, route, jurisdiction), "
    "FOREIGN KEY (routing_type, route) REFERENCES kartovia_route (routing_type, route));\n";
constexpr const char* INSERT_JURISDICTIONS = "INSERT INTO kartovia_jurisdiction (number, code) VALUES\n";
constexpr const char* INSERT_ROUTES = "INSERT INTO kartovia_route (routing_type, route, origin_place, origin_name, "
                                      "destination_place, destination_name, record, miles, note) VALUES\n";
constexpr const char* INSERT_MILES =
    "INSERT INTO kartovia_route_miles (routing_type, route, jurisdiction, miles) VALUES\n";

// Rows waiting for their INSERT. A route's miles refer to its route row, so
// the routes held always go out before the miles held.
struct HeldRows {
    std::string values; // "(...),\n(...)", without the INSERT or the end
    std::int32_t count = 0;
};

// The statement that fails a script whose report stopped.
constexpr const char* FAILING_STATEMENT = "SELECT * FROM kartovia_report_failed;\n";

struct SqlScript {
    bool begun = false;       // begun and not yet ended
    std::string routing_type; // as a literal, quoted
    std::int32_t routes = 0;  // numbered so far
    HeldRows route_rows;
    HeldRows miles_rows;
};

SqlScript script;

void write(std::string_view text) { stream_write(TextStream::standard_output, text.data(), text.size()); }

// A string literal of code page 437 text: UTF-8, every byte that is not
// printable ASCII as its glyph (so no control byte reaches the script), and
// quotes doubled.
void add_string(std::string& out, std::string_view text)
{
    out += '\'';
    add_utf8_text(out, text, Quoting::sql_literal);
    out += '\'';
}

std::string_view without_blanks_around(std::string_view text)
{
    text = without_trailing_blanks(text);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

void start_row(HeldRows& rows)
{
    if (rows.count > 0)
        rows.values += ",\n";
    rows.values += '(';
    ++rows.count;
}

void send(const char* insert, HeldRows& rows)
{
    if (rows.count == 0)
        return;
    rows.values += ";\n";
    write(insert);
    write(rows.values);
    rows.values.clear();
    rows.count = 0;
}

void send_held_rows()
{
    send(INSERT_ROUTES, script.route_rows);
    send(INSERT_MILES, script.miles_rows);
}

// Ends what the script is in the middle of, so that what follows stands on
// its own: the INSERTs of the rows still held. (A COPY block in progress
// would be ended here too, with its "\." line, before anything else.)
void end_statement_in_progress() { send_held_rows(); }

// A comment's text: one line, whatever the message holds (a directory's
// name may hold a line feed, and PostgreSQL ends a comment at a carriage
// return too), so that no part of it is read as SQL.
std::string as_comment(std::string_view text)
{
    std::string comment(text);
    for (char& c : comment)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F')
            c = '?';
    return comment;
}

std::int32_t jurisdictions_with_miles(const ReportedRoute& route)
{
    std::int32_t count = 0;
    if (route.mileage != nullptr)
        for (std::int32_t tenths : route.mileage->mileage)
            count += tenths > 0 ? 1 : 0;
    return count;
}

// The name the rows carry; a data set of another name (which the command
// never chooses) is named as itself.
const char* routing_type_of(const char* data_set_name)
{
    for (const RoutingType& type : ROUTING_TYPES)
        if (std::strcmp(type.data_set, data_set_name) == 0)
            return type.name;
    return data_set_name;
}

} // namespace

void begin_sql_script(const JurisdictionCodes& codes, const char* data_set_name)
{
    const char* routing_type = routing_type_of(data_set_name);
    script.routing_type.clear();
    add_string(script.routing_type, routing_type);
    script.begun = true;
    script.routes = 0;
    script.route_rows = HeldRows{};
    script.miles_rows = HeldRows{};

    std::string out = "-- KARTOVIA mileage overrides, ";
    out += routing_type;
    out += " routes: one transaction, for SQLite 3 and PostgreSQL.\nBEGIN;\n";
    out += SCRIPT_HEAD;
    // The route miles first: they refer to the routes.
    for (const char* table : {"kartovia_route_miles", "kartovia_route"}) {
        out += "DELETE FROM ";
        out += table;
        out += " WHERE routing_type = " + script.routing_type + ";\n";
    }
    out += "DELETE FROM kartovia_jurisdiction;\n";
    out += INSERT_JURISDICTIONS;
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        out += '(';
        add_integer(out, j);
        out += ',';
        add_string(out, without_blanks_around(codes[j]));
        out += j + 1 < JURISDICTION_COUNT ? "),\n" : ");\n";
    }
    write(out);
}

void add_sql_route(const ReportedRoute& route)
{
    std::int32_t miles_count = jurisdictions_with_miles(route);
    if (script.route_rows.count == ROWS_PER_INSERT || script.miles_rows.count + miles_count > ROWS_PER_INSERT)
        send_held_rows();
    std::int32_t number = ++script.routes;

    std::string& row = script.route_rows.values;
    start_row(script.route_rows);
    row += script.routing_type;
    row += ',';
    add_integer(row, number);
    row += ',';
    add_integer(row, route.entry.origin);
    row += ',';
    add_string(row, without_trailing_blanks(route.origin_name));
    row += ',';
    add_integer(row, route.entry.destination);
    row += ',';
    add_string(row, without_trailing_blanks(route.destination_name));
    row += ',';
    add_integer(row, route.entry.record_number);
    row += ',';
    if (route.mileage != nullptr)
        add_tenths(row, route.total);
    else
        row += "NULL";
    row += ',';
    add_string(row, route.note);
    row += ')';

    if (route.mileage == nullptr)
        return;
    std::string& miles = script.miles_rows.values;
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        std::int32_t tenths = route.mileage->mileage[j];
        if (tenths <= 0)
            continue;
        start_row(script.miles_rows);
        miles += script.routing_type;
        miles += ',';
        add_integer(miles, number);
        miles += ',';
        add_integer(miles, j);
        miles += ',';
        add_tenths(miles, tenths);
        miles += ')';
    }
}

void end_sql_script()
{
    end_statement_in_progress();
    write("COMMIT;\n");
    script.begun = false;
}

void fail_sql_script(const char* message)
{
    if (script.begun)
        end_statement_in_progress();
    script.begun = false;
    write("-- " + std::string(REPORT_PROGRAM) + ": " + as_comment(message) + "\n" + FAILING_STATEMENT);
}
