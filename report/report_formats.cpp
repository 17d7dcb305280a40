/*
 * Maps each ReportFormat to one constant row that fixes its line ends, which extra lines it
 * prints, and the function that makes its writer.
 */
#include "kartovia/report/report_formats.hpp"

#include "kartovia/report/line_writers.hpp"
#include "kartovia/report/postgresql_output.hpp"
#include "kartovia/report/row_writers.hpp"
#include "kartovia/report/sql_output.hpp"

namespace kartovia {

namespace {

// The data formats are for Unix programs: LF alone ends their lines.
constexpr ReportFormatRow FORMAT_ROWS[] = {
    {ReportFormat::dos, LineEnd::cr_lf, FileIsLine::before_override_list, true, false, make_dos_writer},
    {ReportFormat::text, LineEnd::lf, FileIsLine::before_head, false, false, make_text_writer},
    {ReportFormat::csv, LineEnd::lf, FileIsLine::none, false, false, make_csv_writer},
    {ReportFormat::json, LineEnd::lf, FileIsLine::none, false, false, make_json_writer},
    {ReportFormat::sql, LineEnd::lf, FileIsLine::none, false, true, make_sql_writer},
    {ReportFormat::postgresql, LineEnd::lf, FileIsLine::none, false, true, make_postgresql_writer},
};

} // namespace

const ReportFormatRow& report_format_row(ReportFormat format)
{
    for (const ReportFormatRow& row : FORMAT_ROWS)
        if (row.format == format)
            return row;
    // Reached only by a value that has no row, such as one cast from an integer; it gets the dos
    // row, so the reference returned is never dangling.
    return FORMAT_ROWS[0];
}

} // namespace kartovia
