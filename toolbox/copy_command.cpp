#include "toolbox/commands.hpp"

#include "data/file_access.hpp"
#include "data/file_copy.hpp"
#include "data/memory_blocks.hpp"
#include "platform/dos_file.hpp"
#include "platform/dos_path.hpp"
#include "platform/text_stream.hpp"
#include "toolbox/tool_arguments.hpp"
#include "toolbox/tool_help.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr std::string_view COMMAND = "copy";

constexpr const char* INTRODUCTION =
    "Appends the whole of SOURCE to the end of DEST (created when missing, never\n"
    "truncated) in pieces of 4096 bytes, and prints the number of bytes copied.\n"
    "Both are DOS paths on the one drive, whose root is the working directory or\n"
    "the global option --drive DIR: \"\\\" and \"/\" both separate, names match in\n"
    "either case, \"C:\" names the same drive. SOURCE must be a regular file; DEST\n"
    "a regular file or a character device.\n";

constexpr const char* NOTES =
    "Exit status: 0 copied; 1 the source or the destination cannot be opened (a\n"
    "message says which and why); 25 the disk is full, after the message \"ERROR:\n"
    "Disk Full Execution Terminated\" on standard output (what was written stays\n"
    "in DEST).\n";

std::string source;
std::string destination;

// What copy_file's open hook saw of the destination: the copy calls it right
// after opening the destination and never when the source failed to open.
struct DestinationOpen {
    bool seen = false;
    std::int16_t handle = -1;
    std::string reason;
};

DestinationOpen destination_open;
bool buffer_refused = false;

void watch_destination_open(std::int16_t handle, const char*)
{
    destination_open.seen = true;
    destination_open.handle = handle;
    // Taken at once: the copy closes the source before it returns.
    if (handle < 0)
        destination_open.reason = dos_error_text();
}

void watch_alloc_failure(std::uint32_t) { buffer_refused = true; }

// A path that starts at a root but names nothing on the drive is most likely
// a host path; the drive's root is then worth saying.
std::string drive_hint(const std::string& path, bool must_exist)
{
    bool rooted = !path.empty() && (path.front() == '/' || path.front() == '\\');
    if (!rooted || resolve_dos_path(path, must_exist))
        return "";
    return " (paths are DOS paths on the drive, whose root is " + drive_root() + ")";
}

// The copy takes a length that does not fit 32 bits for a failure and copies
// nothing without a word; such a source is refused before anything is opened
// or created. Only a look at the file, not an open.
void refuse_overlong_source()
{
    if (dos_file_size(source) > std::numeric_limits<std::int32_t>::max())
        fail("cannot take the length of the source " + source + " (more than 2 GiB)");
}

} // namespace

CLI::App* add_copy_command(CLI::App& tool)
{
    CLI::App* copy = tool.add_subcommand(std::string(COMMAND), INTRODUCTION);
    set_command_summary(copy, "appends SOURCE to DEST and prints the bytes copied");
    copy->add_option("SOURCE", source)->type_name("SOURCE");
    copy->add_option("DEST", destination)->type_name("DEST");
    copy->footer(NOTES);
    return copy;
}

int run_copy()
{
    if (source.empty() || destination.empty())
        usage_error(COMMAND, "give a source and a destination");
    refuse_overlong_source();
    on_file_open = watch_destination_open;
    on_alloc_failure = watch_alloc_failure;
    std::int32_t copied = copy_file(source.c_str(), destination.c_str());
    if (buffer_refused)
        fail("cannot have the copy's buffer of " + std::to_string(COPY_BUFFER_SIZE) + " bytes");
    if (!destination_open.seen)
        fail("cannot open the source " + source + ": " + dos_error_text() + drive_hint(source, true));
    if (destination_open.handle < 0)
        fail("cannot open the destination " + destination + ": " + destination_open.reason +
             drive_hint(destination, false));
    stream_printf(TextStream::standard_output, "%ld\n", static_cast<long>(copied));
    return STATUS_DONE;
}
