#pragma once
// The ends that the two database scripts, sql and postgresql, share: what
// the script is in the middle of ended first, then either the COMMIT of a
// complete report, or the failing statement and ROLLBACK of one that
// stopped. Each dialect writes its own head and rows.

#include "kartovia/report/report_writer.hpp"

namespace kartovia {

class ScriptWriter : public ReportWriter {
public:
    // The rows still held, the load checks' gate dropped, then the COMMIT.
    void end() final;
    // The rows still held, then, with no COMMIT, a comment line giving
    // message, "SELECT * FROM kartovia_report_failed;", a table that does
    // not exist, so that a loader that stops at an error (sqlite3 -bail,
    // psql -v ON_ERROR_STOP=1) fails as the report did, and "ROLLBACK;", so
    // that one that goes on holds no transaction open. Before the head the
    // script is this alone.
    void fail(const char* message) final;

protected:
    // Ends what the script is in the middle of, so that what follows stands
    // on its own; nothing when the script was never begun.
    virtual void end_statement_in_progress() = 0;
};

} // namespace kartovia
