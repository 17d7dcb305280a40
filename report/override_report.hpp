#pragma once

namespace kartovia {

// The override report: for one routing type, every valid override route with
// its place names, total mileage, edit note and mileage by jurisdiction, on
// standard output.

// The whole command: the first plain argument chooses the routing type,
// --format how the overrides are written. Returns the exit status. The
// report and the original's messages go through the standard output text
// stream; what else the command has to say, through standard error.
int run_override_report(int argument_count, const char* const argument_vector[]);

} // namespace kartovia
