// Times the database formats' scripts against the databases' own loaders of
// the same rows from CSV files, into the same tables:
//   load-benchmark [--runs N] REPORT SET_DIRECTORY
// The report writes the shortest routes of the set in SET_DIRECTORY (the
// data set named "scale") as an sql and a postgresql script. Each script
// is loaded once into a scratch database and its tables written out as CSV
// files: the yardsticks' rows are the scripts' own. Then, RUNS pairs (5 by
// default), each in fresh databases, the two sides in turns that swap from
// pair to pair:
//   SQLite:     sqlite3 -bail on the sql script, against .import of the CSV
//               files inside one transaction;
//   PostgreSQL: psql -v ON_ERROR_STOP=1 -f on the postgresql script, and on
//               the sql script, against \copy of the CSV files inside one
//               transaction;
// each a first load into empty tables, then a reload, which for a
// yardstick deletes its data set's rows first, as a script does. The
// PostgreSQL server is started as the tests start theirs (its own
// directory and socket, fsync off, as "nobody" under root), and each timed
// load follows a CHECKPOINT, so that none pays for the writes of another.
// After every load the tables are compared with the scratch database's.
// Printed: the median of each, each script against its yardstick, and a
// "figures:" line for scripts. The status is 1 when a load fails or its
// tables differ, 2 for a bad command line.

#include "kartovia/bench/median.hpp"
#include "kartovia/options/command_options.hpp"
#include "kartovia/options/help_layout.hpp"
#include "kartovia/options/wrong_command_line.hpp"
#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"
#include "kartovia/tests/report/sql_databases.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace kartovia {

namespace {

constexpr const char* DATA_SET = "scale";
constexpr const char* TABLES[] = {"kartovia_jurisdiction", "kartovia_route", "kartovia_route_miles"};

bool failed = false;

void fail(const std::string& what)
{
    std::fprintf(stderr, "load-benchmark: %s\n", what.c_str());
    failed = true;
}

// The CREATE TABLE statements at the head of a script.
std::string tables_of_script(const std::string& script)
{
    std::istringstream lines(script);
    std::string tables;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("CREATE TABLE IF NOT EXISTS kartovia_"))
            tables += line + "\n";
    return tables;
}

const std::string OWN_ROWS_DELETED =
    std::string("DELETE FROM kartovia_route_miles WHERE data_set = '") + DATA_SET + "' AND routing_type = 'shortest';\n" +
    "DELETE FROM kartovia_route WHERE data_set = '" + DATA_SET + "' AND routing_type = 'shortest';\n" +
    "DELETE FROM kartovia_jurisdiction WHERE data_set = '" + DATA_SET + "';\n";

// One way of loading the rows: a script for a first load and one for a
// reload, and the times they took.
struct Loader {
    std::string key; // in the figures, and the name of its database
    std::string label;
    std::filesystem::path first_script;
    std::filesystem::path reload_script;
    std::vector<double> first_seconds;
    std::vector<double> reload_seconds;
};

// What every table holds, to compare a database with the scratch one: the
// rows, their sums and their texts' lengths.
std::string sqlite_summary_query()
{
    return "SELECT count(*), total(number), total(length(code)) FROM kartovia_jurisdiction;"
           "SELECT count(*), total(route), total(origin_place + destination_place + record), total(miles), "
           "total(length(origin_name) + length(destination_name) + length(note)), count(miles) FROM kartovia_route;"
           "SELECT count(*), total(route + jurisdiction), total(miles) FROM kartovia_route_miles;";
}

std::string postgresql_summary_query()
{
    return "SELECT md5(string_agg(row_text, '|' ORDER BY row_text)) FROM ("
           "SELECT t::text AS row_text FROM kartovia_jurisdiction t UNION ALL "
           "SELECT t::text FROM kartovia_route t UNION ALL SELECT t::text FROM kartovia_route_miles t) AS every_row";
}

class SqliteSide {
public:
    explicit SqliteSide(const std::filesystem::path& work) : work_(work) {}

    ProcessResult run(const std::filesystem::path& database, const std::string& command) const
    {
        return run_process("/usr/bin/env", {"sqlite3", "-bail", "-batch", database.string(), command}, work_);
    }
    ProcessResult load(const std::filesystem::path& database, const std::filesystem::path& script) const
    {
        return run(database, ".read " + script.string());
    }
    std::string summary(const std::filesystem::path& database) const
    {
        return run(database, sqlite_summary_query()).standard_output;
    }

private:
    std::filesystem::path work_;
};

class PostgresqlSide {
public:
    explicit PostgresqlSide(const PostgresqlServer& server) : server_(server) {}

