/*
 * Builds paths and reads files through DOS-style handles, either whole, as a range of an open
 * handle, or as one record of a named file, into blocks from mem_alloc. The try_ routines do the
 * work and report how it ended in a stop and an error; the plain ones call them and pass on only
 * the handle, block, size or count. A whole-file load keeps what it managed to read, with the rest
 * zeroed, while ranges and records give a block only when complete. Loaders that take a name open
 * and close the file themselves; those that take a handle leave it open.
 */
#include "kartovia/data/file_access.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kartovia {

namespace {

// Stands in until a caller installs a hook, so on_file_open can be called without a null test.
void ignore_file_open(std::int16_t, const char*) {}

bool append(char* path, std::size_t capacity, std::size_t& length, const char* text, std::size_t count)
{
    // Equality is refused to keep a byte for the NUL: with capacity 10 and length 4, 5 more
    // characters fit and 6 do not. As length stays below capacity, the subtraction cannot wrap. A
    // refused piece leaves the path as it was.
    if (count >= capacity - length)
        return false;
    std::memcpy(path + length, text, count);
    length += count;
    path[length] = '\0';
    return true;
}

bool present(const char* part) { return part != nullptr && part[0] != '\0'; }

// Fills the load's block from the handle's position in pieces of at most
// 4096 bytes, up to wanted bytes, until a read gives nothing or fails.
void read_in_pieces(std::int16_t handle, Load& load, std::int32_t wanted)
{
    load.stop = LoadStop::complete;
    while (load.bytes_read < wanted) {
        // For 10,000 bytes the pieces are 4096, 4096 and 1808. A read that gives less than its
        // piece is no error; the next round asks for what is still missing.
        std::int32_t piece = std::min(LOAD_PIECE_SIZE, wanted - load.bytes_read);
        DosResult<DosBytesRead> read =
            try_dos_read(handle, load.block + load.bytes_read, static_cast<std::uint16_t>(piece));
        if (read.failed()) {
            load.stop = LoadStop::read_failed;
            load.error = read.error;
            return;
        }
        // Without this test a file shorter than wanted would keep the loop running for ever.
        if (read.value.count == 0) {
            load.stop = LoadStop::file_ended;
            load.error = stand_in_error(DosReason::ended_early);
            return;
        }
        load.bytes_read += read.value.count;
    }
}

// Whether a whole file was read from one state of it: the drive's root
// removed is said first, then a change of the file since its open, then
// the read's own stop (and a change that cannot be told, after a read that
// went well).
void note_change_while_loading(std::int16_t handle, Load& load)
{
    DosResult<bool> change = dos_file_change(handle);
    if (change.error.reason == DosReason::drive_root_removed) {
        load.stop = LoadStop::read_failed;
        load.error = change.error;
    } else if (change.value) {
        // Replaces whatever stop the read left, so a file found changed is reported as changed
        // even when the read ended early or failed.
        load.stop = LoadStop::changed;
        load.error = stand_in_error(DosReason::changed);
    } else if (change.error && load.stop == LoadStop::complete) {
        load.stop = LoadStop::read_failed;
        load.error = change.error;
    }
}

// The open of the loaders: the merged path read-only in binary mode, told to
// on_file_open also when it fails (a path too long for the buffer fails too).
std::int16_t open_for_loading(Load& load, const char* drive, const char* directory, const char* name,
                              const char* extension)
{
    // When the merge fails, no open is tried, and the hook is told handle -1 with the empty path
    // that merge_path leaves.
    DosResult<std::int32_t> opened = merge_path(load.path, drive, directory, name, extension)
                                         ? try_dos_open(load.path, DOS_READ_ONLY | DOS_BINARY)
                                         : DosResult<std::int32_t>{-1, host_error(ENAMETOOLONG)};
    auto handle = static_cast<std::int16_t>(opened.value);
    on_file_open(handle, load.path);
    if (opened.failed()) {
        load.stop = LoadStop::cannot_open;
        load.error = opened.error;
    }
    return handle;
}

Load stopped(LoadStop stop, DosError error)
{
    Load load;
    load.stop = stop;
    load.error = error;
    return load;
}

// A record's block is handed out whole or not at all.
void keep_only_whole(Load& load)
{
    // Only the block goes; stop, error and bytes_read stay to tell the caller how far the read
    // came.
    if (load.stop != LoadStop::complete) {
        mem_free(load.block);
        load.block = nullptr;
    }
}

} // namespace

} // namespace kartovia

