#include "report/data_set_name.hpp"

#include "platform/dos_path.hpp"
#include "platform/host_descriptors.hpp"
#include "platform/host_directory.hpp"
#include "platform/utf8.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// The directory as the user spelt it: the -C text, from the shell's PWD when
// it is relative and PWD is a path of the shell's making; without a -C, PWD
// itself. Empty when there is no spelling to go by.
std::string given_spelling(const std::string& directory)
{
    const char* shell_name = std::getenv("PWD");
    bool shell_named = shell_name != nullptr && shell_name[0] == '/';
    if (directory.empty())
        return shell_named ? shell_name : "";
    if (directory.front() == '/' || !shell_named)
        return directory;
    return std::string(shell_name) + "/" + directory;
}

// The spelling's last component once "." and ".." are taken from its text
// ("data/sub/.." gives "data"), with the path that leads to it; nothing
// when none is left.
struct SpeltName {
    std::string path;
    std::string name;
};
std::optional<SpeltName> spelt_name(const std::string& spelling)
{
    std::filesystem::path normal = std::filesystem::path(spelling).lexically_normal();
    // "data/" normalises to a last component that is empty.
    if (normal.has_relative_path() && normal.filename().empty())
        normal = normal.parent_path();
    std::string name = normal.has_relative_path() ? normal.filename().string() : "";
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    return SpeltName{normal.string(), name};
}

// Whether the path, resolved as the kernel resolves it (a component at a
// time, so that no length stops it), reaches the directory read.
bool reaches(const std::string& path, const struct stat& read)
{
    DosResult<int> opened = open_by_components(path, O_PATH | O_DIRECTORY);
    if (opened.failed())
        return false;
    struct stat reached {};
    bool same = fstat(opened.value, &reached) == 0 && same_host_file(reached, read);
    ::close(opened.value);
    return same;
}

// The name of the directory the report reads (the drive's held root): the
// last component of the user's spelling when that spelling leads there, so
// that a data set reached through a link is named as the link; otherwise
// the directory's own name in its parent, as its physical path has it
// ("LINK/.." is the parent of the link's target, not the folder the link
// lies in).
std::optional<std::string> name_of_directory_read(const std::string& directory)
{
    int root = drive_root_descriptor();
    struct stat read {};
    if (root < 0 || fstat(root, &read) != 0)
        return std::nullopt;
    std::optional<SpeltName> spelt = spelt_name(given_spelling(directory));
    if (spelt && reaches(spelt->path, read))
        return spelt->name;
    return own_name_of_directory(root);
}

} // namespace

std::string data_set_name_problem(std::string_view name)
{
    if (name.empty())
        return "it is empty";
    for (std::string_view rest = name; !rest.empty();) {
        std::optional<DecodedCodePoint> decoded = utf8_decode_first(rest);
        if (!decoded)
            return "it is not valid UTF-8";
        rest.remove_prefix(decoded->length);
    }
    return "";
}

DataSetNameChoice data_set_name_of_directory(const std::string& directory)
{
    DataSetNameChoice choice;
    choice.from = drive_root();
    std::optional<std::string> name = name_of_directory_read(directory);
    if (!name) {
        choice.problem = "it has no last component to take";
        return choice;
    }
    choice.problem = data_set_name_problem(*name);
    if (choice.problem.empty())
        choice.name = std::move(*name);
    return choice;
}
