// The report's formats: the sample data set against the expected files kept
// beside the tests, the rules of each format on a small fixture, and the csv
// and json outputs read back with real parsers and compared, figure by
// figure, with the dos report of the same routes.

#include "kartovia/tests/report/report_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kartovia {

namespace {

// Runs the command as a separate process on data files and compares what it prints, byte for byte,
// with text worked out beforehand. The sample data set is checked against files kept under this
// directory; the finer rules are checked against text spelled out in the tests. FormatRulesTest
// writes one small data set in SetUp, and report() runs the command over it in the format asked
// for and hands back its standard output. Its tests therefore describe the same four routes, so a
// change to that data changes the expected text of several formats at once. The two database tests
// also share TABLES and older_tables_refused() for the statements that both scripts open with.
const std::filesystem::path EXPECTED = std::filesystem::path(KARTOVIA_SOURCE_DIR) / "tests" / "report" / "expected";

TEST(ReportFormatsTest, SampleDataSetInEveryFormat)
{
    // The letter is the routing argument of the command; the name is the stem of the expected
    // file, so "p" in csv is compared with MORPRA.csv.
    const std::pair<const char*, const char*> data_sets[] = {
        {"s", "MORSHO"}, {"p", "MORPRA"}, {"n", "MORNAT"}, {"t", "MORTOL"}};
    // Format name as the command takes it, then the extension of the expected file. They differ
    // for text, json and postgresql. With the four routing letters this makes 24 runs.
    const std::pair<const char*, const char*> formats[] = {{"dos", "dos"},   {"text", "txt"}, {"csv", "csv"},
                                                           {"json", "jsonl"}, {"sql", "sql"}, {"postgresql", "pgsql"}};
    for (const auto& [letter, name] : data_sets) {
        for (const auto& [format, extension] : formats) {
            std::string expected_file = std::string(name) + "." + extension;
            ProcessResult result = run_report_in(sample_data_set(), {"--format", format, letter});
            std::string expected = read_whole_file(EXPECTED / expected_file);
            // Fatal, unlike the checks after it: with an empty expectation the comparison of the
            // output would say nothing useful, and would even pass for a report that printed
            // nothing.
            ASSERT_FALSE(expected.empty()) << expected_file;
            EXPECT_EQ(result.standard_output, expected) << expected_file;
            // The shortest list of the sample ends in a stray byte, which is ignored with a warning.
            std::string warning = std::string(letter) == "s"
                                      ? "kartovia-overrides: warning: MORSHO.evl in " + sample_data_set().string() +
                                            " ends in 1 byte that makes no whole entry: ignored\n"
                                      : "";
            // The database formats say which data set name they took.
            std::string_view kind = format;
            // The comparison goes through a string_view because format is a plain char pointer,
            // and == on two of those compares addresses. The notice is put before the stray-byte
            // warning because standard error is compared whole, so for "s" in a database format
            // both lines must come, in this order. The name 'data' is the last part of the path
            // that sample_data_set() gives.
            if (kind == "sql" || kind == "postgresql")
                warning = "kartovia-overrides: data set 'data' (the directory's name; --data-set NAME gives "
                          "another)\n" + warning;
            EXPECT_EQ(result.standard_error, warning) << expected_file;
            // Zero is expected for the shortest list too: the ignored byte costs a warning, not a
            // failure.
            EXPECT_EQ(result.exit_status, 0) << expected_file;
        }
    }
    // The default is the dos report.
    EXPECT_EQ(run_report_in(sample_data_set(), {"s"}).standard_output, read_whole_file(EXPECTED / "MORSHO.dos"));
}

// The examples that --help gives of each format are the sample data set's
// real lines, or their beginnings where they end in "...".
TEST(ReportFormatsTest, HelpExamplesAreRealOutput)
{
    std::string help = run_report_in(sample_data_set(), {"--format=text", "--help"}).standard_output;
    // Starts at the line that begins with "Formats"; the + 1 steps over the line end that the
    // search matched. The loop below stops at the first empty line, so the formats and their
    // examples must stand in one unbroken block of the help.
    std::istringstream lines(help.substr(help.find("\nFormats") + 1));
    std::string line;
    std::string format;
    std::string output;
    int examples = 0;
    while (std::getline(lines, line) && !line.empty()) {
        // Exactly two blanks of indentation mark a line that names a format. Its name runs to the
        // next blank, or to the end of the line if there is none. The report is run once here and
        // kept in output for the examples that follow.
        if (line.rfind("  ", 0) == 0 && line[2] != ' ') {
            format = line.substr(2, line.find(' ', 2) - 2);
            output = run_report_in(sample_data_set(), {"--format", format, "s"}).standard_output;
            continue;
        }
        // Examples are indented by ten blanks. Lines indented less are description and are passed
        // over, as is anything before the first format name, when there is no output to search
        // yet.
        if (line.rfind("          ", 0) != 0 || format.empty())
            continue;
        std::string example = line.substr(10);
        // Without "..." the search gives npos and substr keeps the whole example; with it, what
        // stands before the dots is kept.
        std::string beginning = example.substr(0, example.find("..."));
        // The example has to begin a line of the output, either the very first or one after a line
        // end. A match in the middle of a line does not count.
        bool found = output.rfind(beginning, 0) == 0 || output.find("\n" + beginning) != std::string::npos ||
                     output.find("\r\n" + beginning) != std::string::npos;
        EXPECT_TRUE(found) << format << ": " << example;
        ++examples;
    }
    // Guards the loop itself: if the layout of the help changed so that no line was recognised as
    // an example, nothing above would fail. An example added to the help or taken out of it needs
    // this count changed too.
    EXPECT_EQ(examples, 12);
}

// Padding, commas and quotes, bytes above 127 and control bytes in names;
// a blank code, codes with a comma, a trailing blank and a byte above 127;
// a negative mileage; a route without a mileage record whose note fills all
// 64 bytes; record 0.
class FormatRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Places are numbered from 1 in this order, so "Five" is 2 and the row of W's is 8. The
        // W's fill the 22 bytes of a name, leaving no padding to find its end by. The literal of
        // Montréal is split after \x82 because the "a" that follows is a hexadecimal digit and
        // would be read as part of the escape.
        directory.write("GEOCODE.ALP", place_names({"Albany, NY", "Five    ", " Lead", "Joe's \"Diner\", ON",
                                                    "Montr\x82" "al, PQ", "Bad\x01Name\x7F", "Tab\tLF\nEnd",
                                                    std::string(22, 'W')}));
        // Jurisdictions are numbered from 0. Those not given here get made codes, J07 to J62,
        // which the expected texts below rely on.
        directory.write("GEOCODE.STA", jurisdiction_codes({{0, "NY"}, {1, "MA"}, {2, "PEI"}, {3, "\x82T"},
                                                          {4, ""}, {5, "A,B"}, {6, "Q "}}));
        // Origin, destination, record. The routes come out in this order, not sorted by place: the
        // one from place 3 is last. Record 3 has a note but lies beyond the two mileage records,
        // and record 0 stands for no record at all, so both routes lack mileage, but only the last
        // gets the note "Manual Edit".
        directory.write("MORSHO.EVL", override_entry(1, 2, 1) + override_entry(4, 5, 3) + override_entry(6, 7, 2) +
                                          override_entry(3, 8, 0));
        // Figures are tenths of a mile. In the first record the -40 is left out of both the lines
        // and the total: 1125 + 534 + 7 = 1666, printed as 166.6, where counting it would give
        // 162.6. The second adds up to 25 + 10 + 3 + 12345 = 12383, or 1238.3.
        directory.write("MORSHO.ESM", state_mileage({{0, 1125}, {1, 534}, {2, -40}, {3, 7}}) +
                                          state_mileage({{4, 25}, {5, 10}, {6, 3}, {62, 12345}}));
        directory.write("MORSHO.ERT", text_field("Bridge closed", 64) + text_field("say \"hi\" \\ back", 64) +
                                          FULL_NOTE);
    }

    // Runs the fixture's shortest routes in the given format, with any further options put first.
    // It expects an empty standard error, so callers asking for a database format must pass
    // --data-set: without it the command says there which name it took, and the check fails.
    std::string report(const char* format, std::vector<std::string> options = {})
    {
        options.insert(options.end(), {"--format", format, "s"});
        ProcessResult result = run_report_in(directory.path(), options);
        EXPECT_EQ(result.standard_error, "") << format;
        EXPECT_EQ(result.exit_status, 0) << format;
        return result.standard_output;
    }

    // 10 digits, 52 letters, a comma and a quote make exactly 64 bytes, so the note has no padding
    // after it. The last two characters are ones that csv must quote, and the quote also needs
    // escaping in json.
    const std::string FULL_NOTE = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,\"";
    TempDirectory directory;
};

