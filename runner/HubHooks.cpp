#include "HubHooks.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PictureHostProcess.h"
#include "Scenario.h"
#include "Trace.h"
#include "engine/engine.h"
#include "settings/Settings.h"
#include "shell/GameGlobals.h"
#include "social/facebook/PhotoLoader.h"
#include "social/facebook/Session.h"
#include "tessaroo/java/JavaVm.h"
#include "tessaroo/java/StandIn.h"

namespace runner {

namespace {

using tessaroo::java::StandIn;

// The stand-in network's accounts, by the names scenarios use; Ada is the player unless a
// scenario signs in as another.
struct Account {
  std::string id;
  std::string lastName;
};
const std::map<std::string, Account>& accountList() {
  static const std::map<std::string, Account> list = {
      {"Ada", {"1001", "Lovelace"}}, {"Ben", {"1002", "Okri"}}, {"Cy", {"1003", "Twombly"}}};
  return list;
}
const std::map<std::string, std::string>& accounts() {
  static const std::map<std::string, std::string> ids = [] {
    std::map<std::string, std::string> out;
    for (const auto& [name, account] : accountList()) out[name] = account.id;
    return out;
  }();
  return ids;
}

std::string& playerId() {
  static std::string id = "1001";
  return id;
}

std::unique_ptr<pictures_testing::PictureHostProcess>& pictureHost() {
  static std::unique_ptr<pictures_testing::PictureHostProcess> host;
  return host;
}

bool readCount(const std::string& text, int* n) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *n = std::stoi(text);
  return true;
}

bool jvmReady() { return tessaroo::java::JavaVm::get() != nullptr; }

std::string friendId(const ScenarioStep& step, std::string* error) {
  if (step.args.size() != 1) {
    *error = step.command + " needs one account: Ada, Ben or Cy";
    return "";
  }
  auto it = accounts().find(step.args[0]);
  if (it == accounts().end()) {
    *error = "no account named " + Trace::quote(step.args[0]) + " (Ada, Ben or Cy)";
    return "";
  }
  return it->second;
}

std::string nameOf(const std::string& id) {
  for (const auto& entry : accounts()) {
    if (entry.second == id) return entry.first;
  }
  return id;
}

// A request from the friend named in the step to the player.
std::string sendRequest(const ScenarioStep& step, const std::string& message, const std::string& data) {
  std::string error;
  const std::string from = friendId(step, &error);
  if (from.empty()) return error;
  if (from == playerId()) return step.args[0] + " is the player";
  if (!jvmReady()) return "the social network is not available";
  StandIn::addAppRequest(from, playerId(), message, data);
  return "";
}

// The stand-in network's request ids go on from where the last run with this writable folder
// left them, as a real network's would: a new gift never reuses the id of one claimed before.
std::string counterFile(const std::string& writable) {
  return (std::filesystem::path(writable) / "tessaroo-runner-network.txt").string();
}

// The social network's side of things, for the trace: dialogs shown, requests each account
// holds, pictures saved.
class SocialEvents {
 public:
  std::vector<std::string> operator()() {
    std::vector<std::string> lines;
    // Every picture download answers before the next frame, so the trace is the same in every
    // run whatever the real time a download takes (bounded: a stuck host costs 5 s once).
    if (!engine::HttpClient::getInstance()->waitForIdle(std::chrono::milliseconds(5000))) {
      lines.push_back("picture download still running after 5 s");
    }
    if (!jvmReady()) return lines;
    const int dialogs = StandIn::dialogCount();
    for (; _dialogs < dialogs; ++_dialogs) {
      const tessaroo::java::BundleView params = StandIn::dialogParams(_dialogs);
      std::string line =
          "social dialog " + StandIn::dialogName(_dialogs) + " " + Trace::quote(params.string("message"));
      if (params.has("to")) line += " to " + nameOf(params.string("to"));
      lines.push_back(line);
    }
    for (const auto& [name, id] : accounts()) {
      const int held = StandIn::appRequestCount(id);
      int& seen = _held[id];
      if (held != seen) {
        lines.push_back("social requests for " + nameOf(id) + ": " + std::to_string(held));
        seen = held;
      }
    }
    // Downloads end in any order; the trace names them in one.
    std::sort(_pictures.begin(), _pictures.end());
    for (const std::string& uid : _pictures) lines.push_back("picture saved for " + nameOf(uid));
    _pictures.clear();
    return lines;
  }

  // Each row asks for its sender's picture again; the first one saved per user is enough.
  void pictureSaved(const std::string& uid) {
    if (_saved.insert(uid).second) _pictures.push_back(uid);
  }

 private:
  int _dialogs = 0;
  std::map<std::string, int> _held;
  std::vector<std::string> _pictures;
  std::set<std::string> _saved;
};

std::shared_ptr<SocialEvents>& socialEvents() {
  static std::shared_ptr<SocialEvents> events;
  return events;
}

std::string sessionState() {
  social::facebook::Session* session = social::facebook::Session::peekActiveSession();
  if (!session) return "none";
  return social::facebook::Session::stateName(session->getState());
}

}  // namespace

