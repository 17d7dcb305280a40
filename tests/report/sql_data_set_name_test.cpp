// The data set's name that the sql and postgresql formats give their rows:
// --data-set, or the last component of the data directory as the user gave
// it (the working directory as the shell names it, or -C DIR) when that
// leads to the directory read, else that directory's own name, said on
// standard error; a directory that gives no usable name, and a name that is
// empty or not UTF-8, refused as a wrong command line. The other formats
// take no name and say nothing of one.

#include "kartovia/tests/report/report_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

void write_data_set(const std::filesystem::path& directory)
{
    std::filesystem::create_directories(directory);
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(directory / name, std::ios::binary) << bytes;
    };
    write("GEOCODE.ALP", place_names({"Albany, NY", "Boston, MA"}));
    write("GEOCODE.STA", jurisdiction_codes());
    write("MORSHO.EVL", override_entry(1, 2, 1));
    write("MORSHO.ESM", state_mileage({{0, 10}}));
    write("MORSHO.ERT", text_field("note", 64));
}

std::string taken_line(const std::string& name)
{
    return "kartovia-overrides: data set '" + name + "' (the directory's name; --data-set NAME gives another)\n";
}

std::string wrong_line(const std::string& problem)
{
    return "kartovia-overrides: " + problem + "\nTry 'kartovia-overrides --help'.\n";
}

class DataSetNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_data_set(root.path() / "releases" / "2024-12");
        write_data_set(root.path() / "releases");
        write_data_set(root.path() / "\xff\xfe");
        std::filesystem::create_directory_symlink("releases/2024-12", root.path() / "latest");
        std::filesystem::create_directory_symlink(".", root.path() / "releases" / "2024-12" / "itself");
    }

    // The report run in directory (under root) with PWD as given, or unset.
    ProcessResult run(const std::string& directory, const std::vector<std::string>& arguments,
                      const std::optional<std::string>& pwd = std::nullopt)
    {
        return run_process(KARTOVIA_OVERRIDES, arguments, root.path() / directory, nullptr, [&pwd] {
            return pwd ? setenv("PWD", pwd->c_str(), 1) == 0 : unsetenv("PWD") == 0;
        });
    }

    // The report run with arguments from a working directory that has been
    // removed, so that no name of it can be had, as a shell left in it would.
    ProcessResult run_in_removed_directory(const std::vector<std::string>& arguments)
    {
        std::filesystem::create_directory(root.path() / "gone");
        std::vector<std::string> words = {"-c", "cd gone && rmdir ../gone && exec \"$0\" \"$@\"", KARTOVIA_OVERRIDES};
        words.insert(words.end(), arguments.begin(), arguments.end());
        ProcessResult result = run_process("/bin/sh", words, root.path());
        // A cross build starts its program through a shell script, whose
        // shell first says that it cannot name its directory.
        result.standard_error = without_script_shell_line(result.standard_error);
        return result;
    }

    TempDirectory root;
};

TEST_F(DataSetNameTest, TheNameIsGivenOrTakenFromTheDirectoryAsTheUserNamedIt)
{
    const std::string link = (root.path() / "latest").string();
    struct Case {
        const char* what;
        std::string directory; // where the report starts, under root
        std::vector<std::string> options;
        std::optional<std::string> pwd;
        std::string name; // as the script's literals hold it
        bool said; // taken from the directory, and so said on standard error
        // The sql format's literal where it is not the name quoted: a quote
        // close after a non-ASCII character is guarded there by "\_".
        std::string sql_literal = "";
    };
    const Case cases[] = {
        {"the working directory", "releases/2024-12", {}, std::nullopt, "2024-12", true},
        {"reached through a link the shell names", "latest", {}, link, "latest", true},
        {"a PWD that names another directory", "latest", {}, root.path().string(), "2024-12", true},
        {"a PWD with a \"..\" in it", "releases", {}, link + "/..", "releases", true},
        {"a relative PWD that names it", "releases/2024-12", {}, "itself", "2024-12", true},
        {"-C through a link", "", {"-C", "latest"}, std::nullopt, "latest", true},
        {"-C with a trailing slash", "", {"-C", "latest/"}, std::nullopt, "latest", true},
        {"-C ending in \".\"", "", {"-C", "releases/2024-12/."}, std::nullopt, "2024-12", true},
        {"-C \".\" in the data directory", "releases/2024-12", {"-C", "."}, std::nullopt, "2024-12", true},
        {"-C ending in \"..\"", "releases/2024-12", {"-C", "../2024-12/.."}, std::nullopt, "releases", true},
        {"two -C, the second from the first", "", {"-C", "releases", "-C", "2024-12"}, std::nullopt, "2024-12", true},
        {"an absolute -C", "releases", {"-C", link}, std::nullopt, "latest", true},
        // ".." after a link is the parent of its target, which is what is read.
        {"-C through a link and \"..\"", "", {"-C", "latest/.."}, std::nullopt, "releases", true},
        {"-C through a link and \"..\" from PWD", "", {"-C", "latest/.."}, root.path().string(), "releases", true},
        {"an absolute -C through a link and \"..\"", "releases", {"-C", link + "/.."}, std::nullopt, "releases",
         true},
        {"-C \".\" from a PWD through a link", "latest", {"-C", "."}, link, "latest", true},
        {"-C \".\" from a PWD naming another directory", "releases/2024-12", {"-C", "."},
         (root.path() / "releases").string(), "2024-12", true},
        {"a PWD naming nothing", "releases/2024-12", {}, (root.path() / "nowhere").string(), "2024-12", true},
        {"-C from a PWD naming nothing", "releases", {"-C", "2024-12"}, (root.path() / "nowhere").string(),
         "2024-12", true},
        {"--data-set", "releases/2024-12", {"--data-set", "june"}, std::nullopt, "june", false},
        {"the last --data-set", "releases/2024-12", {"--data-set", "june", "--data-set=december"}, std::nullopt,
         "december", false},
        {"--data-set where the directory has no name of UTF-8", "\xff\xfe", {"--data-set", "mended"}, std::nullopt,
         "mended", false},
        {"--data-set of any UTF-8, a tab and a quote too", "releases/2024-12",
         {"--data-set", "Montr\xc3\xa9" "al \xe2\x9c\x93 \t'x"}, std::nullopt,
         "Montr\xc3\xa9" "al \xe2\x9c\x93 \t''x", false,
         "replace('Montr\xc3\xa9" "al \xe2\x9c\x93\\_ \t''x', '\\_', '')"},
    };
    for (const Case& c : cases) {
        for (const char* format : {"sql", "postgresql"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + format);
            std::vector<std::string> arguments = c.options;
            arguments.insert(arguments.end(), {"--format", format, "s"});
            ProcessResult result = run(c.directory, arguments, c.pwd);
            EXPECT_EQ(result.standard_error, c.said ? taken_line(c.name) : "");
            std::string literal = (std::string(format) == "sql" ? "'" : "E'") + c.name + "'";
            if (std::string(format) == "sql" && !c.sql_literal.empty())
                literal = c.sql_literal;
            EXPECT_NE(result.standard_output.find("DELETE FROM kartovia_jurisdiction WHERE data_set = " + literal +
                                                  " AND EXISTS (SELECT 1 FROM kartovia_load_check);\n"),
                      std::string::npos)
                << result.standard_output.substr(0, 2000);
            EXPECT_EQ(result.exit_status, 0);
        }
    }
}

