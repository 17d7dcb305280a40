/*
 * Makes a chain of nested directories and takes it away again, holding a descriptor for the
 * deepest one. The constructor goes down by mkdirat and openat, write uses the descriptor it ends
 * with, and the destructor removes the chain from its first component. The path functions only
 * join names and touch no file.
 */
#include "kartovia/test_support/deep_directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kartovia {

void remove_tree_at(int parent, const std::string& name)
{
    // A symbolic link fails to open because of O_NOFOLLOW, so the link itself is unlinked and its
    // target left alone.
    int directory = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory < 0) {
        unlinkat(parent, name.c_str(), 0);
        return;
    }
    DIR* entries = fdopendir(directory);
    if (entries == nullptr) {
        close(directory);
        return;
    }
    // Names are gathered before anything is removed, since a listing whose directory changes
    // meanwhile may or may not show the changed entries.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(entries)) {
        std::string entry_name(entry->d_name);
        if (entry_name != "." && entry_name != "..")
            names.push_back(entry_name);
    }
    for (const std::string& entry_name : names)
        remove_tree_at(dirfd(entries), entry_name);
    // Also closes directory, which the stream took over; each level keeps its descriptor open
    // until all below it is done.
    closedir(entries);
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// name_length must be at least as long as the "level-N-" prefix, and depth above 0. Depth 4100
// with names of 200 bytes gives 21 components, as 20 * 201 is only 4020.
DeepDirectory::DeepDirectory(const std::filesystem::path& base, std::size_t depth, std::size_t name_length,
                             const std::string& last_name)
    : base_(base)
{
    std::size_t taken = 0;
    while (taken < depth) {
        std::string name = "level-" + std::to_string(components_.size()) + "-";
        name.append(name_length - name.size(), 'd');
        components_.push_back(name);
        taken += name.size() + 1;
    }
    components_.back() = last_name;
    int at = open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A step that fails leaves at as -1, on which the later calls fail too, so that made() tells
    // of it at the end.
    for (const std::string& name : components_) {
        mkdirat(at, name.c_str(), 0755);
        int next = openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(at);
        at = next;
    }
    deepest_ = at;
}

DeepDirectory::~DeepDirectory()
{
    if (deepest_ >= 0)
        close(deepest_);
    int base = open(base_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (base >= 0 && !components_.empty())
        remove_tree_at(base, components_.front());
    if (base >= 0)
        close(base);
}

std::string DeepDirectory::path_from(std::size_t first) const
{
    std::string path;
    for (std::size_t i = first; i < components_.size(); ++i)
        path += (path.empty() ? "" : "/") + components_[i];
    return path;
}

std::string DeepDirectory::path_through(std::size_t count) const
{
    std::string path = base_.string();
    for (std::size_t i = 0; i < count && i < components_.size(); ++i)
        path += "/" + components_[i];
    return path;
}

bool DeepDirectory::write(const std::string& name, const std::string& bytes) const
{
    int file = openat(deepest_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    bool whole = ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // close comes first, so that the file is closed even after a short write, which counts as a
    // failure.
    return close(file) == 0 && whole;
}

// A failure part way leaves the working directory where it got to. The destructor opens base_ by
// its path again, so a relative base would then be looked up from the new place.
bool DeepDirectory::enter(std::size_t count) const
{
    if (chdir(base_.c_str()) != 0)
        return false;
    for (std::size_t i = 0; i < count && i < components_.size(); ++i)
        if (chdir(components_[i].c_str()) != 0)
            return false;
    return true;
}

} // namespace kartovia
