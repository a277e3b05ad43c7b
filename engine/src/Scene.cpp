/*
 * Creates a node that is as large as the window, or as a size the caller gives.
 */
#include "engine/Scene.h"

#include "CoreInternal.h"
#include "engine/Director.h"

namespace engine {

Scene::Scene() {
  _ignoreAnchorPointForPosition = true;
  _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

Scene* Scene::create() {
  return detail::make<Scene>([](Scene* s) { return s->init(); });
}

Scene* Scene::createWithSize(const Size& size) {
  return detail::make<Scene>([&](Scene* s) { return s->initWithSize(size); });
}

// The window size is read once, here, so the Director must already have it when create() is
// called.
bool Scene::init() { return initWithSize(Director::getInstance()->getWinSize()); }

bool Scene::initWithSize(const Size& size) {
  setContentSize(size);
  return true;
}

std::string Scene::getDescription() const { return detail::describeNode(this, "Scene"); }

}  // namespace engine
