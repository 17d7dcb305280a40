// The csv and json outputs of a varied generated data set read back with
// Python's csv and json modules, and every route's figures, names and note
// compared with what the dos report of the same data set prints.

#include "report/data_set_records.hpp"
#include "tests/report/report_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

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
            header = codes[entry["number"]]
            if entry["code"] != (header if header != str(entry["number"]) else ""):
                sys.exit("code %r of jurisdiction %d" % (entry["code"], entry["number"]))
            figures.append((entry["number"], str(entry["miles"])))
        miles = "" if line["miles"] is None else str(line["miles"])
        route(line["origin"]["place"], line["destination"]["place"], line["record"], miles, figures,
              line["origin"]["name"], line["destination"]["name"], line["note"])
)PY";

constexpr int PLACES = 120;
constexpr int MILEAGE_RECORDS = 240;
constexpr int NOTE_RECORDS = 230;

struct GeneratedSet {
    std::vector<std::string> codes;
    std::vector<OverrideEntry> reported; // the valid entries, in file order
};

// A small linear congruential generator: the same data set every run.
class Numbers {
public:
    std::uint32_t next(std::uint32_t below)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % below;
    }

private:
    std::uint32_t state_ = 20240917u;
};

// Control bytes but the line feed and carriage return, which would split the
// dos report's lines, and Ctrl-Z, which ends a text-mode read.
const char CONTROLS[] = {'\x01', '\x02', '\x07', '\x09', '\x0B', '\x0C', '\x1B', '\x1F', '\x7F'};

// Names with commas, quotes, padding, leading blanks, bytes above 127 and
// control bytes; none holds "to", which the report puts between the names.
std::string generated_name(Numbers& numbers)
{
    static const char* const WORDS[] = {"Albany", "Chicago", "Denver", "Reno", "Omaha", "Fargo",
                                        "Salem", "Macon", "Ames", "Quebec", "Erie", "Yuma"};
    std::string name = numbers.next(8) == 0 ? " " : "";
    name += WORDS[numbers.next(12)];
    switch (numbers.next(7)) {
    case 0: name += ", ST"; break;
    case 1: name += " \"Old\""; break;
    case 2: name += static_cast<char>(0x80 + numbers.next(0x7F)); break;
    case 3: name += CONTROLS[numbers.next(sizeof CONTROLS)]; break;
    case 4: name += "'s"; break;
    default: break;
    }
    name += std::string(numbers.next(4), ' ');
    return name.substr(0, 22);
}

std::string generated_note(Numbers& numbers, int r)
{
    switch (numbers.next(5)) {
    case 0: return std::string(64, static_cast<char>('A' + r % 26)); // no terminator
    case 1: return text_field("Rate, \"contract\" " + std::to_string(r), 64);
    case 2: return text_field(std::string("Caf\x82 \\ ") + CONTROLS[numbers.next(sizeof CONTROLS)], 64);
    default: return text_field("Note " + std::to_string(r), 64);
    }
}

GeneratedSet write_generated_set(const TempDirectory& directory)
{
    Numbers numbers;
    GeneratedSet set;
    std::vector<std::string> names;
    for (int i = 0; i < PLACES; ++i)
        names.push_back(generated_name(numbers));
    directory.write("GEOCODE.ALP", place_names(names));

    std::map<int, std::string> special = {{5, "AB"}, {7, "\x8ET"}, {9, ""}, {11, "Q,"}, {12, "\"X"}};
    std::string table;
    for (int j = 0; j < 63; ++j) {
        auto found = special.find(j);
        set.codes.push_back(found != special.end() ? found->second : "C" + std::to_string(j / 10) +
                                                                          std::to_string(j % 10));
        table += text_field(set.codes.back(), 3);
    }
    directory.write("GEOCODE.STA", table);

    std::string esm;
    for (int r = 1; r <= MILEAGE_RECORDS; ++r) {
        std::map<int, std::int32_t> tenths;
        for (std::uint32_t k = numbers.next(7); k > 0; --k) {
            std::uint32_t kind = numbers.next(10);
            std::int32_t value = kind == 0   ? -static_cast<std::int32_t>(numbers.next(5000))
                                 : kind == 1 ? INT32_MAX - static_cast<std::int32_t>(numbers.next(1000))
                                             : static_cast<std::int32_t>(numbers.next(60000));
            tenths[static_cast<int>(numbers.next(63))] = value;
        }
        esm += state_mileage(tenths);
    }
    directory.write("MORSHO.ESM", esm);

    std::string ert;
    for (int r = 1; r <= NOTE_RECORDS; ++r)
        ert += generated_note(numbers, r);
    directory.write("MORSHO.ERT", ert);

    std::string evl;
    for (int i = 0; i < 320; ++i) {
        std::uint32_t kind = numbers.next(20);
        std::int32_t origin = kind == 0 ? 0 : 1 + static_cast<std::int32_t>(numbers.next(PLACES));
        std::int32_t destination = kind == 1 ? 170000 : 1 + static_cast<std::int32_t>(numbers.next(PLACES));
        // Records past both files, and record 0, have neither mileage nor note.
        std::int32_t record = kind == 2 ? 0 : static_cast<std::int32_t>(1 + numbers.next(MILEAGE_RECORDS + 15));
        evl += override_entry(origin, destination, record);
        if (kind != 0 && kind != 1)
            set.reported.push_back({origin, destination, record});
    }
    directory.write("MORSHO.EVL", evl);
    return set;
}

