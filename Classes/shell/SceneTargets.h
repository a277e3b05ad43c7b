#pragma once
// Entry points of the scenes that other folders build, gathered in one place so each is
// connected by editing one line. A target that is not part of the build yet logs
// "<name> not available" and returns nullptr; SceneFrame::leaveTo and replaceScene then
// change nothing. Main thread only.

#include <functional>

#include "engine/engine.h"

namespace shell {

// The hub, a new Login_new::create().
engine::Scene* createHubScene();
// The online menu, PlayOnline::createScene().
engine::Scene* createOnlineMenuScene();
// The online game, PlayWithMultiPlayer::createScene().
engine::Scene* createOnlineGameScene();

// Replaces the hub's entry point; an empty function restores the built-in one. Tests use
// it to put a plain scene where the hub goes.
void setHubSceneFactory(std::function<engine::Scene*()> factory);

}  // namespace shell
