#pragma once
// A second, independent account of the override report, for checking the
// real one: what it prints on standard output and standard error, and with
// what status, over a data set given as the contents of its five files and
// the faults planted in them (test_support/planted_faults.hpp).
//
// The account follows the report's rules, not its code: each of the five
// files is opened once, its length taken where the rules need it; the
// geocode.sta and the .evl are loaded whole, and a fault that meets any of
// their bytes stops the run before the first route; the place index, the
// mileage file and the note file stay open for the run, and of them only
// the records that the reported routes need are read. The routes are
// written in turn, and the first one that needs a record whose own bytes
// cannot be read (its mileage record, its origin's name, its destination's
// name, its note, asked in that order) is not written: that record's file
// and reason are said, and the run stops. How the report groups its reads
// (how many records at a time, in what pieces) is no part of the account.

#include "kartovia/platform/dos_file.hpp"
#include "kartovia/test_support/planted_faults.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

// A file that is absent is missing from the data set; an empty string is an
// empty file.
struct ReportFiles {
    std::optional<std::string> place_index;   // geocode.alp
    std::optional<std::string> jurisdictions; // geocode.sta
    std::optional<std::string> overrides;     // the data set's .evl
    std::optional<std::string> mileages;      // .esm
    std::optional<std::string> notes;         // .ert
};

struct ModelRun {
    std::string output;   // standard output as the bytes written, CR LF and all
    std::string messages; // standard error
    int status = 0;
    int routes = 0;       // the routes the report lists
};

namespace report_model {

inline constexpr std::int32_t PLACE_NAME_BYTES = 22;
inline constexpr std::int32_t CODE_BYTES = 3;
inline constexpr int JURISDICTIONS = 63;
inline constexpr std::int32_t MILEAGE_BYTES = 4 * JURISDICTIONS;
inline constexpr std::int32_t NOTE_BYTES = 64;
inline constexpr std::int32_t ENTRY_BYTES = 12;
inline constexpr std::int32_t LAST_PLACE = 159998;

inline const char* const USAGE = "KARTOVIA - OVER-RIDE Print Feature:\n"
                                 "Parameters:\n"
                                 "\n"
                                 "Arg 1:'s' - Shortest; 'p' Practical 'n' - National 't' toll\n"
                                 "Arg 2:Output destination (ie. LPT1,'filename.tmp')\n";
inline const char* const INJECTED = "Input/output error";
inline const char* const MISSING = "No such file or directory";
inline const char* const ENDED_EARLY = "it ended early (it changed while it was read)";

std::int32_t little_endian_at(const std::string& bytes, std::size_t at);

std::string up_to_nul(const std::string& field);

template <typename... Values>
std::string formatted(const char* format, Values... values)
{
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string with_cr_lf(const std::string& text);

} // namespace report_model

// The dos report over files kept in directory (the drive's root, as messages
// name it), with faults planted in them; arguments are those after the
// program's name.
ModelRun model_report(const ReportFiles& files, const std::vector<std::string>& arguments,
                      const std::string& directory = "", const PlantedFaults& faults = {});

} // namespace kartovia
