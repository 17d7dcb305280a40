/*
 * Closes a database script, complete or failed, after its open statement.
 */
#include "kartovia/report/script_writer.hpp"

#include "kartovia/report/sql_tables.hpp"

namespace kartovia {

void ScriptWriter::end()
{
    // Held rows go in through the gate, so they must precede its drop.
    end_statement_in_progress();
    write_output(SQL_GATE_DROPPED);
    write_output("COMMIT;\n");
}

void ScriptWriter::fail(const char* message)
{
    end_statement_in_progress();
    write_output(sql_failure_trailer(message));
}

} // namespace kartovia
