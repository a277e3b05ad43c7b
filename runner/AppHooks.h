#pragma once
// What the application linked into the runner adds to it: values and events for the trace,
// scenario commands, and the session played when no scenario file is given. Each
// application the runner can start defines these once. Main thread.

namespace runner {

class Scenario;
class Trace;

// Called once, before the scenario is read (commands must exist by then).
void installApplicationHooks(Trace& trace, Scenario& scenario);
// The scenario text played when the runner is given no scenario file.
const char* defaultSession();

}  // namespace runner
