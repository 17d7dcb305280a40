// The README's pictures of the screens: tools/make-screen-pictures makes them
// from the screens on a real terminal, and the pictures in the tree are the
// ones it makes now, so a change to a screen that is not drawn again shows
// here. Skipped where tmux or Python 3 is missing.

#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kartovia {

namespace {

const std::filesystem::path SOURCE_DIR = KARTOVIA_SOURCE_DIR;
const std::filesystem::path COMMITTED = SOURCE_DIR / "docs" / "pictures";

bool on_path(const std::string& program)
{
    return run_process("/bin/sh", {"-c", "command -v " + program}, std::filesystem::temp_directory_path())
               .exit_status == 0;
}

// The pictures are made once, for both tests.
class ScreenPicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        made_here = new TempDirectory;
        if (!on_path("tmux") || !on_path("python3"))
            return;
        made = run_process((SOURCE_DIR / "tools" / "make-screen-pictures").string(),
                           {"--tools", KARTOVIA_TOOLS, "--out", made_here->path().string()}, made_here->path());
    }

    static void TearDownTestSuite()
    {
        delete made_here;
        made_here = nullptr;
    }

    void SetUp() override
    {
        for (const char* needed : {"tmux", "python3"}) {
            if (!on_path(needed))
                GTEST_SKIP() << needed << " is not installed";
        }
        ASSERT_EQ(made.exit_status, 0) << made.standard_error;
    }

    static std::string picture(const std::string& name) { return made_here->read(name + ".svg"); }

    static inline TempDirectory* made_here = nullptr;
    static inline ProcessResult made{};
};

// What each picture shows, by the texts of its terminal: the size it has,
// what the window holds, and the glyphs of its locale.
TEST_F(ScreenPicturesTest, EachPictureShowsTheScreenAsTheTerminalOfItsSizeAndLocaleShowsIt)
{
    struct Case {
        std::string name;
        std::string size;
        std::vector<std::string> shown;
        std::vector<std::string> not_shown;
    };
    const std::vector<Case> cases{
        {"pick-80x25-256-colours", "width=\"720\" height=\"450\"", {"kartovia-tools pick", "Enter chooses", "Albany", "┌──"}, {}},
        // Row 24, the help line, lies outside the window of 24 rows.
        {"pick-80x24-256-colours", "width=\"720\" height=\"432\"", {"kartovia-tools pick", "Albany"}, {"Enter chooses"}},
        {"pick-40x10-256-colours", "width=\"360\" height=\"180\"", {"Chicago", "┌──"}, {"kartovia-tools pick"}},
        {"pick-80x25-ascii", "width=\"720\" height=\"450\"", {"Albany", "┌──", "▒▒▒"}, {"░"}},
        {"memcheck-80x25-256-colours", "width=\"720\" height=\"450\"", {"╔═══", "Hit any key"}, {}},
        {"memcheck-80x24-256-colours", "width=\"720\" height=\"432\"", {"╔═══", "Hit any key"}, {}},
        // Double lines drawn single, from the terminal's line-drawing set.
        {"memcheck-80x25-ascii", "width=\"720\" height=\"450\"", {"┌───", "Hit any key"}, {"╔"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string svg = picture(c.name);
        EXPECT_NE(svg.find(c.size), std::string::npos) << svg.substr(0, 200);
        for (const std::string& text : c.shown)
            EXPECT_NE(svg.find(text), std::string::npos) << text;
        for (const std::string& text : c.not_shown)
            EXPECT_EQ(svg.find(text), std::string::npos) << text;
    }
    // Eight colours show a bright colour as bold; 256 show it as it is.
    EXPECT_EQ(picture("pick-80x25-256-colours").find("font-weight=\"bold\""), std::string::npos);
    EXPECT_NE(picture("pick-80x25-8-colours").find("font-weight=\"bold\""), std::string::npos);
}

TEST_F(ScreenPicturesTest, ThePicturesInTheTreeAreTheOnesTheScriptMakesNow)
{
    std::vector<std::string> committed;
    for (const auto& entry : std::filesystem::directory_iterator(COMMITTED))
        committed.push_back(entry.path().filename().string());
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(made_here->path()))
        made.push_back(entry.path().filename().string());
    std::sort(committed.begin(), committed.end());
    std::sort(made.begin(), made.end());
    ASSERT_EQ(committed, made);
    for (const std::string& name : made) {
        EXPECT_EQ(read_whole_file(COMMITTED / name), made_here->read(name))
            << name << " is not the screen as it is now: run tools/make-screen-pictures";
    }
}

} // namespace

} // namespace kartovia
