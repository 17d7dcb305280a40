#pragma once
// The middle of a program's timed runs, which the benchmarks report: one
// slow run, a machine busy for a moment, moves it less than it moves a mean.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kartovia {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace kartovia
