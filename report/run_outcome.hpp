#pragma once
// What a run over the input files has come to so far, and the saying of
// each stop and warning on standard error as the run meets it.

#include "kartovia/report/input_messages.hpp"

namespace kartovia {

// The first stop said, and whether a warning said makes the run no success.
struct RunOutcome {
    InputStop stop;
    bool failed_by_warning = false;
    bool stopped() const { return stop.stopped(); }
};

void say(const InputStop& stop, RunOutcome& run);
void say(const InputWarning& warning, RunOutcome& run);
void say(const StopOrWarning& outcome, RunOutcome& run);

} // namespace kartovia
