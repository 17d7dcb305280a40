#include "platform/dos_file.hpp"

#include "platform/dos_path.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint8_t CARRIAGE_RETURN = 0x0D;
constexpr std::uint8_t CONTROL_Z = 0x1A;
// DOS gives handles 0 to 4 to its standard devices.
constexpr std::int16_t FIRST_FILE_HANDLE = 5;

struct OpenFile {
    int descriptor = -1;
    bool text = false;
    bool append = false;
    bool at_control_z = false; // a text read met Ctrl-Z; no data until the next seek
};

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
    return flags | O_CLOEXEC;
}

ssize_t read_fully(int descriptor, std::uint8_t* buffer, std::size_t count)
{
    ssize_t result;
    do {
        result = ::read(descriptor, buffer, count);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Text mode: drop carriage returns, stop at Ctrl-Z and leave the file
// positioned on it, so that the Ctrl-Z is what a later seek-less read meets.
std::int32_t read_text(OpenFile& file, std::uint8_t* buffer, std::size_t count)
{
    if (file.at_control_z)
        return 0;
    ssize_t raw = read_fully(file.descriptor, buffer, count);
    if (raw <= 0)
        return static_cast<std::int32_t>(raw < 0 ? -1 : 0);
    std::size_t kept = 0;
    for (ssize_t i = 0; i < raw; ++i) {
        std::uint8_t byte = buffer[i];
        if (byte == CONTROL_Z) {
            file.at_control_z = true;
            if (lseek(file.descriptor, static_cast<off_t>(i - raw), SEEK_CUR) < 0)
                return -1;
            break;
        }
        if (byte != CARRIAGE_RETURN)
            buffer[kept++] = byte;
    }
    return static_cast<std::int32_t>(kept);
}

} // namespace

void set_dos_fault_hook(DosFaultHook hook) { fault_hook() = std::move(hook); }

std::int16_t dos_open(const char* path, std::uint16_t access, std::uint16_t permission)
{
    if (path == nullptr || allowed(DosOperation::open, -1, 0) < 0)
        return -1;
    bool creating = (access & DOS_CREATE) != 0;
    std::optional<std::string> host_path = resolve_dos_path(path, !creating);
    if (!host_path)
        return -1;
    mode_t mode = (permission & DOS_PERMIT_WRITE) ? 0666 : 0444;
    int descriptor = ::open(host_path->c_str(), host_flags(access), mode);
    if (descriptor < 0)
        return -1;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    OpenFile file;
    file.descriptor = descriptor;
    file.text = (access & DOS_BINARY) == 0;
    file.append = (access & DOS_APPEND) != 0;
    std::int16_t handle = add_open_file(file);
    if (handle < 0)
        ::close(descriptor);
    return handle;
}

std::int32_t dos_read(std::int16_t handle, void* buffer, std::uint16_t count)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr || buffer == nullptr)
        return -1;
    std::int32_t limit = allowed(DosOperation::read, handle, count);
    if (limit < 0)
        return -1;
    std::size_t wanted = std::min<std::size_t>(count, static_cast<std::size_t>(limit));
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    if (file->text)
        return read_text(*file, bytes, wanted);
    ssize_t result = read_fully(file->descriptor, bytes, wanted);
    return static_cast<std::int32_t>(result < 0 ? -1 : result);
}

std::int32_t dos_write(std::int16_t handle, const void* buffer, std::uint16_t count)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr || buffer == nullptr)
        return -1;
    std::int32_t limit = allowed(DosOperation::write, handle, count);
    if (limit < 0)
        return -1;
    std::size_t wanted = std::min<std::size_t>(count, static_cast<std::size_t>(limit));
    if (file->append && lseek(file->descriptor, 0, SEEK_END) < 0)
        return -1;
    ssize_t result;
    do {
        result = ::write(file->descriptor, buffer, wanted);
    } while (result < 0 && errno == EINTR);
    return static_cast<std::int32_t>(result < 0 ? -1 : result);
}

std::int32_t dos_seek(std::int16_t handle, std::int32_t offset)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr || offset < 0 || allowed(DosOperation::seek, handle, offset) < 0)
        return -1;
    off_t position = lseek(file->descriptor, offset, SEEK_SET);
    if (position < 0)
        return -1;
    file->at_control_z = false;
    return static_cast<std::int32_t>(position);
}

std::int32_t dos_file_length(std::int16_t handle)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr || allowed(DosOperation::length, handle, 0) < 0)
        return -1;
    struct stat info {};
    if (fstat(file->descriptor, &info) != 0 || info.st_size > INT32_MAX)
        return -1;
    return static_cast<std::int32_t>(info.st_size);
}

std::int16_t dos_close(std::int16_t handle)
{
    OpenFile* file = file_of(handle);
    if (file == nullptr)
        return -1;
    bool failing = allowed(DosOperation::close, handle, 0) < 0;
    int result = ::close(file->descriptor);
    *file = OpenFile{};
    return (result == 0 && !failing) ? 0 : -1;
}

const char* dos_error_text() { return std::strerror(errno); }
