#include "kartovia/report/sql_tables.hpp"

#include "kartovia/report/data_set_records.hpp"
#include "kartovia/report/format_fields.hpp"
#include "kartovia/report/report_messages.hpp"

#include <cstring>
#include <iterator>

namespace kartovia {

const char* const SQL_TABLES =
    "CREATE TABLE IF NOT EXISTS kartovia_jurisdiction (data_set TEXT NOT NULL, number INTEGER NOT NULL, "
    "code TEXT NOT NULL, PRIMARY KEY (data_set, number));\n"
    "CREATE TABLE IF NOT EXISTS kartovia_route (data_set TEXT NOT NULL, routing_type TEXT NOT NULL, "
    "route INTEGER NOT NULL, origin_place INTEGER NOT NULL, origin_name TEXT NOT NULL, "
    "destination_place INTEGER NOT NULL, destination_name TEXT NOT NULL, record INTEGER NOT NULL, "
    "miles NUMERIC(12,1), note TEXT NOT NULL, PRIMARY KEY (data_set, routing_type, route));\n"
    "CREATE TABLE IF NOT EXISTS kartovia_route_miles (data_set TEXT NOT NULL, routing_type TEXT NOT NULL, "
    "route INTEGER NOT NULL, jurisdiction INTEGER NOT NULL, miles NUMERIC(12,1) NOT NULL, "
    "PRIMARY KEY (data_set, routing_type, route, jurisdiction), "
    "FOREIGN KEY (data_set, routing_type, route) REFERENCES kartovia_route (data_set, routing_type, route));\n";

namespace {

constexpr const char* TABLES[] = {"kartovia_jurisdiction", "kartovia_route", "kartovia_route_miles"};

// The checks need a statement that fails on a condition, in both databases
// and with words of ours in its message: a row that breaks a CHECK
// constraint, which both name in their error. The names are PostgreSQL
// identifiers, so at most 63 bytes. The one row that passes them all is
// the gate that every later DELETE and INSERT reads: a loader that goes on
// after the failing check (psql without ON_ERROR_STOP or with
// ON_ERROR_ROLLBACK, sqlite3 without -bail) finds no gate and so changes no
// row.
constexpr const char* OLDER_TABLES_REFUSED = "older kartovia tables, without data_set: move or drop them";
constexpr const char* BACKSLASH_ESCAPES_REFUSED = "standard_conforming_strings is off: use --format postgresql";
constexpr const char* OTHER_ENCODING_REFUSED = "texts not UTF-8: set PGCLIENTENCODING=UTF8, use a UTF8 database";

constexpr bool fits_an_identifier(std::string_view name) { return name.size() <= 63; }
static_assert(fits_an_identifier(OLDER_TABLES_REFUSED) && fits_an_identifier(BACKSLASH_ESCAPES_REFUSED) &&
              fits_an_identifier(OTHER_ENCODING_REFUSED));

std::string checked_column(const char* column, const char* refused)
{
    return std::string(column) + " TEXT CONSTRAINT \"" + refused + "\" CHECK (" + column + " IS NULL)";
}

// A table's name when it has no data_set column, NULL when it has one,
// without naming the column in a way that fails: a subquery's unqualified
// name that its own FROM lacks is the outer query's. The left join gives
// one row; the table is read through a derived table of no rows, so that
// the check costs the same however many rows the table holds.
std::string older_table_probe(const char* table)
{
    return std::string("SELECT (SELECT data_set FROM (SELECT 1 AS one) AS probe LEFT JOIN (SELECT * FROM ") + table +
           " LIMIT 0) AS held ON 1 = 0) AS older_table FROM (SELECT '" + table + "' AS data_set) AS older";
}

} // namespace

const char* const UTF8_PROBE = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";

std::string sql_load_check(bool check_backslashes, std::string_view probe_literal)
{
    std::string out = "-- Tables made by an earlier version, without the data_set column, are refused here;\n"
                      "-- kartovia-overrides(1) and the README tell how to move their rows.\n";
    out += "CREATE TEMPORARY TABLE kartovia_load_check (" + checked_column("older_table", OLDER_TABLES_REFUSED) +
           ", " + checked_column("backslash", BACKSLASH_ESCAPES_REFUSED) + ", " +
           checked_column("encoding", OTHER_ENCODING_REFUSED) + ");\n";
    // A gate left by a script cut short before its end, in the same
    // session, must not open this one.
    out += "DELETE FROM kartovia_load_check;\n";
    out += "INSERT INTO kartovia_load_check (older_table, backslash, encoding)\nSELECT (SELECT max(older_table) FROM (";
    for (std::size_t t = 0; t < std::size(TABLES); ++t) {
        out += t > 0 ? "\nUNION ALL " : "\n";
        out += older_table_probe(TABLES[t]);
    }
    out += ") AS found),\n";
    // '\\' is two characters where a backslash is itself, one where it escapes.
    out += check_backslashes ? "CASE WHEN length('\\\\') = 2 THEN NULL ELSE 'off' END,\n" : "NULL,\n";
    out += "CASE WHEN length(" + std::string(probe_literal) + ") = 3 THEN NULL ELSE 'not UTF-8' END;\n";
    return out;
}

const char* const SQL_GATE_DROPPED = "DROP TABLE kartovia_load_check;\n";

std::string sql_own_rows_deleted(std::string_view data_set_literal, std::string_view routing_type_literal)
{
    std::string own = std::string(" WHERE data_set = ").append(data_set_literal);
    const std::string gate_open = " AND EXISTS (SELECT 1 FROM kartovia_load_check)";
    std::string out;
    // The route miles first: they refer to the routes.
    for (const char* table : {"kartovia_route_miles", "kartovia_route"}) {
        out += "DELETE FROM ";
        out += table;
        out += own;
        out += " AND routing_type = ";
        out += routing_type_literal;
        out += gate_open;
        out += ";\n";
    }
    out += "DELETE FROM kartovia_jurisdiction" + own + gate_open + ";\n";
    return out;
}

namespace {

// A comment's text: one line, whatever it holds (a directory's name may
// hold a line feed, and PostgreSQL ends a comment at a carriage return
// too), so that no part of it is read as SQL.
std::string as_comment(std::string_view text)
{
    std::string comment(text);
    for (char& c : comment)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F')
            c = '?';
    return comment;
}

} // namespace

std::string sql_script_title(std::string_view data_set, const char* routing_type, std::string_view loaded_by)
{
    return "-- KARTOVIA mileage overrides of the data set " + as_comment(data_set) + ", " + routing_type +
           " routes: one transaction, " + std::string(loaded_by) + ".\n";
}

std::string sql_failure_trailer(std::string_view message)
{
    return "-- " + std::string(REPORT_PROGRAM) + ": " + as_comment(message) +
           "\nSELECT * FROM kartovia_report_failed;\nROLLBACK;\n";
}

std::string_view code_as_tabled(std::string_view code)
{
    code = without_trailing_blanks(code);
    while (!code.empty() && code.front() == ' ')
        code.remove_prefix(1);
    return code;
}

std::int32_t jurisdictions_with_miles(const ReportedRoute& route)
{
    std::int32_t count = 0;
    if (route.mileage != nullptr)
        for (std::int32_t tenths : route.mileage->mileage)
            count += tenths > 0 ? 1 : 0;
    return count;
}

} // namespace kartovia
