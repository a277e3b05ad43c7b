#include "HubHooks.h"

#include <chrono>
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

const char* const kPlayer = "1001";
const std::map<std::string, std::string>& friends() {
  static const std::map<std::string, std::string> ids = {{"Ben", "1002"}, {"Cy", "1003"}};
  return ids;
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
    *error = step.command + " needs a friend: Ben or Cy";
    return "";
  }
  auto it = friends().find(step.args[0]);
  if (it == friends().end()) {
    *error = "no friend named " + step.args[0];
    return "";
  }
  return it->second;
}

std::string nameOf(const std::string& id) {
  if (id == kPlayer) return "Ada";
  for (const auto& entry : friends()) {
    if (entry.second == id) return entry.first;
  }
  return id;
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
      std::string line = "social dialog " + StandIn::dialogName(_dialogs) + " " + Trace::quote(params.string("message"));
      if (params.has("to")) line += " to " + nameOf(params.string("to"));
      lines.push_back(line);
    }
    for (const std::string& id : {std::string(kPlayer), std::string("1002"), std::string("1003")}) {
      const int held = StandIn::appRequestCount(id);
      int& seen = _held[id];
      if (held != seen) {
        lines.push_back("social requests for " + nameOf(id) + ": " + std::to_string(held));
        seen = held;
      }
    }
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

bool installHubHooks(Trace& trace, Scenario& scenario) {
  bool ok = true;
  if (!tessaroo::java::JavaVm::start()) {
    std::cerr << "tessaroo-runner: the Java VM did not start; the social network is not available\n";
    ok = false;
  } else {
    StandIn::reset();
    StandIn::addAccount(kPlayer, "Ada Lovelace", "Ada", "Lovelace", true);
    StandIn::addAccount("1002", "Ben Okri", "Ben", "Okri", true);
    StandIn::addAccount("1003", "Cy Twombly", "Cy", "Twombly", true);
    StandIn::addFriendship(kPlayer, "1002");
    StandIn::addFriendship(kPlayer, "1003");
    StandIn::setLoginAccount(kPlayer);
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

  socialEvents() = std::make_shared<SocialEvents>();
  std::shared_ptr<SocialEvents> events = socialEvents();
  trace.addEvents([events] { return (*events)(); });
  trace.addWatch("session", sessionState);
  trace.addWatch("claims today", [] {
    return std::to_string(engine::UserDefault::getInstance()->getIntegerForKey(TODAY_CLAIM, 0));
  });

  scenario.addCommand("friend-gift", [](const ScenarioStep& step) -> std::string {
    std::string error;
    const std::string id = friendId(step, &error);
    if (id.empty()) return error;
    if (!jvmReady()) return "the social network is not available";
    StandIn::addAppRequest(id, kPlayer, "Enjoy the Life!", "{\"_t\":2}");
    return "";
  });
  scenario.addCommand("friend-ask", [](const ScenarioStep& step) -> std::string {
    std::string error;
    const std::string id = friendId(step, &error);
    if (id.empty()) return error;
    if (!jvmReady()) return "the social network is not available";
    StandIn::addAppRequest(id, kPlayer, "Give me a Life!", "{\"_t\":3,\"count\":\"10\"}");
    return "";
  });
  scenario.addCommand("dialog", [](const ScenarioStep& step) -> std::string {
    if (step.args.empty()) return "dialog needs send, cancel or fail";
    if (!jvmReady()) return "the social network is not available";
    if (StandIn::openDialogCount() == 0) return "no social dialog is open";
    const std::string& what = step.args[0];
    if (what == "send") {
      std::vector<std::string> to;
      for (std::size_t i = 1; i < step.args.size(); ++i) {
        auto it = friends().find(step.args[i]);
        if (it == friends().end()) return "no friend named " + step.args[i];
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
  });
  // The device's stored state as earlier play would have left it.
  scenario.addCommand("stored-lives", [](const ScenarioStep& step) -> std::string {
    int n = 0;
    if (step.args.size() != 1 || !readCount(step.args[0], &n)) return "stored-lives needs a count (0 to 99)";
    Settings* lives = Settings::getInstance();
    const int now = lives->totalFish();
    if (n > now) lives->addFish(n - now);
    if (n < now) lives->eatFish(now - n);
    return "";
  });
  scenario.addCommand("stored-claims", [](const ScenarioStep& step) -> std::string {
    int n = 0;
    if (step.args.size() != 1 || !readCount(step.args[0], &n)) return "stored-claims needs a count (0 to 99)";
    engine::UserDefault::getInstance()->setIntegerForKey(TODAY_CLAIM, n);
    engine::UserDefault::getInstance()->flush();
    return "";
  });
  scenario.addCommand("login", [](const ScenarioStep& step) -> std::string {
    if (step.args.size() != 1) return "login needs accept or refuse";
    if (!jvmReady()) return "the social network is not available";
    if (step.args[0] == "accept") {
      StandIn::setLoginAnswer(tessaroo::java::LoginAnswer::Accept);
    } else if (step.args[0] == "refuse") {
      StandIn::setLoginAnswer(tessaroo::java::LoginAnswer::Refuse);
    } else {
      return "login needs accept or refuse";
    }
    return "";
  });
  return ok;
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

void stopHubServices() { pictureHost().reset(); }

}  // namespace runner
