#include "kartovia/report/report_messages.hpp"

#include "kartovia/platform/text_stream.hpp"

#include <cstdarg>
#include <string>

namespace kartovia {

void complain(const char* format, ...)
{
    // The program's name holds no conversion, so it can stand in the format.
    const std::string line = std::string(REPORT_PROGRAM) + ": " + format + "\n";
    va_list values;
    va_start(values, format);
    stream_vprintf(TextStream::standard_error, line.c_str(), values);
    va_end(values);
}

} // namespace kartovia
