// Replays the kept inputs of one fuzz target, each in a child process of its
// own, since a finding ends its process: the seed corpus, which must not be
// empty, and the inputs of the findings fixed so far. A target with no
// finding kept yet has nothing to replay, and its case says so as a skip
// rather than passing on nothing.

#include "kartovia/test_support/fuzz_scratch.hpp"
#include "kartovia/test_support/run_process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace kartovia {

namespace {

std::vector<std::filesystem::path> inputs_in(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

void replay_each(const std::vector<std::filesystem::path>& inputs)
{
    // The children share the scratch folder, which this process removes at its end.
    fuzz_scratch_directory();
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const std::filesystem::path& input : inputs) {
        std::string bytes = read_whole_file(input);
        EXPECT_EXIT(
            {
                LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << input.filename();
    }
}

// The suite is named after the target, so that each target's cases stand apart.
TEST(KARTOVIA_FUZZ_SUITE, SeedCorpus)
{
    std::vector<std::filesystem::path> inputs = inputs_in(KARTOVIA_FUZZ_CORPUS);
    ASSERT_FALSE(inputs.empty()) << "no seed corpus in " << KARTOVIA_FUZZ_CORPUS;
    replay_each(inputs);
}

TEST(KARTOVIA_FUZZ_SUITE, Regressions)
{
    std::vector<std::filesystem::path> inputs = inputs_in(KARTOVIA_FUZZ_REGRESSIONS);
    if (inputs.empty())
        GTEST_SKIP() << "no finding of this target is kept yet: " << KARTOVIA_FUZZ_REGRESSIONS
                     << " holds no input to replay";
    replay_each(inputs);
}

} // namespace

} // namespace kartovia
