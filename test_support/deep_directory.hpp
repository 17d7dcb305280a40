#pragma once
// A chain of directories whose full path is longer than PATH_MAX, made,
// written, entered and removed through descriptors, one component at a
// time: no call is ever given a path longer than one component.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kartovia {

// Removes the entry name of the directory parent, with all below it,
// however deep; a listing is walked through descriptors only.
void remove_tree_at(int parent, const std::string& name);

class DeepDirectory {
public:
    // Directories below base, each name of name_length bytes (the last one
    // ending in last_name), until their names with their separators take
    // at least depth bytes.
    DeepDirectory(const std::filesystem::path& base, std::size_t depth, std::size_t name_length,
                  const std::string& last_name);
    ~DeepDirectory();
    DeepDirectory(const DeepDirectory&) = delete;
    DeepDirectory& operator=(const DeepDirectory&) = delete;

    bool made() const { return deepest_ >= 0; }
    const std::vector<std::string>& components() const { return components_; }

    // The components from index first on, joined by "/": a relative path
    // from the directory that component first lies in.
    std::string path_from(std::size_t first) const;
    // The full path of the directory count components down, as text only.
    std::string path_through(std::size_t count) const;
    std::string full_path() const { return path_through(components_.size()); }

    // Writes a file in the deepest directory.
    bool write(const std::string& name, const std::string& bytes) const;

    // Changes the working directory to base and then down through the
    // first count components, one at a time.
    bool enter(std::size_t count) const;

private:
    std::filesystem::path base_;
    std::vector<std::string> components_;
    int deepest_ = -1;
};

} // namespace kartovia
