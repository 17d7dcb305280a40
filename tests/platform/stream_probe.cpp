// A small DOS program for the process tests of the stand-in:
//   stream-probe return LINES   writes LINES numbered lines to standard output
//                               and returns from main without a flush
//   stream-probe exit LINES     the same, then calls exit with status 7
//   stream-probe copy SOURCE DESTINATION
//                               appends SOURCE to DESTINATION through DOS
//                               handles, with a message on each standard
//                               stream while both files are open

#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/text_stream.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

namespace kartovia {

namespace {

constexpr int EXIT_STATUS = 7;

void write_lines(int count)
{
    for (int line = 1; line <= count; ++line)
        stream_printf(TextStream::standard_output, "line %d of the text stream\n", line);
}

int copy(const char* source, const char* destination)
{
    std::int16_t from = dos_open(source, DOS_READ_ONLY | DOS_BINARY);
    std::int16_t to = dos_open(destination, DOS_WRITE_ONLY | DOS_BINARY | DOS_CREATE | DOS_APPEND);
    if (from < 0 || to < 0) {
        stream_printf(TextStream::standard_error, "stream-probe: %s\n", dos_last_error_text());
        return 1;
    }
    char buffer[512];
    std::int32_t count;
    std::int32_t copied = 0;
    while ((count = dos_read(from, buffer, sizeof buffer)) > 0)
        copied += dos_write(to, buffer, static_cast<std::uint16_t>(count));
    stream_printf(TextStream::standard_output, "copied %d bytes\n", static_cast<int>(copied));
    stream_flush(TextStream::standard_output);
    stream_puts(TextStream::standard_error, "a message on standard error\n");
    dos_close(from);
    dos_close(to);
    return 0;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "return") == 0) {
        write_lines(std::atoi(argv[2]));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "exit") == 0) {
        write_lines(std::atoi(argv[2]));
        std::exit(EXIT_STATUS);
    }
    if (argc == 4 && std::strcmp(argv[1], "copy") == 0)
        return copy(argv[2], argv[3]);
    stream_puts(TextStream::standard_error, "usage: stream-probe return|exit LINES | copy SOURCE DESTINATION\n");
    return 2;
}
