#pragma once
// The social side of the game's runner, as the rest of the runner calls it: the in-process JVM
// with the Java stand-in social network (the player Ada Lovelace and her friends Ben Okri and Cy
// Twombly, all friends of each other), the loopback picture host, what they do in the trace
// (HubEvents.h) and the commands with which a scenario acts as the player's friends and answers
// the social network's screens (HubCommands.h lists them); HubNetwork.h holds the accounts they
// share. The services last from before the engine starts until after it has shut down. Main
// thread.

#include <string>

namespace runner {

class Scenario;
class Trace;

// The commands and the trace's additions; nothing is started yet.
void installHubHooks(Trace& trace, Scenario& scenario);
// Before the engine starts: the JVM, the stand-in's accounts (its request ids going on from the
// last run in the same writable folder) and the picture host. False, with a line on standard
// error, when the JVM cannot be started (the social commands then fail).
bool startHubServices(const std::string& writable);
// Once the engine has started: the Java side's answers are delivered in every frame.
void hubApplicationStarted();
// The end of the run: the picture host stops, the network's request counter is kept.
void stopHubServices(const std::string& writable);

}  // namespace runner
