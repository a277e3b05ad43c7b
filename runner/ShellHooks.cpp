// What the game's application adds to the runner: the lives stored and the messages queued
// in the trace, a command that makes the scene changes of scenes not in the build yet, and
// the default session through the scenes that exist.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppHooks.h"
#include "Scenario.h"
#include "Trace.h"
#include "engine/engine.h"
#include "settings/Settings.h"
#include "shell/GameGlobals.h"
#include "shell/LevelOptionSelection.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/Notification.h"
#include "shell/SceneFrame.h"
#ifdef TESSAROO_RUNNER_HAS_BOARD
#include "BoardSession.h"
#endif

namespace runner {

namespace {

// The messages queued since the last frame, oldest first: each once, when queued (the box
// shows them one after another later, but a repeat of the same text would not show as new).
class QueuedMessages {
 public:
  std::vector<std::string> operator()() {
    std::vector<std::string> lines;
    Notification* box = Notification::getInstance();
    if (box != _box) {
      _box = box;
      _seen = 0;
    }
    const unsigned long total = box->totalQueued();
    if (total <= _seen) return lines;
    const auto& queue = box->queue();
    // New messages wait at the back of the queue; none can have left it within one frame.
    std::size_t fresh = static_cast<std::size_t>(total - _seen);
    if (fresh > queue.size()) fresh = queue.size();
    auto it = queue.end();
    for (std::size_t i = 0; i < fresh; ++i) --it;
    for (; it != queue.end(); ++it) {
      char duration[32];
      std::snprintf(duration, sizeof duration, " (%.1f s)", it->duration);
      lines.push_back("message " + Trace::quote(it->text) + duration);
    }
    _seen = total;
    return lines;
  }

