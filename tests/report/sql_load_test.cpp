// The sql format loaded into real databases, SQLite through the sqlite3
// program and PostgreSQL through psql on a server of the test's own: the
// scripts of all four routing types, loaded twice, and every table compared
// with the dos report of the same data set; a small fixture's rows compared
// with what its files hold; a script cut short loads nothing.

#include "platform/code_page_437.hpp"
#include "platform/utf8.hpp"
#include "tests/report/generated_data_set.hpp"
#include "tests/report/sql_databases.hpp"
#include "test_support/io_faults.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace generated;

struct RoutingType {
    const char* letter;
    const char* data_set;
    const char* name;
};

const RoutingType ROUTING_TYPES[] = {
    {"s", "MORSHO", "shortest"}, {"p", "MORPRA", "practical"}, {"n", "MORNAT", "national"}, {"t", "MORTOL", "toll"}};

bool under_ci()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// UTF-8 from the database back to code page 437 bytes, the control codes'
// glyphs to their codes; "\x01RAW" marks a raw control character, which no
// format may write.
std::string cp437_of(const std::string& utf8)
{
    std::string bytes;
    std::string_view rest = utf8;
    while (!rest.empty()) {
        std::optional<DecodedCodePoint> decoded = utf8_decode_first(rest);
        if (!decoded)
            return "\x01" "BAD UTF-8";
        char32_t c = decoded->code_point;
        rest.remove_prefix(decoded->length);
        if (c < 0x20 || c == 0x7F)
            return "\x01RAW";
        std::optional<std::uint8_t> code;
        for (unsigned control = 1; control < 0x80 && !code; control = control == 0x1F ? 0x7F : control + 1)
            if (cp437_glyph(static_cast<std::uint8_t>(control)) == c)
                code = static_cast<std::uint8_t>(control);
        if (!code)
            code = cp437_code_of(c);
        bytes += code ? static_cast<char>(*code) : '?';
    }
    return bytes;
}

std::vector<std::vector<std::string>> rows_of(const std::string& output)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : split(output, "\n"))
        if (!line.empty())
            rows.push_back(split(line, "|"));
    return rows;
}

std::string up_to_nul(const std::string& field) { return field.substr(0, field.find('\0')); }

// The 63 codes of a jurisdiction table, each up to its NUL; "" beyond the file.
std::vector<std::string> codes_in(const std::string& table)
{
    std::vector<std::string> codes;
    for (std::size_t j = 0; j < 63; ++j)
        codes.push_back(j * 3 < table.size() ? up_to_nul(table.substr(j * 3, 3)) : "");
    return codes;
}

std::string trimmed(const std::string& text) { return trimmed_left(trimmed_right(text)); }

// The valid entries of an override list, in file order.
std::vector<OverrideEntry> reported_entries(const std::string& evl)
{
    auto at = [&](std::size_t offset) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<std::uint8_t>(evl[offset + static_cast<std::size_t>(i)]);
        return static_cast<std::int32_t>(value);
    };
    std::vector<OverrideEntry> entries;
    for (std::size_t offset = 0; offset + 12 <= evl.size(); offset += 12) {
        OverrideEntry entry{at(offset), at(offset + 4), at(offset + 8)};
        if (entry.origin > 0 && entry.destination > 0 && entry.origin < 159999 && entry.destination < 159999)
            entries.push_back(entry);
    }
    return entries;
}

enum class Kind { sqlite, postgresql };

std::string name_of(const ::testing::TestParamInfo<Kind>& info)
{
    return info.param == Kind::sqlite ? "Sqlite" : "Postgresql";
}

class SqlLoadTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        if (GetParam() == Kind::sqlite) {
            database = std::make_unique<SqliteDatabase>(scripts.path() / "overrides.db");
            return;
        }
        server = std::make_unique<PostgresqlServer>();
        if (!server->running()) {
            if (under_ci())
                FAIL() << "PostgreSQL: " << server->failure();
            GTEST_SKIP() << "PostgreSQL cannot be tried here: " << server->failure();
        }
        database = std::make_unique<PostgresqlDatabase>(*server, "overrides");
    }

    // The routing type's script, made in directory and kept in the scripts' one.
    // Warnings alone may come with it (the sample's stray byte, a fixture's
    // short code table, which also makes the status 1), never an error.
    std::filesystem::path script_of(const std::filesystem::path& directory, const RoutingType& type,
                                    int expected_status = 0)
    {
        ProcessResult made = run_report_in(directory, {"--format", "sql", type.letter});
        EXPECT_EQ(made.exit_status, expected_status) << type.name;
        std::istringstream said(made.standard_error);
        for (std::string line; std::getline(said, line);)
            EXPECT_TRUE(line.starts_with("kartovia-overrides: warning: ")) << line;
        std::string name = std::string(type.name) + ".sql";
        scripts.write(name, made.standard_output);
        return scripts.path() / name;
    }

    void load(const std::filesystem::path& script)
    {
        ProcessResult loaded = database->load(script);
        ASSERT_EQ(loaded.exit_status, 0) << script << ": " << loaded.standard_error;
    }

    std::vector<std::vector<std::string>> query(const std::string& sql)
    {
        ProcessResult answer = database->query(sql);
        EXPECT_EQ(answer.exit_status, 0) << sql << ": " << answer.standard_error;
        return rows_of(answer.standard_output);
    }

    // The three tables against the dos reports of the routing types given,
    // of a data set with these codes.
    void expect_tables_hold(const std::vector<std::string>& codes,
                            const std::map<std::string, std::vector<OverrideEntry>>& entries_of,
                            const std::map<std::string, std::string>& dos_report_of)
    {
        auto jurisdictions =
            query("SELECT number, " + database->hex_of("code") + " FROM kartovia_jurisdiction ORDER BY number");
        ASSERT_EQ(jurisdictions.size(), 63u);
        for (std::size_t j = 0; j < 63; ++j) {
            EXPECT_EQ(jurisdictions[j].at(0), std::to_string(j));
            EXPECT_EQ(cp437_of(bytes_of(jurisdictions[j].at(1))), trimmed(codes[j])) << "jurisdiction " << j;
        }
        for (const auto& [name, dos] : dos_report_of) {
            SCOPED_TRACE(name);
            expect_routes_hold(name, codes, entries_of.at(name), dos);
        }
        // The figures are numbers, compared as numbers.
        auto long_routes = query("SELECT routing_type, count(*) FROM kartovia_route WHERE miles > 500 "
                                 "GROUP BY routing_type ORDER BY routing_type");
        std::map<std::string, std::string> counted;
        for (const auto& row : long_routes)
            counted[row.at(0)] = row.at(1);
        for (const auto& [name, dos] : dos_report_of) {
            int long_ones = 0;
            for (const DosRoute& route : parse_dos_report(dos, codes))
                long_ones += !route.miles.empty() && std::stod(route.miles) > 500 ? 1 : 0;
            EXPECT_EQ(counted.count(name) ? counted[name] : "0", std::to_string(long_ones)) << name;
        }
    }

    void expect_routes_hold(const std::string& routing_type, const std::vector<std::string>& codes,
                            const std::vector<OverrideEntry>& entries, const std::string& dos)
    {
        std::string where = " WHERE routing_type = '" + routing_type + "' ";
        auto routes = query("SELECT route, origin_place, " + database->hex_of("origin_name") +
                            ", destination_place, " + database->hex_of("destination_name") + ", record, " +
                            database->tenths_of("miles") + ", " + database->hex_of("note") + " FROM kartovia_route" +
                            where + "ORDER BY route");
        std::map<std::string, std::string> figures_of;
        for (const auto& row : query("SELECT route, jurisdiction, " + database->tenths_of("miles") +
                                     " FROM kartovia_route_miles" + where + "ORDER BY route, jurisdiction")) {
            std::string& figures = figures_of[row.at(0)];
            figures += (figures.empty() ? "" : ";") + row.at(1) + "=" + row.at(2);
        }
        std::vector<DosRoute> printed = parse_dos_report(dos, codes);
        ASSERT_EQ(printed.size(), entries.size());
        ASSERT_EQ(routes.size(), entries.size());
        for (std::size_t i = 0; i < routes.size(); ++i) {
            const std::vector<std::string>& row = routes[i];
            ASSERT_EQ(row.size(), 8u);
            SCOPED_TRACE("route " + std::to_string(i + 1));
            EXPECT_EQ(row[0], std::to_string(i + 1));
            EXPECT_EQ(row[1], std::to_string(entries[i].origin));
            EXPECT_EQ(row[3], std::to_string(entries[i].destination));
            EXPECT_EQ(row[5], std::to_string(entries[i].record_number));
            EXPECT_EQ(row[6], printed[i].miles.empty() ? "NULL" : printed[i].miles);
            EXPECT_EQ(cp437_of(bytes_of(row[7])), printed[i].note);
            EXPECT_EQ(figures_of[row[0]], printed[i].figures);
            // The dos line holds both names as stored, padding and all.
            std::string origin = cp437_of(bytes_of(row[2]));
            std::string destination = cp437_of(bytes_of(row[4]));
            std::string names = trimmed_right(printed[i].names);
            EXPECT_EQ(trimmed_right(origin), origin);
            ASSERT_EQ(names.compare(0, origin.size(), origin), 0) << names;
            ASSERT_GE(names.size(), origin.size() + destination.size());
            EXPECT_EQ(names.substr(names.size() - destination.size()), destination);
            EXPECT_EQ(trimmed(names.substr(origin.size(), names.size() - origin.size() - destination.size())),
                      "to");
        }
    }

    TempDirectory scripts;
    std::unique_ptr<PostgresqlServer> server;
    std::unique_ptr<SqlDatabase> database;
};

