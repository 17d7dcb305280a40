// The fault shim that process tests preload does what its rules say, so that
// a test that plants a fault through it cannot pass because nothing was
// planted. Shown on head, which reads with read() and checks its closes.

#include "kartovia/test_support/io_faults.hpp"
#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace kartovia {

namespace {

struct ShimCase {
    const char* rules;
    std::string output;   // what head copies of "0123456789"
    bool fails;
};

TEST(IoFaultShimTest, ItsRulesFailOrShortenTheCallsOfTheFilesTheyName)
{
    if (std::string reason = io_fault_shim_unavailable(); !reason.empty())
        GTEST_SKIP() << reason;
    TempDirectory directory;
    std::ofstream(directory.path() / "data.bin", std::ios::binary) << "0123456789";
    const ShimCase cases[] = {
        {"", "0123456789", false},
        {"other.bin:fail-bytes:0-9", "0123456789", false},
        {"data.bin:short-reads:3", "0123456789", false},
        {"data.bin:fail-bytes:4-5", "0123", true},
        {"data.bin:fail-bytes:0-0", "", true},
        {"data.bin:fail-bytes:10-20", "0123456789", false},
        {"data.bin:close-fails", "0123456789", true},
        {"data.bin:bogus", "0123456789", false},
    };
    for (const ShimCase& shim_case : cases) {
        PlantedIoFaults faults(shim_case.rules);
        ProcessResult head = run_process("/usr/bin/head", {"-c", "100", "data.bin"}, directory.path());
        EXPECT_EQ(head.standard_output, shim_case.output) << shim_case.rules;
        EXPECT_EQ(head.exit_status != 0, shim_case.fails) << shim_case.rules << ": " << head.standard_error;
    }
}

} // namespace

} // namespace kartovia
