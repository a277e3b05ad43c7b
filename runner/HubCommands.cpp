#include "HubCommands.h"

#include <string>
#include <vector>

#include "HubNetwork.h"
#include "Scenario.h"
#include "Trace.h"
#include "engine/engine.h"
#include "settings/Settings.h"
#include "shell/GameGlobals.h"
#include "tessaroo/java/StandIn.h"

namespace runner::detail {

namespace {

using tessaroo::java::StandIn;

// At most two digits are let through, so the value lies in 0 to 99 and std::stoi can neither throw
// nor overflow. "07" reads as 7, while "-1", "+5" and "100" are refused. On a refusal `n` is left
// as it was.
bool readCount(const std::string& text, int* n) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *n = std::stoi(text);
  return true;
}

// The check of a command that takes one count.
Scenario::Command countCheck(const std::string& command) {
  // The command's name is captured by value because the returned check outlives this call.
  return [command](const ScenarioStep& step) -> std::string {
    int n = 0;
    // The count of arguments is tested first, since args[0] does not exist for a step without any.
    return step.args.size() == 1 && readCount(step.args[0], &n) ? "" : command + " needs a count (0 to 99)";
  };
}

// A request from the friend named in the step to the player.
std::string sendRequest(const ScenarioStep& step, const std::string& message, const std::string& data) {
  std::string error;
  // An empty id is the sign of failure here, with the reason already in `error`.
  const std::string from = friendId(step, &error);
  if (from.empty()) return error;
  // Tested when the step runs and not in the check, because login-as can change the player in
  // between: after `login-as Ben`, a gift from Ben is refused and one from Ada is accepted.
  if (from == playerId()) return step.args[0] + " is the player";
  if (!jvmReady()) return "the social network is not available";
  StandIn::addAppRequest(from, playerId(), message, data);
  return "";
}

}  // namespace

