#pragma once
// The routes of a stretch of the override list, a batch at a time: the
// entries that are reported, the records they need read together from the
// held files, then each route taken whole for its lines to be written.

#include "kartovia/report/input_files.hpp"
#include "kartovia/report/input_messages.hpp"
#include "kartovia/report/report_route.hpp"

#include <cstdint>
#include <vector>

namespace kartovia {

// Reads what the routes of entries first to end - 1 of the override list
// need from the inputs' held files; routes gets the entries that are
// reported, in order. The stop when a held file is not as it was opened,
// before any route of the batch. A record whose own bytes cannot be read is
// lost, and stops the report only at the first route that needs it.
InputStop read_batch(ReportInputs& inputs, std::int32_t first, std::int32_t end, std::vector<OverrideEntry>& routes);

// A route of the batch read last, all that its lines need, into route (its
// note in edit_note); the stop, as the route's own reads would have met
// it (mileage record, origin's name, destination's name, note), when one of
// them was lost.
InputStop take_route(const ReportInputs& inputs, const OverrideEntry& entry, ReportedRoute& route);

} // namespace kartovia
