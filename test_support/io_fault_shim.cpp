// Makes chosen host calls of a program fail or come up short, by the name of
// the file a descriptor was opened by, so that a process test can show what a
// bad sector, a network file system or a late write error does to a program
// run as a user runs it. Loaded with LD_PRELOAD; its rules come from the
// environment variable KARTOVIA_IO_FAULTS, separated by ';':
//
//   NAME:fail-bytes:FIRST-LAST  a read that would take any of the bytes FIRST
//                               to LAST (inclusive, from the file's start) of
//                               NAME gives the bytes before FIRST, if any, as
//                               a disk gives what it read before a bad sector;
//                               a read that starts within them fails with EIO
//   NAME:short-reads:N          every read of NAME gives at most N bytes, as
//                               network and FUSE file systems may
//   NAME:close-fails            closing NAME closes it, then fails with EIO,
//                               as a file system that reports a write error
//                               late does
//
// NAME is the last component of the path the file was opened by, as the
// program spelled it. A rule that cannot be read is ignored.

// The host's own names of the calls are defined here, whatever the build asks
// for: with 64-bit offsets asked for, the headers would turn a definition of
// open into one of open64.
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kartovia {

namespace {

enum class FaultKind { fail_bytes, short_reads, close_fails };

struct FaultRule {
    std::string name;
    FaultKind kind = FaultKind::close_fails;
    std::int64_t first = 0; // fail_bytes: the first and last failing bytes
    std::int64_t last = 0;
    std::int64_t most = 0;  // short_reads: the most bytes one read gives
};

bool parse_number(const std::string& text, std::int64_t& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

bool parse_rule(const std::string& text, FaultRule& rule)
{
    std::size_t first_colon = text.find(':');
    if (first_colon == std::string::npos || first_colon == 0)
        return false;
    rule.name = text.substr(0, first_colon);
    std::size_t second_colon = text.find(':', first_colon + 1);
    std::string kind = text.substr(first_colon + 1, second_colon == std::string::npos ? std::string::npos
                                                                                      : second_colon - first_colon - 1);
    std::string argument = second_colon == std::string::npos ? "" : text.substr(second_colon + 1);
    if (kind == "close-fails") {
        rule.kind = FaultKind::close_fails;
        return argument.empty();
    }
    if (kind == "short-reads") {
        rule.kind = FaultKind::short_reads;
        return parse_number(argument, rule.most) && rule.most > 0;
    }
    if (kind == "fail-bytes") {
        rule.kind = FaultKind::fail_bytes;
        std::size_t dash = argument.find('-');
        return dash != std::string::npos && parse_number(argument.substr(0, dash), rule.first) &&
               parse_number(argument.substr(dash + 1), rule.last) && rule.first <= rule.last;
    }
    return false;
}

// Kept for the whole process, never destroyed: a program's last closes may
// come after static objects are gone.
const std::vector<FaultRule>& rules()
{
    static const std::vector<FaultRule>* const parsed = [] {
        auto* found = new std::vector<FaultRule>;
        const char* setting = std::getenv("KARTOVIA_IO_FAULTS");
        std::string text = setting != nullptr ? setting : "";
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find(';', start);
            if (end == std::string::npos)
                end = text.size();
            FaultRule rule;
            if (parse_rule(text.substr(start, end - start), rule))
                found->push_back(rule);
            start = end + 1;
        }
        return found;
    }();
    return *parsed;
}

// Which rule's name each open descriptor was opened by: 1 more than its
// index in the rules, 0 for a file no rule names. Plain static storage, since
// the first opens may come before any constructor of this library has run.
constexpr int KEPT_DESCRIPTORS = 4096;
std::size_t opened_as[KEPT_DESCRIPTORS];

bool kept(int descriptor) { return descriptor >= 0 && descriptor < KEPT_DESCRIPTORS; }
bool named(int descriptor) { return kept(descriptor) && opened_as[descriptor] != 0; }

void note_open(int descriptor, const char* path)
{
    if (!kept(descriptor) || path == nullptr)
        return;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    opened_as[descriptor] = 0;
    for (std::size_t i = 0; i < rules().size(); ++i)
        if (rules()[i].name == name)
            opened_as[descriptor] = i + 1;
}

const FaultRule* rule_for(int descriptor, FaultKind kind)
{
    if (!named(descriptor))
        return nullptr;
    const std::string& name = rules()[opened_as[descriptor] - 1].name;
    for (const FaultRule& rule : rules())
        if (rule.kind == kind && rule.name == name)
            return &rule;
    return nullptr;
}

template <typename Function>
Function next_definition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// How many of count bytes from position a read of the descriptor may take,
// or -1 (errno set) when it must fail.
ssize_t allowed_bytes(int descriptor, std::int64_t position, std::size_t count)
{
    auto allowed = static_cast<std::int64_t>(std::min<std::size_t>(count, SSIZE_MAX));
    if (const FaultRule* rule = rule_for(descriptor, FaultKind::short_reads))
        allowed = std::min(allowed, rule->most);
    // Bytes the file does not hold are not on the disk: a read at the end
    // gives nothing, as it would.
    struct stat info {};
    bool within = fstat(descriptor, &info) == 0 && position < info.st_size;
    if (const FaultRule* rule = rule_for(descriptor, FaultKind::fail_bytes);
        rule != nullptr && within && position <= rule->last && position + allowed > rule->first) {
        if (position >= rule->first) {
            errno = EIO;
            return -1;
        }
        allowed = rule->first - position;
    }
    return static_cast<ssize_t>(allowed);
}

using ReadAt = ssize_t (*)(int, void*, size_t, off_t);
using ReadAt64 = ssize_t (*)(int, void*, size_t, off64_t);
using Read = ssize_t (*)(int, void*, size_t);

ssize_t faulty_read_at(int descriptor, void* buffer, std::size_t count, std::int64_t position)
{
    static const auto host_pread = next_definition<ReadAt64>("pread64");
    ssize_t allowed = allowed_bytes(descriptor, position, count);
    if (allowed < 0)
        return -1;
    return host_pread(descriptor, buffer, static_cast<std::size_t>(allowed), position);
}

ssize_t faulty_read(int descriptor, void* buffer, std::size_t count)
{
    static const auto host_read = next_definition<Read>("read");
    static const auto host_seek = next_definition<off64_t (*)(int, off64_t, int)>("lseek64");
    if (!named(descriptor))
        return host_read(descriptor, buffer, count);
    off64_t position = host_seek(descriptor, 0, SEEK_CUR);
    ssize_t allowed = allowed_bytes(descriptor, position < 0 ? 0 : position, count);
    if (allowed < 0)
        return -1;
    return host_read(descriptor, buffer, static_cast<std::size_t>(allowed));
}

// A descriptor made as a copy of another reads the same file.
int note_copy(int copy, int original)
{
    if (kept(copy))
        opened_as[copy] = kept(original) ? opened_as[original] : 0;
    return copy;
}

using Control = int (*)(int, int, ...);

int control(const char* host_name, int descriptor, int command, void* argument)
{
    static const auto host_fcntl = next_definition<Control>("fcntl");
    static const auto host_fcntl64 = next_definition<Control>("fcntl64");
    Control host = std::strcmp(host_name, "fcntl64") == 0 && host_fcntl64 != nullptr ? host_fcntl64 : host_fcntl;
    int result = host(descriptor, command, argument);
    if (result >= 0 && (command == F_DUPFD || command == F_DUPFD_CLOEXEC))
        note_copy(result, descriptor);
    return result;
}

mode_t mode_argument(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

extern "C" {

int open(const char* path, int flags, ...)
{
    static const auto host_open = next_definition<int (*)(const char*, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    int descriptor = host_open(path, flags, mode);
    note_open(descriptor, path);
    return descriptor;
}

int open64(const char* path, int flags, ...)
{
    static const auto host_open = next_definition<int (*)(const char*, int, ...)>("open64");
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    int descriptor = host_open(path, flags, mode);
    note_open(descriptor, path);
    return descriptor;
}

int openat(int directory, const char* path, int flags, ...)
{
    static const auto host_openat = next_definition<int (*)(int, const char*, int, ...)>("openat");
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    int descriptor = host_openat(directory, path, flags, mode);
    note_open(descriptor, path);
    return descriptor;
}

int openat64(int directory, const char* path, int flags, ...)
{
    static const auto host_openat = next_definition<int (*)(int, const char*, int, ...)>("openat64");
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    int descriptor = host_openat(directory, path, flags, mode);
    note_open(descriptor, path);
    return descriptor;
}

// The argument is passed on as the word it came in: an int or a pointer,
// whichever the command takes.
int fcntl(int descriptor, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return control("fcntl", descriptor, command, argument);
}

int fcntl64(int descriptor, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return control("fcntl64", descriptor, command, argument);
}

int dup(int descriptor)
{
    static const auto host_dup = next_definition<int (*)(int)>("dup");
    return note_copy(host_dup(descriptor), descriptor);
}

int dup2(int descriptor, int copy)
{
    static const auto host_dup2 = next_definition<int (*)(int, int)>("dup2");
    int result = host_dup2(descriptor, copy);
    return result >= 0 ? note_copy(result, descriptor) : result;
}

int dup3(int descriptor, int copy, int flags)
{
    static const auto host_dup3 = next_definition<int (*)(int, int, int)>("dup3");
    int result = host_dup3(descriptor, copy, flags);
    return result >= 0 ? note_copy(result, descriptor) : result;
}

ssize_t read(int descriptor, void* buffer, size_t count) { return faulty_read(descriptor, buffer, count); }

ssize_t __read_chk(int descriptor, void* buffer, size_t count, size_t /*buffer_size*/)
{
    return faulty_read(descriptor, buffer, count);
}

ssize_t pread(int descriptor, void* buffer, size_t count, off_t position)
{
    return faulty_read_at(descriptor, buffer, count, position);
}

ssize_t pread64(int descriptor, void* buffer, size_t count, off64_t position)
{
    return faulty_read_at(descriptor, buffer, count, position);
}

ssize_t __pread_chk(int descriptor, void* buffer, size_t count, off_t position, size_t /*buffer_size*/)
{
    return faulty_read_at(descriptor, buffer, count, position);
}

ssize_t __pread64_chk(int descriptor, void* buffer, size_t count, off64_t position, size_t /*buffer_size*/)
{
    return faulty_read_at(descriptor, buffer, count, position);
}

int close(int descriptor)
{
    static const auto host_close = next_definition<int (*)(int)>("close");
    bool failing = rule_for(descriptor, FaultKind::close_fails) != nullptr;
    if (kept(descriptor))
        opened_as[descriptor] = 0;
    int result = host_close(descriptor);
    if (result == 0 && failing) {
        errno = EIO;
        return -1;
    }
    return result;
}

} // extern "C"