TEST_F(DataSetNameTest, ANameThatCannotServeIsAWrongCommandLine)
{
    const std::string no_name = "; give it a name with --data-set NAME";
    struct Case {
        const char* what;
        std::string directory;
        std::vector<std::string> options;
        std::string problem;
        bool directory_removed = false; // the report starts in a directory since removed
    };
    const Case cases[] = {
        {"the root directory", "", {"-C", "/"},
         "cannot name the data set after the directory /: it has no last component to take" + no_name},
        {"-C \".\" in a removed directory", "", {"-C", "."},
         "cannot name the data set after the directory .: it has no last component to take" + no_name, true},
        {"a directory whose name is not UTF-8", "\xff\xfe", {},
         "cannot name the data set after the directory " + (root.path() / "\xff\xfe").string() +
             ": it is not valid UTF-8" + no_name},
        {"-C to a directory whose name is not UTF-8", "", {"-C", "\xff\xfe/"},
         "cannot name the data set after the directory " + (root.path() / "\xff\xfe").string() +
             ": it is not valid UTF-8" + no_name},
        {"an empty --data-set", "releases/2024-12", {"--data-set", ""}, "--data-set needs a name"},
        {"an empty --data-set=", "releases/2024-12", {"--data-set="}, "--data-set needs a name"},
        {"a byte that is no UTF-8", "releases/2024-12", {"--data-set", "june\xff"},
         "--data-set needs a name in valid UTF-8"},
        {"a sequence cut short", "releases/2024-12", {"--data-set", "caf\xc3"},
         "--data-set needs a name in valid UTF-8"},
        {"an overlong sequence", "releases/2024-12", {"--data-set", "\xc0\xaf"},
         "--data-set needs a name in valid UTF-8"},
        {"a surrogate", "releases/2024-12", {"--data-set", "\xed\xa0\x80"},
         "--data-set needs a name in valid UTF-8"},
    };
    for (const Case& c : cases) {
        for (const char* format : {"sql", "postgresql"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + format);
            std::vector<std::string> arguments = c.options;
            arguments.insert(arguments.end(), {"--format", format, "s"});
            ProcessResult result =
                c.directory_removed ? run_in_removed_directory(arguments) : run(c.directory, arguments);
            EXPECT_EQ(result.standard_output, "");
            EXPECT_EQ(result.standard_error, wrong_line(c.problem));
            EXPECT_EQ(result.exit_status, 2);
        }
    }
}

// A removed directory has no name to take, but the one the report reads
// from there may: "-C .." reads the folder it was removed from, and is
// named after that folder.
TEST_F(DataSetNameTest, TheParentOfARemovedDirectoryIsNamedAfterItself)
{
    write_data_set(root.path());
    for (const char* format : {"sql", "postgresql"}) {
        SCOPED_TRACE(format);
        ProcessResult result = run_in_removed_directory({"-C", "..", "--format", format, "s"});
        EXPECT_EQ(result.standard_error, taken_line(root.path().filename().string()));
        EXPECT_EQ(result.exit_status, 0);
    }
}

// The formats that carry no data set are as they were: no line about a
// name, and a directory that gives none is no mistake.
TEST_F(DataSetNameTest, TheOtherFormatsTakeNoName)
{
    for (const char* format : {"dos", "text", "csv", "json"}) {
        SCOPED_TRACE(format);
        ProcessResult plain = run("releases/2024-12", {"--format", format, "s"});
        EXPECT_EQ(plain.standard_error, "");
        EXPECT_EQ(plain.exit_status, 0);
        ProcessResult unnamed = run("\xff\xfe", {"--format", format, "s"});
        EXPECT_EQ(unnamed.standard_output, plain.standard_output);
        EXPECT_EQ(unnamed.standard_error, "");
        EXPECT_EQ(unnamed.exit_status, 0);
    }
}

} // namespace

} // namespace kartovia
