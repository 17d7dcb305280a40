#pragma once
// The overrides as a script for psql (psql -v ON_ERROR_STOP=1 -f), into the
// tables of report/sql_tables.hpp: the rows of the sql format, loaded with
// COPY ... FROM STDIN in COPY's text format, inside one transaction. The
// script first sets psql's ON_ERROR_STOP on and ON_ERROR_ROLLBACK off
// itself, whatever psql was told, so that psql never reads the rows of a
// COPY that could not start as SQL. It sets the client encoding to UTF-8
// and writes its few string literals as escape strings (E'...'), so that no
// setting of the server, the database or the client changes a byte. A
// script cut short loads nothing; one of a report that stopped ends as
// report/script_writer.hpp tells.

#include "kartovia/report/report_writer.hpp"

#include <memory>

namespace kartovia {

std::unique_ptr<ReportWriter> make_postgresql_writer();

} // namespace kartovia