void installHubHooks(Trace& trace, Scenario& scenario) {
  socialEvents() = std::make_shared<SocialEvents>();
  std::shared_ptr<SocialEvents> events = socialEvents();
  trace.addEvents([events] { return (*events)(); });
  trace.addWatch("session", sessionState);
  trace.addWatch("claims today",
                 [] { return std::to_string(engine::UserDefault::getInstance()->getIntegerForKey(TODAY_CLAIM, 0)); });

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
                                   if (StandIn::openDialogCount() == 0) return "no social dialog is open";
                                   const std::string& what = step.args[0];
                                   if (what == "send") {
                                     std::vector<std::string> to;
                                     for (std::size_t i = 1; i < step.args.size(); ++i) {
                                       auto it = accounts().find(step.args[i]);
                                       if (it == accounts().end())
                                         return "no account named " + Trace::quote(step.args[i]);
                                       to.push_back(it->second);
                                     }
                                     StandIn::sendRequestDialog(to);
                                   } else if (what == "cancel" && step.args.size() == 1) {
                                     StandIn::cancelDialog();
                                   } else if (what == "fail" && step.args.size() == 1) {
                                     StandIn::failDialog(tessaroo::java::kStandInFailed);
                                   } else {
                                     return "dialog needs send [NAME...], cancel or fail";
                                   }
                                   return "";
                                 },
                                 [](const ScenarioStep& step) -> std::string {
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
                                         const int now = lives->totalFish();
                                         if (n > now) lives->addFish(n - now);
                                         if (n < now) lives->eatFish(now - n);
                                         return "";
                                       },
                                       [](const ScenarioStep& step) -> std::string {
                                         int n = 0;
                                         return step.args.size() == 1 && readCount(step.args[0], &n)
                                                    ? ""
                                                    : "stored-lives needs a count (0 to 99)";
                                       }});
  scenario.addCommand("stored-claims", {"stored-claims N", "N lives were claimed today",
                                        [](const ScenarioStep& step) -> std::string {
                                          int n = 0;
                                          readCount(step.args[0], &n);
                                          engine::UserDefault::getInstance()->setIntegerForKey(TODAY_CLAIM, n);
                                          engine::UserDefault::getInstance()->flush();
                                          return "";
                                        },
                                        [](const ScenarioStep& step) -> std::string {
                                          int n = 0;
                                          return step.args.size() == 1 && readCount(step.args[0], &n)
                                                     ? ""
                                                     : "stored-claims needs a count (0 to 99)";
                                        }});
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
                                  return step.args.size() == 1 && (step.args[0] == "accept" || step.args[0] == "refuse")
                                             ? ""
                                             : "login needs accept or refuse";
                                }});
}

void hubApplicationStarted() {
  if (jvmReady()) tessaroo::java::JavaVm::installFrameHook();
  std::shared_ptr<SocialEvents> events = socialEvents();
  if (!events) return;
  engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
      social::facebook::PhotoLoaderLoadedNotification, [events](engine::EventCustom* event) {
        if (auto* loaded = dynamic_cast<social::facebook::PhotoLoaderEvent*>(event)) {
          events->pictureSaved(loaded->getUid());
        }
      });
}

bool startHubServices(const std::string& writable) {
  bool ok = true;
  if (!tessaroo::java::JavaVm::start()) {
    std::cerr << "tessaroo-runner: the Java VM did not start; the social network is not available\n";
    ok = false;
  } else {
    StandIn::reset();
    for (const auto& [name, account] : accountList()) {
      StandIn::addAccount(account.id, name + " " + account.lastName, name, account.lastName, true);
    }
    StandIn::addFriendship("1001", "1002");
    StandIn::addFriendship("1001", "1003");
    StandIn::addFriendship("1002", "1003");
    StandIn::setLoginAccount(playerId());
    std::ifstream in(counterFile(writable));
    int counter = 0;
    if (in >> counter && counter > 0) StandIn::setRequestCounter(counter);
  }

  pictures_testing::PictureHostOptions options;
  options.anyUser = true;
  options.logPath = "/dev/null";  // the host's own lines would cut into the trace
  pictureHost() = std::make_unique<pictures_testing::PictureHostProcess>(options);
  std::string why;
  if (pictureHost()->start(&why)) {
    social::facebook::PhotoLoader::setPictureHost(pictureHost()->hostAndPort());
  } else {
    std::cerr << "tessaroo-runner: the picture host did not start (" << why << "); pictures stay the default\n";
    pictureHost().reset();
  }
  return ok;
}

void stopHubServices(const std::string& writable) {
  pictureHost().reset();
  if (!jvmReady()) return;
  std::ofstream out(counterFile(writable), std::ios::trunc);
  out << StandIn::requestCounter() << "\n";
}

}  // namespace runner
