#pragma once
// The one buffer in which an output line is composed before it is printed or
// shown; the report and the memory check screen share it.

#include <cstddef>

namespace kartovia {

// Room for the longest route line: two 22-byte names, the separator, a
// 64-bit total with its unit and the missing-record remark, and the terminator.
inline constexpr std::size_t LINE_BUFFER_SIZE = 128;

} // namespace kartovia

extern char line_buffer[kartovia::LINE_BUFFER_SIZE];
