#pragma once
// The report's formats, a row each: how its lines end, what of the
// original's own lines it prints, whether its rows carry the data set's
// name, and the writer of its head, routes and end.

#include "kartovia/platform/text_stream.hpp"
#include "kartovia/report/report_arguments.hpp"
#include "kartovia/report/report_writer.hpp"

#include <memory>

namespace kartovia {

// Where a format prints the original's "File is MORSHO.evl" line: the dos
// format where the original did, before the override list is loaded; the
// text format once every input is open, so that nothing of it stands
// before a stop's message.
enum class FileIsLine { none, before_override_list, before_head };

struct ReportFormatRow {
    ReportFormat format;
    LineEnd line_end;
    FileIsLine file_is;
    bool says_unable_to_open; // the original's "Unable to open input files"
    bool carries_data_set;    // its rows name the data set
    std::unique_ptr<ReportWriter> (*make_writer)();
};

const ReportFormatRow& report_format_row(ReportFormat format);

} // namespace kartovia
