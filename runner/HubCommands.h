#pragma once
// The scenario commands with which a scenario acts as the player's friends on the stand-in social
// network, answers its screens and sets the device's stored state:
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
// Added once before the scenario is read; a command that needs the JVM fails while it does not
// run. Main thread.

namespace runner {
class Scenario;
}

namespace runner::detail {

void addSocialCommands(Scenario& scenario);

}  // namespace runner::detail
