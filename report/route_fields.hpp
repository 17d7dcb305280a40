#pragma once
// A route's fields as the row formats (csv, sql, postgresql) write them: one
// list, in one order, each field written with the format's own syntax.

#include "kartovia/report/report_route.hpp"

#include <string>
#include <string_view>

namespace kartovia {

// How a format writes a row's fields: what stands between two, what stands
// for a route without mileage, and how stored text is written (its quoting).
struct RowSyntax {
    std::string_view separator;
    std::string_view no_miles;
    void (*add_stored)(std::string& out, std::string_view stored);
};

// origin_place, origin_name, destination_place, destination_name, record,
// miles, note: the names, joined by separator, as a header names them.
std::string route_field_names(std::string_view separator);

// The route's fields, joined by the syntax's separator; names lose their
// trailing blanks, the note keeps them.
void add_route_fields(std::string& out, const ReportedRoute& route, const RowSyntax& syntax);

// Whether the route has positive miles in jurisdiction j.
bool has_miles_in(const ReportedRoute& route, std::int32_t j);

} // namespace kartovia
