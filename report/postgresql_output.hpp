#pragma once
// The overrides as a script for psql (psql -v ON_ERROR_STOP=1 -f), into the
// tables of report/sql_tables.hpp: the rows of the sql format, loaded with
// COPY ... FROM STDIN in COPY's text format, inside one transaction. The
// script first sets psql's ON_ERROR_STOP on and ON_ERROR_ROLLBACK off
// itself, whatever psql was told, so that psql never reads the rows of a
// COPY that could not start as SQL. It sets the client encoding to UTF-8
// and writes its few string literals as escape strings (E'...'), so that no
// setting of the server, the database or the client changes a byte. A
// script cut short loads nothing; one of a report that stopped ends in a
// statement that fails, so that psql fails too, and a ROLLBACK.

#include "report/route_output.hpp"

#include <string_view>

// Starts the script: the encoding, the transaction, the tables, the
// deletion of the script's own rows and the jurisdictions. The rows carry
// data_set (UTF-8) and the routing type of base_name ("MORSHO": "shortest").
void begin_postgresql_script(const JurisdictionCodes& codes, const char* base_name, std::string_view data_set);
// The route's rows, numbered from 1 in the order they come.
void add_postgresql_route(const ReportedRoute& route);
// The rows still held, then the COMMIT: only after the last route of a
// complete report.
void end_postgresql_script();
// The end of the script of a report that stopped (before its first route,
// the script is this alone): the COPY in progress ended and the rows still
// held, then, with no COMMIT, a comment giving message, a query of a table
// that does not exist and a ROLLBACK, as the sql format ends.
void fail_postgresql_script(const char* message);
