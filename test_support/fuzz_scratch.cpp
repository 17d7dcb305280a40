/*
 * Makes the process's scratch directory on the first call, gives the same one afterwards, and
 * writes files whole for the fuzz targets.
 */
#include "kartovia/test_support/fuzz_scratch.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kartovia {

const std::filesystem::path& fuzz_scratch_directory()
{
    // Never destroyed, so that the removal at exit can still name it.
    static const std::filesystem::path* directory = [] {
        // mkdtemp writes the name it chose over the X's in place, so pattern then holds the real
        // path.
        std::string pattern = (std::filesystem::temp_directory_path() / "kartovia-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        auto* made = new std::filesystem::path(pattern);
        std::atexit([] {
            // With an error code remove_all reports a failure instead of throwing, which would
            // terminate the process during exit.
            std::error_code ignored;
            std::filesystem::remove_all(*directory, ignored);
        });
        return made;
    }();
    return *directory;
}

void write_scratch_file(const std::filesystem::path& path, const std::string& bytes)
{
    // Truncated, so that nothing of a longer earlier input stays behind a shorter one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kartovia
