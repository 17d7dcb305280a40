/*
 * Appends one file to another on the DOS drive and tells the user how it went. take_copy_words
 * makes sure that there are two names, run_copy leaves the whole copy to try_copy_file, and the
 * rest of run_copy turns the reason the copy stopped into a message and an exit status. Standard
 * output carries only the byte count or the disk-full message; other failures go through fail.
 */
#include "kartovia/toolbox/commands.hpp"

#include "kartovia/data/file_copy.hpp"
#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/toolbox/tool_arguments.hpp"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kartovia {

namespace {

constexpr std::string_view COMMAND = "copy";

constexpr const char* INTRODUCTION =
    "Appends the whole of SOURCE to the end of DEST (created when missing, never\n"
    "truncated) in pieces of 4096 bytes, and prints the number of bytes copied.\n"
    "Both are DOS paths on the one drive, whose root is the working directory or\n"
    "the global option --drive DIR: \"\\\" and \"/\" both separate, names match in\n"
    "either case, \"C:\" names the same drive. SOURCE must be a regular file,\n"
    "never a device (/dev/zero is refused); DEST a regular file or a character\n"
    "device, also a host device named by its own path (/dev/null, /dev/full)\n"
    "when the drive holds nothing by that name.\n";

constexpr const char* NOTES =
    "Exit status: 0 copied; 1 the source or the destination cannot be opened (a\n"
    "symbolic link to nothing among them), the destination is the source itself\n"
    "(nothing is written), the source cannot be read to its end (what was copied\n"
    "stays in DEST), or DEST fails to close after the copy (the count is printed;\n"
    "DEST may not hold it all); a message says which and why; 25 the disk is full,\n"
    "after the message \"ERROR: Disk Full Execution Terminated\" on standard output\n"
    "(what was written stays in DEST).\n";

// Both names stay empty until take_copy_words fills them, and empty means not given.
struct CopySettings {
    std::string source;
    std::string destination;
};

// A path that starts at a root but names nothing on the drive is most likely
// a host path; the drive's root is then worth saying. Not when the reason is
// another (a host device refused as a source): the path was understood.
std::string drive_hint(const std::string& path, const DosError& error, bool must_exist)
{
    // Either separator counts as a root, as both do in DOS paths here.
    bool rooted = !path.empty() && (path.front() == '/' || path.front() == '\\');
    // Only a file or folder that was not found suggests a mistaken root; a refusal for lack of
    // permission, say, gets no hint.
    bool missing = error == host_error(ENOENT) || error == host_error(ENOTDIR);
    // must_exist is true for the source and false for the destination, which the copy may create.
    // A path that resolves on the drive was understood, so the hint would mislead.
    if (!rooted || !missing || resolve_below_root(path, must_exist))
        return "";
    // Starts with a space because the caller appends it straight to the reason.
    return " (paths are DOS paths on the drive, whose root is " + drive_root() + ")";
}

void take_copy_words(CopySettings& settings, const std::vector<std::string>& operands)
{
    // With no word or one, both names stay empty and the check below refuses them, so a lone
    // source is never taken by itself.
    if (operands.size() >= 2) {
        settings.source = operands[0];
        settings.destination = operands[1];
    }
    // An empty word names no file.
    if (settings.source.empty() || settings.destination.empty())
        usage_error(COMMAND, "give a source and a destination");
}

int run_copy(const CopySettings& settings)
{
    const std::string& source = settings.source;
    const std::string& destination = settings.destination;
    // All the work happens in this call; what follows only reports it.
    CopyResult copy = try_copy_file(source.c_str(), destination.c_str());
    std::string reason = dos_error_text(copy.error);
    // The cases that end in fail have no break, so they rely on fail not returning: if it did,
    // control would run on into the next case's message.
    switch (copy.stop) {
    case CopyStop::done: break;
    case CopyStop::no_buffer:
        fail("the copy's buffer of " + std::to_string(COPY_BUFFER_SIZE) + " bytes does not fit in memory");
    case CopyStop::source_unopened:
        fail("cannot open the source " + source + ": " + reason + drive_hint(source, copy.error, true));
    case CopyStop::source_unmeasured:
        // A length past 32 bits among them: nothing is opened or created then.
        fail("cannot take the length of the source " + source + ": " + reason);
    case CopyStop::destination_unopened:
        fail("cannot open the destination " + destination + ": " + reason +
             drive_hint(destination, copy.error, false));
    // No reason is given here, as the names themselves are the mistake.
    case CopyStop::same_file:
        fail("the destination " + destination + " is the source itself: nothing copied");
    // Shows how far the copy came: a source of 10000 bytes that fails after one full piece gives
    // "4096 of 10000 bytes copied".
    case CopyStop::source_ended:
        fail("cannot read the source " + source + " to its end: " + reason + " (" + std::to_string(copy.copied) +
             " of " + std::to_string(copy.length) + " bytes copied)");
    case CopyStop::destination_unclosed:
        // The count first, as after any copy that wrote it all; then why it
        // is no success.
        stream_printf(TextStream::standard_output, "%ld\n", static_cast<long>(copy.copied));
        // Flushed before fail writes its message, so that the count is out first.
        stream_flush(TextStream::standard_output);
        fail("cannot close the destination " + destination + ": " + reason +
             " (it may not hold all that was written to it)");
    case CopyStop::disk_full:
        // The library's message, with the line end that every line the tool
        // writes has.
        stream_printf(TextStream::standard_output, "%s\n", DISK_FULL_MESSAGE);
        // Returned rather than passed to fail, since the message belongs on standard output and
        // the status is its own, not the general 1.
        return DISK_FULL_STATUS;
    }
    // Reached only from CopyStop::done; an empty source prints 0.
    stream_printf(TextStream::standard_output, "%ld\n", static_cast<long>(copy.copied));
    return STATUS_DONE;
}

} // namespace

ToolCommand copy_command()
{
    auto settings = std::make_shared<CopySettings>();
    return {.name = std::string(COMMAND),
            .summary = "appends SOURCE to DEST and prints the bytes copied",
            .introduction = INTRODUCTION,
            .options = {},
            .operands = "SOURCE DEST",
            .most_operands = 2,
            .notes = NOTES,
            .take_words = [settings](const std::vector<std::string>& operands) { take_copy_words(*settings, operands); },
            .run = [settings](const ScreenSettings&) { return run_copy(*settings); }};
}

} // namespace kartovia