TEST_P(SqlLoadTest, SampleSetsRoutingTypesLoadSideBySideAndAgain)
{
    std::map<std::string, std::vector<OverrideEntry>> entries_of;
    std::map<std::string, std::string> dos_of;
    std::vector<std::filesystem::path> loaded;
    for (const RoutingType& type : ROUTING_TYPES) {
        entries_of[type.name] = reported_entries(read_whole_file(sample_data_set() / (std::string(type.data_set) + ".EVL")));
        dos_of[type.name] = run_report_in(sample_data_set(), {type.letter}).standard_output;
        loaded.push_back(script_of(sample_data_set(), type));
    }
    std::vector<std::string> codes = codes_in(read_whole_file(sample_data_set() / "GEOCODE.STA"));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("loaded " + std::to_string(round) + " times");
        for (const std::filesystem::path& script : loaded)
            ASSERT_NO_FATAL_FAILURE(load(script));
        expect_tables_hold(codes, entries_of, dos_of);
    }
}

TEST_P(SqlLoadTest, GeneratedSetLoadsAsItsDosReportReads)
{
    TempDirectory directory;
    GeneratedSet set = write_generated_set(directory, {"MORSHO", "MORPRA", "MORNAT", "MORTOL"});
    std::map<std::string, std::vector<OverrideEntry>> entries_of;
    std::map<std::string, std::string> dos_of;
    std::vector<std::filesystem::path> loaded;
    for (const RoutingType& type : ROUTING_TYPES) {
        entries_of[type.name] = set.reported.at(type.data_set);
        dos_of[type.name] = run_report_in(directory.path(), {type.letter}).standard_output;
        loaded.push_back(script_of(directory.path(), type));
    }
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("loaded " + std::to_string(round) + " times");
        for (const std::filesystem::path& script : loaded)
            ASSERT_NO_FATAL_FAILURE(load(script));
        expect_tables_hold(set.codes, entries_of, dos_of);
    }
    // Large enough that the rows go in more than one INSERT of each table.
    std::string script = read_whole_file(loaded.front());
    EXPECT_GT(split(script, "INSERT INTO kartovia_route_miles ").size(), 2u);
}

// A quote, a backslash and control bytes in the texts; duplicate, blank and
// padded codes, and codes beyond a short table; a total past 32 bits; a route
// without a mileage record; an entry that is skipped.
class SqlFixtureTest : public SqlLoadTest {
protected:
    void write_fixture()
    {
        directory.write("GEOCODE.ALP",
                        place_names({"Joe's \"Diner\"", "Bad\x01Name\x7F  ", "Montr\x82" "al, PQ", " Lead  "}));
        directory.write("GEOCODE.STA", jurisdiction_codes({{0, "AB"}, {1, ""}, {2, "AB"}, {3, " X "}, {4, "ab"}})
                                           .substr(0, 60 * 3));
        directory.write("MORSHO.EVL", override_entry(1, 2, 1) + override_entry(3, 4, 5) + override_entry(0, 1, 1) +
                                          override_entry(2, 1, 2));
        directory.write("MORSHO.ESM", state_mileage_everywhere(INT32_MAX) +
                                          state_mileage({{1, 25}, {2, -40}, {4, 7}}));
        directory.write("MORSHO.ERT", text_field("Toll road", 64) + text_field("It's \"odd\" \\ ok\x01", 64));
    }

