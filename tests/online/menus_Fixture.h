#pragma once
// The online menus inside the real application, launched headless, driven only by injected
// touches, keys and stepped frames. The hub is the shell fixture's named stand-in scene.

#include <string>

#include "ShellFixture.h"
#include "online/CreateRoomOption.h"
#include "online/PlayOnline.h"
#if __has_include("online/PlayWithMultiPlayer.h")
#include "online/PlayWithMultiPlayer.h"
#define ONLINE_MENUS_HAVE_GAME 1
#endif
#include "shell/LevelScreen.h"
#include "shell/SceneFrame.h"

namespace onlinemenutest {

constexpr float kFrame = 1.0f / 60.0f;

class OnlineMenuFixture : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launch();
  }

  // The caller's scene change, then a clean log for what the scene does next.
  void enter(engine::Scene* scene) {
    ShellTest::enter(scene);
    engine::Log::clear();
  }
  void enterMenu() { enter(PlayOnline::createScene()); }
  void enterCreate() { enter(CreateRoomOption::createScene()); }

  PlayOnline* menu() { return shownLayer<PlayOnline>(); }
  CreateRoomOption* creation() { return shownLayer<CreateRoomOption>(); }

  void signedInWith(int lives) {
    isLogin = true;
    isPlayAsGaust = false;
    TotalLife = lives;
  }

  // The online game was asked for through the given slide (in a build without the online
  // game, its absence was logged instead).
  template <typename Slide>
  bool onlineGameAsked() {
    if (engine::Log::contains("online game not available")) return true;
    if (!slidingIn<Slide>()) return false;
#ifdef ONLINE_MENUS_HAVE_GAME
    return shownLayer<PlayWithMultiPlayer>() != nullptr;
#else
    return !shownLayer<PlayOnline>() && !shownLayer<CreateRoomOption>() && !shownLayer<LevelScreen>() && !hubShown();
#endif
  }
  bool tapSounds(int count) { return effectCount("button_tap.mp3") == count; }
};

}  // namespace onlinemenutest
