#pragma once
// Whether the tests run in continuous integration, which sets CI=true: there
// a test that needs a service or a user it cannot have fails rather than
// skips, so that nothing passes there for want of being tried.

#include <cstdlib>
#include <string_view>

namespace kartovia {

bool tests_run_in_ci();

} // namespace kartovia
