#pragma once
// What changed in the overrides between two releases of a data set: each
// route of the newer release against the older one's, one change a route,
// in the newer list's order, then the routes the newer release removed, in
// the older list's order. Routes equal in every field make no change.

#include "kartovia/report/data_set_records.hpp"
#include "kartovia/report/report_route.hpp"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

// A route is its routing type and its two place numbers, which a renamed
// place keeps.
struct RouteIdentity {
    std::string routing_type; // in words, as the sql rows carry it: "shortest"
    std::int32_t origin = 0;
    std::int32_t destination = 0;

    auto operator<=>(const RouteIdentity&) const = default;
};

struct JurisdictionMiles {
    std::int32_t number = 0; // the jurisdiction number, 0 to 62
    std::string code;        // UTF-8, without trailing blanks
    std::int32_t tenths = 0; // positive

    bool operator==(const JurisdictionMiles&) const = default;
};

// One route as the report prints it, in the terms it is compared in. Text
// is UTF-8; names lose their trailing blanks, as in the data formats.
struct ComparedRoute {
    RouteIdentity identity;
    std::string origin_name;
    std::string destination_name;
    bool has_mileage_record = false; // without one, there are no miles at all
    std::int64_t total = 0;          // tenths; 0 without a mileage record
    std::vector<JurisdictionMiles> jurisdictions; // positive mileages, by number
    std::string note;

    bool operator==(const ComparedRoute&) const = default;
};

// The route that the report printed for an entry of routing_type.
ComparedRoute compared_route(const RoutingType& routing_type, const ReportedRoute& route);

enum class ChangeKind { added, removed, changed };
const char* change_kind_name(ChangeKind kind); // "added", "removed", "changed"

// Which fields of a route differ between its two releases.
struct ChangedFields {
    bool origin_name = false;
    bool destination_name = false;
    bool miles = false;         // the total, or whether there is a mileage record
    bool jurisdictions = false; // the miles of any jurisdiction
    bool note = false;

    bool any() const { return origin_name || destination_name || miles || jurisdictions || note; }
    bool operator==(const ChangedFields&) const = default;
};

struct RouteChange {
    ChangeKind kind = ChangeKind::changed;
    std::optional<ComparedRoute> older; // none for an added route
    std::optional<ComparedRoute> newer; // none for a removed route
    ChangedFields fields;               // all false but for a changed route

    // The route as it stands now: the newer one, or the removed older one.
    const ComparedRoute& current() const { return newer ? *newer : *older; }
};

ChangedFields changed_fields(const ComparedRoute& older, const ComparedRoute& newer);

// The comparison read as the newer list streams by: it holds the older list
// and, for every route identity, the older routes of it not yet matched. A
// list that holds one route more than once matches its first with the other
// list's first, and so on in order.
class ReleaseComparison {
public:
    explicit ReleaseComparison(std::vector<ComparedRoute> older);

    // The change the next route of the newer list makes, if any.
    std::optional<RouteChange> compare_next(ComparedRoute newer);
    // The older routes that no newer route matched, in the older list's
    // order; asked once, after the newer list's last route.
    std::vector<RouteChange> removed();

private:
    static constexpr std::size_t NONE = SIZE_MAX;
    // The older routes of one identity not yet matched: a chain through
    // next_, in the older list's order.
    struct Waiting {
        std::size_t first = NONE;
        std::size_t last = NONE;
    };

    std::vector<ComparedRoute> older_; // a matched one is given up at once
    std::vector<bool> matched_;
    std::vector<std::size_t> next_; // the next older route of the same identity, or NONE
    std::map<RouteIdentity, Waiting> unmatched_;
};

// The whole comparison of two lists held in memory.
std::vector<RouteChange> release_changes(const std::vector<ComparedRoute>& newer,
                                         std::vector<ComparedRoute> older);

} // namespace kartovia