    ProcessResult psql(const std::string& database, const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> all = {"-X", "-q", "-h", server_.socket_directory(), "-U", "kartovia", "-d", database,
                                        "-v", "ON_ERROR_STOP=1"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return run_process(server_.psql().string(), all, server_.socket_directory());
    }
    bool fresh(const std::string& database) const
    {
        return psql("postgres", {"-c", "DROP DATABASE IF EXISTS " + database, "-c", "CREATE DATABASE " + database})
                   .exit_status == 0;
    }
    void checkpoint() const { psql("postgres", {"-c", "CHECKPOINT"}); }
    ProcessResult load(const std::string& database, const std::filesystem::path& script) const
    {
        return psql(database, {"-f", script.string()});
    }
    std::string summary(const std::string& database) const
    {
        return psql(database, {"-A", "-t", "-c", postgresql_summary_query()}).standard_output;
    }

private:
    const PostgresqlServer& server_;
};

void print_loader(const Loader& loader, std::string& figures)
{
    std::printf("  %-36s first load %7.3f s, reload %7.3f s\n", loader.label.c_str(), median(loader.first_seconds),
                median(loader.reload_seconds));
    char text[256];
    std::snprintf(text, sizeof text, " %s_first=%.6f %s_reload=%.6f", loader.key.c_str(), median(loader.first_seconds),
                  loader.key.c_str(), median(loader.reload_seconds));
    figures += text;
}

void print_against(const Loader& script, const Loader& yardstick)
{
    std::printf("  %s against %s: first load %.3f, reload %.3f\n", script.label.c_str(), yardstick.label.c_str(),
                median(script.first_seconds) / median(yardstick.first_seconds),
                median(script.reload_seconds) / median(yardstick.reload_seconds));
}

struct GivenOptions {
    std::string runs = "5";
    bool help = false;
};

std::vector<CommandOption> benchmark_options(GivenOptions& given)
{
    return {
        {"runs", '\0', "N", "a number of pairs", "pairs of each script and its yardstick (5 by default)", &given.runs},
        {"help", 'h', "", "", "this text", &given.help},
    };
}

constexpr const char* USAGE = "Usage: load-benchmark [--runs N] REPORT SET_DIRECTORY\n"
                              "Times the database formats' scripts against loading the same rows from CSV.\n";

} // namespace

} // namespace kartovia

using namespace kartovia;

