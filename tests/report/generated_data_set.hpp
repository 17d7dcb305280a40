#pragma once
// A varied data set made up for the report's read-back tests, the same every
// run, and the dos report taken apart again, route by route, as the figures
// that the data formats are compared against.

#include "kartovia/report/data_set_records.hpp"
#include "kartovia/tests/report/report_fixture.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kartovia {

namespace generated {

inline constexpr int PLACES = 120;
inline constexpr int MILEAGE_RECORDS = 240;
inline constexpr int NOTE_RECORDS = 230;

struct GeneratedSet {
    std::vector<std::string> codes;
    // By data set name ("MORSHO"): the valid entries, in file order.
    std::map<std::string, std::vector<OverrideEntry>> reported;
};

// A small linear congruential generator: the same data set every run, one
// for each seed.
inline constexpr std::uint32_t FIRST_SEED = 20240917u;

class Numbers {
public:
    explicit Numbers(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next(std::uint32_t below)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % below;
    }

private:
    std::uint32_t state_;
};

// Control bytes but the line feed and carriage return, which would split the
// dos report's lines, and Ctrl-Z, which ends a text-mode read.
inline constexpr char CONTROLS[] = {'\x01', '\x02', '\x07', '\x09', '\x0B', '\x0C', '\x1B', '\x1F', '\x7F'};

// Names with commas, quotes, padding, leading blanks, bytes above 127 and
// control bytes; none holds "to", which the report puts between the names.
inline std::string generated_name(Numbers& numbers)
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

inline std::string generated_note(Numbers& numbers, int r)
{
    switch (numbers.next(5)) {
    case 0: return std::string(64, static_cast<char>('A' + r % 26)); // no terminator
    case 1: return text_field("Rate, \"contract\" " + std::to_string(r), 64);
    case 2: return text_field(std::string("Caf\x82 \\ ") + CONTROLS[numbers.next(sizeof CONTROLS)], 64);
    default: return text_field("Note " + std::to_string(r), 64);
    }
}

// The place index and jurisdiction table, then the three files of each data
// set named (all from one sequence of numbers, so each set differs).
inline GeneratedSet write_generated_set(const TempDirectory& directory,
                                        const std::vector<std::string>& data_sets = {"MORSHO"},
                                        std::uint32_t seed = FIRST_SEED)
{
    Numbers numbers(seed);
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

    for (const std::string& data_set : data_sets) {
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
        directory.write(data_set + ".ESM", esm);

        std::string ert;
        for (int r = 1; r <= NOTE_RECORDS; ++r)
            ert += generated_note(numbers, r);
        directory.write(data_set + ".ERT", ert);

        std::string evl;
        for (int i = 0; i < 320; ++i) {
            std::uint32_t kind = numbers.next(20);
            std::int32_t origin = kind == 0 ? 0 : 1 + static_cast<std::int32_t>(numbers.next(PLACES));
            std::int32_t destination = kind == 1 ? 170000 : 1 + static_cast<std::int32_t>(numbers.next(PLACES));
            // Records past both files, and record 0, have neither mileage nor note.
            std::int32_t record = kind == 2 ? 0 : static_cast<std::int32_t>(1 + numbers.next(MILEAGE_RECORDS + 15));
            evl += override_entry(origin, destination, record);
            if (kind != 0 && kind != 1)
                set.reported[data_set].push_back({origin, destination, record});
        }
        directory.write(data_set + ".EVL", evl);
    }
    return set;
}

inline std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

inline std::string bytes_of(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

inline std::string trimmed_left(const std::string& text) { return text.substr(std::min(text.find_first_not_of(' '), text.size())); }

inline std::string trimmed_right(const std::string& text)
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

inline std::vector<DosRoute> parse_dos_report(const std::string& report, const std::vector<std::string>& codes)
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

} // namespace generated

} // namespace kartovia
