// The README's examples, typed as a reader would type them.
//
// Every ```sh block of README.md carries a mark on the line before it:
//   <!-- check -->                run it; it must print what the ```text
//                                 block right after it shows (blank lines
//                                 between them allowed), or nothing when no
//                                 such block follows
//   <!-- check: postgresql -->    the same, with PGHOST and PGUSER naming a
//                                 PostgreSQL server that the test starts
//   <!-- not checked: REASON -->  not run: it installs packages, needs root
//                                 or a terminal, or runs this suite
// The checked blocks run in README order in one bash session, so a cd or an
// export carries over. The session starts in a scratch copy of the clone's
// top: examples/data and examples/data-december copied, and build/ holding the programs under test, so
// that the README's paths work and nothing is written into the tree; HOME is
// a scratch directory too. Standard error is merged into standard output, as
// a terminal shows them. In the expected text "…" stands for any run of
// characters within its line (a directory, a count); a carriage return before
// a line feed and the blanks at the end of a line are not compared, since a
// terminal shows neither.

#include "kartovia/test_support/ci_run.hpp"
#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"
#include "kartovia/tests/report/sql_databases.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kartovia {

namespace {

const std::filesystem::path SOURCE_DIR = KARTOVIA_SOURCE_DIR;

enum class Mark { check, check_postgresql, not_checked };

struct Block {
    std::size_t line = 0; // of its opening fence, counted from 1
    Mark mark = Mark::check;
    std::string reason; // of a block not checked
    std::string commands;
    std::vector<std::string> expected;
};

struct Readme {
    std::vector<Block> blocks;
    std::vector<std::string> mistakes; // in the marking itself
};

std::string trimmed(std::string_view text)
{
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return "";
    std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::string without_trailing_blanks(std::string line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::optional<std::pair<Mark, std::string>> mark_of(const std::string& text)
{
    if (text == "<!-- check -->")
        return std::pair{Mark::check, std::string()};
    if (text == "<!-- check: postgresql -->")
        return std::pair{Mark::check_postgresql, std::string()};
    const std::string not_checked = "<!-- not checked:";
    if (text.starts_with(not_checked) && text.ends_with("-->")) {
        std::string reason = trimmed(text.substr(not_checked.size(), text.size() - not_checked.size() - 3));
        if (!reason.empty())
            return std::pair{Mark::not_checked, reason};
    }
    return std::nullopt;
}

// A fence as Markdown reads one: up to three spaces, three backticks or
// more, then the block's language, which holds no backtick (so that a
// paragraph line that starts with inline code, "```` ```sh ````", opens no
// block).
struct Fence {
    std::size_t length = 0;
    std::string language;
};

std::optional<Fence> fence_of(const std::string& line)
{
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || indent > 3 || line[indent] != '`')
        return std::nullopt;
    const std::size_t end = std::min(line.find_first_not_of('`', indent), line.size());
    const std::string language = trimmed(std::string_view(line).substr(end));
    if (end - indent < 3 || language.find('`') != std::string::npos)
        return std::nullopt;
    return Fence{end - indent, language};
}

// A block of commands: the README's are sh, and bash or shell are the same.
bool is_shell(const std::optional<Fence>& fence)
{
    return fence && (fence->language == "sh" || fence->language == "bash" || fence->language == "shell");
}

class ReadmeReader {
public:
    explicit ReadmeReader(const std::filesystem::path& path)
    {
        std::istringstream in(read_whole_file(path));
        for (std::string line; std::getline(in, line);)
            lines_.push_back(line);
    }

    Readme read()
    {
        for (at_ = 0; at_ < lines_.size(); ++at_) {
            const std::string text = trimmed(lines_[at_]);
            const std::optional<Fence> fence = fence_of(lines_[at_]);
            std::optional<std::pair<Mark, std::string>> mark = mark_of(text);
            if (!mark && (text.starts_with("<!-- check") || text.starts_with("<!-- not checked"))) {
                mistake("a mark of no known form: " + text);
                continue;
            }
            if (mark) {
                if (at_ + 1 >= lines_.size() || !is_shell(fence_of(lines_[at_ + 1]))) {
                    mistake("a mark not followed by a ```sh block");
                    continue;
                }
                ++at_;
            } else if (!fence) {
                continue;
            } else if (!is_shell(fence)) {
                // Any other block is prose: code, or output shown for its own sake.
                block_lines();
                continue;
            } else {
                mistake("a ```sh block without a mark on the line before it");
            }

            Block block;
            block.line = at_ + 1;
            block.mark = mark ? mark->first : Mark::not_checked;
            block.reason = mark ? mark->second : "unmarked";
            for (const std::string& line : block_lines())
                block.commands += line + "\n";
            // Its output, where a ```text block follows.
            std::size_t next = at_ + 1;
            while (next < lines_.size() && trimmed(lines_[next]).empty())
                ++next;
            const std::optional<Fence> after = next < lines_.size() ? fence_of(lines_[next]) : std::nullopt;
            if (block.mark != Mark::not_checked && after && after->language == "text") {
                at_ = next;
                block.expected = block_lines();
            }
            readme_.blocks.push_back(std::move(block));
        }
        return std::move(readme_);
    }

private:
    void mistake(const std::string& what) { readme_.mistakes.push_back(where(at_) + ": " + what); }
    static std::string where(std::size_t index) { return "README.md line " + std::to_string(index + 1); }

    // The lines of the block whose fence is at lines_[at_], up to the fence
    // that closes it, where at_ is left.
    std::vector<std::string> block_lines()
    {
        const std::size_t opening = at_;
        const std::size_t length = fence_of(lines_[opening])->length;
        std::vector<std::string> inside;
        for (++at_; at_ < lines_.size(); ++at_) {
            const std::optional<Fence> fence = fence_of(lines_[at_]);
            if (fence && fence->language.empty() && fence->length >= length)
                return inside;
            inside.push_back(lines_[at_]);
        }
        readme_.mistakes.push_back(where(opening) + ": a block that is never closed");
        return inside;
    }

    std::vector<std::string> lines_;
    std::size_t at_ = 0;
    Readme readme_;
};

std::vector<std::string> output_lines(const std::string& output)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            // Shown as it would stand before the next prompt.
            lines.push_back(output.substr(start) + "(no line feed at the end)");
            break;
        }
        lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Whether an actual line matches an expected one, "…" matching any text.
bool line_matches(std::string_view expected, std::string_view actual)
{
    constexpr std::string_view any = "…";
    std::size_t hole = expected.find(any);
    if (hole == std::string_view::npos)
        return expected == actual;
    std::string_view before = expected.substr(0, hole);
    if (!actual.starts_with(before))
        return false;
    std::string_view after = expected.substr(hole + any.size());
    for (std::size_t from = before.size(); from <= actual.size(); ++from)
        if (line_matches(after, actual.substr(from)))
            return true;
    return false;
}

// The lines of both, "  " where they agree, "- " expected only, "+ " actual
// only: the longest run of matching lines kept in common.
std::string difference(const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
    const std::size_t e = expected.size(), a = actual.size();
    std::vector<std::vector<std::size_t>> common(e + 1, std::vector<std::size_t>(a + 1, 0));
    for (std::size_t i = e; i-- > 0;)
        for (std::size_t j = a; j-- > 0;)
            common[i][j] = line_matches(expected[i], actual[j]) ? common[i + 1][j + 1] + 1
                                                                : std::max(common[i + 1][j], common[i][j + 1]);
    std::string shown;
    std::size_t i = 0, j = 0;
    while (i < e || j < a) {
        if (i < e && j < a && line_matches(expected[i], actual[j])) {
            shown += "  " + actual[j++] + "\n";
            ++i;
        } else if (i < e && (j == a || common[i + 1][j] >= common[i][j + 1])) {
            shown += "- " + expected[i++] + "\n";
        } else {
            shown += "+ " + actual[j++] + "\n";
        }
    }
    return shown;
}

bool same_output(const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
    if (expected.size() != actual.size())
        return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (!line_matches(expected[i], actual[i]))
            return false;
    return true;
}

std::string first_line(const std::string& commands)
{
    return commands.substr(0, commands.find('\n'));
}

// The scratch clone: the sample data set and its second release copied,
// and the programs where the
// README names them, as links to the build under test.
void make_clone(const std::filesystem::path& top)
{
    std::filesystem::create_directories(top / "examples");
    std::filesystem::copy(SOURCE_DIR / "examples/data", top / "examples/data");
    std::filesystem::copy(SOURCE_DIR / "examples/data-december", top / "examples/data-december");
    const std::pair<const char*, const char*> programs[] = {
        {"build/report/kartovia-overrides", KARTOVIA_OVERRIDES},
        {"build/toolbox/kartovia-tools", KARTOVIA_TOOLS},
    };
    for (const auto& [name, program] : programs) {
        std::filesystem::create_directories((top / name).parent_path());
        std::filesystem::create_symlink(program, top / name);
    }
}

TEST(ReadmeTest, TheMarkedExamplesPrintWhatTheReadmeShows)
{
    Readme readme = ReadmeReader(SOURCE_DIR / "README.md").read();
    for (const std::string& mistake : readme.mistakes)
        ADD_FAILURE() << mistake;

    bool needs_postgresql = false;
    for (const Block& block : readme.blocks)
        needs_postgresql = needs_postgresql || block.mark == Mark::check_postgresql;
    std::unique_ptr<PostgresqlServer> server;
    std::string without_postgresql;
    if (needs_postgresql) {
        server = std::make_unique<PostgresqlServer>();
        if (!server->running()) {
            without_postgresql = "PostgreSQL cannot be tried here: " + server->failure();
            if (tests_run_in_ci())
                ADD_FAILURE() << without_postgresql;
        }
    }

    TempDirectory scratch;
    const std::filesystem::path top = scratch.path() / "kartovia";
    const std::filesystem::path home = scratch.path() / "home";
    make_clone(top);
    std::filesystem::create_directory(home);

    // Each checked block's output follows a line of its own, which no
    // example prints.
    const std::string marker = "README block " + std::to_string(getpid()) + " begins";
    std::string script = "exec 2>&1\n";
    std::vector<const Block*> run;
    for (const Block& block : readme.blocks) {
        std::string reason = block.reason;
        if (block.mark == Mark::check_postgresql && !without_postgresql.empty())
            reason = without_postgresql;
        else if (block.mark != Mark::not_checked)
            reason.clear();
        if (!reason.empty()) {
            std::cout << "README.md line " << block.line << " not checked (" << reason
                      << "): " << first_line(block.commands) << "\n";
            continue;
        }
        script += "printf '%s\\n' '" + marker + "'\n" + block.commands;
        run.push_back(&block);
    }
    script += "printf '%s\\n' '" + marker + "'\n";
    scratch.write("session.sh", script);

    // A fresh shell's environment, whatever the suite's: none of the
    // caller's PG variables, CDPATH or BASH_ENV, which would change what the
    // examples print. The sanitizers' settings pass through.
    std::vector<std::string> arguments = {"-i", "HOME=" + home.string(), "LC_ALL=C.UTF-8"};
    for (const char* name : {"PATH", "TMPDIR", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            arguments.push_back(std::string(name) + "=" + value);
    if (server && server->running()) {
        arguments.push_back("PGHOST=" + server->socket_directory());
        arguments.push_back("PGUSER=kartovia");
    }
    arguments.insert(arguments.end(), {"bash", (scratch.path() / "session.sh").string()});
    ProcessResult session = run_process("/usr/bin/env", arguments, top);

    // The output of block i lies between the i-th marker and the next; a
    // session that ended early has printed no marker after its last block.
    const std::string separator = marker + "\n";
    std::vector<std::size_t> starts;
    for (std::size_t at = session.standard_output.find(separator); at != std::string::npos;
         at = session.standard_output.find(separator, at + separator.size()))
        starts.push_back(at + separator.size());
    ASSERT_FALSE(starts.empty()) << "the session did not start (status " << session.exit_status
                                 << "): " << session.standard_output << session.standard_error;

    for (std::size_t i = 0; i < run.size(); ++i) {
        const Block& block = *run[i];
        SCOPED_TRACE("README.md line " + std::to_string(block.line) + ": " + first_line(block.commands));
        if (i >= starts.size()) {
            ADD_FAILURE() << "the session had ended (status " << session.exit_status << "): the block did not run";
            continue;
        }
        const bool finished = i + 1 < starts.size();
        const std::size_t end = finished ? starts[i + 1] - separator.size() : session.standard_output.size();
        std::vector<std::string> actual;
        for (const std::string& line : output_lines(session.standard_output.substr(starts[i], end - starts[i])))
            actual.push_back(without_trailing_blanks(line));
        std::vector<std::string> expected;
        for (const std::string& line : block.expected)
            expected.push_back(without_trailing_blanks(line));
        if (!finished)
            ADD_FAILURE() << "the session ended in this block, with status " << session.exit_status;
        if (!same_output(expected, actual))
            ADD_FAILURE() << "its output is not the one the README shows (- README only, + output only):\n"
                          << difference(expected, actual);
    }
}

} // namespace

} // namespace kartovia
