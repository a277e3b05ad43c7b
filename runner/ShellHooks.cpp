// What the game's application adds to the runner: the lives stored and the messages queued
// in the trace, a command that makes the scene changes of scenes not in the build yet, and the
// game against the computer played to its result (ShellSession.cpp holds the default session).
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
  // The scenes as a player would call them, by the layer (or scene) class that shows them.
  static const char* const kSceneNames[][2] = {
      {"MainScreen", "title"},
      {"Login_new", "hub"},
      {"RequestScene", "life requests"},
      {"Home", "social sample"},
      {"LevelScreen", "game modes"},
      {"LevelOptionSelection", "game options"},
      {"PlayWithTwoPlayer", "game against the computer"},
      {"PlayWithComputer", "two-seat game against the computer"},
      {"PlayOnline", "online menu"},
      {"CreateRoomOption", "new online table"},
      {"PlayWithMultiPlayer", "online game"},
  };
  for (const auto& [className, name] : kSceneNames) trace.nameScene(className, name);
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
                                    "the game against the computer to its result, for SECONDS of virtual time at most "
                                    "(default 900, up to 86400); the next game plays with the next seed",
                                    [&trace](const ScenarioStep& step) -> std::string {
                                      const double limit = step.args.empty() ? 900.0 : std::stod(step.args[0]);
                                      const std::string why = playBoardGame(trace, limit);
                                      // Each game plays with a seed of its own: the next one
                                      // starts the random source again with the seed after.
                                      if (why.empty()) engine::Random::seed(engine::Random::getSeed() + 1);
                                      return why;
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

}  // namespace runner