TEST_F(FormatRulesTest, TextIsTheDosReportInUtf8WithGlyphsForControlBytes)
{
    // Codes are set right in nine columns counted in characters, not bytes: "éT" takes three bytes
    // in UTF-8 yet lines up with "NY". The blank code keeps its empty columns, and "Q " keeps its
    // trailing blank, which csv and json drop. PEI, with its negative figure, has no line.
    EXPECT_EQ(report("text"), "File is MORSHO.evl\n"
                              "Albany, NY  to  Five       166.6 miles\n"
                              "Bridge closed\n"
                              "       NY:  112.5\n"
                              "       MA:   53.4\n"
                              "       éT:    0.7\n"
                              "\n"
                              "Joe's \"Diner\", ON  to  Montréal, PQ (no mileage record)\n" +
                                  FULL_NOTE + "\n"
                              "\n"
                              "Bad☺Name⌂  to  Tab○LF◙End  1238.3 miles\n"
                              "say \"hi\" \\ back\n"
                              "         :    2.5\n"
                              "      A,B:    1.0\n"
                              "       Q :    0.3\n"
                              "      J62: 1234.5\n"
                              "\n"
                              " Lead  to  WWWWWWWWWWWWWWWWWWWWWW (no mileage record)\n"
                              "Manual Edit\n"
                              "\n");
}

