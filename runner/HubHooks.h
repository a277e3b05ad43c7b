#pragma once
// The social side of the game's runner: the in-process JVM with the Java stand-in social
// network (the player Ada Lovelace and her friends Ben Okri and Cy Twombly), the loopback
// picture host, what they do in the trace, and the commands with which a scenario acts as the
// player's friends and answers the social network's screens:
//
//   friend-gift NAME         the friend (Ben or Cy) sends the player a life
//   friend-ask NAME          the friend asks the player for a life
//   dialog send [NAME...]    the open request dialog is sent (to the friends named, or to its
//                            own recipient); dialog cancel / dialog fail answer it otherwise
//   login refuse|accept      how the player answers the next log-in screens
//   stored-lives N           the lives store holds N lives (as earlier play left it)
//   stored-claims N          N lives were claimed today ("TODAY_CLAIM")
//
// Main thread.

namespace runner {

class Scenario;
class Trace;

// Before the engine starts: the JVM, the stand-in's accounts, the picture host, the commands
// and the trace's additions. False, with a line on standard error, when the JVM or the picture
// host cannot be started (the social commands then fail).
bool installHubHooks(Trace& trace, Scenario& scenario);
// Once the engine has started: the Java side's answers are delivered in every frame.
void hubApplicationStarted();
// The pictures host is stopped (the end of the run).
void stopHubServices();

}  // namespace runner
