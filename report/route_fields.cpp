/*
 * Writes a route's fields from one ordered list, which serves both the header's names and the
 * rows' values, so the two keep the same order. route_fields builds the list and add_field writes
 * one value by its kind. The caller's RowSyntax supplies the separator, the quoting and the mark
 * for missing miles.
 */
#include "kartovia/report/route_fields.hpp"

#include "kartovia/report/format_fields.hpp"

#include <array>

namespace kartovia {

namespace {

enum class FieldKind { integer, stored_text, miles };

struct RouteField {
    const char* name;
    FieldKind kind;
    std::int64_t number = 0;
    // A view of the route's own buffers or its note, so it is good only while those last.
    std::string_view text = {};
};

std::array<RouteField, 7> route_fields(const ReportedRoute& route)
{
    return {{
        {"origin_place", FieldKind::integer, route.entry.origin},
        {"origin_name", FieldKind::stored_text, 0, without_trailing_blanks(route.origin_name)},
        {"destination_place", FieldKind::integer, route.entry.destination},
        {"destination_name", FieldKind::stored_text, 0, without_trailing_blanks(route.destination_name)},
        {"record", FieldKind::integer, route.entry.record_number},
        {"miles", FieldKind::miles, route.total},
        {"note", FieldKind::stored_text, 0, route.note},
    }};
}

void add_field(std::string& out, const ReportedRoute& route, const RouteField& field, const RowSyntax& syntax)
{
    switch (field.kind) {
    case FieldKind::integer: add_integer(out, field.number); return;
    case FieldKind::stored_text: syntax.add_stored(out, field.text); return;
    case FieldKind::miles:
        // Decided by the record, not the number: without a record the total is 0 as well, which
        // would pass for a measured zero.
        if (route.mileage != nullptr)
            add_tenths(out, field.number);
        else
            out += syntax.no_miles;
        return;
    }
}

} // namespace

std::string route_field_names(std::string_view separator)
{
    std::string names;
    // Only the names are used, string literals that do not depend on the temporary route.
    for (const RouteField& field : route_fields(ReportedRoute{})) {
        if (!names.empty())
            names += separator;
        names += field.name;
    }
    return names;
}

void add_route_fields(std::string& out, const ReportedRoute& route, const RowSyntax& syntax)
{
    // Empty for the first field, so that no separator leads the row.
    std::string_view separator;
    for (const RouteField& field : route_fields(route)) {
        out += separator;
        add_field(out, route, field, syntax);
        separator = syntax.separator;
    }
}

bool has_miles_in(const ReportedRoute& route, std::int32_t j)
{
    return route.mileage != nullptr && route.mileage->mileage[j] > 0;
}

} // namespace kartovia