TEST_F(FormatRulesTest, CsvQuotesOnlyWhereNeededAndLeavesMissingFiguresEmpty)
{
    // The blank code of jurisdiction 4 becomes "_4", "A,B" is quoted for its comma, and "Q " loses
    // its trailing blank.
    std::string header = "origin_place,origin_name,destination_place,destination_name,record,miles,note,"
                         "NY,MA,PEI,éT,_4,\"A,B\",Q";
    for (int j = 7; j < 63; ++j) {
        char code[8];
        std::snprintf(code, sizeof code, ",J%02d", j);
        header += code;
    }
    // Makes the 63 jurisdiction cells of a row, each with its comma in front. The map is taken by
    // value because operator[] adds an empty string for a jurisdiction that is not in it, and that
    // empty string is the empty cell.
    auto cells = [](std::map<int, std::string> figures) {
        std::string row;
        for (int j = 0; j < 63; ++j)
            row += "," + figures[j];
        return row;
    };
    // A missing total is an empty cell, as in "3,,", not 0.0. Quotes inside a field are doubled
    // and the field quoted, while backslashes and the leading blank of " Lead" go out plain and
    // call for no quoting.
    std::string expected = header + "\n" +
                           "1,\"Albany, NY\",2,Five,1,166.6,Bridge closed" +
                           cells({{0, "112.5"}, {1, "53.4"}, {3, "0.7"}}) + "\n" +
                           "4,\"Joe's \"\"Diner\"\", ON\",5,\"Montréal, PQ\",3,,"
                           "\"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,\"\"\"" +
                           cells({}) + "\n" +
                           "6,Bad☺Name⌂,7,Tab○LF◙End,2,1238.3,\"say \"\"hi\"\" \\ back\"" +
                           cells({{4, "2.5"}, {5, "1.0"}, {6, "0.3"}, {62, "1234.5"}}) + "\n" +
                           "3, Lead,8,WWWWWWWWWWWWWWWWWWWWWW,0,,Manual Edit" + cells({}) + "\n";
    EXPECT_EQ(report("csv"), expected);
}

