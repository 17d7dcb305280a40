#pragma once
// kartovia-overrides --changes-from DIR: the changes in the routing type's
// overrides from the older data set in DIR to the data set in the drive's
// root. Each is read as the report reads it, with its messages and
// statuses: the older first and whole into the comparison, then the newer
// streamed through it, each change written as it is found. A comparison
// that stops has said why on standard error, writes no end (the text
// format's counts), and is status 1.

#include "kartovia/report/report_request.hpp"

namespace kartovia {

// request.changes_from names DIR; request.format is text, csv or json.
// Returns the exit status.
int list_release_changes(const ReportRequest& request);

} // namespace kartovia
