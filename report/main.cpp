// kartovia-overrides: prints the mileage overrides of one routing type.

#include "platform/text_stream.hpp"
#include "report/override_report.hpp"
#include "report/report_messages.hpp"

#include <csignal>

int main(int argc, char* argv[])
{
    // Output past the size limit (ulimit -f) is a write that fails, said as
    // any other, not death by signal.
    std::signal(SIGXFSZ, SIG_IGN);
    int status = run_override_report(argc, argv);
    // A report that did not reach its destination is not a success.
    if (!deliver_standard_output(REPORT_PROGRAM))
        status = 1;
    return status;
}
