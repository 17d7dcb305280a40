#pragma once
// Data sets of benchmark size, made up on the spot: a place index of
// 159,998 names, the 63 jurisdiction codes, and the MORSHO override list of
// a given length with every mileage and note record present. The contents
// are the same from run to run. The files are named as the report spells
// them ("geocode.alp", "MORSHO.evl"), or all in capitals ("GEOCODE.ALP",
// "MORSHO.EVL"), which the report finds only by matching names without
// regard to case.

#include "kartovia/test_support/data_set_fixture.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace kartovia {

inline constexpr std::int32_t BENCH_PLACES = 159998;
inline constexpr std::int32_t FULL_SIZE_OVERRIDES = 5461; // the most a 16-bit count of 12-byte entries held
inline constexpr std::int32_t SCALE_OVERRIDES = 100000;
inline constexpr std::int32_t MILLION_OVERRIDES = 1000000;

namespace bench_data {

// A fixed pseudo-random sequence, so that every run measures the same data.
class Sequence {
public:
    std::uint32_t next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    std::uint32_t below(std::uint32_t limit) { return next() % limit; }

private:
    std::uint32_t state_ = 20240101u;
};

inline void write_file(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string code_of(int j)
{
    std::string code = {static_cast<char>('K' + j / 26), static_cast<char>('A' + j % 26)};
    if (j % 9 == 8)
        code += static_cast<char>('A' + j % 5); // a few three-letter codes, as some provinces have
    return code;
}

// Names of 8 to 22 characters, a few filling the whole field.
inline std::string place_index(std::int32_t places)
{
    static const char* const STEMS[] = {"Springfield", "Lake", "Fort",  "Mount",
                                        "New",         "Port", "Saint", "Grand Rapids"};
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(places) * 22);
    char name[64];
    for (std::int32_t n = 1; n <= places; ++n) {
        std::snprintf(name, sizeof name, "%s %d, %s", STEMS[n % 8], n, code_of(n % 63).c_str());
        bytes += text_field(name, 22);
    }
    return bytes;
}

inline std::string jurisdiction_table()
{
    std::string bytes;
    for (int j = 0; j < 63; ++j)
        bytes += text_field(code_of(j), 3);
    return bytes;
}

} // namespace bench_data

enum class FileNaming { as_spelled, capitals };

// The name under which the set stores file, given as the report spells it.
inline std::string stored_name(const std::string& file, FileNaming naming)
{
    if (naming == FileNaming::as_spelled)
        return file;
    std::string name = file;
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// Writes the data set into directory. The place index can be made larger
// than its names need (place_index_copies times over) to show that the
// report's memory does not follow its size.
inline void write_bench_data_set(const std::filesystem::path& directory, std::int32_t overrides,
                                 FileNaming naming = FileNaming::as_spelled, int place_index_copies = 1)
{
    using namespace bench_data;
    std::filesystem::create_directories(directory);
    std::string names = place_index(BENCH_PLACES);
    std::string index;
    for (int copy = 0; copy < place_index_copies; ++copy)
        index += names;
    write_file(directory / stored_name("geocode.alp", naming), index);
    write_file(directory / stored_name("geocode.sta", naming), jurisdiction_table());

    Sequence sequence;
    std::string list, mileages, notes;
    for (std::int32_t i = 0; i < overrides; ++i) {
        list += little_endian_32(static_cast<std::int32_t>(1 + sequence.below(BENCH_PLACES)));
        list += little_endian_32(static_cast<std::int32_t>(1 + sequence.below(BENCH_PLACES)));
        list += little_endian_32(i + 1);

        // Two to seven jurisdictions with mileage, now and then a negative correction.
        std::int32_t record[63] = {};
        int legs = 2 + static_cast<int>(sequence.below(6));
        for (int leg = 0; leg < legs; ++leg)
            record[sequence.below(63)] = static_cast<std::int32_t>(1 + sequence.below(25000));
        if (sequence.below(10) == 0)
            record[sequence.below(63)] = -static_cast<std::int32_t>(1 + sequence.below(500));
        for (std::int32_t tenths : record)
            mileages += little_endian_32(tenths);

        std::string note = "Override " + std::to_string(i + 1) + ": ";
        note +=
            sequence.below(4) == 0 ? "customer contract rate, border crossing at the bridge" : "road closed";
        if (sequence.below(16) == 0)
            note.resize(64, '*'); // a note of the whole field, with no terminator
        notes += text_field(note, 64);
    }
    write_file(directory / stored_name("MORSHO.evl", naming), list);
    write_file(directory / stored_name("MORSHO.esm", naming), mileages);
    write_file(directory / stored_name("MORSHO.ert", naming), notes);
}

} // namespace kartovia
