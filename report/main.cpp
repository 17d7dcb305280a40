// kartovia-overrides: prints the mileage overrides of one routing type.

#include "kartovia/platform/memory_reserve.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/report/override_report.hpp"
#include "kartovia/report/report_messages.hpp"

#include <csignal>
#include <new>

namespace kartovia {

namespace {

// The last resort, for a failure in the report's own handling of one: a
// fixed line, written with no memory asked for.
int say_and_fail(const char* line)
{
    MemoryReserve::say_last_resort(line);
    return 1;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

int main(int argc, char* argv[])
{
    // Output past the size limit (ulimit -f) is a write that fails, said as
    // any other, not death by signal.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        int status = run_override_report(argc, argv);
        // A report that did not reach its destination is not a success.
        if (!deliver_standard_output(REPORT_PROGRAM))
            status = 1;
        return status;
    } catch (const std::bad_alloc&) {
        return say_and_fail("kartovia-overrides: the report does not fit in memory\n");
    } catch (...) {
        return say_and_fail("kartovia-overrides: the report stopped on an unexpected error\n");
    }
}
