#pragma once
// The routes as rows for other programs, UTF-8: csv, a header row and a row
// per route; json, JSON Lines, an object per route.

#include "kartovia/report/report_writer.hpp"

#include <memory>

namespace kartovia {

std::unique_ptr<ReportWriter> make_csv_writer();
std::unique_ptr<ReportWriter> make_json_writer();

} // namespace kartovia
