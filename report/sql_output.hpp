#pragma once
// The overrides as one SQL script that SQLite 3 and PostgreSQL both run as it
// stands, inside one transaction, into the tables of report/sql_tables.hpp:
// the tables made when missing, the script's own rows deleted (those of its
// data set and routing type, and its data set's jurisdictions), then
// inserted anew, each DELETE and INSERT only through the gate of its load
// checks, so that it changes no row when a check failed, whatever the
// loader does after an error. A script cut short before its COMMIT loads
// nothing; one of a report that stopped ends in a statement that fails, so
// that the loader fails too, and a ROLLBACK. Its strings are standard SQL
// literals, so in PostgreSQL it needs standard_conforming_strings on, the
// default, and texts read as UTF-8, and fails at once without either.

#include "report/report_route.hpp"

#include <string_view>

// Starts the script: the transaction, the tables and the jurisdictions. The
// rows carry data_set (UTF-8) and the routing type of base_name: "shortest"
// (MORSHO), "practical" (MORPRA), "national" (MORNAT) or "toll" (MORTOL).
void begin_sql_script(const JurisdictionCodes& codes, const char* base_name, std::string_view data_set);
// The route's rows, numbered from 1 in the order they come; they go out in
// multi-row INSERTs of a bounded number of rows.
void add_sql_route(const ReportedRoute& route);
// The rows still held, then the COMMIT: only after the last route of a
// complete report.
void end_sql_script();
// The end of the script of a report that stopped before its last route
// (or its first: the script is then this alone): the rows still held,
// then, with no COMMIT, a comment line giving message, why the report
// stopped, "SELECT * FROM kartovia_report_failed;", a table that does not
// exist, so that a loader that stops at an error (sqlite3 -bail, psql -v
// ON_ERROR_STOP=1) fails as the report did, and "ROLLBACK;", so that one
// that goes on holds no transaction open.
void fail_sql_script(const char* message);
