#include "kartovia/platform/dos_file.hpp"

#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/host_descriptors.hpp"
#include "kartovia/platform/interrupted_call.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

namespace {

constexpr std::uint8_t CARRIAGE_RETURN = 0x0D;
constexpr std::uint8_t CONTROL_Z = 0x1A;
// DOS gives handles 0 to 4 to its standard devices.
constexpr std::int16_t FIRST_FILE_HANDLE = 5;

// What a file was when it was opened, to tell a change since.
struct HostFileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
};

HostFileState state_of(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool same_time(const timespec& one, const timespec& other)
{
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

bool same_state(const HostFileState& one, const HostFileState& other)
{
    return one.device == other.device && one.inode == other.inode && one.size == other.size &&
           same_time(one.modified, other.modified) && same_time(one.changed, other.changed);
}

struct OpenFile {
    int descriptor = -1;
    std::string path; // as the caller named it, for the fault seam
    std::string below_root; // the entry the open found; empty for a device named by its host path
    HostFileState at_open;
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

// The reason of the last plain call that failed, for dos_last_error_text().
std::string last_failure_text = "no error";

std::vector<OpenFile>& open_files()
{
    static std::vector<OpenFile> files;
    return files;
}

DosFaultHook& fault_hook()
{
    static DosFaultHook hook;
    return hook;
}

// What the fault seam lets the call move: the count asked, less, or -1.
std::int32_t allowed(const DosCall& call)
{
    const DosFaultHook& hook = fault_hook();
    return hook ? hook(call) : call.requested;
}

const DosError INJECTED_FAULT = host_error(EIO);

DosResult<std::int32_t> failure(DosError error) { return {-1, std::move(error)}; }

DosResult<DosBytesRead> failed_read(DosError error) { return {{}, std::move(error)}; }

OpenFile* file_of(std::int16_t handle)
{
    std::vector<OpenFile>& files = open_files();
    int index = handle - FIRST_FILE_HANDLE;
    if (index < 0 || index >= static_cast<int>(files.size()) || files[index].descriptor < 0)
        return nullptr;
    return &files[index];
}

std::int16_t add_open_file(OpenFile file)
{
    std::vector<OpenFile>& files = open_files();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].descriptor < 0) {
            files[i] = std::move(file);
            return static_cast<std::int16_t>(FIRST_FILE_HANDLE + i);
        }
    }
    if (files.size() >= static_cast<std::size_t>(INT16_MAX - FIRST_FILE_HANDLE))
        return -1;
    files.push_back(std::move(file));
    return static_cast<std::int16_t>(FIRST_FILE_HANDLE + files.size() - 1);
}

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
    return flags;
}

DosCall call_on(DosOperation operation, std::int16_t handle, const OpenFile& file, std::int32_t requested)
{
    return DosCall{operation, handle, file.path.c_str(), file.position, requested};
}

bool take_host_offset(OpenFile& file, DosError& error)
{
    if (!file.position_at_host_offset)
        return true;
    off_t offset = lseek(file.descriptor, 0, SEEK_CUR);
    if (offset < 0) {
        error = host_error(errno);
        return false;
    }
    file.position = offset;
    file.position_at_host_offset = false;
    return true;
}

// Reads up to count bytes at the handle's position, which it then passes. A
// file's read that gives fewer bytes than asked (as network and FUSE file
// systems' may) is gone on with from where it stopped, as DOS's disk reads
// never came up short: only the end of the file, or a failure, ends it
// early. A failure after some bytes fails the whole read and moves nothing,
// as a bad sector part way through a read does. A device is read once: it
// gives what it has. The fault seam is asked before each host call.
ssize_t read_host(std::int16_t handle, OpenFile& file, std::uint8_t* buffer, std::size_t count, DosError& error)
{
    std::int64_t start = file.position;
    std::size_t got = 0;
    while (got < count) {
        std::int32_t limit =
            allowed(call_on(DosOperation::read, handle, file, static_cast<std::int32_t>(count - got)));
        ssize_t result = -1;
        if (limit < 0) {
            error = INJECTED_FAULT;
        } else {
            std::uint8_t* at = buffer + got;
            std::size_t wanted = std::min(count - got, static_cast<std::size_t>(limit));
            if (file.device)
                result = retry_interrupted([&] { return ::read(file.descriptor, at, wanted); });
            else if (wanted > 0)
                result = retry_interrupted([&] { return ::pread(file.descriptor, at, wanted, file.position); });
            else
                result = 0; // the seam ends the file here
            if (result < 0)
                error = host_error(errno);
        }
        if (result < 0) {
            file.position = start;
            return -1;
        }
        got += static_cast<std::size_t>(result);
        if (!file.device)
            file.position += result;
        if (result == 0 || file.device)
            break;
    }
    return static_cast<ssize_t>(got);
}

