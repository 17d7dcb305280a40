/*
 * Makes a uniquely named directory on construction, resolves the names given to its methods
 * against it, and removes the whole tree on destruction.
 */
#include "kartovia/test_support/temp_directory.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kartovia {

TempDirectory::TempDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kartovia-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's, so it needs a string it may change.
    char* made = mkdtemp(pattern.data());
    path_ = made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
}

TempDirectory::~TempDirectory()
{
    // With an error code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDirectory::write(const std::string& name, const std::string& bytes) const
{
    // A name may hold folders: "a/b.txt" needs "a" before the stream can create the file.
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
}

std::string TempDirectory::read(const std::string& name) const
{
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDirectory::exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

void TempDirectory::set_in_the_past(const std::string& name) const
{
    // The first entry is the access time, the second the modification time.
    timespec past[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    utimensat(AT_FDCWD, (path_ / name).c_str(), past, 0);
}

} // namespace kartovia
