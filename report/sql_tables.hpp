#pragma once
// What the two database scripts, sql and postgresql, share: the tables they
// fill, the checks and the gate that refuse a database or session they
// would not load rightly into, the DELETEs of a script's own rows and the
// end of a script whose report stopped.
//
//   kartovia_jurisdiction (data_set, number, code)
//   kartovia_route        (data_set, routing_type, route, origin_place,
//                          origin_name, destination_place, destination_name,
//                          record, miles, note)
//   kartovia_route_miles  (data_set, routing_type, route, jurisdiction, miles)
//
// A script owns the rows of its data set and routing type, and its data
// set's jurisdictions: it deletes them before it writes them anew, so that
// loading it again replaces them, and data sets and routing types live side
// by side in one database.

#include "kartovia/report/report_route.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kartovia {

// The three CREATE TABLE IF NOT EXISTS statements.
extern const char* const SQL_TABLES;

// The characters of the encoding check, in UTF-8: "é€😀", two, three and
// four bytes, which no other client encoding reads as three characters.
extern const char* const UTF8_PROBE;

// The checks, and the gate that every later DELETE and INSERT reads: a
// temporary table kartovia_load_check that is given its one row only when
// every check passes. The checks fail, in words that say what is wrong and
// what to do, when a table of the database lacks the data_set column (as an
// earlier version made them), when the texts are not read as UTF-8
// (probe_literal, UTF8_PROBE as a literal of the script's kind, is then not
// three characters long) and, with check_backslashes, when string literals
// take a backslash as an escape (PostgreSQL's standard_conforming_strings
// off), which would change the portable script's texts. No check reads a
// row, so their cost does not grow with the tables.
std::string sql_load_check(bool check_backslashes, std::string_view probe_literal);

// The gate dropped, just before the COMMIT, so that it never opens a
// later script of the same session.
extern const char* const SQL_GATE_DROPPED;

// The DELETEs of the script's own rows, the data set and routing type given
// as literals of the script's kind; each deletes only with the gate open.
std::string sql_own_rows_deleted(std::string_view data_set_literal, std::string_view routing_type_literal);

// The first line of a script: what it holds and for what loader.
std::string sql_script_title(std::string_view data_set, const char* routing_type, std::string_view loaded_by);

// The end of the script of a report that stopped, message saying why: a
// comment line giving it, "SELECT * FROM kartovia_report_failed;", a table
// that does not exist, so that a loader that stops at an error (sqlite3
// -bail, psql -v ON_ERROR_STOP=1) fails as the report did, and "ROLLBACK;",
// so that a loader that goes on holds no open transaction for the next
// script of its session to commit.
std::string sql_failure_trailer(std::string_view message);

// A jurisdiction's code as kartovia_jurisdiction holds it: without the
// blanks around it.
std::string_view code_as_tabled(std::string_view code);

// The jurisdictions in which the route has positive miles, the rows it
// gives kartovia_route_miles.
std::int32_t jurisdictions_with_miles(const ReportedRoute& route);

} // namespace kartovia
