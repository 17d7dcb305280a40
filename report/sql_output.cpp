#include "kartovia/report/sql_output.hpp"

#include "kartovia/report/format_fields.hpp"
#include "kartovia/report/route_fields.hpp"
#include "kartovia/report/script_writer.hpp"
#include "kartovia/report/sql_tables.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kartovia {

namespace {

// Rows in one INSERT: enough that a large data set loads in seconds, few
// enough that no statement grows large (a route row is under 500 bytes).
constexpr std::int32_t ROWS_PER_INSERT = 500;

constexpr const char* INSERT_JURISDICTIONS =
    "INSERT INTO kartovia_jurisdiction (data_set, number, code)\nSELECT column1, column2, column3 FROM (VALUES\n";
// What ends every INSERT's VALUES list: its rows go in only with the gate
// of the load checks open.
constexpr const char* GATED_ROWS_END = ") AS given, kartovia_load_check;\n";
// The routes and their miles go in as rows of a VALUES list that a SELECT
// puts the data set and routing type before: SQLite codes each literal of
// each row, and these two literals repeated on every row would cost a fifth
// of its load. Both databases name a VALUES list's columns column1,
// column2, ...; PostgreSQL before 16 wants the list named. The CAST gives
// PostgreSQL the column's type even when a list's miles are all NULL.
constexpr const char* INSERT_ROUTES =
    "INSERT INTO kartovia_route (data_set, routing_type, route, origin_place, origin_name, "
    "destination_place, destination_name, record, miles, note)\nSELECT ";
constexpr const char* ROUTE_COLUMNS =
    ", column1, column2, column3, column4, column5, column6, CAST(column7 AS NUMERIC(12,1)), column8 "
    "FROM (VALUES\n";
constexpr const char* INSERT_MILES =
    "INSERT INTO kartovia_route_miles (data_set, routing_type, route, jurisdiction, miles)\nSELECT ";
constexpr const char* MILES_COLUMNS = ", column1, column2, column3 FROM (VALUES\n";

// Rows waiting for their INSERT. A route's miles refer to its route row, so
// the routes held always go out before the miles held.
struct HeldRows {
    std::string values; // "(...),\n(...)", without the INSERT or the end
    std::int32_t count = 0;
};

struct SqlScript {
    // The INSERTs up to their VALUES, the data set and routing type in them.
    std::string insert_routes;
    std::string insert_miles;
    std::int32_t routes = 0;  // numbered so far
    HeldRows route_rows;
    HeldRows miles_rows;
};

// A backslash that a literal's escapes could never start with, nor end at.
constexpr std::string_view MARKED_BACKSLASH = "\\~";
// Two bytes, neither a quote nor a digit, put after a run of non-ASCII bytes
// that a quote follows closely, and taken away again by replace(). psql
// reads a script in its client encoding; in one whose characters take an
// ASCII byte after a non-ASCII one (SJIS, BIG5, GBK, UHC, JOHAB, GB18030),
// a quote within three bytes of such a run could be read as part of a
// character, and the literal would end somewhere else. The script's
// encoding check fails at once there; this keeps a loader that goes on
// after an error from reading the rest of a name or note as SQL.
constexpr std::string_view RUN_GUARD = "\\_";

bool is_ascii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

// Whether the run of non-ASCII bytes of body that ends before body[end]
// needs RUN_GUARD: a quote within three bytes after it, the one that ends
// the literal (just after body) included.
bool run_needs_guard(std::string_view body, std::size_t end)
{
    for (std::size_t at = end; at < end + 3; ++at)
        if (at >= body.size() || body[at] == '\'')
            return true;
    return false;
}

bool guard_after(std::string_view body, std::size_t at)
{
    return !is_ascii(body[at]) && (at + 1 == body.size() || is_ascii(body[at + 1])) && run_needs_guard(body, at + 1);
}

// Ends the string literal begun at out[start], so that it ends at the same
// place however the loader reads it. Where a backslash in it stands before
// a quote (its own doubled quote, or the one that ends it), it is written
// so that it ends there whether or not backslashes are escapes, as they are
// with PostgreSQL's standard_conforming_strings off: every backslash
// followed by "~", which replace() takes away again. The script's load
// check fails at once under that setting; this keeps a loader that goes on
// after an error from reading the rest of a name or note as SQL. A run of
// non-ASCII bytes close before a quote gets RUN_GUARD after it; the
// backslashes of such a literal are all marked, so that no text of its own
// is taken for the guard.
void end_literal(std::string& out, std::size_t start)
{
    const std::string body = out.substr(start + 1);
    bool guarded = false;
    for (std::size_t at = 0; at < body.size() && !guarded; ++at)
        guarded = guard_after(body, at);
    // The quote that ends the literal counts too.
    bool marked = (body + '\'').find("\\'") != std::string::npos ||
                  (guarded && body.find('\\') != std::string::npos);
    if (!guarded && !marked) {
        out += '\'';
        return;
    }
    out.resize(start);
    out += marked ? "replace(" : "";
    out += guarded ? "replace('" : "'";
    for (std::size_t at = 0; at < body.size(); ++at) {
        if (marked && body[at] == '\\')
            out += MARKED_BACKSLASH;
        else
            out += body[at];
        if (guarded && guard_after(body, at))
            out += RUN_GUARD;
    }
    out += '\'';
    if (guarded) {
        out += ", '";
        out += RUN_GUARD;
        out += "', '')";
    }
    if (marked) {
        out += ", '";
        out += MARKED_BACKSLASH;
        out += "', substr('";
        out += MARKED_BACKSLASH;
        out += "', 1, 1))";
    }
}

// A string literal of UTF-8 text, a data set's name: quotes doubled, the
// rest as it is (a control character is text in a standard literal).
void add_utf8_string(std::string& out, std::string_view text)
{
    std::size_t start = out.size();
    out += '\'';
    for (char byte : text) {
        out += byte;
        if (byte == '\'')
            out += '\'';
    }
    end_literal(out, start);
}

// A string literal of code page 437 text: UTF-8, every byte that is not
// printable ASCII as its glyph (so no control byte reaches the script), and
// quotes doubled.
void add_string(std::string& out, std::string_view text)
{
    std::size_t start = out.size();
    out += '\'';
    add_utf8_text(out, text, Quoting::sql_literal);
    end_literal(out, start);
}

void start_row(HeldRows& rows)
{
    if (rows.count > 0)
        rows.values += ",\n";
    rows.values += '(';
    ++rows.count;
}

void send(const std::string& insert, HeldRows& rows)
{
    if (rows.count == 0)
        return;
    // The end written on its own, not added to the rows: sending them,
    // also at the failing end, takes no memory.
    write_output(insert);
    write_output(rows.values);
    write_output(GATED_ROWS_END);
    rows.values.clear();
    rows.count = 0;
}

void send_held_rows(SqlScript& script)
{
    send(script.insert_routes, script.route_rows);
    send(script.insert_miles, script.miles_rows);
}

// The SQL literal of code page 437 text, as a route's row has it.
constexpr RowSyntax SQL_ROW = {",", "NULL", add_string};

// The transaction, the tables and the jurisdictions.
void begin_script(SqlScript& script, const ReportHead& head)
{
    std::string_view data_set = head.data_set;
    const char* routing_type = head.routing_type.name;
    std::string data_set_literal;
    add_utf8_string(data_set_literal, data_set);
    std::string routing_type_literal;
    add_string(routing_type_literal, routing_type);
    std::string owner = data_set_literal + ", " + routing_type_literal;
    script.insert_routes = INSERT_ROUTES + owner + ROUTE_COLUMNS;
    script.insert_miles = INSERT_MILES + owner + MILES_COLUMNS;
    script.routes = 0;
    script.route_rows = HeldRows{};
    script.miles_rows = HeldRows{};

    std::string out = sql_script_title(data_set, routing_type, "for SQLite 3 and PostgreSQL");
    out += "BEGIN;\n";
    out += SQL_TABLES;
    std::string probe;
    add_utf8_string(probe, UTF8_PROBE);
    out += sql_load_check(true, probe);
    out += sql_own_rows_deleted(data_set_literal, routing_type_literal);
    out += INSERT_JURISDICTIONS;
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        out += '(';
        out += data_set_literal;
        out += ',';
        add_integer(out, j);
        out += ',';
        add_string(out, code_as_tabled(head.codes[j]));
        out += ')';
        out += j + 1 < JURISDICTION_COUNT ? ",\n" : GATED_ROWS_END;
    }
    write_output(out);
}

