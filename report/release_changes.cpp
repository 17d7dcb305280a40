/*
 * Turns reported routes into self-contained UTF-8 records and pairs two releases of them by
 * identity to find what was added, changed or removed. ReleaseComparison takes the older list
 * whole and threads the routes of each identity into a queue. compare_next takes the head of the
 * matching queue and lets changed_fields judge the pair, while removed collects whatever stayed in
 * the queues. So every newer route must go through compare_next before removed is asked, the order
 * release_changes follows.
 */
#include "kartovia/report/release_changes.hpp"

#include "kartovia/report/format_fields.hpp"

#include <algorithm>
#include <utility>

namespace kartovia {

namespace {

std::string utf8_of(std::string_view stored)
{
    std::string text;
    add_utf8_text(text, stored, Quoting::none);
    return text;
}

// A jurisdiction's code, as the report writes it; a route can only reach
// this without the table when the report had none to give it.
std::string code_of(const ReportedRoute& route, std::int32_t number)
{
    if (route.codes == nullptr)
        return {};
    return utf8_of(without_trailing_blanks((*route.codes)[number]));
}

// The codes take no part: a renamed code is the table's change, not the
// route's, and the route still runs the same miles in the same place.
bool same_miles_by_jurisdiction(const ComparedRoute& older, const ComparedRoute& newer)
{
    // The four-iterator form also compares lengths, so a jurisdiction with miles in one release
    // only counts as a difference.
    return std::equal(older.jurisdictions.begin(), older.jurisdictions.end(), newer.jurisdictions.begin(),
                      newer.jurisdictions.end(), [](const JurisdictionMiles& a, const JurisdictionMiles& b) {
                          return a.number == b.number && a.tenths == b.tenths;
                      });
}

} // namespace

ComparedRoute compared_route(const RoutingType& routing_type, const ReportedRoute& route)
{
    ComparedRoute compared;
    compared.identity = {routing_type.name, route.entry.origin, route.entry.destination};
    compared.origin_name = utf8_of(without_trailing_blanks(route.origin_name));
    compared.destination_name = utf8_of(without_trailing_blanks(route.destination_name));
    compared.note = utf8_of(route.note);
    // Names and note are already filled in here, so a route without a mileage record can still
    // differ in them.
    if (route.mileage == nullptr)
        return compared;
    compared.has_mileage_record = true;
    compared.total = route.total;
    // Rising j keeps the list in number order, which the pairwise comparison of two routes relies
    // on.
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        std::int32_t tenths = route.mileage->mileage[j];
        if (tenths > 0)
            compared.jurisdictions.push_back({j, code_of(route, j), tenths});
    }
    return compared;
}

const char* change_kind_name(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::added: return "added";
    case ChangeKind::removed: return "removed";
    case ChangeKind::changed: return "changed";
    }
    return "changed";
}

ChangedFields changed_fields(const ComparedRoute& older, const ComparedRoute& newer)
{
    ChangedFields fields;
    fields.origin_name = older.origin_name != newer.origin_name;
    fields.destination_name = older.destination_name != newer.destination_name;
    // Totals matter only once both sides agree on having a record, so newer's flag then speaks for
    // both.
    fields.miles = older.has_mileage_record != newer.has_mileage_record ||
                   (newer.has_mileage_record && older.total != newer.total);
    fields.jurisdictions = !same_miles_by_jurisdiction(older, newer);
    fields.note = older.note != newer.note;
    return fields;
}

// The two side tables take their sizes from the member older_, which is declared before them and
// so already holds the list.
ReleaseComparison::ReleaseComparison(std::vector<ComparedRoute> older)
    : older_(std::move(older)), matched_(older_.size(), false), next_(older_.size(), NONE)
{
    // Routes of one identity at positions 0, 2 and 5 give first 0, last 5, next_[0] = 2 and
    // next_[2] = 5; next_[5] stays NONE and ends the chain.
    for (std::size_t i = 0; i < older_.size(); ++i) {
        Waiting& waiting = unmatched_[older_[i].identity];
        if (waiting.last == NONE)
            waiting.first = i;
        else
            next_[waiting.last] = i;
        waiting.last = i;
    }
}

std::optional<RouteChange> ReleaseComparison::compare_next(ComparedRoute newer)
{
    auto waiting = unmatched_.find(newer.identity);
    // A used-up identity stays in the map with first at NONE, so a third newer copy of a route the
    // older list held twice is an added one.
    if (waiting == unmatched_.end() || waiting->second.first == NONE)
        return RouteChange{ChangeKind::added, std::nullopt, std::move(newer), {}};
    std::size_t at = waiting->second.first;
    waiting->second.first = next_[at];
    // The mark keeps removed from listing the emptied slot that the exchange below leaves behind.
    matched_[at] = true;
    // A matched older route is needed no more: its text goes back now.
    ComparedRoute older = std::exchange(older_[at], ComparedRoute{});
    ChangedFields fields = changed_fields(older, newer);
    // An equal pair reports nothing, yet its older route has been used up.
    if (!fields.any())
        return std::nullopt;
    return RouteChange{ChangeKind::changed, std::move(older), std::move(newer), fields};
}

std::vector<RouteChange> ReleaseComparison::removed()
{
    std::vector<RouteChange> changes;
    for (std::size_t i = 0; i < older_.size(); ++i)
        if (!matched_[i])
            changes.push_back({ChangeKind::removed, std::move(older_[i]), std::nullopt, {}});
    // The texts were moved out above, so the state is dropped with them; a second call returns an
    // empty list.
    older_.clear();
    matched_.clear();
    next_.clear();
    unmatched_.clear();
    return changes;
}

std::vector<RouteChange> release_changes(const std::vector<ComparedRoute>& newer, std::vector<ComparedRoute> older)
{
    ReleaseComparison comparison(std::move(older));
    std::vector<RouteChange> changes;
    for (const ComparedRoute& route : newer)
        if (std::optional<RouteChange> change = comparison.compare_next(route))
            changes.push_back(std::move(*change));
    for (RouteChange& change : comparison.removed())
        changes.push_back(std::move(change));
    return changes;
}

} // namespace kartovia
