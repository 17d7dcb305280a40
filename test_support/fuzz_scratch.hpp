#pragma once
// A scratch directory for a fuzz target's files, made once per process
// under the system's temporary folder and removed when the process ends.

#include <filesystem>
#include <string>

namespace kartovia {

const std::filesystem::path& fuzz_scratch_directory();

void write_scratch_file(const std::filesystem::path& path, const std::string& bytes);

} // namespace kartovia
