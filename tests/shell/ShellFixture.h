#pragma once
// A fixture that launches the real application headless in a fresh writable folder, with
// a fixed calendar day, and drives it only by injected touches, keys and stepped frames.
// Where the hub goes (not part of this build yet) it puts a plain named scene, so the
// tests can see when the hub is asked for and whether that request wins.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "shell/GameGlobals.h"
#include "shell/Notification.h"
#include "shell/SceneFrame.h"
#include "shell/SceneTargets.h"

namespace shelltest {

// A lives and sign-in state, and whether the entry form of the lives guard fires for it.
struct LivesState {
  const char* name;
  int totalLife;
  bool login;
  bool guest;
  int guestLife;
  bool entryGuardFires;
};
inline constexpr LivesState kEntryGuardCases[] = {
    {"no lives, signed out", 0, false, false, 1, true},
    {"no lives, signed in", 0, true, false, 1, false},
    {"guest without a life", 5, false, true, 0, true},
    {"guest with a life", 0, false, true, 1, false},
    {"lives, signed out", 3, false, false, 1, false},
};

class ShellTest : public ::testing::Test {
 protected:
  static constexpr const char* kHubName = "hub stand-in";

  void SetUp() override {
    char pattern[] = "/tmp/shell_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _folder = pattern;
    engine::Clock::setFixedLocalTime(2015, 3, 5);
    engine::Log::clear();
    shell::setHubSceneFactory([this]() {
      ++_hubRequests;
      engine::Scene* hub = engine::Scene::create();
      hub->setName(kHubName);
      return hub;
    });
  }

  void TearDown() override {
    stop();
    shell::setHubSceneFactory(nullptr);
    engine::Clock::useSystemTime();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }

  // ---- Launches ----

  // The engine's start with the real start-up hook on a screen of the given size.
  void launch(float width = 768.0f, float height = 1024.0f) {
    engine::Headless::Options options;
    options.windowWidth = width;
    options.windowHeight = height;
    options.writablePath = _folder + "/";
    options.resourcePath = TESSAROO_RESOURCES_DIR;
    options.seed = 7;
    options.startup = [] { engine_app_startup(); };
    ASSERT_TRUE(engine::Headless::start(options));
    _started = true;
  }
  void launchOn(int year, int month, int day) {
    engine::Clock::setFixedLocalTime(year, month, day);
    launch();
  }
  // The process ends; the files in the folder stay.
  void stop() {
    if (_started) engine::Headless::shutdown();
    _started = false;
  }
  void relaunchOn(int year, int month, int day) {
    stop();
    launchOn(year, month, day);
  }

  // ---- Stored state ----

  engine::UserDefault* defaults() { return engine::UserDefault::getInstance(); }

  void setLives(const LivesState& state) {
    TotalLife = state.totalLife;
    isLogin = state.login;
    isPlayAsGaust = state.guest;
    GuestLife = state.guestLife;
  }

  // ---- Time and input ----

  void advance(double seconds) { engine::Headless::advance(seconds); }
  void frame() { engine::Headless::stepFrame(); }
  void tap(float x, float y) { engine::Headless::tap(engine::Vec2(x, y)); }
  void tapNode(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    engine::Headless::tap(engine::Headless::centerOf(node));
  }
  void back() { engine::Headless::pressBack(); }
  void type(const std::string& text) { EXPECT_TRUE(engine::Headless::typeText(text)); }

  // Lets the slides end and every pending transition finish.
  void settle() { advance(1.5); }

  // The scene change a caller makes right after creating the scene, as the hub's buttons do.
  void enter(engine::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    shell::replaceScene(scene, shell::Slide::FromBottom);
    settle();
    clearEffects();
  }

  // ---- What the player sees ----

  engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
  bool inTransition() { return engine::Director::getInstance()->isInTransition(); }
  // The scene the player sees now or is sliding to.
  engine::Scene* shown() {
    engine::Scene* scene = running();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) return transition->getInScene();
    return scene;
  }
  // The layer of the given class inside the scene shown, or nullptr.
  template <typename T>
  T* shownLayer() {
    engine::Scene* scene = shown();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
      if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
  }
  bool hubShown() { return shown() && shown()->getName() == kHubName; }
  template <typename T>
  bool slidingFrom() {
    return dynamic_cast<T*>(running()) != nullptr;
  }
  // One frame after a navigation fired, the director has started the requested slide.
  template <typename Slide>
  bool slidingIn() {
    frame();
    return slidingFrom<Slide>();
  }

  // For every entry-guard case: entering the scene (enterScene creates it and makes the
  // caller's own replacement) asks for the hub exactly when the guard fires, and the
  // created scene, with its Layer, is shown all the same.
  template <typename Layer, typename Enter>
  void expectEntryGuardSuperseded(Enter enterScene) {
    for (const LivesState& state : kEntryGuardCases) {
      SCOPED_TRACE(state.name);
      setLives(state);
      const int before = _hubRequests;
      enterScene();
      EXPECT_EQ(_hubRequests - before, state.entryGuardFires ? 1 : 0);
      EXPECT_NE(shownLayer<Layer>(), nullptr) << "the created scene is shown all the same";
      EXPECT_FALSE(hubShown());
    }
  }

  // The message is waiting in the on-screen queue or on screen.
  bool messageQueued(const std::string& text) {
    for (const auto& message : Notification::getInstance()->queue()) {
      if (message.text == text) return true;
    }
    return false;
  }

  std::vector<std::string> effects() {
    std::vector<std::string> files;
    for (const auto& effect : engine::AudioEngine::getInstance()->playedEffects()) files.push_back(effect.file);
    return files;
  }
  int effectCount(const std::string& file) {
    int count = 0;
    for (const auto& name : effects()) count += name == file ? 1 : 0;
    return count;
  }
  void clearEffects() { engine::AudioEngine::getInstance()->clearRecord(); }

  std::string _folder;
  bool _started = false;
  int _hubRequests = 0;
};

}  // namespace shelltest
