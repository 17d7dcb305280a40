#pragma once

namespace kartovia {

// The report's messages on standard error, each one line in the form
// "kartovia-overrides: what", written in one piece.

inline constexpr const char* REPORT_PROGRAM = "kartovia-overrides";

void complain(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace kartovia