void addSocialCommands(Scenario& scenario) {
  // The id is thrown away; only the message counts, and it stays empty exactly when the name is
  // known.
  auto checkFriend = [](const ScenarioStep& step) {
    std::string error;
    friendId(step, &error);
    return error;
  };
  scenario.addCommand("friend-gift", {"friend-gift NAME", "the friend (Ada, Ben or Cy) sends the player a life",
                                      [](const ScenarioStep& step) -> std::string {
                                        return sendRequest(step, "Enjoy the Life!", "{\"_t\":2}");
                                      },
                                      checkFriend});
  scenario.addCommand("friend-ask", {"friend-ask NAME", "the friend (Ada, Ben or Cy) asks the player for a life",
                                     [](const ScenarioStep& step) -> std::string {
                                       return sendRequest(step, "Give me a Life!", "{\"_t\":3,\"count\":\"10\"}");
                                     },
                                     checkFriend});
  scenario.addCommand("login-as", {"login-as NAME", "the next log-in signs in as that account (Ada, Ben or Cy)",
                                   [](const ScenarioStep& step) -> std::string {
                                     if (!jvmReady()) return "the social network is not available";
                                     std::string error;
                                     StandIn::setLoginAccount(friendId(step, &error));
                                     playerId() = friendId(step, &error);
                                     return "";
                                   },
                                   checkFriend});
  scenario.addCommand("dialog", {"dialog send [NAME...]|cancel|fail",
                                 "answers the open request dialog: sent (to the friends named), cancelled or failed",
                                 [](const ScenarioStep& step) -> std::string {
                                   if (step.args.empty()) return "dialog needs send, cancel or fail";
                                   if (!jvmReady()) return "the social network is not available";
                                   // Whether a dialog is open is known only when the step runs, so
                                   // the check cannot refuse this case.
                                   if (StandIn::openDialogCount() == 0) return "no social dialog is open";
                                   const std::string& what = step.args[0];
                                   if (what == "send") {
                                     std::vector<std::string> to;
                                     // Starts at 1 because args[0] is the word "send". `dialog
                                     // send Ben Cy` gives the ids 1002 and 1003, and a plain
                                     // `dialog send` gives an empty list. The names are all
                                     // resolved before the dialog is answered, so an unknown one
                                     // leaves it open.
                                     for (std::size_t i = 1; i < step.args.size(); ++i) {
                                       auto it = accounts().find(step.args[i]);
                                       if (it == accounts().end())
                                         return "no account named " + Trace::quote(step.args[i]);
                                       to.push_back(it->second);
                                     }
                                     StandIn::sendRequestDialog(to);
                                   } else if (what == "cancel" && step.args.size() == 1) {
                                     // The argument count is part of the condition, so `dialog
                                     // cancel Ben` falls through to the usage message and does not
                                     // cancel.
                                     StandIn::cancelDialog();
                                   } else if (what == "fail" && step.args.size() == 1) {
                                     StandIn::failDialog(tessaroo::java::kStandInFailed);
                                   } else {
                                     return "dialog needs send [NAME...], cancel or fail";
                                   }
                                   return "";
                                 },
                                 [](const ScenarioStep& step) -> std::string {
                                   // An empty word stands for a missing one, which lets the tests
                                   // below refuse a bare `dialog` without a case of its own.
                                   const std::string what = step.args.empty() ? "" : step.args[0];
                                   if ((what == "cancel" || what == "fail") && step.args.size() == 1) return "";
                                   if (what != "send") return "dialog needs send [NAME...], cancel or fail";
                                   for (std::size_t i = 1; i < step.args.size(); ++i) {
                                     if (!accounts().count(step.args[i])) {
                                       return "no account named " + Trace::quote(step.args[i]);
                                     }
                                   }
                                   return "";
                                 }});
  // The device's stored state as earlier play would have left it.
  scenario.addCommand("stored-lives", {"stored-lives N", "the lives store holds N lives (as earlier play left it)",
                                       [](const ScenarioStep& step) -> std::string {
                                         int n = 0;
                                         readCount(step.args[0], &n);
                                         Settings* lives = Settings::getInstance();
                                         // The store is moved by a difference, not set. With 5
                                         // lives held, `stored-lives 2` eats 3 and `stored-lives
                                         // 8` adds 3. `now` is read once, so at most one of the
                                         // two branches runs, and neither does when the numbers
                                         // agree.
                                         const int now = lives->totalFish();
                                         if (n > now) lives->addFish(n - now);
                                         if (n < now) lives->eatFish(now - n);
                                         return "";
                                       },
                                       countCheck("stored-lives")});
  scenario.addCommand("stored-claims", {"stored-claims N", "N lives were claimed today",
                                        [](const ScenarioStep& step) -> std::string {
                                          int n = 0;
                                          readCount(step.args[0], &n);
                                          // The same key feeds the "claims today" watch in the
                                          // trace, so the new count shows there as well.
                                          engine::UserDefault::getInstance()->setIntegerForKey(TODAY_CLAIM, n);
                                          engine::UserDefault::getInstance()->flush();
                                          return "";
                                        },
                                        countCheck("stored-claims")});
  scenario.addCommand("login", {"login accept|refuse", "how the player answers the next log-in screens",
                                [](const ScenarioStep& step) -> std::string {
                                  if (!jvmReady()) return "the social network is not available";
                                  if (step.args[0] == "accept") {
                                    StandIn::setLoginAnswer(tessaroo::java::LoginAnswer::Accept);
                                  } else if (step.args[0] == "refuse") {
                                    StandIn::setLoginAnswer(tessaroo::java::LoginAnswer::Refuse);
                                  }
                                  return "";
                                },
                                [](const ScenarioStep& step) -> std::string {
                                  // The size test guards both reads of args[0]. The run function
                                  // has no branch for another word and depends on this check to
                                  // keep one out.
                                  return step.args.size() == 1 && (step.args[0] == "accept" || step.args[0] == "refuse")
                                             ? ""
                                             : "login needs accept or refuse";
                                }});
}

}  // namespace runner::detail
