#pragma once
// kartovia-tools run as a real process in a fresh directory, and the screen
// dumps it writes read back as screens of glyphs.

#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kartovia {

inline const std::string TOOLS_PROGRAM = KARTOVIA_TOOLS;

// One screen of a dump: its heading and its 25 lines, each split into its
// 80 glyphs (a glyph is one UTF-8 character).
struct DumpedScreen {
    std::string heading;
    std::vector<std::vector<std::string>> rows;

    std::string glyph(int row, int column) const
    {
        return rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }
    // The glyphs of length cells of a row, joined.
    std::string text(int row, int column, int length) const
    {
        std::string joined;
        for (int i = 0; i < length; ++i)
            joined += glyph(row, column + i);
        return joined;
    }
    std::string line(int row) const { return text(row, 0, 80); }
};

inline std::vector<std::string> glyphs_of(const std::string& line)
{
    std::vector<std::string> glyphs;
    for (std::size_t i = 0; i < line.size();) {
        auto lead = static_cast<unsigned char>(line[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        glyphs.push_back(line.substr(i, length));
        i += length;
    }
    return glyphs;
}

// Every screen of a dump, in order; a malformed dump fails the test.
inline std::vector<DumpedScreen> read_dump(const std::string& dump)
{
    std::vector<DumpedScreen> screens;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = dump.find('\n', start); end != std::string::npos; end = dump.find('\n', start)) {
        lines.push_back(dump.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, dump.size()) << "the dump ends in a line feed";
    for (std::size_t i = 0; i < lines.size(); i += 26) {
        DumpedScreen screen;
        screen.heading = lines[i];
        for (std::size_t row = 1; row <= 25 && i + row < lines.size(); ++row) {
            screen.rows.push_back(glyphs_of(lines[i + row]));
            EXPECT_EQ(screen.rows.back().size(), 80u) << screen.heading << ", row " << row - 1;
        }
        EXPECT_EQ(screen.rows.size(), 25u) << screen.heading;
        screens.push_back(screen);
    }
    return screens;
}

class ToolboxTest : public ::testing::Test {
protected:
    ProcessResult run_tool(const std::vector<std::string>& arguments) const
    {
        return run_process(TOOLS_PROGRAM, arguments, directory.path());
    }

    // A shell script run in the directory, with the tool as "$0": how a
    // script captures the output, or where other streams are sent.
    ProcessResult run_shell(const std::string& script) const
    {
        return run_process("/bin/sh", {"-c", script, TOOLS_PROGRAM}, directory.path());
    }

    // A run that is killed after some seconds (status 124) instead of hanging.
    ProcessResult run_tool_within(int seconds, const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> all{std::to_string(seconds), TOOLS_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return run_process("/usr/bin/timeout", all, directory.path());
    }

    // A run with the keys typed and the screens dumped; the screens in dump.
    ProcessResult run_with_keys(const std::string& keys, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all{"--keys", keys, "--dump", dump_path()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        ProcessResult result = run_tool(all);
        dump = read_dump(directory.read("screens.txt"));
        return result;
    }

    std::string dump_path() const { return (directory.path() / "screens.txt").string(); }

    TempDirectory directory;
    std::vector<DumpedScreen> dump;
};

} // namespace kartovia
