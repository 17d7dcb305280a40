// The report's input files as the host's file system holds them: names in
// any case, and files at and past the 2 GiB that a DOS file's signed 32-bit
// length and offsets reach. These are the cases where a 32-bit build that
// takes the C library's 32-bit file offsets and inode numbers goes wrong (a
// directory listing that fails, a file that does not open, a length or an
// offset cut to 32 bits), so they give the same results on every machine.

#include "kartovia/test_support/deep_directory.hpp"
#include "kartovia/tests/report/report_fixture.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

constexpr std::int64_t LONGEST_DOS_FILE = 2147483647; // 2^31 - 1 bytes
constexpr std::int32_t MILEAGE_SIZE = 252;
constexpr std::int32_t NOTE_SIZE = 64;

const std::string FILE_IS = "File is MORSHO.evl\r\n";
const std::string UNABLE = FILE_IS + "Unable to open input files\r\n";
const std::string ONE_ROUTE = FILE_IS + "Albany, NY  to  Boston, MA     1.0 miles\r\nnote\r\n       NY:    1.0\r\n\r\n";

// Sparse files of any length, written with the host's own calls: the
// bytes given at their offsets, a hole everywhere else, no disk space taken.
class SparseFiles {
public:
    explicit SparseFiles(const TempDirectory& directory) : directory_(directory) {}

    // Why this directory's file system cannot hold the files of this test,
    // or "" when it can: a file that is one hole takes no block there.
    std::string unusable()
    {
        std::string reason = extend("sparse-probe", 16 << 20);
        if (!reason.empty())
            return reason;
        struct stat info {};
        if (stat((directory_.path() / "sparse-probe").c_str(), &info) != 0)
            return std::strerror(errno);
        std::filesystem::remove(directory_.path() / "sparse-probe");
        if (info.st_blocks != 0)
            return "the file system of " + directory_.path().string() + " keeps no sparse files";
        return "";
    }

