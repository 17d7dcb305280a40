/*
 * Checks the conversion of miles to whole kilometres and the two functions that rescale a global
 * value and a global table of ten entries by 1.61. Scaling up divides the value and multiplies the
 * table; scaling down does the reverse. Entry 9 takes part only in scaling down, so the two calls
 * are not full inverses. The value and table are shared program state, so each scaling test first
 * loads a known sample into them.
 */
#include "kartovia/data/distance_units.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kartovia {

namespace {

struct UnitsSet {
    double value;
    std::array<double, UNITS_TABLE_SIZE> table;
};

UnitsSet current_set()
{
    UnitsSet set{units_value, {}};
    for (std::size_t i = 0; i < UNITS_TABLE_SIZE; ++i)
        set.table[i] = units_table[i];
    return set;
}

void assign_set(const UnitsSet& set)
{
    units_value = set.value;
    for (std::size_t i = 0; i < UNITS_TABLE_SIZE; ++i)
        units_table[i] = set.table[i];
}

// Read before any test runs: the set as the program starts with it.
const UnitsSet set_at_start = current_set();

const UnitsSet SAMPLE = {123.456, {1.0, 2.5, -3.75, 100.0, 1e6, 0.1, 42.0, -0.001, 7e-3, 55.5}};

// The one factor, kilometres per mile, as the units are documented: the
// expectations take it from here, not from the code they judge.
constexpr double FACTOR = 1.61;

// Equal, or neighbours: the two differ at most in the last bit.
bool within_last_bit(double a, double b) { return a == b || std::nextafter(a, b) == b; }

TEST(MilesToKmTest, RoundsToTheNearestKilometreWithHalvesUp)
{
    // Halves go up: 50 * 1.61 = 80.5 gives 81. The last two pairs straddle the 16-bit limit: 40705
    // miles is 65535.05 km, while 65535 miles gives 105511, which needs the wider result.
    const std::pair<std::uint16_t, std::int32_t> cases[] = {
        {0, 0},   {1, 2},     {2, 3},       {3, 5},         {10, 16},
        {50, 81}, {100, 161}, {40705, 65535}, {65535, 105511},
    };
    for (const auto& [miles, km] : cases)
        EXPECT_EQ(miles_to_km(miles), km) << miles << " miles";
}

class UnitsScaleTest : public ::testing::Test {
protected:
    void SetUp() override { assign_set(SAMPLE); }
};

TEST_F(UnitsScaleTest, SetStartsAtZeroAndZeroStaysZero)
{
    EXPECT_EQ(set_at_start.value, 0.0);
    for (double entry : set_at_start.table)
        EXPECT_EQ(entry, 0.0);

    assign_set(UnitsSet{0.0, {}});
    EXPECT_EQ(units_scale_up(), 1);
    EXPECT_EQ(units_scale_down(), 1);
    EXPECT_EQ(units_value, 0.0);
    for (double entry : units_table)
        EXPECT_EQ(entry, 0.0);
}

TEST_F(UnitsScaleTest, ValueAndTableMoveOppositeWaysAndEntry9OnlyGoesDown)
{
    EXPECT_EQ(units_scale_up(), 1);
    EXPECT_EQ(units_value, SAMPLE.value / FACTOR);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(units_table[i], SAMPLE.table[i] * FACTOR) << "entry " << i;
    EXPECT_EQ(units_table[9], SAMPLE.table[9]);

    // The sample is loaded again so that scaling down is judged by itself and not on top of the
    // scaling up.
    assign_set(SAMPLE);
    EXPECT_EQ(units_scale_down(), 1);
    EXPECT_EQ(units_value, SAMPLE.value * FACTOR);
    for (std::size_t i = 0; i < UNITS_TABLE_SIZE; ++i)
        EXPECT_EQ(units_table[i], SAMPLE.table[i] / FACTOR) << "entry " << i;
}

TEST_F(UnitsScaleTest, RoundTripsRestoreAllButEntry9)
{
    using Scaling = std::int16_t (*)();
    // Both orders are tried, because entry 9 must end the same whether its one division comes
    // first or last.
    const std::pair<Scaling, Scaling> orders[] = {
        {units_scale_up, units_scale_down},
        {units_scale_down, units_scale_up},
    };
    for (const auto& [first, second] : orders) {
        assign_set(SAMPLE);
        first();
        second();
        // Dividing and multiplying back rounds twice, so the last bit may differ and plain
        // equality would be too strict.
        EXPECT_TRUE(within_last_bit(units_value, SAMPLE.value)) << units_value;
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_TRUE(within_last_bit(units_table[i], SAMPLE.table[i])) << "entry " << i;
        // Entry 9 was divided once and never multiplied back: 55.5 comes out near 34.47.
        EXPECT_EQ(units_table[9], SAMPLE.table[9] / FACTOR);
    }
}

TEST_F(UnitsScaleTest, EachCallScalesAgain)
{
    units_scale_up();
    units_scale_up();
    // The expectation divides twice, as the code does; dividing once by the square of the factor
    // could round differently and fail the exact comparison.
    EXPECT_EQ(units_value, SAMPLE.value / FACTOR / FACTOR);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(units_table[i], SAMPLE.table[i] * FACTOR * FACTOR) << "entry " << i;
    EXPECT_EQ(units_table[9], SAMPLE.table[9]);
}

} // namespace

} // namespace kartovia
