#include "report/report_messages.hpp"

#include "platform/text_stream.hpp"

#include <cstdarg>
#include <cstdio>

void complain(const char* format, ...)
{
    char message[1024];
    va_list values;
    va_start(values, format);
    std::vsnprintf(message, sizeof message, format, values);
    va_end(values);
    stream_printf(TextStream::standard_error, "%s: %s\n", REPORT_PROGRAM, message);
}
