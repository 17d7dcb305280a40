#pragma once
// What a format's writer is told of a run, in this order: the head before
// the first route, each route, then either the end of a complete report or
// the failure of one that stopped (also before its head, when the inputs
// could not be opened). Each writer keeps its own state and writes to
// standard output through its buffered text stream.

#include "kartovia/report/report_route.hpp"

#include <string_view>

namespace kartovia {

struct ReportHead {
    const JurisdictionCodes& codes;
    const RoutingType& routing_type;
    std::string_view data_set; // the name the rows carry, for the formats that carry one
};

class ReportWriter {
public:
    virtual ~ReportWriter() = default;
    virtual void head(const ReportHead& head) = 0;
    virtual void route(const ReportedRoute& route) = 0;
    // After the last route of a complete report only, so that a script of
    // one that stopped loads nothing.
    virtual void end() = 0;
    // After the last route written by a report that stopped, message saying why.
    virtual void fail(const char* message) = 0;
};

// Hands text to standard output's stream as it stands.
void write_output(std::string_view text);

} // namespace kartovia
