#include "platform/dos_file.hpp"

#include "platform/dos_path.hpp"
#include "platform/host_descriptors.hpp"
#include "platform/interrupted_call.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::uint8_t CARRIAGE_RETURN = 0x0D;
constexpr std::uint8_t CONTROL_Z = 0x1A;
// DOS gives handles 0 to 4 to its standard devices.
constexpr std::int16_t FIRST_FILE_HANDLE = 5;
// The reason recorded for a file of a kind the stand-in does not open.
constexpr int NOT_A_REGULAR_FILE = -1;
// A bound on the paths remembered as regular files.
constexpr std::size_t MOST_KNOWN_REGULAR_FILES = 1024;

struct OpenFile {
    int descriptor = -1;
    bool text = false;
    bool append = false;
    // A character device (/dev/null as a destination, say) has no position:
    // it is read and written as a stream.
    bool device = false;
    // The handle's own position, at which every read and write of a file is
    // made; an append write leaves it at the host's end of the file, which
    // only the host knows until it is asked.
    std::int64_t position = 0;
    bool position_at_host_offset = false;
    bool at_control_z = false; // a text read met Ctrl-Z; no data until the next seek
};

// The errno of the last failure, or NOT_A_REGULAR_FILE.
int last_failure = 0;

std::vector<OpenFile>& open_files()
{
    static std::vector<OpenFile> files;
    return files;
}

// Host paths already seen to be regular files: a data file is opened again
// and again (one record per route), and its kind is taken once rather than
// with a status call at every open.
std::unordered_set<std::string>& known_regular_files()
{
    static std::unordered_set<std::string> paths;
    return paths;
}

DosFaultHook& fault_hook()
{
    static DosFaultHook hook;
    return hook;
}

template <typename Result>
Result failure(int reason, Result result)
{
    last_failure = reason;
    return result;
}

std::int32_t allowed(DosOperation operation, std::int16_t handle, std::int32_t requested)
{
    const DosFaultHook& hook = fault_hook();
    return hook ? hook(operation, handle, requested) : requested;
}

OpenFile* file_of(std::int16_t handle)
{
    std::vector<OpenFile>& files = open_files();
    int index = handle - FIRST_FILE_HANDLE;
    if (index < 0 || index >= static_cast<int>(files.size()) || files[index].descriptor < 0)
        return nullptr;
    return &files[index];
}

std::int16_t add_open_file(const OpenFile& file)
{
    std::vector<OpenFile>& files = open_files();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].descriptor < 0) {
            files[i] = file;
            return static_cast<std::int16_t>(FIRST_FILE_HANDLE + i);
        }
    }
    if (files.size() >= static_cast<std::size_t>(INT16_MAX - FIRST_FILE_HANDLE))
        return -1;
    files.push_back(file);
    return static_cast<std::int16_t>(FIRST_FILE_HANDLE + files.size() - 1);
}

// Opening never blocks: without O_NONBLOCK a FIFO with no writer would hold
// the program in open. O_NOCTTY keeps a terminal named as a destination from
// becoming the program's controlling terminal.
int host_flags(std::uint16_t access)
{
    int flags = O_RDONLY;
    if (access & DOS_READ_WRITE)
        flags = O_RDWR;
    else if (access & DOS_WRITE_ONLY)
        flags = O_WRONLY;
    if (access & DOS_CREATE)
        flags |= O_CREAT;
    if (access & DOS_TRUNCATE)
        flags |= O_TRUNC;
    if (access & DOS_EXCLUSIVE)
        flags |= O_EXCL;
    if (access & DOS_APPEND)
        flags |= O_APPEND;
    return flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
}

bool missing_on_the_way(int error) { return error == ENOENT || error == ENOTDIR; }

// The part of a host path below the drive's root, or nothing for a path
// elsewhere. The result ends where the path ends, so it is NUL-terminated.
std::optional<std::string_view> path_in_drive(const std::string& host_path)
{
    const std::string& root = drive_root();
    std::string_view path(host_path);
    if (!path.starts_with(root))
        return std::nullopt;
    path.remove_prefix(root.size());
    if (root.back() != '/') {
        if (!path.starts_with('/'))
            return std::nullopt;
        path.remove_prefix(1);
    }
    while (path.starts_with('/'))
        path.remove_prefix(1);
    if (path.empty())
        return std::nullopt;
    return path;
}

// The descriptor of the host file, above the standard streams; -1 with errno.
int open_host(const std::string& host_path, int flags, mode_t mode)
{
    std::optional<std::string_view> inside = path_in_drive(host_path);
    int root = inside ? drive_root_descriptor() : -1;
    int descriptor = retry_interrupted([&] {
        return root >= 0 ? ::openat(root, inside->data(), flags, mode) : ::open(host_path.c_str(), flags, mode);
    });
    return move_above_standard(descriptor);
}

