#include "SceneTargets.h"

#include "Login_new.h"

namespace shell {

namespace {

std::function<engine::Scene*()>& hubFactory() {
  static std::function<engine::Scene*()> factory;
  return factory;
}

engine::Scene* notAvailable(const char* name) {
  engine::log("%s not available", name);
  return nullptr;
}

}  // namespace

static engine::Scene* builtInHub() { return Login_new::create(); }

engine::Scene* createHubScene() {
  if (hubFactory()) return hubFactory()();
  return builtInHub();
}

// Not connected yet: becomes `return PlayOnline::createScene();` once the online menu is built.
engine::Scene* createOnlineMenuScene() { return notAvailable("online menu"); }

// Not connected yet: becomes `return PlayWithMultiPlayer::createScene();` once the online
// game is built.
engine::Scene* createOnlineGameScene() { return notAvailable("online game"); }

void setHubSceneFactory(std::function<engine::Scene*()> factory) { hubFactory() = std::move(factory); }

}  // namespace shell
