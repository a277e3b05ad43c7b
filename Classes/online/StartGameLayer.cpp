#include "StartGameLayer.h"

#include "shell/SceneFrame.h"

using namespace engine;

StartGameLayer* StartGameLayer::create() { return shell::initOrRelease(new StartGameLayer()); }

bool StartGameLayer::init() {
  if (!LayerColor::initWithColor(Color4B(255, 255, 255, 255))) return false;
  background = shell::addBackground(this);
  // The overlay takes touches for itself but reacts to none of them.
  setTouchEnabled(true);
  return true;
}
