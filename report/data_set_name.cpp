#include "report/data_set_name.hpp"

#include "platform/utf8.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

bool same_file(const char* a, const char* b)
{
    struct stat first {};
    struct stat second {};
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A path of the shell's making: absolute, with no "." or ".." component.
bool is_plain_absolute(std::string_view path)
{
    if (!path.starts_with('/'))
        return false;
    for (const auto& component : std::filesystem::path(path))
        if (component == "." || component == "..")
            return false;
    return true;
}

// The working directory by the name the user reached it by: the shell's
// PWD when it still names this directory (as "pwd -L" takes it), so that a
// data set reached through a link is named as the link; otherwise the
// system's own name for it, links resolved.
std::filesystem::path working_directory()
{
    const char* shell_name = std::getenv("PWD");
    if (shell_name != nullptr && is_plain_absolute(shell_name) && same_file(shell_name, "."))
        return shell_name;
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : current;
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
    std::filesystem::path given(directory);
    std::filesystem::path absolute = given.is_absolute() ? given : working_directory() / given;
    absolute = absolute.lexically_normal();
    // "data/" normalises to a last component that is empty.
    if (absolute.has_relative_path() && absolute.filename().empty())
        absolute = absolute.parent_path();
    DataSetNameChoice choice;
    choice.from = absolute.string();
    std::string name = absolute.has_relative_path() ? absolute.filename().string() : "";
    // Only a relative path left over, the working directory unknown, can
    // still end in these.
    if (name.empty() || name == "." || name == "..") {
        choice.problem = "it has no last component to take";
        return choice;
    }
    choice.problem = data_set_name_problem(name);
    if (choice.problem.empty())
        choice.name = std::move(name);
    return choice;
}
