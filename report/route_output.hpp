#pragma once
// The lines of one reported route, in each of the report's formats, written
// to standard output through its buffered text stream.

#include "report/report_arguments.hpp"
#include "report/report_route.hpp"

// What a format puts before the first route: csv its header row, sql the
// start of its script, whose rows are marked with the routing type of the
// data set data_set_name ("MORSHO" and so on). The other formats have none.
void write_report_head(ReportFormat format, const JurisdictionCodes& codes, const char* data_set_name);
void write_route(ReportFormat format, const ReportedRoute& route);
// What a format puts after the last route of a complete report: sql the end
// of its transaction. A report that stops part way must not call it, so that
// its script loads nothing.
void write_report_end(ReportFormat format);
// What a format puts after the last route written by a report that stopped
// before its last route, message saying why: sql a statement that fails,
// after a comment giving the message. The other formats end where they are.
void write_report_failure(ReportFormat format, const char* message);
