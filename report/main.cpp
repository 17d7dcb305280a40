// kartovia-overrides: prints the mileage overrides of one routing type.

#include "platform/text_stream.hpp"
#include "report/override_report.hpp"
#include "report/report_messages.hpp"

int main(int argc, char* argv[])
{
    int status = run_override_report(argc, argv);
    // A report that did not reach its destination is not a success.
    if (!deliver_standard_output(REPORT_PROGRAM))
        status = 1;
    return status;
}