std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::string bytes_of(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string trimmed_left(const std::string& text) { return text.substr(std::min(text.find_first_not_of(' '), text.size())); }

std::string trimmed_right(const std::string& text)
{
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// One route as the dos report prints it: the text before the mileage, the
// total's figure ("" without a mileage record), the note and the figures by
// jurisdiction number.
struct DosRoute {
    std::string names;
    std::string miles;
    std::string note;
    std::string figures; // j=miles;...
};

std::vector<DosRoute> parse_dos_report(const std::string& report, const std::vector<std::string>& codes)
{
    std::map<std::string, int> number_of_code;
    for (int j = 0; j < 63; ++j)
        number_of_code[codes[static_cast<std::size_t>(j)]] = j;
    std::vector<std::string> lines = split(report, "\r\n");
    std::vector<DosRoute> routes;
    std::size_t at = 1; // after "File is"
    while (at + 1 < lines.size() && !lines[at].empty()) {
        DosRoute route;
        const std::string& line = lines[at++];
        const std::string missing = " (no mileage record)";
        if (line.size() >= missing.size() && line.compare(line.size() - missing.size(), missing.size(), missing) == 0) {
            route.names = line.substr(0, line.size() - missing.size());
        } else {
            // " %5lld.%lld miles": one blank, then the figure right-aligned in five columns or more.
            std::string before_unit = line.substr(0, line.size() - std::string(" miles").size());
            route.miles = before_unit.substr(before_unit.find_last_of(' ') + 1);
            std::size_t padding = 1 + (route.miles.size() - 2 < 5 ? 5 - (route.miles.size() - 2) : 0);
            route.names = before_unit.substr(0, before_unit.size() - route.miles.size() - padding);
        }
        route.note = lines[at++];
        std::string separator;
        for (; at < lines.size() && !lines[at].empty(); ++at) {
            std::string code = trimmed_left(lines[at].substr(6, 3));
            route.figures += separator + std::to_string(number_of_code.at(code)) + "=" +
                             trimmed_left(lines[at].substr(10));
            separator = ";";
        }
        ++at; // the empty line closing the route
        routes.push_back(route);
    }
    return routes;
}

TEST(ReportReadBackTest, CsvAndJsonReadBackToTheDosReportsFigures)
{
    TempDirectory directory;
    GeneratedSet set = write_generated_set(directory);
    ProcessResult dos = run_report_in(directory.path(), {"s"});
    ProcessResult csv = run_report_in(directory.path(), {"--format=csv", "s"});
    ProcessResult json = run_report_in(directory.path(), {"--format", "json", "s"});
    ASSERT_EQ(dos.exit_status, 0);
    ASSERT_EQ(csv.exit_status, 0);
    ASSERT_EQ(json.exit_status, 0);
    directory.write("out.csv", csv.standard_output);
    directory.write("out.jsonl", json.standard_output);
    directory.write("read_back.py", READ_BACK_SCRIPT);
    ProcessResult parsed = run_process("/usr/bin/env", {"python3", "read_back.py", "out.csv", "out.jsonl"},
                                       directory.path());
    ASSERT_EQ(parsed.exit_status, 0) << parsed.standard_error;

    std::vector<std::string> lines = split(parsed.standard_output, "\n");
    std::vector<std::string> header = split(lines.at(0), "|");
    ASSERT_EQ(header.size(), 64u);
    for (int j = 0; j < 63; ++j) {
        const std::string& code = set.codes[static_cast<std::size_t>(j)];
        EXPECT_EQ(bytes_of(header[static_cast<std::size_t>(j) + 1]), code.empty() ? std::to_string(j) : code);
    }

    std::vector<DosRoute> dos_routes = parse_dos_report(dos.standard_output, set.codes);
    ASSERT_EQ(dos_routes.size(), set.reported.size());
    std::size_t routes = set.reported.size();
    ASSERT_EQ(lines.at(1), "csv");
    ASSERT_EQ(lines.at(2 + routes), "json");
    ASSERT_EQ(lines.size(), 2 * routes + 4); // and the empty piece after the last line feed
    int without_mileage = 0;
    int with_control_bytes = 0;
    for (std::size_t i = 0; i < routes; ++i) {
        const std::string& csv_route = lines[2 + i];
        EXPECT_EQ(lines[3 + routes + i], csv_route) << "route " << i << ": json and csv differ";
        std::vector<std::string> fields = split(csv_route, "|");
        ASSERT_EQ(fields.size(), 8u) << csv_route;
        const OverrideEntry& entry = set.reported[i];
        const DosRoute& printed = dos_routes[i];
        SCOPED_TRACE("route " + std::to_string(i) + ": " + csv_route);
        EXPECT_EQ(fields[0], std::to_string(entry.origin));
        EXPECT_EQ(fields[1], std::to_string(entry.destination));
        EXPECT_EQ(fields[2], std::to_string(entry.record_number));
        EXPECT_EQ(fields[3], printed.miles);
        EXPECT_EQ(fields[4], printed.figures);
        EXPECT_EQ(bytes_of(fields[7]), printed.note);
        // The dos line holds both names as stored, padding and all.
        std::string origin = bytes_of(fields[5]);
        std::string destination = bytes_of(fields[6]);
        std::string names = trimmed_right(printed.names);
        ASSERT_EQ(names.compare(0, origin.size(), origin), 0);
        ASSERT_GE(names.size(), origin.size() + destination.size());
        EXPECT_EQ(names.substr(names.size() - destination.size()), destination);
        std::string between = names.substr(origin.size(), names.size() - origin.size() - destination.size());
        EXPECT_EQ(trimmed_left(trimmed_right(between)), "to");
        without_mileage += printed.miles.empty() ? 1 : 0;
        for (char c : printed.names + printed.note)
            with_control_bytes += (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') ? 1 : 0;
    }
    // The set is varied as meant: some routes lack records, some names hold control bytes.
    EXPECT_GT(without_mileage, 0);
    EXPECT_GT(with_control_bytes, 0);
}

} // namespace
