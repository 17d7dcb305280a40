// The csv and json outputs of a varied generated data set read back with
// Python's csv and json modules, and every route's figures, names and note
// compared with what the dos report of the same data set prints.

#include "kartovia/tests/report/generated_data_set.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kartovia {

namespace {

using namespace generated;

// Reads the csv and the json output and prints, for each, one line per
// route: origin|destination|record|miles|j=miles;...|origin|destination|note,
// the three texts as the hex of their code page 437 bytes. Written from the
// code page: its glyphs for the control codes, Python's own cp437 elsewhere.
const char* const READ_BACK_SCRIPT = R"PY(
import csv, decimal, json, sys

GLYPHS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
CONTROLS = {glyph: bytes([code + 1]) for code, glyph in enumerate(GLYPHS)}
CONTROLS["⌂"] = b"\x7f"

def cp437_hex(text):
    out = b""
    for character in text:
        if ord(character) < 0x20 or character == "\x7f":
            sys.exit("raw control character in " + repr(text))
        out += CONTROLS.get(character) or character.encode("cp437")
    return out.hex()

def route(origin, destination, record, miles, jurisdictions, origin_name, destination_name, note):
    figures = ";".join("%d=%s" % pair for pair in jurisdictions)
    print("|".join([str(origin), str(destination), str(record), miles, figures,
                    cp437_hex(origin_name), cp437_hex(destination_name), cp437_hex(note)]))

FIXED = ["origin_place", "origin_name", "destination_place", "destination_name", "record", "miles", "note"]
with open(sys.argv[1], newline="", encoding="utf-8") as csv_file:
    rows = list(csv.reader(csv_file, strict=True))
if rows[0][:7] != FIXED or len(rows[0]) != 70:
    sys.exit("bad header " + repr(rows[0]))
codes = rows[0][7:]
print("header|" + "|".join(cp437_hex(code) for code in codes))
print("csv")
for row in rows[1:]:
    if len(row) != 70:
        sys.exit("row of %d fields" % len(row))
    figures = [(j, row[7 + j]) for j in range(63) if row[7 + j] != ""]
    route(int(row[0]), int(row[2]), int(row[4]), row[5], figures, row[1], row[3], row[6])
print("json")
with open(sys.argv[2], encoding="utf-8") as json_file:
    for text in json_file:
        line = json.loads(text, parse_float=decimal.Decimal)
        figures = []
        for entry in line["jurisdictions"]:
            # A blank or repeated code is headed by the code, "_" and the number.
            header = codes[entry["number"]]
            suffix = "_%d" % entry["number"]
            if entry["code"] != (header[:-len(suffix)] if header.endswith(suffix) else header):
                sys.exit("code %r of jurisdiction %d" % (entry["code"], entry["number"]))
            figures.append((entry["number"], str(entry["miles"])))
        miles = "" if line["miles"] is None else str(line["miles"])
        route(line["origin"]["place"], line["destination"]["place"], line["record"], miles, figures,
              line["origin"]["name"], line["destination"]["name"], line["note"])
)PY";

