#include "report/report_messages.hpp"

#include "platform/text_stream.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

void complain(const char* format, ...)
{
    // Formatted twice, measured and then made, so that no length of a
    // message (a long directory, a link's target) cuts off its reason.
    va_list values;
    va_start(values, format);
    va_list again;
    va_copy(again, values);
    int length = std::vsnprintf(nullptr, 0, format, values);
    va_end(values);
    std::string message;
    if (length > 0) {
        message.resize(static_cast<std::size_t>(length));
        std::vsnprintf(message.data(), message.size() + 1, format, again);
    }
    va_end(again);
    stream_printf(TextStream::standard_error, "%s: %s\n", REPORT_PROGRAM, message.c_str());
}