    // Every row of the three tables, in one order.
    const std::string everything = "SELECT 'r', routing_type, route, origin_name, note FROM kartovia_route "
                                   "UNION ALL SELECT 'j', code, number, '', '' FROM kartovia_jurisdiction "
                                   "UNION ALL SELECT 'm', routing_type, route, CAST(jurisdiction AS TEXT), '' FROM kartovia_route_miles "
                                   "ORDER BY 1, 2, 3, 4";
    TempDirectory directory;
};

TEST_P(SqlFixtureTest, RowsHoldTheTextsAndFiguresAsStored)
{
    write_fixture();
    std::filesystem::path script = script_of(directory.path(), ROUTING_TYPES[0], 1);
    ASSERT_NO_FATAL_FAILURE(load(script));
    ASSERT_NO_FATAL_FAILURE(load(script));

    std::vector<std::vector<std::string>> expected_codes;
    for (int j = 0; j < 63; ++j) {
        char generated[4];
        std::snprintf(generated, sizeof generated, "J%02d", j);
        std::map<int, std::string> given = {{0, "AB"}, {1, ""}, {2, "AB"}, {3, "X"}, {4, "ab"}};
        expected_codes.push_back({std::to_string(j), given.count(j) ? given[j] : j >= 60 ? "" : generated});
    }
    auto codes = query("SELECT number, code FROM kartovia_jurisdiction ORDER BY number");
    for (auto& row : codes)
        row.resize(2); // psql and sqlite3 give an empty last column as nothing at all
    EXPECT_EQ(codes, expected_codes);

    std::vector<std::vector<std::string>> expected_routes = {
        {"shortest", "1", "1", "Joe's \"Diner\"", "2", "Bad☺Name⌂", "1", "13529146976.1", "Toll road"},
        {"shortest", "2", "3", "Montréal, PQ", "4", " Lead", "5", "NULL", "Manual Edit"},
        {"shortest", "3", "2", "Bad☺Name⌂", "1", "Joe's \"Diner\"", "2", "3.2", "It's \"odd\" \\ ok☺"},
    };
    EXPECT_EQ(query("SELECT routing_type, route, origin_place, origin_name, destination_place, destination_name, "
                    "record, " + database->tenths_of("miles") + ", note FROM kartovia_route ORDER BY route"),
              expected_routes);

    std::vector<std::vector<std::string>> expected_miles;
    for (int j = 0; j < 63; ++j)
        expected_miles.push_back({"1", std::to_string(j), "214748364.7"});
    expected_miles.push_back({"3", "1", "2.5"});
    expected_miles.push_back({"3", "4", "0.7"});
    EXPECT_EQ(query("SELECT route, jurisdiction, " + database->tenths_of("miles") +
                    " FROM kartovia_route_miles ORDER BY route, jurisdiction"),
              expected_miles);

    // The sum over all routes, as the manual's query makes it.
    EXPECT_EQ(query("SELECT j.code, ROUND(SUM(m.miles), 1) FROM kartovia_route_miles m JOIN kartovia_jurisdiction j "
                    "ON j.number = m.jurisdiction WHERE j.number < 5 GROUP BY j.number, j.code ORDER BY j.number"),
              (std::vector<std::vector<std::string>>{{"AB", "214748364.7"},
                                                     {"", "214748367.2"},
                                                     {"AB", "214748364.7"},
                                                     {"X", "214748364.7"},
                                                     {"ab", "214748365.4"}}));
}

