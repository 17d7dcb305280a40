/*
 * Holds only when CI is exactly "true"; unset or otherwise, it does not.
 */
#include "kartovia/test_support/ci_run.hpp"

#include <cstdlib>
#include <string_view>

namespace kartovia {

bool tests_run_in_ci()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

} // namespace kartovia