using namespace kartovia;

char data_dir[DATA_DIR_SIZE] = "";
char path_separator[2] = "/";
void (*on_file_open)(std::int16_t handle, const char* path) = ignore_file_open;

// Joins the parts that are present: drive C, directory MAPS, name ROADS and extension DAT give
// C:MAPS\ROADS.DAT. No separator is put between drive and directory, so a path from the root needs
// its own leading one.
bool merge_path(char (&path)[MERGED_PATH_SIZE], const char* drive, const char* directory,
                const char* name, const char* extension)
{
    std::size_t length = 0;
    path[0] = '\0';
    bool fits = true;
    // Only the first character of drive counts, so "C" and "C:" give the same path.
    if (present(drive))
        fits = append(path, sizeof path, length, drive, 1) && append(path, sizeof path, length, ":", 1);
    if (fits && present(directory)) {
        std::size_t count = std::strlen(directory);
        fits = append(path, sizeof path, length, directory, count);
        // present has ruled out an empty directory, so count is at least 1 and the index is valid.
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
    // A path that does not fit is emptied, so that no cut-off name can be opened by mistake.
    if (!fits)
        path[0] = '\0';
    return fits;
}

namespace kartovia {

DosResult<std::int32_t> try_open_in_data_dir(const char* name, std::uint16_t access)
{
    char path[DATA_DIR_SIZE];
    std::size_t length = 0;
    path[0] = '\0';
    const char* directory = data_dir;
    // The bounded length copes with a data_dir filled to its last byte without a NUL; that case is
    // refused below before anything is copied.
    std::size_t directory_length = strnlen(directory, DATA_DIR_SIZE);
    // The tests run left to right and stop at the first failure. Directory, separator, name and
    // NUL must together fit in DATA_DIR_SIZE bytes; a null name gets the same error as a path that
    // is too long.
    if (name == nullptr || directory_length == DATA_DIR_SIZE ||
        !append(path, sizeof path, length, directory, directory_length) ||
        !append(path, sizeof path, length, path_separator, std::strlen(path_separator)) ||
        !append(path, sizeof path, length, name, std::strlen(name)))
        return {-1, host_error(ENAMETOOLONG)};
    return try_dos_open(path, access);
}

} // namespace kartovia

std::int16_t open_in_data_dir(const char* name, std::uint16_t access)
{
    return static_cast<std::int16_t>(try_open_in_data_dir(name, access).value);
}

namespace kartovia {

Load try_load_file(const char* drive, const char* directory, const char* name, const char* extension)
{
    Load load;
    std::int16_t handle = open_for_loading(load, drive, directory, name, extension);
    if (handle < 0) {
        // A size of -1 sets a file that did not open apart from an empty one, whose size is 0.
        load.size = -1;
        return load;
    }
    DosResult<std::int32_t> length = try_dos_length(handle);
    load.size = length.value;
    if (length.failed()) {
        load.stop = LoadStop::cannot_measure;
        load.error = length.error;
    } else if (load.size == 0) {
        load.stop = LoadStop::nothing_asked;
        load.error = stand_in_error(DosReason::nothing_to_read);
    } else if ((load.block = mem_alloc(static_cast<std::uint32_t>(load.size))) == nullptr) {
        load.stop = LoadStop::no_memory;
        load.error = stand_in_error(DosReason::no_memory);
    } else {
        read_in_pieces(handle, load, load.size);
        // Clears the part the read did not reach: a 10,000-byte file that stops after 4096 leaves
        // 5904 zero bytes. After a full read the count is 0.
        std::memset(load.block + load.bytes_read, 0, static_cast<std::size_t>(load.size - load.bytes_read));
        // Has to come before the close, since it asks about the open handle.
        note_change_while_loading(handle, load);
    }
    // The file was only read: its close can lose nothing of what the load holds.
    (void)try_dos_close(handle);
    return load;
}

} // namespace kartovia

Block load_file(const char* drive, const char* directory, const char* name, const char* extension,
                std::int32_t& size)
{
    Load load = try_load_file(drive, directory, name, extension);
    size = load.size;
    // A block given here may be a partial load; only the stop of try_load_file tells.
    return load.block;
}

namespace kartovia {

Load try_load_range(std::int16_t handle, std::int32_t offset, std::int32_t length)
{
    // Both length tests come before the seek, so a refused request does not move the handle's
    // position.
    if (length == 0)
        return stopped(LoadStop::nothing_asked, stand_in_error(DosReason::nothing_to_read));
    if (length < 0)
        return stopped(LoadStop::out_of_range, host_error(EINVAL));
    DosResult<std::int32_t> seek = try_dos_seek(handle, offset);
    if (seek.failed())
        return stopped(LoadStop::read_failed, seek.error);
    Load load;
    // The size of the whole file is not measured here, so it stays -1 even when the range loads;
    // bytes_read holds the amount.
    load.size = -1;
    load.block = mem_alloc(static_cast<std::uint32_t>(length));
    if (load.block == nullptr)
        return stopped(LoadStop::no_memory, stand_in_error(DosReason::no_memory));
    read_in_pieces(handle, load, length);
    keep_only_whole(load);
    return load;
}

} // namespace kartovia

Block load_range(std::int16_t handle, std::int32_t offset, std::int32_t length)
{
    return try_load_range(handle, offset, length).block;
}

namespace kartovia {

Load try_load_record(const char* drive, const char* directory, const char* name, const char* extension,
                     std::int32_t offset, std::int32_t length)
{
    Load load;
    // Set before the open so that every return carries it.
    load.size = -1;
    std::int16_t handle = open_for_loading(load, drive, directory, name, extension);
    if (handle < 0)
        return load;
    if (length == 0) {
        load.stop = LoadStop::nothing_asked;
        load.error = stand_in_error(DosReason::nothing_to_read);
    } else if (length < 0 || length > LARGEST_SINGLE_READ || offset < 0) {
        // The length must fit one read, because it is cast to 16 bits below. These tests follow
        // the open, so on_file_open hears of refused requests too.
        load.stop = LoadStop::out_of_range;
        load.error = host_error(EINVAL);
    } else if ((load.block = mem_alloc(static_cast<std::uint32_t>(length))) == nullptr) {
        load.stop = LoadStop::no_memory;
        load.error = stand_in_error(DosReason::no_memory);
    } else {
        // A single read at the offset, not repeated when it falls short: any count other than
        // length ends as file_ended.
        DosResult<DosBytesRead> read =
            try_dos_read_at(handle, offset, load.block, static_cast<std::uint16_t>(length));
        // Keeps a negative count from a failed read out of bytes_read.
        load.bytes_read = std::max(read.value.count, 0);
        if (read.failed()) {
            load.stop = LoadStop::read_failed;
            load.error = read.error;
        } else if (read.value.count != length) {
            load.stop = LoadStop::file_ended;
            load.error = stand_in_error(DosReason::ended_early);
        }
        keep_only_whole(load);
    }
    // The file was only read: its close can lose nothing of what the load holds.
    (void)try_dos_close(handle);
    return load;
}

} // namespace kartovia

Block load_record(const char* drive, const char* directory, const char* name, const char* extension,
                  std::int32_t offset, std::int32_t length)
{
    return try_load_record(drive, directory, name, extension, offset, length).block;
}

namespace kartovia {

DosResult<DosBytesRead> try_read_at(std::int16_t handle, std::int32_t offset, void* buffer, std::int32_t length)
{
    // Here a length of 0 succeeds with a count of 0 and leaves the handle untouched, whereas the
    // loaders report it as nothing_asked.
    if (length == 0)
        return {{.count = 0}, {}};
    // Tested before the cast to 16 bits, which would turn a length of 65,536 into 0.
    if (length < 0 || length > LARGEST_SINGLE_READ)
        return {{}, host_error(EINVAL)};
    return try_dos_read_at(handle, offset, buffer, static_cast<std::uint16_t>(length));
}

} // namespace kartovia

std::int32_t read_at(std::int16_t handle, std::int32_t offset, void* buffer, std::int32_t length)
{
    return try_read_at(handle, offset, buffer, length).value.count;
}
