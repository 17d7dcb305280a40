#include "kartovia/terminal/builtin_type.hpp"

#include "kartovia/platform/host_descriptors.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern const unsigned char BUILTIN_XTERM_ENTRY[];
extern const std::size_t BUILTIN_XTERM_ENTRY_SIZE;

namespace kartovia {

namespace {

constexpr mode_t PRIVATE_DIRECTORY = 0700;
constexpr mode_t PRIVATE_FILE = 0600;
// The library looks for an entry in a folder named by the name's first
// letter, or where names may not differ by case by its code in hexadecimal.
constexpr std::array<const char*, 2> ENTRY_FOLDERS{"k", "6b"};

std::string temporary_folder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder == '/' ? folder : "/tmp";
}

// The private directory and what was written into it, removed at the end of
// its scope whatever became of the look-up.
class EntryDirectory {
public:
    EntryDirectory()
    {
        std::string name = temporary_folder() + "/kartovia-terminal-XXXXXX";
        std::vector<char> path(name.begin(), name.end());
        path.push_back('\0');
        if (mkdtemp(path.data()) != nullptr)
            root = path.data();
        else
            error = host_error(errno);
    }
    ~EntryDirectory()
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if (::unlink(it->c_str()) != 0)
                ::rmdir(it->c_str());
        }
        if (root)
            ::rmdir(root->c_str());
    }
    EntryDirectory(const EntryDirectory&) = delete;
    EntryDirectory& operator=(const EntryDirectory&) = delete;

    DosError write_entry()
    {
        if (!root)
            return error;
        for (const char* folder : ENTRY_FOLDERS) {
            std::string directory = *root + "/" + folder;
            if (::mkdir(directory.c_str(), PRIVATE_DIRECTORY) != 0)
                return host_error(errno);
            made.push_back(directory);
            std::string file = directory + "/" + BUILTIN_TYPE_NAME;
            DosResult<int> opened = open_above_standard(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, PRIVATE_FILE);
            if (opened.failed())
                return opened.error;
            made.push_back(file);
            DosError written = write_all(opened.value, builtin_type_entry());
            DosError closed = ::close(opened.value) == 0 ? DosError{} : host_error(errno);
            if (written || closed)
                return written ? written : closed;
        }
        return {};
    }

    const std::string& path() const { return *root; }

private:
    std::optional<std::string> root;
    DosError error; // why there is none
    std::vector<std::string> made;
};

// TERMINFO as it was found, put back at the end of its scope.
class TerminfoNamed {
public:
    explicit TerminfoNamed(const std::string& directory)
    {
        if (const char* found = std::getenv("TERMINFO"))
            before = found;
        ::setenv("TERMINFO", directory.c_str(), 1);
    }
    ~TerminfoNamed()
    {
        if (before)
            ::setenv("TERMINFO", before->c_str(), 1);
        else
            ::unsetenv("TERMINFO");
    }
    TerminfoNamed(const TerminfoNamed&) = delete;
    TerminfoNamed& operator=(const TerminfoNamed&) = delete;

private:
    std::optional<std::string> before;
};

} // namespace

std::string_view builtin_type_entry()
{
    return {reinterpret_cast<const char*>(BUILTIN_XTERM_ENTRY), BUILTIN_XTERM_ENTRY_SIZE};
}

DosError with_builtin_type(const std::function<void()>& look_up)
{
    EntryDirectory directory;
    if (DosError problem = directory.write_entry())
        return problem;
    TerminfoNamed named(directory.path());
    look_up();
    return {};
}

} // namespace kartovia
