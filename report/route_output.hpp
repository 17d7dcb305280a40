#pragma once
// The lines of one reported route, in each of the report's formats, written
// to standard output through its buffered text stream.

#include "report/report_arguments.hpp"
#include "report/report_route.hpp"

#include <string_view>

// What a format puts before the first route: csv its header row, sql and
// postgresql the start of their scripts, whose rows carry the name data_set
// and the routing type of the data set files base_name ("MORSHO" and so
// on). The other formats have none.
void write_report_head(ReportFormat format, const JurisdictionCodes& codes, const char* base_name,
                       std::string_view data_set);
void write_route(ReportFormat format, const ReportedRoute& route);
// What a format puts after the last route of a complete report: sql and
// postgresql the end of their transaction. A report that stops part way
// must not call it, so that its script loads nothing.
void write_report_end(ReportFormat format);
// What a format puts after the last route written by a report that stopped
// before its last route, message saying why: sql and postgresql a statement
// that fails, after a comment giving the message. The other formats end where they are.
void write_report_failure(ReportFormat format, const char* message);
