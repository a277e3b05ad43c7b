#pragma once
// Why a run stops before its scenario ends: SIGINT, SIGTERM, SIGHUP or SIGQUIT (Ctrl-C,
// `timeout`, a closed terminal, Ctrl-\), or a fault that leaves the rest of the scenario nothing
// to play against (a service the session needs did not start or has stopped). The signal handler
// only records the signal; the main thread acts on a request after every frame by ending the
// application, so every step and wait returns within a frame, and main then stops the children
// and removes its files as at a normal end.

#include <string>

namespace runner {

// The stop signals are recorded from here on (before any thread or child is started).
void installStopSignals();
// Readable once a stop signal has come, whichever thread it met: a wait for outside input (the
// scenario read from a terminal or a pipe) polls it beside its own descriptor. -1 before
// installStopSignals().
int stopSignalDescriptor();
// A fault found on the main thread; the first request is the one kept.
void requestStop(const std::string& why);
bool stopRequested();
// The signal that stopped the run, 0 when none did.
int stopSignal();
// "interrupted (SIGINT)", or the fault.
std::string stopReason();
// After every frame, main thread: ends the application once a stop has been requested.
void actOnStop();
// The end of the run, after everything is cleaned up: the process ends by the recorded signal,
// with its default action (the status a shell shows as 128+N; SIGQUIT leaves no core, as there
// is nothing left to look at); returns when there is none.
void endBySignal();

}  // namespace runner
