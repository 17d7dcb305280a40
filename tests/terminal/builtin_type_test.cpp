/*
 * Runs callbacks through with_builtin_type and compares the environment, the temporary directory
 * and the terminal library's answers during and after the call. The fixture points TMPDIR at a
 * directory of its own and TERMINFO at a marker value, so leftover files or an unrestored variable
 * show up. Callbacks only record into captured locals, and the checks on them follow once the call
 * has returned. The environment belongs to the whole process, so later tests depend on the fixture
 * putting it back.
 */
#include "kartovia/terminal/builtin_type.hpp"

#include "kartovia/test_support/temp_directory.hpp"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// TMPDIR and TERMINFO as a test sets them, put back after it.
class BuiltinTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"TMPDIR", "TERMINFO"}) {
            const char* value = std::getenv(name);
            // Copied into a string because the setenv calls below may invalidate getenv's pointer.
            // An unset variable is kept as nullopt, distinct from one set to empty text.
            saved.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
        }
        setenv("TMPDIR", temporary.path().c_str(), 1);
        setenv("TERMINFO", "/the/user's/own", 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    bool temporary_is_empty() const { return std::filesystem::is_empty(temporary.path()); }

    TempDirectory temporary;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

std::string string_capability(const char* name)
{
    // tigetstr returns null for an absent capability and -1 for a name that is not a string
    // capability; both become "(none)", so the comparison fails readably instead of reading a bad
    // pointer.
    const char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<const char*>(-1) ? "(none)" : value;
}

// What the terminal library finds under the built-in name while the call
// runs: an xterm's keys, cursor, colours and line-drawing set; and nothing
// of it is left behind.
TEST_F(BuiltinTypeTest, TheLibraryFindsAnXtermWhileTheCallRunsAndNothingIsLeftAfter)
{
    int null_device = ::open("/dev/null", O_RDWR);
    ASSERT_GE(null_device, 0);
    bool found = false;
    std::string looked_in;
    std::vector<std::pair<std::string, std::string>> strings;
    int colours = 0;
    DosError problem = with_builtin_type([&] {
        looked_in = std::getenv("TERMINFO");
        int status = 0;
        // Passing a status pointer makes setupterm return an error; with null it would print a
        // message and exit the whole test program.
        found = setupterm(BUILTIN_TYPE_NAME, null_device, &status) == OK;
        if (!found)
            return;
        // The names stand in the same order as in the expected list, since the two vectors are
        // compared element by element.
        for (const char* name : {"kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kf1", "kf10", "kdch1", "kbs",
                                 "smkx", "cup", "smcup", "smacs", "rmacs", "setaf", "kmous", "civis"})
            strings.push_back({name, string_capability(name)});
        colours = tigetnum("colors");
        // Comes after the capabilities are read and copied, because they belong to the terminal
        // entry freed here.
        del_curterm(cur_term);
    });
    ::close(null_device);
    ASSERT_FALSE(problem) << dos_error_text(problem);
    ASSERT_TRUE(found);
    // rfind from position 0 returns 0 only if the text starts with this prefix; whatever follows
    // it is left open.
    EXPECT_EQ(looked_in.rfind(temporary.path().string() + "/kartovia-terminal-", 0), 0u) << looked_in;
    const std::vector<std::pair<std::string, std::string>> expected{
        {"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"}, {"kcub1", "\x1bOD"}, {"kcuf1", "\x1bOC"},
        {"khome", "\x1bOH"}, {"kend", "\x1bOF"}, {"kf1", "\x1bOP"}, {"kf10", "\x1b[21~"},
        {"kdch1", "\x1b[3~"}, {"kbs", "\x7f"}, {"smkx", "\x1b[?1h\x1b="}, {"cup", "\x1b[%i%p1%d;%p2%dH"},
        {"smcup", "\x1b[?1049h"}, {"smacs", "\x1b(0"}, {"rmacs", "\x1b(B"}, {"setaf", "\x1b[3%p1%dm"},
        {"kmous", "\x1b[M"}, {"civis", "\x1b[?25l"},
    };
    EXPECT_EQ(strings, expected);
    EXPECT_EQ(colours, 8);
    EXPECT_STREQ(std::getenv("TERMINFO"), "/the/user's/own");
    EXPECT_TRUE(temporary_is_empty());
}

TEST_F(BuiltinTypeTest, WhereThePrivateDirectoryCannotBeMadeTheCallSaysWhyAndLooksNothingUp)
{
    // This subdirectory is never created, so nothing can be made beneath it.
    setenv("TMPDIR", (temporary.path() / "missing").c_str(), 1);
    bool looked_up = false;
    DosError problem = with_builtin_type([&] { looked_up = true; });
    EXPECT_TRUE(problem);
    EXPECT_NE(dos_error_text(problem).find("No such file"), std::string::npos) << dos_error_text(problem);
    EXPECT_FALSE(looked_up);
    EXPECT_STREQ(std::getenv("TERMINFO"), "/the/user's/own");
}

// The entry a build carries is the compiled form (its magic number first),
// not the source.
TEST_F(BuiltinTypeTest, TheCarriedEntryIsACompiledDescription)
{
    std::string_view entry = builtin_type_entry();
    ASSERT_GE(entry.size(), 2u);
    // Joins the first two bytes with the low one first: 0x1A and 0x01 give 0x011A, which is 0432
    // in octal. The unsigned casts keep a byte above 0x7F from turning negative.
    auto magic = static_cast<unsigned>(static_cast<unsigned char>(entry[0]) |
                                       static_cast<unsigned char>(entry[1]) << 8);
    EXPECT_TRUE(magic == 0432 || magic == 01036) << magic;
}

} // namespace

} // namespace kartovia