// Text mode: drop carriage returns, stop at Ctrl-Z and leave the position on
// it, so that the Ctrl-Z is what a later seek-less read meets.
DosResult<DosBytesRead> read_text(std::int16_t handle, OpenFile& file, std::uint8_t* buffer, std::size_t count)
{
    DosBytesRead read;
    read.count = 0;
    if (file.at_control_z) {
        read.at_control_z = true;
        return {read, {}};
    }
    std::int64_t start = file.position;
    DosError error;
    ssize_t raw = read_host(handle, file, buffer, count, error);
    if (raw < 0)
        return failed_read(error);
    DosText text = as_dos_text(buffer, static_cast<std::int32_t>(raw));
    if (text.at_control_z) {
        file.at_control_z = true;
        read.at_control_z = true;
        file.position = start + text.taken;
    }
    read.file_bytes = text.taken;
    read.count = text.kept;
    return {read, {}};
}

DosResult<DosBytesRead> read_from(std::int16_t handle, OpenFile& file, void* buffer, std::uint16_t count)
{
    if (buffer == nullptr)
        return failed_read(host_error(EFAULT));
    DosError error;
    if (!take_host_offset(file, error))
        return failed_read(error);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    if (file.text)
        return read_text(handle, file, bytes, count);
    ssize_t result = read_host(handle, file, bytes, count, error);
    if (result < 0)
        return failed_read(error);
    auto count_read = static_cast<std::int32_t>(result);
    return {{.count = count_read, .file_bytes = count_read}, {}};
}

// The plain calls keep the reason of their failure for dos_last_error_text().
template <typename Result>
Result noted(Result result)
{
    if (result.failed())
        last_failure_text = dos_error_text(result.error);
    return result;
}

} // namespace

void set_dos_fault_hook(DosFaultHook hook) { fault_hook() = std::move(hook); }

DosText as_dos_text(std::uint8_t* bytes, std::int32_t count)
{
    std::uint8_t* end = bytes + std::max(count, 0);
    std::uint8_t* control_z = std::find(bytes, end, CONTROL_Z);
    DosText text;
    text.at_control_z = control_z != end;
    text.taken = static_cast<std::int32_t>(control_z - bytes);
    text.kept = static_cast<std::int32_t>(std::remove(bytes, control_z, CARRIAGE_RETURN) - bytes);
    return text;
}

DosResult<std::int32_t> try_dos_open(const char* path, std::uint16_t access, std::uint16_t permission)
{
    if (path == nullptr)
        return failure(host_error(EFAULT));
    if (allowed(DosCall{DosOperation::open, -1, path, 0, 0}) < 0)
        return failure(INJECTED_FAULT);
    mode_t mode = (permission & DOS_PERMIT_WRITE) ? 0666 : 0444;
    DosResult<HostFile> opened = open_dos_path(path, host_flags(access), mode);
    if (opened.failed())
        return failure(opened.error);
    struct stat info {};
    if (fstat(opened.value.descriptor, &info) != 0) {
        DosError error = host_error(errno);
        ::close(opened.value.descriptor);
        return failure(error);
    }
    OpenFile file;
    file.descriptor = opened.value.descriptor;
    file.path = path;
    file.below_root = std::move(opened.value.below_root);
    file.at_open = state_of(info);
    file.text = (access & DOS_BINARY) == 0;
    file.append = (access & DOS_APPEND) != 0;
    file.device = opened.value.kind == HostFileKind::character_device;
    std::int16_t handle = add_open_file(std::move(file));
    if (handle < 0) {
        ::close(opened.value.descriptor);
        return failure(host_error(EMFILE));
    }
    return {handle, {}};
}

DosResult<DosBytesRead> try_dos_read(std::int16_t handle, void* buffer, std::uint16_t count)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return failed_read(host_error(EBADF));
    return read_from(handle, *file, buffer, count);
}

DosResult<DosBytesRead> try_dos_read_at(std::int16_t handle, std::int32_t offset, void* buffer, std::uint16_t count)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return failed_read(host_error(EBADF));
    if (offset < 0)
        return failed_read(host_error(EINVAL));
    file->position = offset;
    file->position_at_host_offset = false;
    file->at_control_z = false;
    return read_from(handle, *file, buffer, count);
}