 private:
  Notification* _box = nullptr;
  unsigned long _seen = 0;
};

// The scene changes that scenes outside the build would make. The hub is not part of the
// build yet: its "Play" leads to the mode scene and its "Play As Guest" to the options.
std::string enter(const ScenarioStep& step) {
  if (step.args.size() != 1) return "enter needs one scene: title, mode, options or guest-options";
  const std::string& name = step.args[0];
  engine::Scene* scene = nullptr;
  if (name == "title") {
    scene = MainScreen::createScene();
  } else if (name == "mode") {
    scene = LevelScreen::createScene();
  } else if (name == "options") {
    scene = LevelOptionSelection::createScene(1);
  } else if (name == "guest-options") {
    isPlayAsGaust = true;
    scene = LevelOptionSelection::createScene(1);
  } else {
    return "unknown scene " + name;
  }
  if (!scene) return "the scene " + name + " could not be built";
  shell::replaceScene(scene, name == "title" ? shell::Slide::FromTop : shell::Slide::FromBottom);
  return "";
}

}  // namespace

void installApplicationHooks(Trace& trace, Scenario& scenario) {
  trace.setMessageSource(QueuedMessages());
  trace.addWatch("lives stored", [] { return std::to_string(Settings::getInstance()->totalFish()); });
  scenario.addCommand("enter", {"enter title|mode|options|guest-options",
                                "the scene change one of the hub's buttons makes, without the hub", enter,
                                [](const ScenarioStep& step) -> std::string {
                                  static const char* const scenes[] = {"title", "mode", "options", "guest-options"};
                                  for (const char* scene : scenes) {
                                    if (step.args.size() == 1 && step.args[0] == scene) return "";
                                  }
                                  return "enter needs one scene: title, mode, options or guest-options";
                                }});
#ifdef TESSAROO_RUNNER_HAS_BOARD
  scenario.addCommand("play-game", {"play-game [SECONDS]",
                                    "the game against the computer played to its result (within 900 s of virtual time)",
                                    [&trace](const ScenarioStep& step) -> std::string {
                                      const double limit = step.args.empty() ? 900.0 : std::stod(step.args[0]);
                                      if (!playBoardGame(trace, limit)) return "the game did not end";
                                      return "";
                                    },
                                    [](const ScenarioStep& step) -> std::string {
                                      if (step.args.empty()) return "";
                                      const std::string& text = step.args[0];
                                      if (step.args.size() == 1 && !text.empty() && text.size() <= 5 &&
                                          text.find_first_not_of("0123456789") == std::string::npos &&
                                          std::stoi(text) >= 1 && std::stoi(text) <= 86400) {
                                        return "";
                                      }
                                      return "play-game needs SECONDS of virtual time (1 to 86400)";
                                    }});
#endif
}

#ifdef TESSAROO_RUNNER_HAS_HUB
// The whole offline product: the title, the hub, signing in through the stand-in social
// network, a friend's gift claimed and a friend's ask answered, friends asked for a life, a
// game against the computer that spends a life, and the guest's way in.
const char* defaultSession() {
  return "# The title: its pictures slide in, then play leads to the hub.\n"
         "wait 1.5\n"
         "tap-text \"Play\"\n"
         "wait 1\n"
         "# The hub greets a guest; signing in goes through the social network.\n"
         "tap-text \"LOG IN WITH FACEBOOK \"\n"
         "wait 1\n"
         "# Ben sends a life, Cy asks for one.\n"
         "friend-gift Ben\n"
         "friend-ask Cy\n"
         "tap-text \"View Request\"\n"
         "wait 1.5\n"
         "# Claim Ben's life, answer Cy by sending one, then ask both for a life.\n"
         "tap-text \"Ben Okri gave you a Life\"\n"
         "wait 0.5\n"
         "tap-text \"Cy Twombly need a Life\"\n"
         "wait 0.2\n"
         "dialog send\n"
         "wait 0.5\n"
         "tap-text \"Ask for Life\"\n"
         "wait 0.2\n"
         "dialog send Ben Cy\n"
         "wait 0.5\n"
         "tap-text \"Fetch app requests\"\n"
         "wait 0.5\n"
         "# Play: the mode scene, the options, a game that spends a life.\n"
         "tap 693 200\n"
         "wait 1.5\n"
         "tap-text \"Play With Computer\"\n"
         "wait 1.5\n"
         "tap 658 160\n"
         "wait 1.5\n"
#ifdef TESSAROO_RUNNER_HAS_BOARD
         "play-game\n"
#endif
         "wait 1\n"
         "# Back to the hub by the back key: game, options, mode.\n"
         "back\n"
         "wait 1\n"
         "back\n"
         "wait 1\n"
         "back\n"
         "wait 1\n"
         "# Signed out, as a guest: a game that spends no life.\n"
         "tap-text \"Logout\"\n"
         "wait 0.5\n"
         "tap-text \"Play As Guest\"\n"
         "wait 1.5\n"
         "tap 658 160\n"
         "wait 1.5\n"
#ifdef TESSAROO_RUNNER_HAS_BOARD
         "play-game\n"
#endif
         "wait 1\n"
         "back\n"
         "wait 1\n";
}
#else
const char* defaultSession() {
  return "# The title: its pictures slide in, then play (the hub is not part of the build yet).\n"
         "wait 1.5\n"
         "tap-text \"Play\"\n"
         "wait 1\n"
         "# The hub's Play: the mode scene.\n"
         "enter mode\n"
         "wait 1.5\n"
         "tap-text \"Play With Computer\"\n"
         "wait 1.5\n"
         "# The options: three players, the spiral board, a name.\n"
         "tap-text \"3\"\n"
         "tap-text \"Spiral\"\n"
         "tap 400 400\n"
         "type \"Runner\"\n"
         "wait 0.5\n"
         "back\n"
         "wait 1\n"
         "back\n"
         "wait 1\n"
         "# The hub's Play As Guest: the options again, then a game.\n"
         "enter guest-options\n"
         "wait 1.5\n"
         "tap 658 160\n"
         "wait 1.5\n"
#ifdef TESSAROO_RUNNER_HAS_BOARD
         "play-game\n"
         "wait 1\n"
#endif
      ;
}
#endif

}  // namespace runner
