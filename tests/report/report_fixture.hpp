#pragma once
// What the report's process tests share: the usage text as it goes out, the
// sample data set, and running the command in a directory.

#include "kartovia/test_support/data_set_fixture.hpp"
#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace kartovia {

inline const std::string USAGE = "KARTOVIA - OVER-RIDE Print Feature:\r\n"
                                 "Parameters:\r\n"
                                 "\r\n"
                                 "Arg 1:'s' - Shortest; 'p' Practical 'n' - National 't' toll\r\n"
                                 "Arg 2:Output destination (ie. LPT1,'filename.tmp')\r\n";

inline std::filesystem::path sample_data_set()
{
    return std::filesystem::path(KARTOVIA_SOURCE_DIR) / "examples" / "data";
}

inline ProcessResult run_report_in(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                                   const char* output_path = nullptr)
{
    return run_process(KARTOVIA_OVERRIDES, arguments, directory, output_path);
}

// Standard error without the line that the shell of a cross build's script
// starts with when it cannot name its working directory (one removed, or
// deeper than getcwd(3) can name): that line is the script's, not the
// report's.
inline std::string without_script_shell_line(std::string errors)
{
    std::size_t line_end = errors.find('\n');
    if (line_end != std::string::npos && errors.rfind("sh: ", 0) == 0 &&
        errors.substr(0, line_end).find("getcwd() failed") != std::string::npos)
        errors.erase(0, line_end + 1);
    return errors;
}

// Places 1 to 3, codes for all jurisdictions, and MORSHO files as given.
inline void write_standard_files(const TempDirectory& directory, const std::string& evl, const std::string& esm,
                                 const std::string& ert)
{
    directory.write("GEOCODE.ALP", place_names({"Albany, NY", "Boston, MA", "Bangor, ME"}));
    directory.write("GEOCODE.STA", jurisdiction_codes({{0, "NY"}, {1, "MA"}, {2, "PEI"}}));
    directory.write("MORSHO.EVL", evl);
    directory.write("MORSHO.ESM", esm);
    directory.write("MORSHO.ERT", ert);
}

} // namespace kartovia