// A script that stops before its COMMIT, wherever that is, changes nothing:
// not the routes of its own routing type that it deletes first, not the
// jurisdictions, not the other routing types.
TEST_P(SqlFixtureTest, ACutScriptLoadsNothing)
{
    write_fixture();
    std::filesystem::path shortest = script_of(directory.path(), ROUTING_TYPES[0], 1);
    ASSERT_NO_FATAL_FAILURE(load(shortest));
    auto before = query(everything);
    ASSERT_EQ(before.size(), 3u + 63u + 65u);

    // The same places, another set of routes and codes.
    directory.write("GEOCODE.STA", jurisdiction_codes());
    directory.write("MORSHO.EVL", override_entry(4, 3, 2));
    std::string script = read_whole_file(script_of(directory.path(), ROUTING_TYPES[0]));
    const std::string commit = "COMMIT;\n";
    ASSERT_EQ(script.substr(script.size() - commit.size()), commit);
    std::size_t route_insert = script.find("INSERT INTO kartovia_route ");
    ASSERT_NE(route_insert, std::string::npos);
    const std::pair<const char*, std::size_t> cuts[] = {
        {"before the COMMIT", script.size() - commit.size()},
        {"inside the routes' INSERT", route_insert + 40},
        {"after the DELETEs", script.find("INSERT INTO kartovia_jurisdiction ")},
    };
    for (const auto& [where, length] : cuts) {
        scripts.write("cut.sql", script.substr(0, length));
        database->load(scripts.path() / "cut.sql"); // the status is the program's affair
        EXPECT_EQ(query(everything), before) << "cut " << where;
    }
    // Whole, it replaces.
    scripts.write("whole.sql", script);
    ASSERT_NO_FATAL_FAILURE(load(scripts.path() / "whole.sql"));
    EXPECT_EQ(query("SELECT route, origin_place, destination_place FROM kartovia_route"),
              (std::vector<std::vector<std::string>>{{"1", "4", "3"}}));
    EXPECT_EQ(query("SELECT code FROM kartovia_jurisdiction WHERE number = 0"),
              (std::vector<std::vector<std::string>>{{"J00"}}));
}

// The script of a report that stopped, before its first route or part way,
// makes its loader fail as the report did (sqlite3 -bail, psql -v
// ON_ERROR_STOP=1), and changes nothing of what was loaded before.
TEST_P(SqlFixtureTest, TheScriptOfAStoppedReportFailsItsLoaderAndChangesNothing)
{
    write_fixture();
    ASSERT_NO_FATAL_FAILURE(load(script_of(directory.path(), ROUTING_TYPES[0], 1)));
    auto before = query(everything);
    ASSERT_FALSE(before.empty());

    // The same places, other routes and codes: the second route needs the
    // first mileage record.
    directory.write("GEOCODE.STA", jurisdiction_codes());
    directory.write("MORSHO.EVL", override_entry(4, 3, 2) + override_entry(1, 2, 1));
    struct Case {
        const char* what;
        const char* shim_rules; // nullptr: no fault planted
        const char* removed;    // a file taken away first, or nullptr
    };
    const Case cases[] = {
        {"no override list", nullptr, "MORSHO.EVL"},
        {"a mileage record that cannot be read", "MORSHO.ESM:fail-bytes:0-0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PlantedIoFaults> faults;
        if (c.shim_rules != nullptr) {
            if (std::string reason = io_fault_shim_unavailable(); !reason.empty()) {
                std::cout << "not tried (" << c.what << "): " << reason << "\n";
                continue;
            }
            faults = std::make_unique<PlantedIoFaults>(c.shim_rules);
        }
        std::string removed_bytes;
        if (c.removed != nullptr) {
            removed_bytes = read_whole_file(directory.path() / c.removed);
            std::filesystem::remove(directory.path() / c.removed);
        }
        ProcessResult made = run_report_in(directory.path(), {"--format", "sql", "s"});
        faults.reset();
        if (c.removed != nullptr)
            directory.write(c.removed, removed_bytes);
        EXPECT_EQ(made.exit_status, 1);
        const std::string failing = "SELECT * FROM kartovia_report_failed;\n";
        ASSERT_TRUE(made.standard_output.ends_with(failing)) << made.standard_output;
        scripts.write("stopped.sql", made.standard_output);
        ProcessResult loaded = database->load(scripts.path() / "stopped.sql");
        EXPECT_NE(loaded.exit_status, 0) << loaded.standard_error;
        EXPECT_NE(loaded.standard_error.find("kartovia_report_failed"), std::string::npos) << loaded.standard_error;
        EXPECT_EQ(query(everything), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, SqlLoadTest, ::testing::Values(Kind::sqlite, Kind::postgresql), name_of);
INSTANTIATE_TEST_SUITE_P(Databases, SqlFixtureTest, ::testing::Values(Kind::sqlite, Kind::postgresql), name_of);

} // namespace
