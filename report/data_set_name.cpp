#include "kartovia/report/data_set_name.hpp"

#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/host_directory.hpp"
#include "kartovia/platform/utf8.hpp"

#include <filesystem>

using kartovia::Problem;

namespace kartovia {

namespace {

// The directory as the user spelt it: the -C text, from the shell's
// working directory when it is relative; without a -C, that directory
// itself. Empty when there is no spelling to go by.
std::string given_spelling(const std::string& directory)
{
    std::string shell_directory = shell_working_directory();
    if (directory.empty())
        return shell_directory;
    if (directory.front() == '/' || shell_directory.empty())
        return directory;
    return shell_directory + "/" + directory;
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

// The name of the directory the report reads (the drive's held root): the
// last component of the user's spelling when that spelling leads there, so
// that a data set reached through a link is named as the link; otherwise
// the directory's own name in its parent, as its physical path has it
// ("LINK/.." is the parent of the link's target, not the folder the link
// lies in).
std::optional<std::string> name_of_directory_read(const std::string& directory)
{
    std::optional<SpeltName> spelt = spelt_name(given_spelling(directory));
    if (spelt && reaches_drive_root(spelt->path))
        return spelt->name;
    return own_name_of_directory(drive_root_descriptor());
}

// Rows without a name of their own would be mixed with another data set's,
// so a directory that gives none is a wrong command line.
DataSetNameChoice unnamed(const std::string& why)
{
    return {"", Problem::because("cannot name the data set after the directory " + drive_root() + ": " + why +
                                 "; give it a name with --data-set NAME")};
}

} // namespace

Problem data_set_name_problem(std::string_view name)
{
    if (name.empty())
        return Problem::because("it is empty");
    for (std::string_view rest = name; !rest.empty();) {
        std::optional<DecodedCodePoint> decoded = utf8_decode_first(rest);
        if (!decoded)
            return Problem::because("it is not valid UTF-8");
        rest.remove_prefix(decoded->length);
    }
    return {};
}

DataSetNameChoice choose_data_set_name(const std::optional<std::string>& given, const std::string& directory)
{
    if (given)
        return {*given, {}};
    std::optional<std::string> name = name_of_directory_read(directory);
    if (!name)
        return unnamed("it has no last component to take");
    if (Problem problem = data_set_name_problem(*name))
        return unnamed(problem.reason());
    return {std::move(*name), {}};
}

} // namespace kartovia
