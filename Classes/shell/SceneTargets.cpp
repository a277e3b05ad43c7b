/*
 * Forwards each scene request to a static create function of the target class, except that the hub
 * first consults a replaceable factory held in this file.
 */
#include "SceneTargets.h"

#include "Login_new.h"
#include "online/PlayOnline.h"
#include "online/PlayWithMultiPlayer.h"

namespace shell {

namespace {

// Held in a function-local static, built on the first call, so it exists whichever of
// setHubSceneFactory and createHubScene runs first.
std::function<engine::Scene*()>& hubFactory() {
  static std::function<engine::Scene*()> factory;
  return factory;
}

[[maybe_unused]] engine::Scene* notAvailable(const char* name) {
  engine::log("%s not available", name);
  return nullptr;
}

}  // namespace

static engine::Scene* builtInHub() { return Login_new::create(); }

engine::Scene* createHubScene() {
  if (hubFactory()) return hubFactory()();
  return builtInHub();
}

engine::Scene* createOnlineMenuScene() { return PlayOnline::createScene(); }

engine::Scene* createOnlineGameScene() { return PlayWithMultiPlayer::createScene(); }

void setHubSceneFactory(std::function<engine::Scene*()> factory) { hubFactory() = std::move(factory); }

}  // namespace shell