    // Makes name length bytes long, its bytes so far kept; "" or why not.
    std::string extend(const std::string& name, std::int64_t length)
    {
        int descriptor = ::open((directory_.path() / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0)
            return std::strerror(errno);
        std::string reason;
        if (::ftruncate(descriptor, static_cast<off_t>(length)) != 0)
            reason = "a file of " + std::to_string(length) + " bytes: " + std::strerror(errno);
        ::close(descriptor);
        return reason;
    }

    // Writes bytes at offset of name, which must exist; "" or why not.
    std::string write_at(const std::string& name, std::int64_t offset, const std::string& bytes)
    {
        int descriptor = ::open((directory_.path() / name).c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0)
            return std::strerror(errno);
        std::string reason;
        if (::pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
            static_cast<ssize_t>(bytes.size()))
            reason = "a write at " + std::to_string(offset) + ": " + std::strerror(errno);
        ::close(descriptor);
        return reason;
    }

private:
    const TempDirectory& directory_;
};

// A data set under the names the report asks for, which open as written:
// the cases of large files need no directory listing.
void write_files_as_asked(const TempDirectory& directory, const std::string& evl, const std::string& esm,
                          const std::string& ert)
{
    directory.write("geocode.alp", place_names({"Albany, NY", "Boston, MA", "Bangor, ME"}));
    directory.write("geocode.sta", jurisdiction_codes({{0, "NY"}, {1, "MA"}, {2, "PEI"}}));
    directory.write("MORSHO.evl", evl);
    directory.write("MORSHO.esm", esm);
    directory.write("MORSHO.ert", ert);
}

void write_one_route(const TempDirectory& directory)
{
    write_files_as_asked(directory, override_entry(1, 2, 1), state_mileage({{0, 10}}), text_field("note", 64));
}

// DOS finds a file whatever the case its name is stored in; the report asks
// for "geocode.alp" and "MORSHO.evl", the product writes them in capitals.
// A name in another case needs the directory's listing, which a 32-bit
// build on the C library's 32-bit calls cannot take of an ext4 directory
// (the positions of its entries take 64 bits).
TEST(ReportHostFilesTest, InputFilesAreFoundWhateverTheCaseOfTheirStoredNames)
{
    struct Case {
        const char* spelling;
        std::vector<std::string> names; // .alp, .sta, .evl, .esm, .ert
    };
    const Case cases[] = {
        {"as the report asks", {"geocode.alp", "geocode.sta", "MORSHO.evl", "MORSHO.esm", "MORSHO.ert"}},
        {"capitals", {"GEOCODE.ALP", "GEOCODE.STA", "MORSHO.EVL", "MORSHO.ESM", "MORSHO.ERT"}},
        {"small letters", {"geocode.alp", "geocode.sta", "morsho.evl", "morsho.esm", "morsho.ert"}},
        {"mixed", {"GeoCode.Alp", "gEOCODE.sTA", "MorSho.Evl", "morSHO.eSm", "MORsho.ERt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling);
        TempDirectory directory;
        directory.write(c.names[0], place_names({"Albany, NY", "Boston, MA"}));
        directory.write(c.names[1], jurisdiction_codes({{0, "NY"}}));
        directory.write(c.names[2], override_entry(1, 2, 1));
        directory.write(c.names[3], state_mileage({{0, 10}}));
        directory.write(c.names[4], text_field("note", 64));
        ProcessResult result = run_report_in(directory.path(), {"s"});
        EXPECT_EQ(result.standard_output, ONE_ROUTE);
        EXPECT_EQ(result.standard_error, "");
        EXPECT_EQ(result.exit_status, 0);
    }
}

// A DOS file's length is a signed 32-bit number: a file longer than that is
// refused by name, with the host's reason, never read as the length cut to
// 32 bits (2^32 + 12 bytes would read as 12, one whole override entry).
TEST(ReportHostFilesTest, AnInputFileLongerThan2GiBIsRefusedByName)
{
    struct Case {
        const char* name;
        std::int64_t length; // its first bytes those of a one-route data set, a hole after them
    };
    const Case cases[] = {
        {"MORSHO.evl", LONGEST_DOS_FILE + 1},
        {"MORSHO.evl", (std::int64_t{1} << 32) + 12},
        {"MORSHO.esm", LONGEST_DOS_FILE + 1},
        {"MORSHO.esm", (std::int64_t{1} << 32) + MILEAGE_SIZE},
        {"MORSHO.ert", LONGEST_DOS_FILE + 1},
        {"MORSHO.ert", (std::int64_t{1} << 32) + NOTE_SIZE},
        {"geocode.alp", LONGEST_DOS_FILE + 1},
        {"geocode.alp", (std::int64_t{1} << 32) + 66},
        {"geocode.sta", LONGEST_DOS_FILE + 1},
        {"geocode.sta", (std::int64_t{1} << 32) + 189},
    };
    TempDirectory directory;
    SparseFiles files(directory);
    if (std::string reason = files.unusable(); !reason.empty())
        GTEST_SKIP() << "no sparse files of several GiB here: " << reason;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.length) + " bytes");
        write_one_route(directory);
        ASSERT_EQ(files.extend(c.name, c.length), "");
        ProcessResult result = run_report_in(directory.path(), {"s"});
        EXPECT_EQ(result.standard_error, "kartovia-overrides: cannot read " + std::string(c.name) + " in " +
                                             directory.path().string() + ": Value too large for defined data type\n");
        EXPECT_EQ(result.standard_output, UNABLE);
        EXPECT_EQ(result.exit_status, 1);
    }
    // One byte less is the longest a DOS file can be, and it is read.
    write_one_route(directory);
    ASSERT_EQ(files.extend("MORSHO.esm", LONGEST_DOS_FILE), "");
    ProcessResult longest = run_report_in(directory.path(), {"s"});
    EXPECT_EQ(longest.standard_error, "");
    EXPECT_EQ(longest.standard_output, ONE_ROUTE);
    EXPECT_EQ(longest.exit_status, 0);
}

