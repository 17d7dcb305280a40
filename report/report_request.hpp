#pragma once
// What one run of the report is asked for, made once from its command line
// and handed along: the format, the routing type, the data directory, the
// data set's name as chosen, how many entries it reads at a time, and the
// older data set to list the changes from, if any.

#include "kartovia/report/data_set_records.hpp"
#include "kartovia/report/report_arguments.hpp"

#include <cstdint>
#include <string>

namespace kartovia {

struct ReportRequest {
    ReportFormat format = ReportFormat::dos;
    RoutingType routing_type{};
    std::string directory; // the -C DIR, as given; empty for the directory started in
    std::string data_set;  // the name the rows carry; empty where they carry none
    std::int32_t batch_entries = 1;
    // The older data set's directory to list the changes from (as given,
    // from the directory started in); empty for the report itself.
    std::string changes_from;
};

} // namespace kartovia
