#include "toolbox/commands.hpp"

#include "data/file_copy.hpp"
#include "platform/dos_file.hpp"
#include "platform/text_stream.hpp"

#include <cstdint>
#include <string>

namespace {

constexpr std::string_view COMMAND = "copy";

constexpr std::string_view HELP =
    "Usage: kartovia-tools [--drive DIR] copy SOURCE DEST\n"
    "Appends the whole of SOURCE to the end of DEST (created when missing, never\n"
    "truncated) in pieces of 4096 bytes, and prints the number of bytes copied.\n"
    "Both are DOS paths on the one drive, whose root is the working directory or\n"
    "DIR: \"\\\" and \"/\" both separate, names match in either case, \"C:\" names\n"
    "the same drive.\n"
    "Exit status: 0 copied; 1 the source cannot be opened; 25 the disk is full,\n"
    "after the message \"ERROR: Disk Full Execution Terminated\" on standard output\n"
    "(what was written stays in DEST).\n";

// The copy gives 0 both for an empty source and for one it cannot open, so
// the source is tried first: only a source that opens and whose length can be
// taken is handed on.
void check_source(const std::string& source)
{
    std::int16_t handle = dos_open(source.c_str(), DOS_READ_ONLY | DOS_BINARY);
    if (handle < 0)
        fail("cannot open the source " + source);
    std::int32_t length = dos_file_length(handle);
    dos_close(handle);
    if (length < 0)
        fail("cannot take the length of the source " + source + " (more than 2 GiB?)");
}

} // namespace

int run_copy(Arguments arguments)
{
    if (!arguments.empty() && arguments.front() == "--help") {
        print_text(HELP);
        return STATUS_DONE;
    }
    if (!arguments.empty() && is_option(arguments.front()))
        usage_error(COMMAND, "unknown option " + std::string(arguments.front()));
    if (arguments.size() != 2)
        usage_error(COMMAND, "give a source and a destination");
    std::string source(arguments[0]);
    std::string destination(arguments[1]);
    check_source(source);
    std::int32_t copied = copy_file(source.c_str(), destination.c_str());
    stream_printf(TextStream::standard_output, "%ld\n", static_cast<long>(copied));
    return STATUS_DONE;
}
