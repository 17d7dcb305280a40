#pragma once
// One reported route, from its entry of the override list to the lines
// every format writes of it: its place names, its mileage and total, its
// note, the codes of the jurisdictions, and what of them the files did not
// hold whole.

#include "kartovia/report/data_set_records.hpp"

#include <cstdint>

namespace kartovia {

// A jurisdiction's code as the report shows it: up to 3 bytes, NUL-ended.
using JurisdictionCodes = char[JURISDICTION_COUNT][JURISDICTION_CODE_SIZE + 1];

struct ReportedRoute {
    ReportedRoute() = default;
    // mileage points into the route itself.
    ReportedRoute(const ReportedRoute&) = delete;
    ReportedRoute& operator=(const ReportedRoute&) = delete;

    OverrideEntry entry{};
    // As read from the place index, NUL-ended; whole when the index held
    // all 22 bytes of the name (or a Ctrl-Z ended it).
    char origin_name[PLACE_NAME_SIZE + 1] = "";
    char destination_name[PLACE_NAME_SIZE + 1] = "";
    bool origin_whole = true;
    bool destination_whole = true;
    // &mileage_record when the route has a mileage record, else nullptr.
    const StateMileage* mileage = nullptr;
    StateMileage mileage_record{};
    std::int64_t total = 0;           // tenths: the sum of the positive mileages
    const char* note = "";            // the edit note, NUL-ended
    const JurisdictionCodes* codes = nullptr;
    // The first jurisdiction with mileage on the route whose code the
    // jurisdiction table does not hold whole; -1 when there is none.
    std::int32_t cut_code = -1;
};

} // namespace kartovia