// Record files of the longest length a DOS file can have, read at the
// offsets around 2^31: the last whole record is read, one cut short by the
// end or past it is missing, and a record number whose offset is a multiple
// of 2^32 past record 1 names no record (it is not record 1 again). The
// place index is as long: the last place number's name is read from it.
TEST(ReportHostFilesTest, RecordsAtTheEndOfRecordFilesOf2GiB)
{
    // The last whole records of files of 2^31 - 1 bytes, and the ones after.
    constexpr std::int32_t LAST_WHOLE_MILEAGE = LONGEST_DOS_FILE / MILEAGE_SIZE; // 8521760
    constexpr std::int32_t LAST_WHOLE_NOTE = LONGEST_DOS_FILE / NOTE_SIZE;       // 33554431
    // (2^30) x 252 and (2^30) x 64 are both multiples of 2^32.
    constexpr std::int32_t WRAPS_TO_RECORD_1 = (1 << 30) + 1;
    // The index holds far more names than the last place number, 159998.
    constexpr std::int32_t LAST_PLACE = 159998;
    struct Case {
        std::int32_t record_number;
        std::string lines; // after the place names, the route's lines
        std::int32_t origin = 1;
    };
    const std::string no_mileage = " (no mileage record)\r\n";
    const Case cases[] = {
        {1, "     1.0 miles\r\nfirst\r\n       NY:    1.0\r\n\r\n"},
        {LAST_WHOLE_MILEAGE, "     2.5 miles\r\nlast mileage\r\n       MA:    2.5\r\n\r\n"},
        {LAST_WHOLE_MILEAGE + 1, no_mileage + "cut mileage\r\n\r\n"},  // 127 of its 252 bytes
        {LAST_WHOLE_MILEAGE + 2, no_mileage + "past mileage\r\n\r\n"}, // starts after 2^31
        {LAST_WHOLE_NOTE, no_mileage + "last note\r\n\r\n"},
        {LAST_WHOLE_NOTE + 1, no_mileage + "Manual Edit\r\n\r\n"}, // 63 of its 64 bytes
        {LAST_WHOLE_NOTE + 2, no_mileage + "Manual Edit\r\n\r\n"}, // starts at 2^31
        {WRAPS_TO_RECORD_1, no_mileage + "Manual Edit\r\n\r\n"},
        {2147483647, no_mileage + "Manual Edit\r\n\r\n"},
        {1, "     1.0 miles\r\nfirst\r\n       NY:    1.0\r\n\r\n", LAST_PLACE},
    };
    TempDirectory directory;
    SparseFiles files(directory);
    if (std::string reason = files.unusable(); !reason.empty())
        GTEST_SKIP() << "no sparse files of several GiB here: " << reason;
    std::string evl;
    std::string expected = FILE_IS;
    for (const Case& c : cases) {
        evl += override_entry(c.origin, 2, c.record_number);
        expected += (c.origin == 1 ? "Albany, NY" : "Last place") + std::string("  to  Boston, MA") + c.lines;
    }
    write_files_as_asked(directory, evl, "", "");
    ASSERT_EQ(files.extend("MORSHO.esm", LONGEST_DOS_FILE), "");
    ASSERT_EQ(files.extend("MORSHO.ert", LONGEST_DOS_FILE), "");
    ASSERT_EQ(files.extend("geocode.alp", LONGEST_DOS_FILE), "");
    auto mileage_at = [](std::int32_t record) { return std::int64_t{record - 1} * MILEAGE_SIZE; };
    auto note_at = [](std::int32_t record) { return std::int64_t{record - 1} * NOTE_SIZE; };
    const std::pair<std::int64_t, std::string> mileages[] = {
        {mileage_at(1), state_mileage({{0, 10}})},
        {mileage_at(LAST_WHOLE_MILEAGE), state_mileage({{1, 25}})},
        // What the cut record holds would count if it were taken.
        {mileage_at(LAST_WHOLE_MILEAGE + 1), state_mileage({{0, 99}}).substr(0, LONGEST_DOS_FILE % MILEAGE_SIZE)},
    };
    for (const auto& [offset, bytes] : mileages)
        ASSERT_EQ(files.write_at("MORSHO.esm", offset, bytes), "");
    const std::pair<std::int32_t, const char*> notes[] = {
        {1, "first"}, {LAST_WHOLE_MILEAGE, "last mileage"}, {LAST_WHOLE_MILEAGE + 1, "cut mileage"},
        {LAST_WHOLE_MILEAGE + 2, "past mileage"}, {LAST_WHOLE_NOTE, "last note"},
    };
    for (const auto& [record, text] : notes)
        ASSERT_EQ(files.write_at("MORSHO.ert", note_at(record), text_field(text, NOTE_SIZE)), "");
    ASSERT_EQ(files.write_at("MORSHO.ert", note_at(LAST_WHOLE_NOTE + 1), text_field("cut note", NOTE_SIZE - 1)), "");
    ASSERT_EQ(files.write_at("geocode.alp", std::int64_t{LAST_PLACE - 1} * 22, text_field("Last place", 22)), "");

    ProcessResult result = run_report_in(directory.path(), {"s"});
    EXPECT_EQ(result.standard_output, expected);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
}

