#pragma once
// The lines of one reported route, in each of the report's formats, written
// to standard output through its buffered text stream.

#include "report/data_set_records.hpp"
#include "report/report_arguments.hpp"

#include <cstdint>

// A jurisdiction's code as the report shows it: up to 3 bytes, NUL-ended.
using JurisdictionCodes = char[JURISDICTION_COUNT][JURISDICTION_CODE_SIZE + 1];

struct ReportedRoute {
    OverrideEntry entry;
    const char* origin_name;      // as read from the place index, NUL-ended
    const char* destination_name;
    const StateMileage* mileage;  // nullptr when the route has no mileage record
    std::int64_t total;           // tenths: the sum of the positive mileages
    const char* note;             // the edit note, NUL-ended
    const JurisdictionCodes* codes;
};

// What the csv format puts before the first route: its header row. The
// other formats have none.
void write_report_head(ReportFormat format, const JurisdictionCodes& codes);
void write_route(ReportFormat format, const ReportedRoute& route);
