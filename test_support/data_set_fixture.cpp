/*
 * Builds the data set's binary records as strings, from 32-bit little-endian numbers and text
 * fields of fixed width, and writes them to disk. The record builders rest on little_endian_32 and
 * text_field, and their results go into a ReportFiles, which write_in_capitals turns into files.
 */
#include "kartovia/test_support/data_set_fixture.hpp"

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

// Shifted as unsigned, so that negative values give their two's complement bytes: 258 gives 02 01
// 00 00, and -1 gives FF four times.
std::string little_endian_32(std::int32_t value)
{
    std::string bytes(4, '\0');
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

// A text that fills the width has no NUL after it.
std::string text_field(const std::string& text, std::size_t width)
{
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    return field;
}

std::string override_entry(std::int32_t origin, std::int32_t destination, std::int32_t record)
{
    return little_endian_32(origin) + little_endian_32(destination) + little_endian_32(record);
}

// The record is 63 * 4 = 252 bytes whatever the map holds; keys outside 0 to 62 are passed over.
std::string state_mileage(const std::map<int, std::int32_t>& tenths)
{
    std::string record;
    for (int j = 0; j < 63; ++j) {
        auto found = tenths.find(j);
        record += little_endian_32(found == tenths.end() ? 0 : found->second);
    }
    return record;
}

std::string state_mileage_everywhere(std::int32_t tenths)
{
    std::map<int, std::int32_t> everywhere;
    for (int j = 0; j < 63; ++j)
        everywhere[j] = tenths;
    return state_mileage(everywhere);
}

std::string place_names(const std::vector<std::string>& names)
{
    std::string bytes;
    for (const std::string& name : names)
        bytes += text_field(name, 22);
    return bytes;
}

std::string jurisdiction_codes(const std::map<int, std::string>& codes)
{
    std::string bytes;
    for (int j = 0; j < 63; ++j) {
        auto found = codes.find(j);
        // Three characters and the NUL that snprintf adds, which the field of 3 then leaves out.
        char generated[4];
        std::snprintf(generated, sizeof generated, "J%02d", j);
        bytes += text_field(found == codes.end() ? generated : found->second, 3);
    }
    return bytes;
}

void write_in_capitals(const TempDirectory& directory, const ReportFiles& files)
{
    const std::pair<const char*, const std::optional<std::string>*> named[] = {
        {"GEOCODE.ALP", &files.place_index},
        {"GEOCODE.STA", &files.jurisdictions},
        {"MORSHO.EVL", &files.overrides},
        {"MORSHO.ESM", &files.mileages},
        {"MORSHO.ERT", &files.notes}};
    for (const auto& [name, contents] : named) {
        // An absent file is not written, but one present with empty contents is, as an empty file.
        if (*contents) {
            directory.write(name, **contents);
            // Comes after the write, which would otherwise renew the file's time.
            directory.set_in_the_past(name);
        }
    }
}

} // namespace kartovia