struct HostOpen {
    int descriptor = -1;
    std::string host_path;
};

// The name as written, or as a kept listing spells it, opens with one call;
// only when a component is not found there are directories listed (and, when
// that still fails, checked against their listings), so a file created,
// renamed or removed since a listing is found or missed as it now stands.
// A file being created is first opened as if it existed, so that a file of
// the name in another case is opened rather than created beside it.
HostOpen open_dos_path(const char* path, int flags, mode_t mode)
{
    HostOpen result;
    std::optional<std::string> likely = likely_host_path(path);
    if (!likely)
        return failure(ENOENT, result);
    bool creating = (flags & O_CREAT) != 0;
    std::string tried;
    int error = ENOENT;
    if ((flags & O_EXCL) == 0) {
        result.descriptor = open_host(*likely, flags & ~O_CREAT, mode);
        result.host_path = std::move(*likely);
        if (result.descriptor >= 0)
            return result;
        error = errno;
        if (!missing_on_the_way(error))
            return failure(error, result);
        tried = result.host_path;
    }
    // A path that a trusted listing gives but that fails is looked for again
    // through checked listings; one that no listing gives is not there.
    for (ListingCheck check : {ListingCheck::trusted, ListingCheck::verified}) {
        std::optional<std::string> resolved = resolve_dos_path(path, !creating, check);
        if (!resolved)
            break;
        // Without O_CREAT the path already tried would fail as it did.
        if (!creating && *resolved == tried)
            continue;
        result.descriptor = open_host(*resolved, flags, mode);
        result.host_path = std::move(*resolved);
        if (result.descriptor >= 0)
            return result;
        error = errno;
        if (!missing_on_the_way(error))
            break;
        tried = result.host_path;
    }
    return failure(error, result);
}

// Data files are regular files; a destination may also be a character
// device. A FIFO, a socket or a directory is never taken: its reads would
// wait, or fail at every call.
bool acceptable_kind(const HostOpen& opened, bool writing, OpenFile& file)
{
    std::unordered_set<std::string>& known = known_regular_files();
    if (known.contains(opened.host_path))
        return true;
    struct stat info {};
    if (fstat(opened.descriptor, &info) != 0)
        return failure(errno, false);
    if (S_ISREG(info.st_mode)) {
        if (known.size() >= MOST_KNOWN_REGULAR_FILES)
            known.clear();
        known.insert(opened.host_path);
        return true;
    }
    if (!writing || !S_ISCHR(info.st_mode))
        return failure(NOT_A_REGULAR_FILE, false);
    // O_NONBLOCK has no effect on a regular file, but a device would then
    // fail its writes with EAGAIN instead of waiting, as DOS did.
    int flags = fcntl(opened.descriptor, F_GETFL);
    if (flags < 0 || fcntl(opened.descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0)
        return failure(errno, false);
    file.device = true;
    return true;
}

// A path that became a directory or a FIFO since it was remembered as a
// regular file shows at its first read or write; its kind is taken anew at
// the next open.
void forget_kinds_after(int error)
{
    if (error == EISDIR || error == ESPIPE)
        known_regular_files().clear();
}

// The common start of a read or a write: the open file and the count to move
// after the fault seam has had its say, or nullptr with the reason recorded.
OpenFile* transfer_target(DosOperation operation, std::int16_t handle, const void* buffer,
                          std::uint16_t count, std::size_t& wanted)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return failure(EBADF, nullptr);
    if (buffer == nullptr)
        return failure(EFAULT, nullptr);
    std::int32_t limit = allowed(operation, handle, count);
    if (limit < 0)
        return failure(EIO, nullptr);
    wanted = std::min<std::size_t>(count, static_cast<std::size_t>(limit));
    return file;
}

// The count moved, or -1 with the reason recorded.
std::int32_t transfer_result(ssize_t result)
{
    if (result >= 0)
        return static_cast<std::int32_t>(result);
    int error = errno;
    forget_kinds_after(error);
    return failure(error, -1);
}

bool take_host_offset(OpenFile& file)
{
    if (!file.position_at_host_offset)
        return true;
    off_t offset = lseek(file.descriptor, 0, SEEK_CUR);
    if (offset < 0)
        return failure(errno, false);
    file.position = offset;
    file.position_at_host_offset = false;
    return true;
}

// One read at the handle's position, which it then passes.
ssize_t read_once(OpenFile& file, std::uint8_t* buffer, std::size_t count)
{
    if (file.device)
        return retry_interrupted([&] { return ::read(file.descriptor, buffer, count); });
    ssize_t result =
        retry_interrupted([&] { return ::pread(file.descriptor, buffer, count, file.position); });
    if (result > 0)
        file.position += result;
    return result;
}

