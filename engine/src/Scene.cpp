#include "engine/Scene.h"

#include "CoreInternal.h"
#include "engine/Director.h"

namespace engine {

Scene::Scene() {
  _ignoreAnchorPointForPosition = true;
  _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

Scene* Scene::create() {
  auto* s = new Scene();
  if (s->init()) {
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

Scene* Scene::createWithSize(const Size& size) {
  auto* s = new Scene();
  if (s->initWithSize(size)) {
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

bool Scene::init() { return initWithSize(Director::getInstance()->getWinSize()); }

bool Scene::initWithSize(const Size& size) {
  setContentSize(size);
  return true;
}

std::string Scene::getDescription() const { return detail::describeNode(this, "Scene"); }

}  // namespace engine
