#pragma once
// One reported route as every format writes it: its entry of the override
// list, its place names, its mileage and total, its note, and the codes of
// the jurisdictions.

#include "report/data_set_records.hpp"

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
