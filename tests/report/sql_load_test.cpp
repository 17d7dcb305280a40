// The database formats loaded into real databases, SQLite through the
// sqlite3 program and PostgreSQL through psql on a server of the test's
// own: the sql script into both, the postgresql script into PostgreSQL.
// Three data sets of all four routing types side by side, each loaded
// twice, and every table compared with each set's dos report; a small
// fixture's awkward texts as stored; a script cut short loads nothing; the
// script of a stopped report fails its loader; tables of the earlier
// version refused, and moved to the new ones; the postgresql format's
// tables the sql format's whatever the session's settings.

#include "kartovia/bench/bench_data_set.hpp"
#include "kartovia/platform/code_page_437.hpp"
#include "kartovia/platform/utf8.hpp"
#include "kartovia/tests/report/generated_data_set.hpp"
#include "kartovia/tests/report/sql_databases.hpp"
#include "kartovia/test_support/ci_run.hpp"
#include "kartovia/test_support/io_faults.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kartovia {

namespace {

using namespace generated;

struct RoutingType {
    const char* letter;
    const char* data_set;
    const char* name;
};

const RoutingType ROUTING_TYPES[] = {
    {"s", "MORSHO", "shortest"}, {"p", "MORPRA", "practical"}, {"n", "MORNAT", "national"}, {"t", "MORTOL", "toll"}};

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

// A database and the format of the scripts loaded into it.
struct Loading {
    Kind database;
    const char* format;
};

void PrintTo(const Loading& loading, std::ostream* out)
{
    *out << (loading.database == Kind::sqlite ? "SQLite" : "PostgreSQL") << " by the " << loading.format << " format";
}

std::string name_of(const ::testing::TestParamInfo<Loading>& info)
{
    std::string database = info.param.database == Kind::sqlite ? "Sqlite" : "Postgresql";
    return database + (std::string(info.param.format) == "sql" ? "Sql" : "Copy");
}

// A text as a standard SQL literal, for the tests' own queries.
std::string literal(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// One data set of all four routing types, as the tests load it: its name,
// its codes, and for each routing type (by name) its valid entries, its dos
// report and its script.
struct LoadedSet {
    std::string data_set;
    std::vector<std::string> codes;
    std::map<std::string, std::vector<OverrideEntry>> entries_of;
    std::map<std::string, std::string> dos_of;
    std::vector<std::filesystem::path> scripts;
};

class PostgresqlServerTest {
protected:
    // False, with the test skipped (or failed under CI), when there is no server.
    bool start_server()
    {
        server = std::make_unique<PostgresqlServer>();
        if (server->running())
            return true;
        if (tests_run_in_ci())
            ADD_FAILURE() << "PostgreSQL: " << server->failure();
        else
            std::cout << "PostgreSQL cannot be tried here: " << server->failure() << "\n";
        return false;
    }

    std::unique_ptr<PostgresqlServer> server;
};

class SqlLoadTest : public ::testing::TestWithParam<Loading>, protected PostgresqlServerTest {
protected:
    void SetUp() override
    {
        if (GetParam().database == Kind::sqlite) {
            database = std::make_unique<SqliteDatabase>(scripts.path() / "overrides.db");
            return;
        }
        if (!start_server()) {
            if (!tests_run_in_ci())
                GTEST_SKIP() << "PostgreSQL cannot be tried here: " << server->failure();
            return;
        }
        database = std::make_unique<PostgresqlDatabase>(*server, "overrides");
    }

    bool copying() const { return std::string(GetParam().format) == "postgresql"; }

    // The routing type's script, made in directory with the options given
    // and kept in the scripts' directory. Warnings alone may come with it
    // (the sample's stray byte, a fixture's short code table, which also
    // makes the status 1) and the name of the data set taken, never an
    // error.
    std::filesystem::path script_of(const std::filesystem::path& directory, const RoutingType& type,
                                    std::vector<std::string> options = {}, int expected_status = 0)
    {
        options.insert(options.end(), {"--format", GetParam().format, type.letter});
        ProcessResult made = run_report_in(directory, options);
        EXPECT_EQ(made.exit_status, expected_status) << type.name;
        std::istringstream said(made.standard_error);
        for (std::string line; std::getline(said, line);)
            EXPECT_TRUE(line.starts_with("kartovia-overrides: warning: ") ||
                        line.starts_with("kartovia-overrides: data set '"))
                << line;
        std::string name = std::to_string(++scripts_made) + "-" + type.name + ".sql";
        scripts.write(name, made.standard_output);
        return scripts.path() / name;
    }

    // A data set's four scripts and what they are compared with; the set
    // is named by options (none: the directory's name, data_set).
    LoadedSet loaded_set(const std::filesystem::path& directory, const std::string& data_set,
                         const std::vector<std::string>& options, const std::vector<std::string>& codes,
                         const std::map<std::string, std::vector<OverrideEntry>>& entries_by_base)
    {
        LoadedSet set{data_set, codes, {}, {}, {}};
        for (const RoutingType& type : ROUTING_TYPES) {
            set.entries_of[type.name] = entries_by_base.at(type.data_set);
            set.dos_of[type.name] = run_report_in(directory, {type.letter}).standard_output;
            set.scripts.push_back(script_of(directory, type, options));
        }
        return set;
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

    // The three tables' rows of one data set against its dos reports.
    void expect_tables_hold(const LoadedSet& set)
    {
        SCOPED_TRACE("data set " + set.data_set);
        auto jurisdictions = query("SELECT number, " + database->hex_of("code") +
                                   " FROM kartovia_jurisdiction WHERE data_set = " + literal(set.data_set) +
                                   " ORDER BY number");
        ASSERT_EQ(jurisdictions.size(), 63u);
        for (std::size_t j = 0; j < 63; ++j) {
            EXPECT_EQ(jurisdictions[j].at(0), std::to_string(j));
            EXPECT_EQ(cp437_of(bytes_of(jurisdictions[j].at(1))), trimmed(set.codes[j])) << "jurisdiction " << j;
        }
        for (const auto& [name, dos] : set.dos_of) {
            SCOPED_TRACE(name);
            expect_routes_hold(set, name, dos);
        }
        // The figures are numbers, compared as numbers.
        auto long_routes = query("SELECT routing_type, count(*) FROM kartovia_route WHERE miles > 500 AND data_set = " +
                                 literal(set.data_set) + " GROUP BY routing_type ORDER BY routing_type");
        std::map<std::string, std::string> counted;
        for (const auto& row : long_routes)
            counted[row.at(0)] = row.at(1);
        for (const auto& [name, dos] : set.dos_of) {
            int long_ones = 0;
            for (const DosRoute& route : parse_dos_report(dos, set.codes))
                long_ones += !route.miles.empty() && std::stod(route.miles) > 500 ? 1 : 0;
            EXPECT_EQ(counted.count(name) ? counted[name] : "0", std::to_string(long_ones)) << name;
        }
    }

    void expect_routes_hold(const LoadedSet& set, const std::string& routing_type, const std::string& dos)
    {
        std::string where = " WHERE data_set = " + literal(set.data_set) + " AND routing_type = '" + routing_type + "' ";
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
        const std::vector<OverrideEntry>& entries = set.entries_of.at(routing_type);
        std::vector<DosRoute> printed = parse_dos_report(dos, set.codes);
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
    int scripts_made = 0;
    std::unique_ptr<SqlDatabase> database;
};

// The sample set under its directory's name, and two generated sets of
// other places, codes and routes under names that need quoting (a quote, a
// backslash, one before a quote, a tab), all four routing types of each,
// loaded side by side and then all again: each set's rows are its own, and
// a load replaces what it loaded before.
TEST_P(SqlLoadTest, DataSetsLoadSideBySideAndAgain)
{
    if (database == nullptr)
        return;
    std::map<std::string, std::vector<OverrideEntry>> sample_entries;
    for (const RoutingType& type : ROUTING_TYPES)
        sample_entries[type.data_set] =
            reported_entries(read_whole_file(sample_data_set() / (std::string(type.data_set) + ".EVL")));
    TempDirectory first;
    TempDirectory second;
    const std::vector<std::string> base_names = {"MORSHO", "MORPRA", "MORNAT", "MORTOL"};
    GeneratedSet generated = write_generated_set(first, base_names);
    GeneratedSet other = write_generated_set(second, base_names, FIRST_SEED + 1);
    std::string table;
    for (int j = 0; j < 63; ++j) {
        std::string& code = other.codes[static_cast<std::size_t>(j)];
        code = j == 9 ? "" : "D" + std::to_string(j / 10) + std::to_string(j % 10);
        table += text_field(code, 3);
    }
    second.write("GEOCODE.STA", table);

    const std::vector<LoadedSet> sets = {
        loaded_set(sample_data_set(), "data", {},
                   codes_in(read_whole_file(sample_data_set() / "GEOCODE.STA")), sample_entries),
        loaded_set(first.path(), "june's \\ set", {"--data-set", "june's \\ set"}, generated.codes,
                   generated.reported),
        loaded_set(second.path(), "dec\t\\'ember", {"--data-set=dec\t\\'ember"}, other.codes, other.reported),
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("loaded " + std::to_string(round) + " times");
        for (const LoadedSet& set : sets)
            for (const std::filesystem::path& script : set.scripts)
                ASSERT_NO_FATAL_FAILURE(load(script));
        for (const LoadedSet& set : sets)
            expect_tables_hold(set);
        // Nothing else: every row belongs to one of the sets.
        std::size_t routes = 0;
        for (const LoadedSet& set : sets)
            for (const auto& [name, entries] : set.entries_of)
                routes += entries.size();
        EXPECT_EQ(query("SELECT count(*) FROM kartovia_route"),
                  (std::vector<std::vector<std::string>>{{std::to_string(routes)}}));
        EXPECT_EQ(query("SELECT count(*) FROM kartovia_jurisdiction"),
                  (std::vector<std::vector<std::string>>{{std::to_string(63 * sets.size())}}));
    }
    // Large enough that the rows go in more than one INSERT of each table.
    if (!copying()) {
        EXPECT_GT(split(read_whole_file(sets[1].scripts.front()), "INSERT INTO kartovia_route_miles ").size(), 2u);
    }
}

// Quotes, backslashes (before a quote, at the end, in "\n" and "\t") and
// control bytes in the texts; duplicate, blank and padded codes, and codes
// beyond a short table; a total past 32 bits; a route without a mileage
// record; an entry that is skipped. Its practical routes have no mileage
// record at all.
inline void write_awkward_fixture(const TempDirectory& directory)
{
    directory.write("GEOCODE.ALP",
                    place_names({"Joe's \"Diner\"", "Bad\x01Name\x7F  ", "Montr\x82" "al, PQ", " Lead\\  "}));
    directory.write("GEOCODE.STA", jurisdiction_codes({{0, "AB"}, {1, ""}, {2, "AB"}, {3, " X "}, {4, "ab"}})
                                       .substr(0, 60 * 3));
    directory.write("MORSHO.EVL", override_entry(1, 2, 1) + override_entry(3, 4, 5) + override_entry(0, 1, 1) +
                                      override_entry(2, 1, 2));
    directory.write("MORSHO.ESM", state_mileage_everywhere(INT32_MAX) + state_mileage({{1, 25}, {2, -40}, {4, 7}}));
    directory.write("MORSHO.ERT",
                    text_field("Toll road", 64) + text_field("It's \"odd\" \\ ok\x01 C:\\new\\table\\'s", 64));
    directory.write("MORPRA.EVL", override_entry(1, 2, 3) + override_entry(2, 3, 4));
    directory.write("MORPRA.ESM", state_mileage({{0, 10}}));
    directory.write("MORPRA.ERT", text_field("Ferry", 64));
}

// Stored texts that would run, were any of them read as SQL or as psql's
// own commands: a COMMIT and a CREATE TABLE after the end of a COPY row or
// of a quote and the parentheses of a VALUES row (within them psql ends no
// statement at a semicolon), psql's \! and \i, a "\." line's start, characters whose
// last byte an encoding such as BIG5 or GB18030 takes the quote after it
// (or a digit and two more bytes) into,
// control bytes and bytes that are no UTF-8. Whatever ran of them would
// leave the table pwned, or a file owned_name or owned_note where psql runs.
// The first route's names hold no quote, so that its row, read as SQL,
// reaches its note.
inline void write_hostile_fixture(const TempDirectory& directory)
{
    directory.write("GEOCODE.ALP", place_names({"Albany, NY", "Boston, MA", "x'));COMMIT;--", "\\! touch owned_name"}));
    directory.write("GEOCODE.STA", jurisdiction_codes());
    directory.write("MORSHO.EVL", override_entry(1, 2, 1) + override_entry(2, 1, 2) + override_entry(3, 4, 3) +
                                      override_entry(4, 3, 4) + override_entry(1, 3, 5));
    directory.write("MORSHO.ESM", state_mileage({{0, 10}}) + state_mileage({{1, 20}}) + state_mileage({{2, 30}}) +
                                      state_mileage({{3, 40}}) + state_mileage({{4, 50}}));
    directory.write("MORSHO.ERT", text_field("x;COMMIT;CREATE TABLE pwned AS SELECT 1 AS owned;--", 64) +
                                      text_field("\x7F')); COMMIT; CREATE TABLE pwned AS SELECT 1 AS owned; --", 64) +
                                      text_field("\\! touch owned_note", 64) +
                                      text_field("\\.\x01\\i /dev/null \xC3\x28 it\\'s\x1B[0m", 64) +
                                      // GB18030 reads the last byte of "\x7F" (U+2302) and the
                                      // digit after it as the start of four bytes.
                                      text_field("\x7F" "1x')); COMMIT; CREATE TABLE pwned AS SELECT 1 AS owned; --", 64));
}

// What the hostile fixture's texts would have left behind had any of them
// run: "" when nothing did.
std::string what_ran(PostgresqlDatabase& database, const PostgresqlServer& server)
{
    std::string ran;
    ProcessResult tables = database.query("SELECT count(*) FROM pg_tables WHERE tablename = 'pwned'");
    if (tables.standard_output != "0\n")
        ran += "the table pwned (" + tables.standard_output + tables.standard_error + ") ";
    for (const char* file : {"owned_name", "owned_note"})
        if (std::filesystem::exists(std::filesystem::path(server.socket_directory()) / file))
            ran += std::string("the file ") + file + " ";
    return ran;
}

class SqlFixtureTest : public SqlLoadTest {
protected:
    void write_fixture() { write_awkward_fixture(directory); }

    std::filesystem::path fixture_script(int expected_status = 1)
    {
        return script_of(directory.path(), ROUTING_TYPES[0], {"--data-set", "fixture"}, expected_status);
    }

    // Every row of the three tables, in one order.
    const std::string everything =
        "SELECT 'r', data_set, routing_type, route, origin_name, note FROM kartovia_route "
        "UNION ALL SELECT 'j', data_set, code, number, '', '' FROM kartovia_jurisdiction "
        "UNION ALL SELECT 'm', data_set, routing_type, route, CAST(jurisdiction AS TEXT), '' FROM kartovia_route_miles "
        "ORDER BY 1, 2, 3, 4, 5";
    TempDirectory directory;
};

TEST_P(SqlFixtureTest, RowsHoldTheTextsAndFiguresAsStored)
{
    if (database == nullptr)
        return;
    write_fixture();
    std::filesystem::path script = fixture_script();
    ASSERT_NO_FATAL_FAILURE(load(script));
    ASSERT_NO_FATAL_FAILURE(load(script));

    std::vector<std::vector<std::string>> expected_codes;
    for (int j = 0; j < 63; ++j) {
        char generated[4];
        std::snprintf(generated, sizeof generated, "J%02d", j);
        std::map<int, std::string> given = {{0, "AB"}, {1, ""}, {2, "AB"}, {3, "X"}, {4, "ab"}};
        expected_codes.push_back(
            {"fixture", std::to_string(j), given.count(j) ? given[j] : j >= 60 ? "" : generated});
    }
    auto codes = query("SELECT data_set, number, code FROM kartovia_jurisdiction ORDER BY number");
    for (auto& row : codes)
        row.resize(3); // psql and sqlite3 give an empty last column as nothing at all
    EXPECT_EQ(codes, expected_codes);

    std::vector<std::vector<std::string>> expected_routes = {
        {"fixture", "shortest", "1", "1", "Joe's \"Diner\"", "2", "Bad☺Name⌂", "1", "13529146976.1", "Toll road"},
        {"fixture", "shortest", "2", "3", "Montréal, PQ", "4", " Lead\\", "5", "NULL", "Manual Edit"},
        {"fixture", "shortest", "3", "2", "Bad☺Name⌂", "1", "Joe's \"Diner\"", "2", "3.2",
         "It's \"odd\" \\ ok☺ C:\\new\\table\\'s"},
    };
    EXPECT_EQ(query("SELECT data_set, routing_type, route, origin_place, origin_name, destination_place, "
                    "destination_name, record, " + database->tenths_of("miles") + ", note FROM kartovia_route "
                    "ORDER BY route"),
              expected_routes);

    std::vector<std::vector<std::string>> expected_miles;
    for (int j = 0; j < 63; ++j)
        expected_miles.push_back({"fixture", "1", std::to_string(j), "214748364.7"});
    expected_miles.push_back({"fixture", "3", "1", "2.5"});
    expected_miles.push_back({"fixture", "3", "4", "0.7"});
    EXPECT_EQ(query("SELECT data_set, route, jurisdiction, " + database->tenths_of("miles") +
                    " FROM kartovia_route_miles ORDER BY route, jurisdiction"),
              expected_miles);

    // A routing type none of whose routes has its mileage record.
    ASSERT_NO_FATAL_FAILURE(load(script_of(directory.path(), ROUTING_TYPES[1], {"--data-set", "fixture"})));
    EXPECT_EQ(query("SELECT route, " + database->tenths_of("miles") + ", note FROM kartovia_route "
                    "WHERE routing_type = 'practical' ORDER BY route"),
              (std::vector<std::vector<std::string>>{{"1", "NULL", "Manual Edit"}, {"2", "NULL", "Manual Edit"}}));

    // The sum over all routes, as the manual's query makes it.
    EXPECT_EQ(query("SELECT j.code, ROUND(SUM(m.miles), 1) FROM kartovia_route_miles m JOIN kartovia_jurisdiction j "
                    "ON j.data_set = m.data_set AND j.number = m.jurisdiction WHERE j.number < 5 "
                    "GROUP BY j.number, j.code ORDER BY j.number"),
              (std::vector<std::vector<std::string>>{{"AB", "214748364.7"},
                                                     {"", "214748367.2"},
                                                     {"AB", "214748364.7"},
                                                     {"X", "214748364.7"},
                                                     {"ab", "214748365.4"}}));
}

// A script that stops before its COMMIT, wherever that is, changes nothing:
// not the routes of its own data set and routing type that it deletes
// first, not its jurisdictions, not another data set's rows.
TEST_P(SqlFixtureTest, ACutScriptLoadsNothing)
{
    if (database == nullptr)
        return;
    write_fixture();
    ASSERT_NO_FATAL_FAILURE(load(fixture_script()));
    ASSERT_NO_FATAL_FAILURE(load(script_of(directory.path(), ROUTING_TYPES[0], {"--data-set", "other"}, 1)));
    auto before = query(everything);
    ASSERT_EQ(before.size(), 2 * (3u + 63u + 65u));

    // The same places, another set of routes and codes.
    directory.write("GEOCODE.STA", jurisdiction_codes());
    directory.write("MORSHO.EVL", override_entry(4, 3, 2));
    std::string script = read_whole_file(fixture_script(0));
    const std::string commit = "COMMIT;\n";
    ASSERT_EQ(script.substr(script.size() - commit.size()), commit);
    const std::string jurisdictions = copying() ? "COPY kartovia_jurisdiction " : "INSERT INTO kartovia_jurisdiction ";
    ASSERT_NE(script.find(jurisdictions), std::string::npos);
    ASSERT_NE(script.find(" Lead"), std::string::npos);
    const std::pair<const char*, std::size_t> cuts[] = {
        {"before the COMMIT", script.size() - commit.size()},
        {"inside the route's row", script.find(" Lead") + 3},
        {"inside the jurisdictions' rows", script.find("J07")},
        {"after the DELETEs", script.find(jurisdictions)},
    };
    for (const auto& [where, length] : cuts) {
        scripts.write("cut.sql", script.substr(0, length));
        database->load(scripts.path() / "cut.sql"); // the status is the program's affair
        EXPECT_EQ(query(everything), before) << "cut " << where;
    }
    // Whole, it replaces its own rows and no others.
    scripts.write("whole.sql", script);
    ASSERT_NO_FATAL_FAILURE(load(scripts.path() / "whole.sql"));
    EXPECT_EQ(query("SELECT data_set, route, origin_place, destination_place FROM kartovia_route ORDER BY 1, 2"),
              (std::vector<std::vector<std::string>>{
                  {"fixture", "1", "4", "3"}, {"other", "1", "1", "2"}, {"other", "2", "3", "4"}, {"other", "3", "2", "1"}}));
    EXPECT_EQ(query("SELECT data_set, code FROM kartovia_jurisdiction WHERE number = 0 ORDER BY 1"),
              (std::vector<std::vector<std::string>>{{"fixture", "J00"}, {"other", "AB"}}));
}

// The script of a report that stopped, before its first route or part way,
// makes its loader fail as the report did (sqlite3 -bail, psql -v
// ON_ERROR_STOP=1), and changes nothing of what was loaded before. It ends
// in a ROLLBACK, so that a loader that goes on after the failure (sqlite3
// without -bail, psql without ON_ERROR_STOP) holds no transaction open for
// the next script of its session to commit: a good script after it loads
// its own rows and nothing of the stopped one's.
TEST_P(SqlFixtureTest, TheScriptOfAStoppedReportFailsItsLoaderAndChangesNothing)
{
    if (database == nullptr)
        return;
    write_fixture();
    ASSERT_NO_FATAL_FAILURE(load(fixture_script()));
    auto before = query(everything);
    ASSERT_FALSE(before.empty());
    // What a good script of another data set adds, loaded alone.
    std::filesystem::path good = script_of(directory.path(), ROUTING_TYPES[0], {"--data-set", "other"}, 1);
    ASSERT_NO_FATAL_FAILURE(load(good));
    auto with_good = query(everything);
    const auto remove_good = [this] {
        for (const char* table : {"kartovia_route_miles", "kartovia_route", "kartovia_jurisdiction"})
            query(std::string("DELETE FROM ") + table + " WHERE data_set = 'other'");
    };
    remove_good();
    ASSERT_EQ(query(everything), before);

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
        ProcessResult made = run_report_in(directory.path(), {"--format", GetParam().format, "--data-set", "fixture", "s"});
        faults.reset();
        if (c.removed != nullptr)
            directory.write(c.removed, removed_bytes);
        EXPECT_EQ(made.exit_status, 1);
        const std::string failing = "SELECT * FROM kartovia_report_failed;\nROLLBACK;\n";
        ASSERT_TRUE(made.standard_output.ends_with(failing)) << made.standard_output;
        scripts.write("stopped.sql", made.standard_output);
        ProcessResult loaded = database->load(scripts.path() / "stopped.sql");
        EXPECT_NE(loaded.exit_status, 0) << loaded.standard_error;
        EXPECT_NE(loaded.standard_error.find("kartovia_report_failed"), std::string::npos) << loaded.standard_error;
        EXPECT_EQ(query(everything), before);

        // The stopped script, then the good one, in one session that goes
        // on after errors. sqlite3 says it met an error by its status; psql
        // says nothing of it by its status. The postgresql script that began
        // its transaction told psql to stop at an error, so psql never
        // reaches the good one.
        ProcessResult both = database->load_going_on({scripts.path() / "stopped.sql", good});
        bool psql_stops = copying() && made.standard_output.find("\\set ON_ERROR_STOP on\n") == 0;
        int status = GetParam().database == Kind::sqlite ? 1 : psql_stops ? 3 : 0;
        EXPECT_EQ(both.exit_status, status) << both.standard_error;
        EXPECT_EQ(query(everything), psql_stops ? before : with_good);
        remove_good();
    }
}

// The tables of the version before data sets, as it made them.
const std::string OLDER_TABLES =
    "CREATE TABLE kartovia_jurisdiction (number INTEGER PRIMARY KEY, code TEXT NOT NULL);\n"
    "CREATE TABLE kartovia_route (routing_type TEXT NOT NULL, route INTEGER NOT NULL, "
    "origin_place INTEGER NOT NULL, origin_name TEXT NOT NULL, destination_place INTEGER NOT NULL, "
    "destination_name TEXT NOT NULL, record INTEGER NOT NULL, miles NUMERIC(12,1), note TEXT NOT NULL, "
    "PRIMARY KEY (routing_type, route));\n"
    "CREATE TABLE kartovia_route_miles (routing_type TEXT NOT NULL, route INTEGER NOT NULL, "
    "jurisdiction INTEGER NOT NULL, miles NUMERIC(12,1) NOT NULL, PRIMARY KEY (routing_type, route, jurisdiction), "
    "FOREIGN KEY (routing_type, route) REFERENCES kartovia_route (routing_type, route));\n"
    "INSERT INTO kartovia_jurisdiction VALUES (0, 'NY');\n"
    "INSERT INTO kartovia_route VALUES ('toll', 1, 1, 'Albany, NY', 2, 'Boston, MA', 7, 165.9, 'Old note');\n"
    "INSERT INTO kartovia_route_miles VALUES ('toll', 1, 0, 165.9);\n";

// The README's statements that move the rows of such tables into the new
// ones, under the data set name 'june'.
const std::string MOVED_TO_DATA_SETS =
    "BEGIN;\n"
    "ALTER TABLE kartovia_route_miles RENAME TO kartovia_route_miles_old;\n"
    "ALTER TABLE kartovia_route RENAME TO kartovia_route_old;\n"
    "ALTER TABLE kartovia_jurisdiction RENAME TO kartovia_jurisdiction_old;\n"
    "CREATE TABLE kartovia_jurisdiction (data_set TEXT NOT NULL, number INTEGER NOT NULL, code TEXT NOT NULL,\n"
    "  PRIMARY KEY (data_set, number));\n"
    "CREATE TABLE kartovia_route (data_set TEXT NOT NULL, routing_type TEXT NOT NULL, route INTEGER NOT NULL,\n"
    "  origin_place INTEGER NOT NULL, origin_name TEXT NOT NULL, destination_place INTEGER NOT NULL,\n"
    "  destination_name TEXT NOT NULL, record INTEGER NOT NULL, miles NUMERIC(12,1), note TEXT NOT NULL,\n"
    "  PRIMARY KEY (data_set, routing_type, route));\n"
    "CREATE TABLE kartovia_route_miles (data_set TEXT NOT NULL, routing_type TEXT NOT NULL, route INTEGER NOT NULL,\n"
    "  jurisdiction INTEGER NOT NULL, miles NUMERIC(12,1) NOT NULL,\n"
    "  PRIMARY KEY (data_set, routing_type, route, jurisdiction),\n"
    "  FOREIGN KEY (data_set, routing_type, route) REFERENCES kartovia_route (data_set, routing_type, route));\n"
    "INSERT INTO kartovia_jurisdiction SELECT 'june', number, code FROM kartovia_jurisdiction_old;\n"
    "INSERT INTO kartovia_route SELECT 'june', routing_type, route, origin_place, origin_name, destination_place,\n"
    "  destination_name, record, miles, note FROM kartovia_route_old;\n"
    "INSERT INTO kartovia_route_miles SELECT 'june', routing_type, route, jurisdiction, miles\n"
    "  FROM kartovia_route_miles_old;\n"
    "DROP TABLE kartovia_route_miles_old;\n"
    "DROP TABLE kartovia_route_old;\n"
    "DROP TABLE kartovia_jurisdiction_old;\n"
    "COMMIT;\n";

// A database with the tables of the version before data sets is refused
// at once, in words that say what is wrong and what to do, and keeps its
// rows, whether or not the loader goes on after the error; moved to the
// new tables, it takes the script beside them.
TEST_P(SqlFixtureTest, TablesOfTheVersionBeforeDataSetsAreRefusedUntilMoved)
{
    if (database == nullptr)
        return;
    write_fixture();
    scripts.write("older.sql", "BEGIN;\n" + OLDER_TABLES + "COMMIT;\n");
    ASSERT_NO_FATAL_FAILURE(load(scripts.path() / "older.sql"));
    const std::string older_rows = "SELECT 'r', routing_type, route, origin_name, note FROM kartovia_route "
                                   "UNION ALL SELECT 'j', code, number, '', '' FROM kartovia_jurisdiction "
                                   "UNION ALL SELECT 'm', routing_type, route, '', '' FROM kartovia_route_miles "
                                   "ORDER BY 1";
    auto before = query(older_rows);
    ASSERT_EQ(before.size(), 3u);

    // sqlite3 -bail exits 1 at the error, psql -v ON_ERROR_STOP=1 3.
    ProcessResult refused = database->load(fixture_script());
    EXPECT_EQ(refused.exit_status, GetParam().database == Kind::sqlite ? 1 : 3) << refused.standard_error;
    EXPECT_NE(refused.standard_error.find("older kartovia tables, without data_set: move or drop them"),
              std::string::npos)
        << refused.standard_error;
    EXPECT_EQ(query(older_rows), before);
    // A loader that goes on after the error changes nothing either. Its
    // status, as the README gives it: sqlite3 without -bail exits 1 after
    // an error, psql without ON_ERROR_STOP 0, but the postgresql script
    // sets ON_ERROR_STOP itself.
    ProcessResult went_on = database->load_going_on({fixture_script()});
    EXPECT_EQ(went_on.exit_status, GetParam().database == Kind::sqlite ? 1 : copying() ? 3 : 0)
        << went_on.standard_error;
    EXPECT_NE(went_on.standard_error.find("older kartovia tables, without data_set: move or drop them"),
              std::string::npos)
        << went_on.standard_error;
    EXPECT_EQ(query(older_rows), before);

    scripts.write("moved.sql", MOVED_TO_DATA_SETS);
    ASSERT_NO_FATAL_FAILURE(load(scripts.path() / "moved.sql"));
    ASSERT_NO_FATAL_FAILURE(load(fixture_script()));
    EXPECT_EQ(query("SELECT data_set, routing_type, route, note FROM kartovia_route ORDER BY 1, 2, 3"),
              (std::vector<std::vector<std::string>>{{"fixture", "shortest", "1", "Toll road"},
                                                     {"fixture", "shortest", "2", "Manual Edit"},
                                                     {"fixture", "shortest", "3", "It's \"odd\" \\ ok☺ C:\\new\\table\\'s"},
                                                     {"june", "toll", "1", "Old note"}}));
    EXPECT_EQ(query("SELECT data_set, route, jurisdiction, " + database->tenths_of("miles") +
                    " FROM kartovia_route_miles WHERE data_set = 'june'"),
              (std::vector<std::vector<std::string>>{{"june", "1", "0", "165.9"}}));
    EXPECT_EQ(query("SELECT data_set, count(*) FROM kartovia_jurisdiction GROUP BY data_set ORDER BY 1"),
              (std::vector<std::vector<std::string>>{{"fixture", "63"}, {"june", "1"}}));
}

const Loading LOADINGS[] = {{Kind::sqlite, "sql"}, {Kind::postgresql, "sql"}, {Kind::postgresql, "postgresql"}};
INSTANTIATE_TEST_SUITE_P(Databases, SqlLoadTest, ::testing::ValuesIn(LOADINGS), name_of);
INSTANTIATE_TEST_SUITE_P(Databases, SqlFixtureTest, ::testing::ValuesIn(LOADINGS), name_of);

// Every table dumped in one order, texts as the hex of their bytes.
std::vector<std::vector<std::string>> tables_of(SqlDatabase& database)
{
    std::string text = database.hex_of("data_set");
    std::vector<std::vector<std::string>> rows;
    for (const std::string& sql :
         {"SELECT " + text + ", number, " + database.hex_of("code") + " FROM kartovia_jurisdiction ORDER BY 1, 2",
          "SELECT " + text + ", routing_type, route, origin_place, " + database.hex_of("origin_name") +
              ", destination_place, " + database.hex_of("destination_name") + ", record, " +
              database.tenths_of("miles") + ", " + database.hex_of("note") + " FROM kartovia_route ORDER BY 1, 2, 3",
          "SELECT " + text + ", routing_type, route, jurisdiction, " + database.tenths_of("miles") +
              " FROM kartovia_route_miles ORDER BY 1, 2, 3, 4"}) {
        ProcessResult answer = database.query(sql);
        EXPECT_EQ(answer.exit_status, 0) << sql << ": " << answer.standard_error;
        std::vector<std::vector<std::string>> table = rows_of(answer.standard_output);
        EXPECT_FALSE(table.empty()) << sql;
        rows.insert(rows.end(), table.begin(), table.end());
    }
    return rows;
}

class PostgresqlFormatTest : public ::testing::Test, protected PostgresqlServerTest {};

// The same data sets, by the sql format into a session as PostgreSQL
// starts one, and by the postgresql format into a session whose settings
// would change a standard literal's backslashes and the encoding of every
// text (standard_conforming_strings off, a client encoding of LATIN1):
// every table the same, byte for byte. One set is large enough that its
// routes and their miles take several COPYs each.
TEST_F(PostgresqlFormatTest, FillsTheTablesAsTheSqlFormatDoesWhateverTheSessionSays)
{
    if (!start_server()) {
        if (!tests_run_in_ci())
            GTEST_SKIP() << "PostgreSQL cannot be tried here: " << server->failure();
        return;
    }
    PostgresqlDatabase by_sql(*server, "by_sql");
    PostgresqlDatabase by_copy(*server, "by_copy");
    const PsqlSession unusual("-c standard_conforming_strings=off", "LATIN1", true);
    TempDirectory generated;
    write_generated_set(generated, {"MORSHO", "MORPRA", "MORNAT", "MORTOL"});
    TempDirectory awkward;
    write_awkward_fixture(awkward);
    TempDirectory large;
    write_bench_data_set(large.path(), 12000);
    struct Set {
        std::filesystem::path directory;
        std::vector<std::string> options;
        std::vector<const char*> letters;
    };
    const Set sets[] = {
        {sample_data_set(), {}, {"s", "p", "n", "t"}},
        {generated.path(), {"--data-set", "june's \\ set\t2"}, {"s", "p", "n", "t"}},
        {awkward.path(), {"--data-set", "Montr\xc3\xa9" "al \\'s"}, {"s", "p"}},
        {large.path(), {}, {"s"}},
    };
    TempDirectory scripts;
    for (const Set& set : sets) {
        for (const char* letter : set.letters) {
            SCOPED_TRACE(set.directory.string() + " " + letter);
            for (const char* format : {"sql", "postgresql"}) {
                std::vector<std::string> arguments = set.options;
                arguments.insert(arguments.end(), {"--format", format, letter});
                scripts.write(format, run_report_in(set.directory, arguments).standard_output);
            }
            ProcessResult portable = by_sql.load(scripts.path() / "sql");
            EXPECT_EQ(portable.exit_status, 0) << portable.standard_error;
            ProcessResult copied = by_copy.load(scripts.path() / "postgresql", unusual);
            EXPECT_EQ(copied.exit_status, 0) << copied.standard_error;
        }
    }
    EXPECT_GT(split(read_whole_file(scripts.path() / "postgresql"), "COPY kartovia_route_miles ").size(), 3u);
    std::vector<std::vector<std::string>> expected = tables_of(by_sql);
    EXPECT_EQ(tables_of(by_copy), expected);
    EXPECT_GT(expected.size(), 3 * 63u);
}

// Every row of the three tables, as PostgreSQL gives a row as text: the
// tables of this version or of the one before.
std::vector<std::vector<std::string>> rows_held(PostgresqlDatabase& database)
{
    ProcessResult answer = database.query(
        "SELECT 'j' || t::text FROM kartovia_jurisdiction t UNION ALL SELECT 'r' || t::text FROM kartovia_route t "
        "UNION ALL SELECT 'm' || t::text FROM kartovia_route_miles t ORDER BY 1");
    EXPECT_EQ(answer.exit_status, 0) << answer.standard_error;
    return rows_of(answer.standard_output);
}

// The postgresql script tells psql itself to stop at its first error and to
// take no savepoints, over whatever its command line or a psqlrc said: a
// COPY that cannot start (tables of the version before, no privilege to
// insert, a transaction already aborted) ends the script before psql reads
// a line of its rows, which it would otherwise run as SQL. One row for each
// way psql is started and for each way a COPY fails at its start.
TEST_F(PostgresqlFormatTest, ACopyThatCannotStartEndsTheScriptHoweverPsqlWasStarted)
{
    if (!start_server()) {
        if (!tests_run_in_ci())
            GTEST_SKIP() << "PostgreSQL cannot be tried here: " << server->failure();
        return;
    }
    TempDirectory hostile;
    write_hostile_fixture(hostile);
    TempDirectory scripts;
    ProcessResult made = run_report_in(hostile.path(), {"--data-set", "fixture", "--format", "postgresql", "s"});
    ASSERT_EQ(made.exit_status, 0) << made.standard_error;
    scripts.write("copy.sql", made.standard_output);
    scripts.write("older.sql", "BEGIN;\n" + OLDER_TABLES + "COMMIT;\n");
    scripts.write("aborted.sql", "BEGIN;\nSELECT * FROM kartovia_not_there;\n");
    {
        PostgresqlDatabase roles(*server, "roles");
        ASSERT_EQ(roles.run("CREATE ROLE loader LOGIN").exit_status, 0);
    }

    enum class Cause { older_tables, no_privilege, aborted_transaction };
    struct Case {
        const char* loader;
        Cause cause;
        PsqlSession session;
        const char* said; // in psql's first error
        const char* psqlrc = "";
    };
    const Case cases[] = {
        {"psql -f, as psql starts", Cause::older_tables, PsqlSession::going_on(), "older kartovia tables"},
        {"psql -1 -f", Cause::no_privilege, PsqlSession::going_on({"-1"}), "permission denied for table"},
        {"cat script | psql", Cause::aborted_transaction, PsqlSession::going_on({}, true),
         "current transaction is aborted"},
        {"psql -v ON_ERROR_ROLLBACK=on -f", Cause::older_tables,
         PsqlSession::going_on({"-v", "ON_ERROR_ROLLBACK=on"}), "older kartovia tables"},
        {"psql -v ON_ERROR_STOP=1 with a psqlrc that turns it off", Cause::no_privilege, PsqlSession(),
         "permission denied for table", "\\set ON_ERROR_STOP off\n"},
    };
    int databases = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loader);
        PostgresqlDatabase database(*server, "copy_" + std::to_string(++databases));
        ProcessResult filled = database.load(scripts.path() / (c.cause == Cause::older_tables ? "older.sql" : "copy.sql"));
        ASSERT_EQ(filled.exit_status, 0) << filled.standard_error;
        PsqlSession session = c.session;
        session.psqlrc = c.psqlrc;
        std::vector<std::filesystem::path> loaded = {scripts.path() / "copy.sql"};
        if (c.cause == Cause::no_privilege) {
            // It may make tables and read and delete rows, not insert them.
            ASSERT_EQ(database.run("GRANT CREATE ON SCHEMA public TO loader; "
                                   "GRANT SELECT, DELETE ON ALL TABLES IN SCHEMA public TO loader")
                          .exit_status,
                      0);
            session.role = "loader";
        }
        if (c.cause == Cause::aborted_transaction)
            loaded.insert(loaded.begin(), scripts.path() / "aborted.sql");
        auto before = rows_held(database);
        ASSERT_FALSE(before.empty());

        ProcessResult result = database.load(loaded, session);
        EXPECT_EQ(result.exit_status, 3) << result.standard_error;
        EXPECT_NE(result.standard_error.find(c.said), std::string::npos) << result.standard_error;
        EXPECT_EQ(what_ran(database, *server), "");
        EXPECT_EQ(rows_held(database), before);
    }
}

// The sql script's checks refuse a session that would change its texts
// (standard_conforming_strings off; a client encoding other than UTF8; a
// SQL_ASCII database, which keeps bytes, not characters) with their first
// failing statement, in words that say what is wrong and what to do. psql
// stopping there, going on after errors, or rolling each error back to a
// savepoint of its own, the script changes no row: its DELETEs and INSERTs
// all read the gate that only passing checks open. Nor does any stored
// text run, though a client encoding such as BIG5 reads a character's last
// byte and the quote after it as one character, and backslash escapes would
// read a name's "\'" as a quote.
TEST_F(PostgresqlFormatTest, TheSqlFormatRefusesASessionThatWouldChangeItsTextsAndChangesNoRow)
{
    if (!start_server()) {
        if (!tests_run_in_ci())
            GTEST_SKIP() << "PostgreSQL cannot be tried here: " << server->failure();
        return;
    }
    TempDirectory hostile;
    write_hostile_fixture(hostile);
    TempDirectory scripts;
    scripts.write("older.sql", "BEGIN;\n" + OLDER_TABLES + "COMMIT;\nCREATE TABLE victim (x INTEGER);\n");
    scripts.write("moved.sql", MOVED_TO_DATA_SETS);
    const std::string escaping = "-c standard_conforming_strings=off";
    const std::string quoted_name = "x\\'); COMMIT; DROP TABLE victim; --";
    PsqlSession rolling_back = PsqlSession::going_on({"-v", "ON_ERROR_ROLLBACK=on"});
    PsqlSession escaping_rolling_back = rolling_back;
    escaping_rolling_back.options = escaping;
    PsqlSession big5_rolling_back = rolling_back;
    big5_rolling_back.client_encoding = "BIG5";
    PsqlSession gb18030_rolling_back = rolling_back;
    gb18030_rolling_back.client_encoding = "GB18030";
    struct Case {
        const char* what;
        std::string data_set;
        std::string database_encoding; // "": the server's UTF8
        PsqlSession session;
        const char* said;
        int status;
    };
    const Case cases[] = {
        {"backslash escapes, stopping", quoted_name, "", PsqlSession(escaping, "", true),
         "standard_conforming_strings is off: use --format postgresql", 3},
        {"backslash escapes, going on", quoted_name, "", PsqlSession(escaping, "", false),
         "standard_conforming_strings is off: use --format postgresql", 0},
        {"backslash escapes, each error rolled back", "june", "", escaping_rolling_back,
         "standard_conforming_strings is off: use --format postgresql", 0},
        {"LATIN1, stopping", "june", "", PsqlSession("", "LATIN1", true),
         "texts not UTF-8: set PGCLIENTENCODING=UTF8, use a UTF8 database", 3},
        {"BIG5, each error rolled back", "june", "", big5_rolling_back, "encoding \"", 0},
        // A data set with no jurisdictions yet, which an INSERT past the gate would give some.
        {"GB18030, each error rolled back", "july", "", gb18030_rolling_back, "encoding \"", 0},
        {"a SQL_ASCII database, going on", "june", "SQL_ASCII", PsqlSession::going_on(),
         "texts not UTF-8: set PGCLIENTENCODING=UTF8, use a UTF8 database", 0},
    };
    int databases = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PostgresqlDatabase database(*server, "refused_" + std::to_string(++databases), c.database_encoding);
        for (const char* script : {"older.sql", "moved.sql"}) {
            ProcessResult filled = database.load(scripts.path() / script);
            ASSERT_EQ(filled.exit_status, 0) << filled.standard_error;
        }
        ProcessResult made = run_report_in(hostile.path(), {"--data-set", c.data_set, "--format", "sql", "s"});
        ASSERT_EQ(made.exit_status, 0) << made.standard_error;
        scripts.write("sql", made.standard_output);
        auto before = rows_held(database);
        ASSERT_EQ(before.size(), 3u);

        ProcessResult loaded = database.load(scripts.path() / "sql", c.session);
        EXPECT_EQ(loaded.exit_status, c.status) << loaded.standard_error;
        // The first error is the check's.
        const std::string& said = loaded.standard_error;
        std::size_t first_error = said.find("ERROR:");
        ASSERT_NE(first_error, std::string::npos) << said;
        EXPECT_NE(said.substr(first_error, said.find('\n', first_error) - first_error).find(c.said), std::string::npos)
            << said;
        EXPECT_EQ(rows_held(database), before);
        EXPECT_EQ(what_ran(database, *server), "");
        EXPECT_EQ(database.query("SELECT count(*) FROM victim").standard_output, "0\n");
    }
}

} // namespace

} // namespace kartovia
