#pragma once
// The overrides as one SQL script that SQLite 3 and PostgreSQL both run as it
// stands, inside one transaction, into the tables of report/sql_tables.hpp:
// the tables made when missing, the script's own rows deleted (those of its
// data set and routing type, and its data set's jurisdictions), then
// inserted anew, each DELETE and INSERT only through the gate of its load
// checks, so that it changes no row when a check failed, whatever the
// loader does after an error. The rows carry the data set's name and the
// routing type in words ("shortest"); they go out in multi-row INSERTs of a
// bounded number of rows, numbered from 1 in the order they come. A script
// cut short before its COMMIT loads nothing; one of a report that stopped
// ends as report/script_writer.hpp tells. Its strings are standard SQL
// literals, so in PostgreSQL it needs standard_conforming_strings on, the
// default, and texts read as UTF-8, and fails at once without either.

#include "kartovia/report/report_writer.hpp"

#include <memory>

namespace kartovia {

std::unique_ptr<ReportWriter> make_sql_writer();

} // namespace kartovia
