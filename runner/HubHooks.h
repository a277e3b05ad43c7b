#pragma once
// The social side of the game's runner: the in-process JVM with the Java stand-in social
// network (the player Ada Lovelace and her friends Ben Okri and Cy Twombly, all friends of
// each other), the loopback picture host, what they do in the trace, and the commands with
// which a scenario acts as the player's friends and answers the social network's screens:
//
//   friend-gift NAME         the friend (Ada, Ben or Cy) sends the player a life
//   friend-ask NAME          the friend asks the player for a life
//   login-as NAME            the next log-in signs in as that account (Ada by default)
//   dialog send [NAME...]    the open request dialog is sent (to the friends named, or to its
//                            own recipient); dialog cancel / dialog fail answer it otherwise
//   login refuse|accept      how the player answers the next log-in screens
//   stored-lives N           the lives store holds N lives (as earlier play left it)
//   stored-claims N          N lives were claimed today ("TODAY_CLAIM")
//
// Main thread.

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
