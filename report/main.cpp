// kartovia-overrides: prints the mileage overrides of one routing type.

#include "platform/text_stream.hpp"
#include "report/override_report.hpp"

#include <csignal>
#include <cstring>

int main(int argc, char* argv[])
{
    // Output past the size limit (ulimit -f) is a write that fails, said as
    // any other, not death by signal.
    std::signal(SIGXFSZ, SIG_IGN);
    int status = run_override_report(argc, argv);
    // A report that did not reach its destination is not a success.
    if (!stream_flush(TextStream::standard_output)) {
        stream_printf(TextStream::standard_error, "kartovia-overrides: cannot write to standard output: %s\n",
                      std::strerror(stream_error_number(TextStream::standard_output)));
        status = 1;
    }
    return status;
}
