/*
 * Prints the stops and warnings that were given and folds them into the run's outcome.
 */
#include "kartovia/report/run_outcome.hpp"

#include "kartovia/report/report_messages.hpp"

namespace kartovia {

void say(const InputStop& stop, RunOutcome& run)
{
    if (!stop.stopped())
        return;
    complain("%s", stop.message.c_str());
    // A later stop is still printed, but the first one stays.
    if (!run.stopped())
        run.stop = stop;
}

void say(const InputWarning& warning, RunOutcome& run)
{
    if (!warning.given())
        return;
    complain("%s", warning.message.c_str());
    run.failed_by_warning = run.failed_by_warning || warning.fails_run;
}

void say(const StopOrWarning& outcome, RunOutcome& run)
{
    // The warning's message comes out before the stop's.
    say(outcome.warning, run);
    say(outcome.stop, run);
}

} // namespace kartovia
