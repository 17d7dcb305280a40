#pragma once
// The host descriptors a process holds open, for a test that checks a run
// left none behind: the whole set, so that one left open above a freed one
// is seen too.

#include <dirent.h>

#include <cstdlib>
#include <set>
#include <string>

namespace kartovia {

std::set<int> open_descriptors();

} // namespace kartovia