DosResult<std::int32_t> try_dos_write(std::int16_t handle, const void* buffer, std::uint16_t count)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return failure(host_error(EBADF));
    if (buffer == nullptr)
        return failure(host_error(EFAULT));
    std::int32_t limit = allowed(call_on(DosOperation::write, handle, *file, count));
    if (limit < 0)
        return failure(INJECTED_FAULT);
    std::size_t wanted = std::min<std::size_t>(count, static_cast<std::size_t>(limit));
    int descriptor = file->descriptor;
    ssize_t result = 0;
    // The descriptor of an append handle writes at the end whatever the
    // offset (Linux ignores pwrite's on it), so it is written as a stream.
    if (file->device || file->append) {
        file->position_at_host_offset = file->append && !file->device;
        result = retry_interrupted([&] { return ::write(descriptor, buffer, wanted); });
    } else {
        result = retry_interrupted([&] { return ::pwrite(descriptor, buffer, wanted, file->position); });
        if (result > 0)
            file->position += result;
    }
    if (result < 0)
        return failure(host_error(errno));
    return {static_cast<std::int32_t>(result), {}};
}

DosResult<std::int32_t> try_dos_seek(std::int16_t handle, std::int32_t offset)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return failure(host_error(EBADF));
    if (offset < 0)
        return failure(host_error(EINVAL));
    if (allowed(DosCall{DosOperation::seek, handle, file->path.c_str(), file->position, offset}) < 0)
        return failure(INJECTED_FAULT);
    file->position = offset;
    file->position_at_host_offset = false;
    file->at_control_z = false;
    return {offset, {}};
}

DosResult<std::int32_t> try_dos_length(std::int16_t handle)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return failure(host_error(EBADF));
    if (allowed(call_on(DosOperation::length, handle, *file, 0)) < 0)
        return failure(INJECTED_FAULT);
    struct stat info {};
    if (fstat(file->descriptor, &info) != 0)
        return failure(host_error(errno));
    if (info.st_size > INT32_MAX)
        return failure(host_error(EOVERFLOW));
    return {static_cast<std::int32_t>(info.st_size), {}};
}

DosResult<std::int32_t> try_dos_close(std::int16_t handle)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return failure(host_error(EBADF));
    bool failing = allowed(call_on(DosOperation::close, handle, *file, 0)) < 0;
    // Not made again on EINTR: Linux has released the descriptor by then, and
    // another thread's file may already hold its number.
    int result = ::close(file->descriptor);
    int error = errno;
    *file = OpenFile{};
    if (result != 0)
        return failure(host_error(error));
    if (failing)
        return failure(INJECTED_FAULT);
    return {0, {}};
}

bool dos_same_file(std::int16_t first, std::int16_t second)
{
    const OpenFile* one = file_of(first);
    const OpenFile* other = file_of(second);
    struct stat one_info {};
    struct stat other_info {};
    return one != nullptr && other != nullptr && fstat(one->descriptor, &one_info) == 0 &&
           fstat(other->descriptor, &other_info) == 0 && same_host_file(one_info, other_info);
}

DosResult<bool> dos_file_change(std::int16_t handle)
{
    DosResult<bool> change{false, {}};
    const OpenFile* file = file_of(handle);
    if (file == nullptr) {
        change.error = host_error(EBADF);
        return change;
    }
    if (file->device)
        return change;
    // The root first: once it is gone, every entry is, and that says more.
    DosResult<HostFileIdentity> entry = identify_below_root(file->below_root);
    if (entry.error.reason == DosReason::drive_root_removed) {
        change.error = entry.error;
        return change;
    }
    struct stat info {};
    if (fstat(file->descriptor, &info) != 0) {
        change.error = host_error(errno);
        return change;
    }
    if (!same_state(state_of(info), file->at_open)) {
        change.value = true;
    } else if (!entry.error) {
        change.value = entry.value.device != info.st_dev || entry.value.inode != info.st_ino;
    } else if (entry.error.reason == DosReason::host &&
               (entry.error.host_error == ENOENT || entry.error.host_error == ENOTDIR)) {
        change.value = true; // removed, or its directory was
    } else {
        change.error = entry.error;
    }
    return change;
}

std::int16_t dos_open(const char* path, std::uint16_t access, std::uint16_t permission)
{
    return static_cast<std::int16_t>(noted(try_dos_open(path, access, permission)).value);
}

std::int32_t dos_read(std::int16_t handle, void* buffer, std::uint16_t count)
{
    return noted(try_dos_read(handle, buffer, count)).value.count;
}

std::int32_t dos_write(std::int16_t handle, const void* buffer, std::uint16_t count)
{
    return noted(try_dos_write(handle, buffer, count)).value;
}

std::int32_t dos_seek(std::int16_t handle, std::int32_t offset) { return noted(try_dos_seek(handle, offset)).value; }

std::int32_t dos_file_length(std::int16_t handle) { return noted(try_dos_length(handle)).value; }

std::int16_t dos_close(std::int16_t handle)
{
    return static_cast<std::int16_t>(noted(try_dos_close(handle)).value);
}

const char* dos_last_error_text() { return last_failure_text.c_str(); }

} // namespace kartovia