TEST_F(FormatRulesTest, JsonLinesEscapeQuotesAndBackslashes)
{
    // One object to a line. A route without a mileage record has null miles and an empty list, so
    // it cannot be taken for one of 0.0 miles. The blank code stays "" here, unlike in the csv
    // header, since the number beside it tells the jurisdiction. Control bytes are already glyphs,
    // so quotes and backslashes are all that needs escaping.
    EXPECT_EQ(report("json"),
              "{\"origin\":{\"place\":1,\"name\":\"Albany, NY\"},\"destination\":{\"place\":2,\"name\":\"Five\"},"
              "\"record\":1,\"miles\":166.6,\"note\":\"Bridge closed\",\"jurisdictions\":["
              "{\"number\":0,\"code\":\"NY\",\"miles\":112.5},{\"number\":1,\"code\":\"MA\",\"miles\":53.4},"
              "{\"number\":3,\"code\":\"éT\",\"miles\":0.7}]}\n"
              "{\"origin\":{\"place\":4,\"name\":\"Joe's \\\"Diner\\\", ON\"},"
              "\"destination\":{\"place\":5,\"name\":\"Montréal, PQ\"},\"record\":3,\"miles\":null,"
              "\"note\":\"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,\\\"\","
              "\"jurisdictions\":[]}\n"
              "{\"origin\":{\"place\":6,\"name\":\"Bad☺Name⌂\"},\"destination\":{\"place\":7,\"name\":\"Tab○LF◙End\"},"
              "\"record\":2,\"miles\":1238.3,\"note\":\"say \\\"hi\\\" \\\\ back\",\"jurisdictions\":["
              "{\"number\":4,\"code\":\"\",\"miles\":2.5},{\"number\":5,\"code\":\"A,B\",\"miles\":1.0},"
              "{\"number\":6,\"code\":\"Q\",\"miles\":0.3},{\"number\":62,\"code\":\"J62\",\"miles\":1234.5}]}\n"
              "{\"origin\":{\"place\":3,\"name\":\" Lead\"},\"destination\":{\"place\":8,"
              "\"name\":\"WWWWWWWWWWWWWWWWWWWWWW\"},\"record\":0,\"miles\":null,\"note\":\"Manual Edit\","
              "\"jurisdictions\":[]}\n");
}

// The tables as the database formats make them, and the statements before
// the rows that check the database and the session and fill the gate that
// every later DELETE and INSERT reads: tables without data_set, backslash
// escapes (the sql format only), texts not read as UTF-8.
const std::string TABLES =
    "CREATE TABLE IF NOT EXISTS kartovia_jurisdiction (data_set TEXT NOT NULL, number INTEGER NOT NULL, "
    "code TEXT NOT NULL, PRIMARY KEY (data_set, number));\n"
    "CREATE TABLE IF NOT EXISTS kartovia_route (data_set TEXT NOT NULL, routing_type TEXT NOT NULL, "
    "route INTEGER NOT NULL, origin_place INTEGER NOT NULL, origin_name TEXT NOT NULL, "
    "destination_place INTEGER NOT NULL, destination_name TEXT NOT NULL, record INTEGER NOT NULL, "
    "miles NUMERIC(12,1), note TEXT NOT NULL, PRIMARY KEY (data_set, routing_type, route));\n"
    "CREATE TABLE IF NOT EXISTS kartovia_route_miles (data_set TEXT NOT NULL, routing_type TEXT NOT NULL, "
    "route INTEGER NOT NULL, jurisdiction INTEGER NOT NULL, miles NUMERIC(12,1) NOT NULL, "
    "PRIMARY KEY (data_set, routing_type, route, jurisdiction), "
    "FOREIGN KEY (data_set, routing_type, route) REFERENCES kartovia_route (data_set, routing_type, route));\n";