// Text mode: drop carriage returns, stop at Ctrl-Z and leave the position on
// it, so that the Ctrl-Z is what a later seek-less read meets.
std::int32_t read_text(OpenFile& file, std::uint8_t* buffer, std::size_t count)
{
    if (file.at_control_z)
        return 0;
    std::int64_t start = file.position;
    ssize_t raw = read_once(file, buffer, count);
    if (raw <= 0)
        return transfer_result(raw);
    auto end = buffer + raw;
    auto control_z = std::find(buffer, end, CONTROL_Z);
    if (control_z != end) {
        file.at_control_z = true;
        file.position = start + (control_z - buffer);
    }
    return static_cast<std::int32_t>(std::remove(buffer, control_z, CARRIAGE_RETURN) - buffer);
}

} // namespace

void set_dos_fault_hook(DosFaultHook hook) { fault_hook() = std::move(hook); }

std::int16_t dos_open(const char* path, std::uint16_t access, std::uint16_t permission)
{
    if (path == nullptr)
        return failure(EFAULT, std::int16_t{-1});
    if (allowed(DosOperation::open, -1, 0) < 0)
        return failure(EIO, std::int16_t{-1});
    int flags = host_flags(access);
    mode_t mode = (permission & DOS_PERMIT_WRITE) ? 0666 : 0444;
    HostOpen opened = open_dos_path(path, flags, mode);
    if (opened.descriptor < 0)
        return -1;
    OpenFile file;
    file.descriptor = opened.descriptor;
    file.text = (access & DOS_BINARY) == 0;
    file.append = (access & DOS_APPEND) != 0;
    if (!acceptable_kind(opened, (flags & O_ACCMODE) != O_RDONLY, file)) {
        ::close(opened.descriptor);
        return -1;
    }
    std::int16_t handle = add_open_file(file);
    if (handle < 0) {
        ::close(opened.descriptor);
        return failure(EMFILE, std::int16_t{-1});
    }
    return handle;
}

std::int32_t dos_read(std::int16_t handle, void* buffer, std::uint16_t count)
{
    std::size_t wanted = 0;
    OpenFile* file = transfer_target(DosOperation::read, handle, buffer, count, wanted);
    if (file == nullptr || !take_host_offset(*file))
        return -1;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    if (file->text)
        return read_text(*file, bytes, wanted);
    return transfer_result(read_once(*file, bytes, wanted));
}

std::int32_t dos_write(std::int16_t handle, const void* buffer, std::uint16_t count)
{
    std::size_t wanted = 0;
    OpenFile* file = transfer_target(DosOperation::write, handle, buffer, count, wanted);
    if (file == nullptr)
        return -1;
    int descriptor = file->descriptor;
    // The descriptor of an append handle writes at the end whatever the
    // offset (Linux ignores pwrite's on it), so it is written as a stream.
    if (file->device || file->append) {
        file->position_at_host_offset = file->append && !file->device;
        return transfer_result(retry_interrupted([&] { return ::write(descriptor, buffer, wanted); }));
    }
    ssize_t result = retry_interrupted([&] { return ::pwrite(descriptor, buffer, wanted, file->position); });
    if (result > 0)
        file->position += result;
    return transfer_result(result);
}

std::int32_t dos_seek(std::int16_t handle, std::int32_t offset)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return failure(EBADF, -1);
    if (offset < 0)
        return failure(EINVAL, -1);
    if (allowed(DosOperation::seek, handle, offset) < 0)
        return failure(EIO, -1);
    file->position = offset;
    file->position_at_host_offset = false;
    file->at_control_z = false;
    return offset;
}

std::int32_t dos_file_length(std::int16_t handle)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return failure(EBADF, -1);
    if (allowed(DosOperation::length, handle, 0) < 0)
        return failure(EIO, -1);
    struct stat info {};
    if (fstat(file->descriptor, &info) != 0)
        return failure(errno, -1);
    if (info.st_size > INT32_MAX)
        return failure(EOVERFLOW, -1);
    return static_cast<std::int32_t>(info.st_size);
}

std::int16_t dos_close(std::int16_t handle)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return failure(EBADF, std::int16_t{-1});
    bool failing = allowed(DosOperation::close, handle, 0) < 0;
    // Not made again on EINTR: Linux has released the descriptor by then, and
    // another thread's file may already hold its number.
    int result = ::close(file->descriptor);
    int error = errno;
    *file = OpenFile{};
    if (result != 0)
        return failure(error, std::int16_t{-1});
    if (failing)
        return failure(EIO, std::int16_t{-1});
    return 0;
}

const char* dos_error_text()
{
    if (last_failure == NOT_A_REGULAR_FILE)
        return "not a regular file";
    return std::strerror(last_failure);
}
