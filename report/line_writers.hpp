#pragma once
// The report's lines as the original printed them: dos in code page 437
// with the original's layout, text the same lines in UTF-8. Neither has a
// head or an end of its own.

#include "kartovia/report/report_writer.hpp"

#include <memory>

namespace kartovia {

std::unique_ptr<ReportWriter> make_dos_writer();
std::unique_ptr<ReportWriter> make_text_writer();

} // namespace kartovia