std::string load_checks(const std::string& backslash_check, const std::string& utf8_probe)
{
    std::string probes;
    for (const char* table : {"kartovia_jurisdiction", "kartovia_route", "kartovia_route_miles"})
        probes += std::string(probes.empty() ? "\n" : "\nUNION ALL ") +
                  "SELECT (SELECT data_set FROM (SELECT 1 AS one) AS probe LEFT JOIN (SELECT * FROM " + table +
                  " LIMIT 0) AS held ON 1 = 0) AS older_table FROM (SELECT '" + table + "' AS data_set) AS older";
    return "-- Tables made by an earlier version, without the data_set column, are refused here;\n"
           "-- kartovia-overrides(1) and the README tell how to move their rows.\n"
           "CREATE TEMPORARY TABLE kartovia_load_check (older_table TEXT CONSTRAINT "
           "\"older kartovia tables, without data_set: move or drop them\" CHECK (older_table IS NULL), "
           "backslash TEXT CONSTRAINT \"standard_conforming_strings is off: use --format postgresql\" "
           "CHECK (backslash IS NULL), "
           "encoding TEXT CONSTRAINT \"texts not UTF-8: set PGCLIENTENCODING=UTF8, use a UTF8 database\" "
           "CHECK (encoding IS NULL));\n"
           "DELETE FROM kartovia_load_check;\n"
           "INSERT INTO kartovia_load_check (older_table, backslash, encoding)\n"
           "SELECT (SELECT max(older_table) FROM (" + probes + ") AS found),\n" +
           backslash_check + ",\n"
           "CASE WHEN length(" + utf8_probe + ") = 3 THEN NULL ELSE 'not UTF-8' END;\n";
}

// What every DELETE of a script's own rows asks, and what every INSERT's
// rows are joined with: the gate.
const std::string GATE_OPEN = " AND EXISTS (SELECT 1 FROM kartovia_load_check)";
const std::string GATED = ") AS given, kartovia_load_check;\n";

TEST_F(FormatRulesTest, SqlScriptIsOneTransactionOfLiteralsWithQuotesDoubled)
{
    std::string jurisdictions;
    // A quote within three bytes after a run of non-ASCII bytes gets "\_"
    // before it, which replace() takes away.
    const std::string given[] = {"'NY'", "'MA'", "'PEI'", "replace('é\\_T', '\\_', '')", "''", "'A,B'", "'Q'"};
    for (int j = 0; j < 63; ++j) {
        char code[8];
        std::snprintf(code, sizeof code, "'J%02d'", j);
        jurisdictions += "('Joe''s set'," + std::to_string(j) + "," + (j < 7 ? given[j] : code) +
                         (j < 62 ? "),\n" : ")" + GATED);
    }
    EXPECT_EQ(report("sql", {"--data-set", "Joe's set"}),
              "-- KARTOVIA mileage overrides of the data set Joe's set, shortest routes: one transaction, "
              "for SQLite 3 and PostgreSQL.\n"
              "BEGIN;\n" + TABLES +
                  load_checks("CASE WHEN length('\\\\') = 2 THEN NULL ELSE 'off' END",
                              "replace('\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\\_', '\\_', '')") +
                  "DELETE FROM kartovia_route_miles WHERE data_set = 'Joe''s set' AND routing_type = 'shortest'" +
                  GATE_OPEN + ";\n"
                  "DELETE FROM kartovia_route WHERE data_set = 'Joe''s set' AND routing_type = 'shortest'" +
                  GATE_OPEN + ";\n"
                  "DELETE FROM kartovia_jurisdiction WHERE data_set = 'Joe''s set'" + GATE_OPEN + ";\n"
                  "INSERT INTO kartovia_jurisdiction (data_set, number, code)\n"
                  "SELECT column1, column2, column3 FROM (VALUES\n" +
                  jurisdictions +
                  "INSERT INTO kartovia_route (data_set, routing_type, route, origin_place, origin_name, "
                  "destination_place, destination_name, record, miles, note)\n"
                  "SELECT 'Joe''s set', 'shortest', column1, column2, column3, column4, column5, column6, "
                  "CAST(column7 AS NUMERIC(12,1)), column8 FROM (VALUES\n"
                  "(1,1,'Albany, NY',2,'Five',1,166.6,'Bridge closed'),\n"
                  "(2,4,'Joe''s \"Diner\", ON',5,'Montréal, PQ',3,NULL,'" + FULL_NOTE + "'),\n"
                  "(3,6,replace('Bad☺Name⌂\\_', '\\_', ''),7,'Tab○LF◙End',2,1238.3,'say \"hi\" \\ back'),\n"
                  "(4,3,' Lead',8,'WWWWWWWWWWWWWWWWWWWWWW',0,NULL,'Manual Edit')" + GATED +
                  "INSERT INTO kartovia_route_miles (data_set, routing_type, route, jurisdiction, miles)\n"
                  "SELECT 'Joe''s set', 'shortest', column1, column2, column3 FROM (VALUES\n"
                  "(1,0,112.5),\n"
                  "(1,1,53.4),\n"
                  "(1,3,0.7),\n"
                  "(3,4,2.5),\n"
                  "(3,5,1.0),\n"
                  "(3,6,0.3),\n"
                  "(3,62,1234.5)" + GATED +
                  "DROP TABLE kartovia_load_check;\n"
                  "COMMIT;\n");
}

