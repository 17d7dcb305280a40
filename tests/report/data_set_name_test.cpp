// The choice of the data set's name in process: the name given wins
// unlooked-at; otherwise the last component of the user's spelling of the
// data directory (the -C text, from the shell's working directory when
// relative, or that directory itself) when the spelling reaches the very
// directory held as the drive's root, else the root's own name; a root
// that gives no usable name is refused with the reason and the way out.

#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/host_directory.hpp"
#include "kartovia/report/data_set_name.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace kartovia {

namespace {

struct NameCase {
    const char* what;
    std::optional<std::string> given; // --data-set
    const char* root;                 // the drive's root, under the scratch directory ("" for it)
    const char* directory;            // the -C text, relative ones from the scratch directory
    std::optional<std::string> pwd;   // the shell's PWD, "@" standing for the scratch directory
    std::string name;                 // the name chosen, or
    std::string problem;              // after "cannot name the data set after the directory ROOT: "
};

const NameCase NAME_CASES[] = {
    {"the name given, though the directory has none", "mine", "/", "", std::nullopt, "mine", ""},
    {"the name given, as it is", "rel'ease\\x", "latest", "", "@/latest", "rel'ease\\x", ""},
    {"a -C through a link, from PWD", std::nullopt, "latest", "latest", "@", "latest", ""},
    {"a -C whose dots the text resolves", std::nullopt, "releases", "releases/2024-12/..", "@", "releases", ""},
    {"an absolute -C, whatever PWD says", std::nullopt, "latest", "@/latest", "/nowhere", "latest", ""},
    {"PWD through a link, without -C", std::nullopt, "latest", "", "@/latest", "latest", ""},
    {"no PWD: the physical name", std::nullopt, "latest", "", std::nullopt, "2024-12", ""},
    {"a relative PWD is no spelling, though it leads there", std::nullopt, "latest", "", "latest", "2024-12", ""},
    {"a PWD of another directory", std::nullopt, "latest", "", "@/releases", "2024-12", ""},
    {"a -C through a link that dots leave: the physical name", std::nullopt, "releases", "latest/..", "@", "releases",
     ""},
    {"a name that is not UTF-8", std::nullopt, "bad\xff", "bad\xff", "@", "", "it is not valid UTF-8"},
    {"the file system's root", std::nullopt, "/", "/", "@", "", "it has no last component to take"},
};

class DataSetNameChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(scratch.path() / "releases" / "2024-12");
        std::filesystem::create_directories(scratch.path() / "bad\xff");
        std::filesystem::create_directory_symlink("releases/2024-12", scratch.path() / "latest");
        if (const char* pwd = std::getenv("PWD"))
            pwd_before = pwd;
        // The report runs where its relative names are taken from.
        std::filesystem::current_path(scratch.path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(directory_before);
        set_drive_root(root_before);
        if (pwd_before)
            setenv("PWD", pwd_before->c_str(), 1);
        else
            unsetenv("PWD");
    }

    std::string in_scratch(const std::string& text) const
    {
        std::string at = scratch.path().string();
        return text.starts_with("@") ? at + text.substr(1) : text;
    }

    TempDirectory scratch;
    const std::string root_before = drive_root();
    const std::filesystem::path directory_before = std::filesystem::current_path();
    std::optional<std::string> pwd_before;
};

TEST_F(DataSetNameChoiceTest, TheNameIsGivenOrTheDirectorysAsTheUserSpeltIt)
{
    for (const NameCase& c : NAME_CASES) {
        SCOPED_TRACE(c.what);
        std::string root = c.root[0] == '/' ? c.root : (scratch.path() / c.root).string();
        ASSERT_FALSE(use_as_drive_root(root));
        if (c.pwd)
            setenv("PWD", in_scratch(*c.pwd).c_str(), 1);
        else
            unsetenv("PWD");
        // The drive is held already, as -C makes it; a relative -C text is
        // spelt from PWD.
        DataSetNameChoice choice = choose_data_set_name(c.given, in_scratch(c.directory));
        EXPECT_EQ(choice.name, c.name);
        if (c.problem.empty())
            EXPECT_FALSE(choice.problem) << choice.problem.reason();
        else
            EXPECT_EQ(choice.problem.reason(), "cannot name the data set after the directory " + drive_root() + ": " +
                                                   c.problem + "; give it a name with --data-set NAME");
    }
}

} // namespace

} // namespace kartovia
