/*
 * Reports a command line's mistake, points to --help and hands back the exit status.
 */
#include "kartovia/options/wrong_command_line.hpp"

#include "kartovia/platform/text_stream.hpp"

#include <string>

namespace kartovia {

int say_wrong_command_line(std::string_view program, std::string_view problem)
{
    // %s needs a terminated string, which a view need not be.
    std::string where(program);
    stream_printf(TextStream::standard_error, "%s: %.*s\nTry '%s --help'.\n", where.c_str(),
                  static_cast<int>(problem.size()), problem.data(), where.c_str());
    return STATUS_WRONG_COMMAND_LINE;
}

} // namespace kartovia