// A literal must end where it ends however the loader reads it. A
// backslash before a quote, its own or the literal's end, would end it
// elsewhere were backslashes escapes (PostgreSQL's
// standard_conforming_strings off): such a text is written with every
// backslash marked "\~". A quote within three bytes after a run of
// non-ASCII bytes would be read as part of a character in a client
// encoding such as SJIS, BIG5 or GB18030: such a run is followed by "\_"
// (and the literal's backslashes are all marked, so that none of its own
// is taken for one). replace() takes both away again.
TEST_F(FormatRulesTest, SqlLiteralsEndWhereTheyEndWhateverBackslashesAndEncodingsMean)
{
    const auto marked = [](const std::string& body) {
        return "replace(" + body + ", '\\~', substr('\\~', 1, 1))";
    };
    const auto guarded = [](const std::string& body) { return "replace('" + body + "', '\\_', '')"; };
    struct Case {
        const char* note; // code page 437: 0x82 is "é", in UTF-8 C3 A9
        std::string written;
    };
    const Case cases[] = {
        {"ends in \\", marked("'ends in \\~'")},
        {"it\\'s \\~ odd", marked("'it\\~''s \\~~ odd'")},
        {"a \\ b", "'a \\ b'"},
        {"a \\_ b", "'a \\_ b'"},
        {"caf\x82", guarded("café\\_")},
        {"\x82'", guarded("é\\_''")},
        {"\x82" "12'x", guarded("é\\_12''x")},
        {"\x82" "123'", "'é123'''"},
        {"\x82\x82 ok", "'éé ok'"},
        {"\x82\\", marked(guarded("é\\_\\~"))},
        {"\\_\x82", marked(guarded("\\~_é\\_"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        directory.write("MORSHO.ERT", text_field(c.note, 64));
        std::string script = report("sql", {"--data-set", "set"});
        EXPECT_NE(script.find(",1,166.6," + c.written + "),\n"), std::string::npos) << script;
    }
    // The data set's name too.
    const std::pair<const char*, std::string> names[] = {
        {"C:\\", marked("'C:\\~'")},
        {"Zürich", "'Zürich'"},
        {"Zürich 1 ü", guarded("Zürich 1 ü\\_")},
    };
    for (const auto& [name, written] : names)
        EXPECT_NE(report("sql", {"--data-set", name})
                      .find("DELETE FROM kartovia_jurisdiction WHERE data_set = " + written + GATE_OPEN + ";\n"),
                  std::string::npos)
            << name;
}

// The same rows for psql: COPY's text format, with backslashes, tabs and
// line ends escaped and \N for NULL; the data set's name as an escape
// string where the statements need it.
TEST_F(FormatRulesTest, PostgresqlScriptCopiesTheRowsInCopysTextFormat)
{
    std::string jurisdictions;
    const char* const given[] = {"NY", "MA", "PEI", "éT", "", "A,B", "Q"};
    const std::string field = "Joe's\\tset \\\\ 2\x1F\x7F~\\r\\n";
    for (int j = 0; j < 63; ++j) {
        char code[8];
        std::snprintf(code, sizeof code, "J%02d", j);
        jurisdictions += field + "\t" + std::to_string(j) + "\t" + (j < 7 ? given[j] : code) + "\n";
    }
    const std::string literal = "E'Joe''s\tset \\\\ 2\x1F\x7F~\r\n'";
    const std::string owner = field + "\tshortest\t";
    EXPECT_EQ(report("postgresql", {"--data-set", "Joe's\tset \\ 2\x1F\x7F~\r\n"}),
              "\\set ON_ERROR_STOP on\n"
              "\\set ON_ERROR_ROLLBACK off\n"
              "SET client_encoding TO 'UTF8';\n"
              "-- KARTOVIA mileage overrides of the data set Joe's?set \\ 2??~??, shortest routes: one transaction, "
              "for psql -v ON_ERROR_STOP=1 -f.\n"
              "BEGIN;\n"
              "SET LOCAL client_min_messages TO warning;\n" + TABLES +
                  load_checks("NULL", "E'\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'") +
                  "DELETE FROM kartovia_route_miles WHERE data_set = " + literal + " AND routing_type = E'shortest'" +
                  GATE_OPEN + ";\n"
                  "DELETE FROM kartovia_route WHERE data_set = " + literal + " AND routing_type = E'shortest'" +
                  GATE_OPEN + ";\n"
                  "DELETE FROM kartovia_jurisdiction WHERE data_set = " + literal + GATE_OPEN + ";\n"
                  "COPY kartovia_jurisdiction (data_set, number, code) FROM STDIN;\n" +
                  jurisdictions +
                  "\\.\n"
                  "COPY kartovia_route (data_set, routing_type, route, origin_place, origin_name, destination_place, "
                  "destination_name, record, miles, note) FROM STDIN;\n" +
                  owner + "1\t1\tAlbany, NY\t2\tFive\t1\t166.6\tBridge closed\n" +
                  owner + "2\t4\tJoe's \"Diner\", ON\t5\tMontréal, PQ\t3\t\\N\t" + FULL_NOTE + "\n" +
                  owner + "3\t6\tBad☺Name⌂\t7\tTab○LF◙End\t2\t1238.3\tsay \"hi\" \\\\ back\n" +
                  owner + "4\t3\t Lead\t8\tWWWWWWWWWWWWWWWWWWWWWW\t0\t\\N\tManual Edit\n"
                  "\\.\n"
                  "COPY kartovia_route_miles (data_set, routing_type, route, jurisdiction, miles) FROM STDIN;\n" +
                  owner + "1\t0\t112.5\n" + owner + "1\t1\t53.4\n" + owner + "1\t3\t0.7\n" + owner + "3\t4\t2.5\n" +
                  owner + "3\t5\t1.0\n" + owner + "3\t6\t0.3\n" + owner + "3\t62\t1234.5\n"
                  "\\.\n"
                  "DROP TABLE kartovia_load_check;\n"
                  "COMMIT;\n");
}

// Every column of the csv header is named once: a blank code, or one that an
// earlier header already names (in any case, as SQL names compare), is
// followed by "_" and the jurisdiction number.
TEST(ReportFormatsTest, CsvHeadersAreUnique)
{
    struct Case {
        const char* what;
        std::map<int, std::string> codes;
        // Bytes of the jurisdiction table that are kept, three to a code: 189 holds all 63, and
        // 183 stops after number 60, so that 61 and 62 count as blank.
        std::size_t table_size;
        std::map<int, std::string> headers; // the others are J00 to J62
    };
    // For example, in the repeat that meets "a_2", jurisdiction 2 finds "A" taken and tries "A_2";
    // that equals "a_2" when case is ignored, so "_2" is added once more, giving "A_2_2".
    // Jurisdictions are named in order of number, so the earlier one keeps its plain code.
    const Case cases[] = {
        {"a repeated code", {{1, "AL"}, {8, "AL"}, {9, "AL"}}, 189, {{1, "AL"}, {8, "AL_8"}, {9, "AL_9"}}},
        {"a blank code", {{21, ""}}, 189, {{21, "_21"}}},
        {"codes that differ in case or trailing blanks", {{0, "ab"}, {1, "AB"}, {2, "ab "}}, 189,
         {{0, "ab"}, {1, "AB_1"}, {2, "ab_2"}}},
        {"a code equal to a made header", {{1, ""}, {30, "_1"}}, 189, {{1, "_1"}, {30, "_1_30"}}},
        // The made header is itself taken: it is made again from itself.
        {"a repeat whose made header an earlier code holds", {{0, "A"}, {1, "a_2"}, {2, "A"}}, 189,
         {{0, "A"}, {1, "a_2"}, {2, "A_2_2"}}},
        {"a blank code whose made header an earlier code holds", {{0, "_3"}, {3, ""}}, 189, {{0, "_3"}, {3, "_3_3"}}},
        {"codes beyond a short table", {}, 61 * 3, {{61, "_61"}, {62, "_62"}}},
        {"a leading blank, kept", {{0, " NY"}, {1, "NY"}}, 189, {{0, " NY"}, {1, "NY"}}},
    };
    for (const Case& c : cases) {
        TempDirectory directory;
        write_standard_files(directory, override_entry(1, 2, 1), state_mileage({{0, 10}}), "");
        // Takes the place of the standard codes written just before, and cuts the table to the
        // size of the case.
        directory.write("GEOCODE.STA", jurisdiction_codes(c.codes).substr(0, c.table_size));
        std::string expected = "origin_place,origin_name,destination_place,destination_name,record,miles,note";
        for (int j = 0; j < 63; ++j) {
            char code[8];
            std::snprintf(code, sizeof code, "J%02d", j);
            auto found = c.headers.find(j);
            expected += "," + (found != c.headers.end() ? found->second : std::string(code));
        }
        std::string csv = run_report_in(directory.path(), {"--format", "csv", "s"}).standard_output;
        // Only the header is compared; the route is there to make the data set complete.
        EXPECT_EQ(csv.substr(0, csv.find('\n')), expected) << c.what;
    }
}

TEST(ReportFormatsTest, TotalsBeyondThirtyTwoBitsOfTenths)
{
    TempDirectory directory;
    // The largest 32-bit figure in all 63 jurisdictions: each fits by itself, but their sum,
    // 135291469761 tenths, does not and would wrap in a 32-bit total.
    write_standard_files(directory, override_entry(1, 2, 1), state_mileage_everywhere(INT32_MAX), "");
    // 63 x 2147483647 tenths
    std::string json = run_report_in(directory.path(), {"--format", "json", "s"}).standard_output;
    EXPECT_NE(json.find("\"miles\":13529146976.1,"), std::string::npos) << json.substr(0, 200);
    // The closing brackets are part of the search, so jurisdiction 62 must be the last in the list
    // and the end of its line.
    EXPECT_NE(json.find("{\"number\":62,\"code\":\"J62\",\"miles\":214748364.7}]}"), std::string::npos);
    std::string csv = run_report_in(directory.path(), {"--format", "csv", "s"}).standard_output;
    // The empty note file gives this route "Manual Edit" although its record is 1. The text
    // searched for runs on into the first jurisdiction's cell, so the total and a single figure
    // are checked together.
    EXPECT_NE(csv.find("\n1,\"Albany, NY\",2,\"Boston, MA\",1,13529146976.1,Manual Edit,214748364.7,"),
              std::string::npos);
}

} // namespace

} // namespace kartovia
