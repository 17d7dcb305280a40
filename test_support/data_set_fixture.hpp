#pragma once
// Builds small data sets on disk, record by record, for tests of the report.

#include "kartovia/test_support/report_model.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

std::string little_endian_32(std::int32_t value);

// text in a field of width bytes, NUL-filled (or cut).
std::string text_field(const std::string& text, std::size_t width);

std::string override_entry(std::int32_t origin, std::int32_t destination, std::int32_t record);

// A mileage record with the given tenths by jurisdiction number, 0 elsewhere.
std::string state_mileage(const std::map<int, std::int32_t>& tenths);

// A mileage record with the same tenths in every jurisdiction.
std::string state_mileage_everywhere(std::int32_t tenths);

std::string place_names(const std::vector<std::string>& names);

// The 63 codes "J00" to "J62", with the few given ones put in their places.
std::string jurisdiction_codes(const std::map<int, std::string>& codes = {});

// Writes the data set's files that are present under the names in
// capitals (the names the report opens them by, and the fault shim's rules
// name them by), their times set in the past.
void write_in_capitals(const TempDirectory& directory, const ReportFiles& files);

} // namespace kartovia