// A data directory deeper than PATH_MAX is read as it is from inside it,
// whether the report starts there or reaches it by a -C that is itself
// longer than PATH_MAX: every file is opened, listed and checked through
// the held directory, and the data set is named after it. The names are in
// capitals, so that each is found through a listing of the deep directory.
TEST(ReportHostFilesTest, ADirectoryDeeperThanPathMaxIsReadAsFromInsideIt)
{
    TempDirectory base;
    DeepDirectory deep(base.path(), 6200, 200, "deepest");
    ASSERT_TRUE(deep.made());
    ASSERT_TRUE(deep.write("GEOCODE.ALP", place_names({"Albany, NY", "Boston, MA", "Bangor, ME"})) &&
                deep.write("GEOCODE.STA", jurisdiction_codes({{0, "NY"}, {1, "MA"}, {2, "PEI"}})) &&
                deep.write("MORSHO.EVL", override_entry(1, 2, 1)) && deep.write("MORSHO.ESM", state_mileage({{0, 10}})) &&
                deep.write("MORSHO.ERT", text_field("note", 64)));
    const std::size_t all = deep.components().size();
    const std::size_t shallow = 7; // about 1,400 bytes down: a working directory any call can take
    ASSERT_GT(deep.full_path().size(), 6000u);
    ASSERT_GT(deep.path_from(shallow).size(), 4500u);
    ASSERT_GT(deep.path_from(shallow).size(), static_cast<std::size_t>(PATH_MAX));
    struct Case {
        const char* what;
        std::size_t entered; // components gone down before the start
        std::vector<std::string> options;
        std::optional<std::string> pwd; // unset when none
    };
    const Case cases[] = {
        {"a -C longer than PATH_MAX", shallow, {"-C", deep.path_from(shallow)}, std::nullopt},
        {"the same -C, PWD naming where it starts", shallow, {"-C", deep.path_from(shallow)}, deep.path_through(shallow)},
        {"the same -C, PWD naming another directory", shallow, {"-C", deep.path_from(shallow)}, "/"},
        {"started inside it", all, {}, std::nullopt},
        {"started inside it, PWD naming it", all, {}, deep.full_path()},
        {"started inside it, PWD naming another directory", all, {}, base.path().string()},
        {"started inside it with -C .", all, {"-C", "."}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto start_inside = [&] {
            bool set = c.pwd ? setenv("PWD", c.pwd->c_str(), 1) == 0 : unsetenv("PWD") == 0;
            return set && deep.enter(c.entered);
        };
        std::vector<std::string> report = c.options;
        report.emplace_back("s");
        ProcessResult result = run_process(KARTOVIA_OVERRIDES, report, ".", nullptr, start_inside);
        EXPECT_EQ(result.standard_output, ONE_ROUTE);
        // A cross build's script shell may say that it cannot name where it starts.
        EXPECT_EQ(without_script_shell_line(result.standard_error), "");
        EXPECT_EQ(result.exit_status, 0);
        std::vector<std::string> script = c.options;
        script.insert(script.end(), {"--format", "sql", "s"});
        ProcessResult named = run_process(KARTOVIA_OVERRIDES, script, ".", nullptr, start_inside);
        EXPECT_EQ(without_script_shell_line(named.standard_error),
                  "kartovia-overrides: data set 'deepest' (the directory's name; --data-set NAME gives another)\n");
        EXPECT_NE(named.standard_output.find("WHERE data_set = 'deepest' AND"), std::string::npos);
        EXPECT_EQ(named.exit_status, 0);
    }
}

} // namespace

} // namespace kartovia
