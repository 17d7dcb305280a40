#pragma once
// Miles and kilometres with one factor: whole miles to whole kilometres, and
// a set of values that is rescaled in place between the two unit systems.
// The set keeps no note of its current unit; each call scales again.

#include <cstddef>
#include <cstdint>

inline constexpr double KM_PER_MILE = 1.61;

namespace kartovia {

inline constexpr std::size_t UNITS_TABLE_SIZE = 10;

} // namespace kartovia

// The value moves the opposite way to the table. Both start at zero.
extern double units_value;
extern double units_table[kartovia::UNITS_TABLE_SIZE];

// Miles times 1.61 rounded to the nearest kilometre, a half upwards; 0 to
// 105,511.
std::int32_t miles_to_km(std::uint16_t miles);

// units_value divided by KM_PER_MILE, entries 0 to 8 multiplied by it
// (entry 9 is left alone). Returns 1.
std::int16_t units_scale_up();
// units_value multiplied by KM_PER_MILE, all ten entries divided by it.
// Returns 1.
std::int16_t units_scale_down();
