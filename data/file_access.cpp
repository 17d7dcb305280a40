#include "data/file_access.hpp"

#include "platform/dos_file.hpp"

#include <algorithm>
#include <cstring>

namespace {

// One read call moves at most this much; 65,535 would be the failure value
// of the old 16-bit read.
constexpr std::int32_t LARGEST_SINGLE_READ = 65534;

void ignore_file_open(std::int16_t, const char*) {}

bool append(char* path, std::size_t capacity, std::size_t& length, const char* text, std::size_t count)
{
    if (count >= capacity - length)
        return false;
    std::memcpy(path + length, text, count);
    length += count;
    path[length] = '\0';
    return true;
}

bool present(const char* part) { return part != nullptr && part[0] != '\0'; }

// Fills block[0, size) from the handle's position in pieces of at most 4096
// bytes, stopping at the first read that gives nothing; the count read.
std::int32_t read_in_pieces(std::int16_t handle, Block block, std::int32_t size)
{
    std::int32_t count = 0;
    while (count < size) {
        std::int32_t piece = std::min(LOAD_PIECE_SIZE, size - count);
        std::int32_t result = dos_read(handle, block + count, static_cast<std::uint16_t>(piece));
        if (result <= 0)
            break;
        count += result;
    }
    return count;
}

// The open of the loaders: the merged path read-only in binary mode, told to
// on_file_open also when it fails (a path too long for the buffer fails too).
std::int16_t open_for_loading(char (&path)[MERGED_PATH_SIZE], const char* drive, const char* directory,
                              const char* name, const char* extension)
{
    std::int16_t handle = merge_path(path, drive, directory, name, extension)
                              ? dos_open(path, DOS_READ_ONLY | DOS_BINARY)
                              : -1;
    on_file_open(handle, path);
    return handle;
}

} // namespace

char data_dir[DATA_DIR_SIZE] = "";
char path_separator[2] = "/";
void (*on_file_open)(std::int16_t handle, const char* path) = ignore_file_open;

bool merge_path(char (&path)[MERGED_PATH_SIZE], const char* drive, const char* directory,
                const char* name, const char* extension)
{
    std::size_t length = 0;
    path[0] = '\0';
    bool fits = true;
    if (present(drive))
        fits = append(path, sizeof path, length, drive, 1) && append(path, sizeof path, length, ":", 1);
    if (fits && present(directory)) {
        std::size_t count = std::strlen(directory);
        fits = append(path, sizeof path, length, directory, count);
        char last = directory[count - 1];
        if (fits && last != '\\' && last != '/')
            fits = append(path, sizeof path, length, "\\", 1);
    }
    if (fits && name != nullptr)
        fits = append(path, sizeof path, length, name, std::strlen(name));
    if (fits && present(extension)) {
        if (extension[0] != '.')
            fits = append(path, sizeof path, length, ".", 1);
        fits = fits && append(path, sizeof path, length, extension, std::strlen(extension));
    }
    if (!fits)
        path[0] = '\0';
    return fits;
}

std::int16_t open_in_data_dir(const char* name, std::uint16_t access)
{
    char path[DATA_DIR_SIZE];
    std::size_t length = 0;
    path[0] = '\0';
    const char* directory = data_dir;
    std::size_t directory_length = strnlen(directory, DATA_DIR_SIZE);
    if (name == nullptr || directory_length == DATA_DIR_SIZE ||
        !append(path, sizeof path, length, directory, directory_length) ||
        !append(path, sizeof path, length, path_separator, std::strlen(path_separator)) ||
        !append(path, sizeof path, length, name, std::strlen(name)))
        return -1;
    return dos_open(path, access);
}

Block load_file(const char* drive, const char* directory, const char* name, const char* extension,
                std::int32_t& size)
{
    size = 0;
    char path[MERGED_PATH_SIZE];
    std::int16_t handle = open_for_loading(path, drive, directory, name, extension);
    size = dos_file_length(handle);
    // A failed open or length is not a shortage of memory: no allocation is tried.
    Block block = size > 0 ? mem_alloc(static_cast<std::uint32_t>(size)) : nullptr;
    if (block != nullptr) {
        std::int32_t count = read_in_pieces(handle, block, size);
        std::memset(block + count, 0, static_cast<std::size_t>(size - count));
    }
    dos_close(handle);
    return block;
}

Block load_range(std::int16_t handle, std::int32_t offset, std::int32_t length)
{
    if (length <= 0)
        return nullptr;
    if (dos_seek(handle, offset) < 0)
        return nullptr;
    Block block = mem_alloc(static_cast<std::uint32_t>(length));
    if (block == nullptr)
        return nullptr;
    if (read_in_pieces(handle, block, length) != length) {
        mem_free(block);
        return nullptr;
    }
    return block;
}

Block load_record(const char* drive, const char* directory, const char* name, const char* extension,
                  std::int32_t offset, std::int32_t length)
{
    char path[MERGED_PATH_SIZE];
    std::int16_t handle = open_for_loading(path, drive, directory, name, extension);
    Block block = nullptr;
    // A seek that fails would leave the read at the wrong place, so it ends the load too.
    if (length > 0 && length <= LARGEST_SINGLE_READ && dos_seek(handle, offset) >= 0) {
        block = mem_alloc(static_cast<std::uint32_t>(length));
        if (block != nullptr &&
            dos_read(handle, block, static_cast<std::uint16_t>(length)) != length) {
            mem_free(block);
            block = nullptr;
        }
    }
    dos_close(handle);
    return block;
}

std::int32_t read_at(std::int16_t handle, std::int32_t offset, void* buffer, std::int32_t length)
{
    if (length == 0)
        return 0;
    if (length < 0 || length > LARGEST_SINGLE_READ || dos_seek(handle, offset) < 0)
        return -1;
    return dos_read(handle, buffer, static_cast<std::uint16_t>(length));
}
