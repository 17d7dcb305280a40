#pragma once
// What one run of the report is asked for, made once from its command line
// and handed along: the format, the routing type, the data directory, the
// data set's name as chosen and how many entries it reads at a time.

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
};

} // namespace kartovia
