#include "kartovia/report/postgresql_output.hpp"

#include "kartovia/report/format_fields.hpp"
#include "kartovia/report/route_fields.hpp"
#include "kartovia/report/script_writer.hpp"
#include "kartovia/report/sql_tables.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kartovia {

namespace {

constexpr const char* COPY_JURISDICTIONS = "COPY kartovia_jurisdiction (data_set, number, code) FROM STDIN;\n";
constexpr const char* COPY_ROUTES =
    "COPY kartovia_route (data_set, routing_type, route, origin_place, origin_name, destination_place, "
    "destination_name, record, miles, note) FROM STDIN;\n";
constexpr const char* COPY_MILES =
    "COPY kartovia_route_miles (data_set, routing_type, route, jurisdiction, miles) FROM STDIN;\n";
// The line that ends a COPY's data.
constexpr const char* END_OF_DATA = "\\.\n";
constexpr const char* NULL_FIELD = "\\N";
// psql's variables that make it stop at the first error and take no
// savepoints. They stay set in a session that runs the script by \i.
constexpr const char* PSQL_SETTINGS = "\\set ON_ERROR_STOP on\n\\set ON_ERROR_ROLLBACK off\n";

// A route's miles refer to its route row, so the routes go in a COPY of
// their own and their miles, held meanwhile, in the one after it. A pair of
// COPYs ends once this much of miles is held: memory stays flat, and a
// COPY's own cost, a few statements' worth, is spread over thousands of
// rows.
constexpr std::size_t MILES_HELD_BYTES = 256 * 1024;

struct PostgresqlScript {
    // What begins every row: the data set and the routing type as COPY
    // fields, each with the tab after it.
    std::string row_owner;
    std::int32_t routes = 0;    // numbered so far
    bool copying_routes = false; // a COPY of routes is in progress
    std::string held_miles;      // rows for the COPY after it
    std::string row;             // the route row being made
};

// A field of UTF-8 text (a data set's name) in COPY's text format: the
// backslash, and the tab, line feed and carriage return that would end the
// field or the row, as COPY's escapes; the rest as it is.
void add_utf8_field(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
}

// A field of code page 437 text: UTF-8, every byte that is not printable
// ASCII as its glyph, as in the other data formats (so no tab or line end
// is left to escape), and backslashes doubled.
void add_copy_text(std::string& out, std::string_view text) { add_utf8_text(out, text, Quoting::copy_field); }

// An escape string, E'...': backslashes and quotes doubled. It reads the
// same whatever standard_conforming_strings says, and psql finds its end
// the same way too.
std::string escape_string(std::string_view text)
{
    std::string literal = "E'";
    for (char c : text) {
        literal += c;
        if (c == '\\' || c == '\'')
            literal += c;
    }
    return literal + "'";
}

// Ends the COPY of routes in progress, then sends the miles held for it.
void end_copy_pair(PostgresqlScript& script)
{
    if (!script.copying_routes)
        return;
    write_output(END_OF_DATA);
    script.copying_routes = false;
    if (script.held_miles.empty())
        return;
    write_output(COPY_MILES);
    write_output(script.held_miles);
    write_output(END_OF_DATA);
    script.held_miles.clear();
}

constexpr RowSyntax COPY_ROW = {"\t", NULL_FIELD, add_copy_text};

// psql's settings, the encoding, the transaction, the tables, the deletion
// of the script's own rows and the jurisdictions.
void begin_script(PostgresqlScript& script, const ReportHead& head)
{
    std::string_view data_set = head.data_set;
    const char* routing_type = head.routing_type.name;
    script.row_owner.clear();
    add_utf8_field(script.row_owner, data_set);
    script.row_owner += '\t';
    add_utf8_field(script.row_owner, routing_type);
    script.row_owner += '\t';
    script.routes = 0;
    script.copying_routes = false;
    script.held_miles.clear();

    // psql's own settings first, over whatever a psqlrc or the command line
    // said: it stops at the first error and takes no savepoints, so that
    // the rows of a COPY that cannot start (tables of an earlier version, no
    // privilege, a transaction already aborted) are never read as SQL, and
    // a failed check is never rolled back past. Then the encoding, so that
    // psql reads even the title's comment, which may hold any UTF-8, as
    // UTF-8.
    std::string out = PSQL_SETTINGS;
    out += "SET client_encoding TO 'UTF8';\n";
    out += sql_script_title(data_set, routing_type, "for psql -v ON_ERROR_STOP=1 -f");
    out += "BEGIN;\n";
    // The tables exist from the second load on, and PostgreSQL says so for
    // each; for this transaction only, only warnings and errors are told.
    out += "SET LOCAL client_min_messages TO warning;\n";
    out += SQL_TABLES;
    out += sql_load_check(false, escape_string(UTF8_PROBE));
    out += sql_own_rows_deleted(escape_string(data_set), escape_string(routing_type));
    out += COPY_JURISDICTIONS;
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        add_utf8_field(out, data_set);
        out += '\t';
        add_integer(out, j);
        out += '\t';
        add_copy_text(out, code_as_tabled(head.codes[j]));
        out += '\n';
    }
    out += END_OF_DATA;
    write_output(out);
}

// The route's row in script.row and its miles added to those held; nothing
// is written.
void make_route_rows(PostgresqlScript& script, const ReportedRoute& route, std::int32_t number)
{
    std::string& row = script.row;
    row = script.row_owner;
    add_integer(row, number);
    row += '\t';
    add_route_fields(row, route, COPY_ROW);
    row += '\n';
    if (route.mileage == nullptr)
        return;
    std::string& miles = script.held_miles;
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        std::int32_t tenths = route.mileage->mileage[j];
        if (tenths <= 0)
            continue;
        miles += script.row_owner;
        add_integer(miles, number);
        miles += '\t';
        add_integer(miles, j);
        miles += '\t';
        add_tenths(miles, tenths);
        miles += '\n';
    }
}

// The route's rows, numbered from 1 in the order they come.
void add_route(PostgresqlScript& script, const ReportedRoute& route)
{
    if (script.held_miles.size() >= MILES_HELD_BYTES)
        end_copy_pair(script);
    if (!script.copying_routes) {
        write_output(COPY_ROUTES);
        script.copying_routes = true;
    }
    // A route goes out whole or not at all: its row is written only once
    // its miles are held, and when memory runs out part way the miles held
    // go back to what they were (shortening takes no memory), so that the
    // script's failing end sends no half-made row.
    std::size_t miles_before = script.held_miles.size();
    try {
        make_route_rows(script, route, script.routes + 1);
    } catch (...) {
        script.held_miles.resize(miles_before);
        throw;
    }
    ++script.routes;
    write_output(script.row);
}

class PostgresqlWriter final : public ScriptWriter {
public:
    void head(const ReportHead& head) override { begin_script(script_, head); }
    void route(const ReportedRoute& route) override { add_route(script_, route); }

private:
    // The COPY of routes in progress, with its "\." line, and the miles
    // still held; before the head no COPY is in progress.
    void end_statement_in_progress() override { end_copy_pair(script_); }
    PostgresqlScript script_;
};

} // namespace

std::unique_ptr<ReportWriter> make_postgresql_writer() { return std::make_unique<PostgresqlWriter>(); }

} // namespace kartovia