// What is held at a moment, to go back to.
struct HeldMark {
    std::int32_t routes;
    std::size_t route_bytes;
    std::int32_t route_count;
    std::size_t miles_bytes;
    std::int32_t miles_count;
};

HeldMark held_mark(const SqlScript& script)
{
    return {script.routes, script.route_rows.values.size(), script.route_rows.count,
            script.miles_rows.values.size(), script.miles_rows.count};
}

// Shortening a string takes no memory.
void go_back_to(SqlScript& script, const HeldMark& mark)
{
    script.routes = mark.routes;
    script.route_rows.values.resize(mark.route_bytes);
    script.route_rows.count = mark.route_count;
    script.miles_rows.values.resize(mark.miles_bytes);
    script.miles_rows.count = mark.miles_count;
}

void hold_route_rows(SqlScript& script, const ReportedRoute& route)
{
    std::int32_t number = ++script.routes;

    std::string& row = script.route_rows.values;
    start_row(script.route_rows);
    add_integer(row, number);
    row += ',';
    add_route_fields(row, route, SQL_ROW);
    row += ')';

    if (route.mileage == nullptr)
        return;
    std::string& miles = script.miles_rows.values;
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        std::int32_t tenths = route.mileage->mileage[j];
        if (tenths <= 0)
            continue;
        start_row(script.miles_rows);
        add_integer(miles, number);
        miles += ',';
        add_integer(miles, j);
        miles += ',';
        add_tenths(miles, tenths);
        miles += ')';
    }
}

// The route's rows, numbered from 1 in the order they come; they go out in
// multi-row INSERTs of a bounded number of rows.
void add_route(SqlScript& script, const ReportedRoute& route)
{
    std::int32_t miles_count = jurisdictions_with_miles(route);
    if (script.route_rows.count == ROWS_PER_INSERT || script.miles_rows.count + miles_count > ROWS_PER_INSERT)
        send_held_rows(script);
    // A route's rows are held whole or not at all: when memory runs out part
    // way, what is held goes back to what it was, so that the script's
    // failing end sends no half-made row.
    const HeldMark before = held_mark(script);
    try {
        hold_route_rows(script, route);
    } catch (...) {
        go_back_to(script, before);
        throw;
    }
}

class SqlWriter final : public ScriptWriter {
public:
    void head(const ReportHead& head) override { begin_script(script_, head); }
    void route(const ReportedRoute& route) override { add_route(script_, route); }

private:
    // Before the head nothing is held, so nothing is sent.
    void end_statement_in_progress() override { send_held_rows(script_); }
    SqlScript script_;
};

} // namespace

std::unique_ptr<ReportWriter> make_sql_writer() { return std::make_unique<SqlWriter>(); }

} // namespace kartovia
