#pragma once
// The records of the five data files of a data set. Every file is a plain
// array of fixed-size records; integers are signed 32-bit little-endian and
// text fields end at their first NUL or at the end of the field.

#include <cstddef>
#include <cstdint>

namespace kartovia {

inline constexpr std::int32_t JURISDICTION_COUNT = 63;    // jurisdiction numbers 0 to 62

} // namespace kartovia

struct OverrideEntry {
    std::int32_t origin;        // place numbers, from 1
    std::int32_t destination;
    std::int32_t record_number; // of the route's StateMileage and EditNote, from 1
};

struct StateMileage {
    std::int32_t mileage[kartovia::JURISDICTION_COUNT]; // tenths of a mile, by jurisdiction number
};

namespace kartovia {

inline constexpr std::int32_t OVERRIDE_ENTRY_SIZE = 12;   // .evl
inline constexpr std::int32_t PLACE_NAME_SIZE = 22;       // geocode.alp
inline constexpr std::int32_t JURISDICTION_CODE_SIZE = 3; // geocode.sta
inline constexpr std::int32_t STATE_MILEAGE_SIZE = JURISDICTION_COUNT * 4; // .esm
inline constexpr std::int32_t EDIT_NOTE_SIZE = 64;        // .ert
inline constexpr std::int32_t LAST_PLACE_NUMBER = 159998;

// The place index, in the drive's root; the other four files are found by
// their bare names.
inline constexpr const char* PLACE_INDEX_NAME = "geocode.alp";

// The four routing types: the letter that chooses one, its data set's files'
// base name, and its name in words (as the sql rows carry it).
struct RoutingType {
    char letter;
    const char* data_set;
    const char* name;
};

inline constexpr RoutingType ROUTING_TYPES[] = {
    {'S', "MORSHO", "shortest"},
    {'P', "MORPRA", "practical"},
    {'N', "MORNAT", "national"},
    {'T', "MORTOL", "toll"},
};

// The routing type that the first character of argument chooses, in either
// case; nullptr when it chooses none (an empty argument included).
const RoutingType* routing_type_chosen_by(const char* argument);

// Whether the report lists the entry: both place numbers from 1 to
// LAST_PLACE_NUMBER. The record number is not looked at.
bool override_entry_is_reported(const OverrideEntry& entry);

// The entry at index (from 0) of an override list held in memory.
OverrideEntry override_entry_at(const std::uint8_t* override_list, std::int32_t index);
StateMileage decode_state_mileage(const std::uint8_t* record);

} // namespace kartovia
