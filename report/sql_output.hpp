#pragma once
// The overrides as one SQL script that SQLite 3 and PostgreSQL both run as it
// stands, inside one transaction: the tables made when missing, the rows of
// the script's routing type (and the jurisdictions) deleted, then inserted
// anew, so that loading a script again replaces what it loaded before and
// the four routing types live side by side. A script cut short before its
// COMMIT loads nothing; one of a report that stopped ends in a statement
// that fails, so that the loader fails too.
//
//   kartovia_jurisdiction (number, code)
//   kartovia_route        (routing_type, route, origin_place, origin_name,
//                          destination_place, destination_name, record,
//                          miles, note)
//   kartovia_route_miles  (routing_type, route, jurisdiction, miles)

#include "report/report_route.hpp"

// Starts the script: the transaction, the tables and the jurisdictions. The
// rows are marked with the routing type of the data set data_set_name:
// "shortest" (MORSHO), "practical" (MORPRA), "national" (MORNAT) or "toll"
// (MORTOL).
void begin_sql_script(const JurisdictionCodes& codes, const char* data_set_name);
// The route's rows, numbered from 1 in the order they come; they go out in
// multi-row INSERTs of a bounded number of rows.
void add_sql_route(const ReportedRoute& route);
// The rows still held, then the COMMIT: only after the last route of a
// complete report.
void end_sql_script();
// The end of the script of a report that stopped before its last route
// (or its first: the script is then this alone): the rows still held,
// then, with no COMMIT, a comment line giving message, why the report
// stopped, and "SELECT * FROM kartovia_report_failed;", a table that does
// not exist, so that a loader that stops at an error (sqlite3 -bail, psql
// -v ON_ERROR_STOP=1) fails as the report did.
void fail_sql_script(const char* message);