int main(int argc, char* argv[])
{
    std::vector<std::string> words(argv + 1, argv + argc);
    GivenOptions given;
    const std::vector<CommandOption> options = benchmark_options(given);
    OptionReading reading = read_options(options, words);
    if (given.help) {
        std::printf("%s%s", USAGE, option_rows(options).c_str());
        return 0;
    }
    const std::string& runs_text = given.runs;
    std::string problem = reading.problem.reason();
    if (problem.empty() && (runs_text.empty() || runs_text.size() > 4 ||
                            runs_text.find_first_not_of("0123456789") != std::string::npos || std::stol(runs_text) < 1))
        problem = "--runs takes a whole number above 0, not \"" + runs_text + "\"";
    if (problem.empty() && reading.operands.size() != 2)
        problem = "give REPORT and SET_DIRECTORY";
    if (!problem.empty())
        return say_wrong_command_line("load-benchmark", problem);
    long runs = std::stol(runs_text);
    std::string report = std::filesystem::absolute(reading.operands[0]).string();
    std::filesystem::path set = reading.operands[1];

    TempDirectory work;
    const std::filesystem::path sql_script = work.path() / "scale.sql";
    const std::filesystem::path copy_script = work.path() / "scale.pgsql";
    for (const auto& [format, script] : {std::pair{"sql", sql_script}, std::pair{"postgresql", copy_script}}) {
        ProcessResult made =
            run_process(report, {"--data-set", DATA_SET, "--format", format, "s"}, set, script.c_str());
        if (made.exit_status != 0) {
            fail(std::string("the report failed: ") + made.standard_error);
            return 1;
        }
    }
    const std::string tables = tables_of_script(read_whole_file(sql_script));

    // SQLite: the scratch database, its rows as CSV, the yardstick's scripts.
    SqliteSide sqlite(work.path());
    const std::filesystem::path scratch = work.path() / "scratch.db";
    if (sqlite.load(scratch, sql_script).exit_status != 0) {
        fail("the sql script does not load into SQLite");
        return 1;
    }
    std::string imports;
    for (const char* table : TABLES) {
        std::filesystem::path csv = work.path() / (std::string(table) + ".sqlite.csv");
        if (run_process("/usr/bin/env", {"sqlite3", "-csv", scratch.string(), std::string("SELECT * FROM ") + table},
                        work.path(), csv.c_str())
                .exit_status != 0)
            fail(std::string("cannot write ") + table + " as CSV");
        imports += ".import --csv " + csv.string() + " " + table + "\n";
    }
    work.write("import-first.sql", "BEGIN;\n" + tables + imports + "COMMIT;\n");
    work.write("import-reload.sql", "BEGIN;\n" + OWN_ROWS_DELETED + imports + "COMMIT;\n");
    const std::string sqlite_expected = sqlite.summary(scratch);

    Loader sqlite_script{"sqlite_sql", "SQLite, the sql script", sql_script, sql_script, {}, {}};
    Loader sqlite_import{"sqlite_import", "SQLite, .import of CSV files", work.path() / "import-first.sql",
                         work.path() / "import-reload.sql", {}, {}};
    std::string counts = run_process("/usr/bin/env",
                                     {"sqlite3", scratch.string(),
                                      "SELECT (SELECT count(*) FROM kartovia_route) || ' routes, ' || "
                                      "(SELECT count(*) FROM kartovia_route_miles) || ' rows of route miles'"},
                                     work.path())
                             .standard_output;
    if (!counts.empty())
        counts.pop_back();
    std::printf("The scale set's shortest routes, %s; %ld pairs, each in fresh databases, in turns that swap:\n",
                counts.c_str(), runs);

    for (long pair = 0; pair < runs; ++pair) {
        std::vector<Loader*> order = {&sqlite_script, &sqlite_import};
        if (pair % 2 == 1)
            std::reverse(order.begin(), order.end());
        for (Loader* loader : order) {
            std::filesystem::path database = work.path() / (loader->key + ".db");
            std::filesystem::remove(database);
            for (bool reload : {false, true}) {
                ProcessResult loaded = sqlite.load(database, reload ? loader->reload_script : loader->first_script);
                (reload ? loader->reload_seconds : loader->first_seconds).push_back(loaded.wall_seconds);
                if (loaded.exit_status != 0)
                    fail(loader->label + " failed: " + loaded.standard_error);
                else if (sqlite.summary(database) != sqlite_expected)
                    fail(loader->label + " loaded other rows than the script's");
            }
            std::filesystem::remove(database);
        }
    }
    std::string figures;
    print_loader(sqlite_script, figures);
    print_loader(sqlite_import, figures);
    print_against(sqlite_script, sqlite_import);

    PostgresqlServer server;
    if (!server.running()) {
        fail("no PostgreSQL server: " + server.failure());
        std::printf("  figures:%s\n", figures.c_str());
        return 1;
    }
    PostgresqlSide postgresql(server);
    // The server runs as another user under root: the files it is given
    // through psql are read by psql, as the user running this.
    if (!postgresql.fresh("scratch") || postgresql.load("scratch", copy_script).exit_status != 0) {
        fail("the postgresql script does not load");
        return 1;
    }
    std::string copies;
    for (const char* table : TABLES) {
        std::filesystem::path csv = work.path() / (std::string(table) + ".postgresql.csv");
        if (postgresql.psql("scratch", {"-c", "\\copy " + std::string(table) + " TO '" + csv.string() + "' CSV"})
                .exit_status != 0)
            fail(std::string("cannot write ") + table + " as CSV");
        copies += "\\copy " + std::string(table) + " FROM '" + csv.string() + "' CSV\n";
    }
    work.write("copy-first.sql", "BEGIN;\n" + tables + copies + "COMMIT;\n");
    work.write("copy-reload.sql", "BEGIN;\n" + OWN_ROWS_DELETED + copies + "COMMIT;\n");
    const std::string postgresql_expected = postgresql.summary("scratch");

    Loader copy_script_loader{"postgresql_copy", "PostgreSQL, the postgresql script", copy_script, copy_script, {}, {}};
    Loader sql_into_postgresql{"postgresql_sql", "PostgreSQL, the sql script", sql_script, sql_script, {}, {}};
    Loader copy_yardstick{"postgresql_csv", "PostgreSQL, \\copy of CSV files", work.path() / "copy-first.sql",
                          work.path() / "copy-reload.sql", {}, {}};
    for (long pair = 0; pair < runs; ++pair) {
        std::vector<Loader*> order = {&copy_script_loader, &copy_yardstick, &sql_into_postgresql};
        if (pair % 2 == 1)
            std::swap(order[0], order[1]);
        for (Loader* loader : order) {
            const std::string& database = loader->key;
            if (!postgresql.fresh(database)) {
                fail("cannot make the database " + database);
                continue;
            }
            for (bool reload : {false, true}) {
                postgresql.checkpoint();
                ProcessResult loaded =
                    postgresql.load(database, reload ? loader->reload_script : loader->first_script);
                (reload ? loader->reload_seconds : loader->first_seconds).push_back(loaded.wall_seconds);
                if (loaded.exit_status != 0)
                    fail(loader->label + " failed: " + loaded.standard_error);
                else if (postgresql.summary(database) != postgresql_expected)
                    fail(loader->label + " loaded other rows than the script's");
            }
        }
    }
    for (const Loader* loader : {&copy_script_loader, &copy_yardstick, &sql_into_postgresql})
        print_loader(*loader, figures);
    print_against(copy_script_loader, copy_yardstick);
    print_against(sql_into_postgresql, copy_yardstick);
    std::printf("  figures:%s\n", figures.c_str());
    return failed ? 1 : 0;
}