// One data set is reported three ways. The Python script brings csv and json to the same line
// format, and these lines are checked against the entries that were generated and against the
// parsed dos report. An error in one format therefore shows as a difference from the others.
TEST(ReportReadBackTest, CsvAndJsonReadBackToTheDosReportsFigures)
{
    TempDirectory directory;
    GeneratedSet set = write_generated_set(directory);
    const std::vector<OverrideEntry>& reported = set.reported.at("MORSHO");
    ProcessResult dos = run_report_in(directory.path(), {"s"});
    // The csv run joins the option and its value with an equals sign and the json run passes them
    // as two arguments, so both spellings are exercised.
    ProcessResult csv = run_report_in(directory.path(), {"--format=csv", "s"});
    ProcessResult json = run_report_in(directory.path(), {"--format", "json", "s"});
    ASSERT_EQ(dos.exit_status, 0);
    ASSERT_EQ(csv.exit_status, 0);
    ASSERT_EQ(json.exit_status, 0);
    // The script opens its inputs by name in the directory it runs in, so the outputs and the
    // script itself must be written before it starts.
    directory.write("out.csv", csv.standard_output);
    directory.write("out.jsonl", json.standard_output);
    directory.write("read_back.py", READ_BACK_SCRIPT);
    // The env program finds python3 along the search path. The script exits with a message and a
    // nonzero status on malformed input, and the assertion below shows that message.
    ProcessResult parsed = run_process("/usr/bin/env", {"python3", "read_back.py", "out.csv", "out.jsonl"},
                                       directory.path());
    ASSERT_EQ(parsed.exit_status, 0) << parsed.standard_error;

    std::vector<std::string> lines = split(parsed.standard_output, "\n");
    std::vector<std::string> header = split(lines.at(0), "|");
    // The line is the word header followed by 63 codes, so code j stands in piece j + 1. A
    // jurisdiction with an empty code is headed by an underscore and its number, such as _5 for
    // number 5.
    ASSERT_EQ(header.size(), 64u);
    for (int j = 0; j < 63; ++j) {
        const std::string& code = set.codes[static_cast<std::size_t>(j)];
        EXPECT_EQ(bytes_of(header[static_cast<std::size_t>(j) + 1]), code.empty() ? "_" + std::to_string(j) : code);
    }

    std::vector<DosRoute> dos_routes = parse_dos_report(dos.standard_output, set.codes);
    ASSERT_EQ(dos_routes.size(), reported.size());
    std::size_t routes = reported.size();
    // The script's lines are the header, the word csv, the csv routes, the word json and the json
    // routes. With 3 routes, json stands at index 5, its routes at 6 to 8 and the empty piece at
    // 9, which makes 2 * 3 + 4 = 10. These checks come before the loop because it indexes the
    // lines without a bounds check.
    ASSERT_EQ(lines.at(1), "csv");
    ASSERT_EQ(lines.at(2 + routes), "json");
    ASSERT_EQ(lines.size(), 2 * routes + 4); // and the empty piece after the last line feed
    int without_mileage = 0;
    int with_control_bytes = 0;
    for (std::size_t i = 0; i < routes; ++i) {
        const std::string& csv_route = lines[2 + i];
        // Whole lines are compared here, so the checks of the csv fields below hold for json too.
        EXPECT_EQ(lines[3 + routes + i], csv_route) << "route " << i << ": json and csv differ";
        std::vector<std::string> fields = split(csv_route, "|");
        ASSERT_EQ(fields.size(), 8u) << csv_route;
        const OverrideEntry& entry = reported[i];
        const DosRoute& printed = dos_routes[i];
        SCOPED_TRACE("route " + std::to_string(i) + ": " + csv_route);
        EXPECT_EQ(fields[0], std::to_string(entry.origin));
        EXPECT_EQ(fields[1], std::to_string(entry.destination));
        EXPECT_EQ(fields[2], std::to_string(entry.record_number));
        // For a route without a mileage record this is an empty text in every format; the script
        // turns json's null into one.
        EXPECT_EQ(fields[3], printed.miles);
        EXPECT_EQ(fields[4], printed.figures);
        EXPECT_EQ(bytes_of(fields[7]), printed.note);
        // The dos line holds both names as stored, padding and all.
        std::string origin = bytes_of(fields[5]);
        std::string destination = bytes_of(fields[6]);
        // The names are matched from both ends and not split at the word between them, because a
        // name may itself contain it. Cutting the padding at the right puts the destination at the
        // very end.
        std::string names = trimmed_right(printed.names);
        ASSERT_EQ(names.compare(0, origin.size(), origin), 0);
        // Must hold before the lengths are subtracted below: they are unsigned, and a difference
        // below zero would wrap to a huge position.
        ASSERT_GE(names.size(), origin.size() + destination.size());
        EXPECT_EQ(names.substr(names.size() - destination.size()), destination);
        std::string between = names.substr(origin.size(), names.size() - origin.size() - destination.size());
        EXPECT_EQ(trimmed_left(trimmed_right(between)), "to");
        without_mileage += printed.miles.empty() ? 1 : 0;
        // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
        // control bytes. The sum is of bytes, not of routes.
        for (char c : printed.names + printed.note)
            with_control_bytes += (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') ? 1 : 0;
    }
    // The set is varied as meant: some routes lack records, some names hold control bytes.
    EXPECT_GT(without_mileage, 0);
    // Without such bytes in the data, the script's table of control glyphs would go untested while
    // everything above still passed.
    EXPECT_GT(with_control_bytes, 0);
}

} // namespace

} // namespace kartovia
