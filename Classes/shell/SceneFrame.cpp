/*
 * Gives scenes a common layout scale, touch tests, button animations and a guarded way to change
 * scenes. Positions are written in design units and turned into window coordinates when used. In
 * SceneFrame, a navigation waits on the owner's schedule, and leaveTo() cancels it, sets _left and
 * replaces the scene; nothing sets _left back, so one frame leaves at most once. The lives guards
 * read global life and login state and can send the player to the hub.
 */
#include "SceneFrame.h"

#include <utility>

#include "GameGlobals.h"
#include "SceneTargets.h"

namespace shell {

namespace {
// One key for every delayed navigation, so that a new one can replace the old and leaveTo() can
// cancel it.
const char* const kNavigationKey = "goToLevel";
}

const char* const kMenuFont = "fonts/Marker Felt.ttf";
const char* const kTapSound = "button_tap.mp3";
const char* const kBackgroundPicture = "main-screen-bg.png";

// ---- Creation -------------------------------------------------------------------------

engine::Scene* sceneWithLayer(engine::Node* layer) {
  engine::Scene* scene = engine::Scene::create();
  if (layer) scene->addChild(layer);
  return scene;
}

// ---- Design frame ---------------------------------------------------------------------

float widthRatio() { return engine::Director::getInstance()->getWinSize().width / kDesignWidth; }

float heightRatio() { return engine::Director::getInstance()->getWinSize().height / kDesignHeight; }

// A 1536 x 1024 window has ratios 2 and 1, so this gives 1.5: one even scale that does not distort
// a picture.
float averageScale() { return (widthRatio() + heightRatio()) / 2.0f; }

engine::Vec2 designPoint(float x, float y) { return engine::Vec2(x * widthRatio(), y * heightRatio()); }

// ---- Look and feel --------------------------------------------------------------------

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }

void playTapSound() { playEffect(kTapSound); }

engine::Sprite* addBackground(engine::Node* parent, const char* file) {
  engine::Sprite* background = engine::Sprite::create(file);
  // With no picture, nothing is added to the parent.
  if (!background) return nullptr;
  background->setPosition(designPoint(384.0f, 512.0f));
  background->setScaleX(widthRatio());
  background->setScaleY(heightRatio());
  background->setOpacity(255);
  parent->addChild(background);
  return background;
}

// ---- Entry slide, hit tests, press pulse ----------------------------------------------

void runEntrySlide(engine::Node* node, float x, float y) {
  if (!node) return;
  // Starts left of the window, at the final height, so the move is purely horizontal. Until it
  // ends the node is not idle, and hitsIdle() refuses touches on it.
  node->setPosition(designPoint(kEntryStartX, y));
  node->runAction(engine::EaseBackInOut::create(engine::MoveTo::create(kEntrySlideSeconds, designPoint(x, y))));
}

void runPressPulse(engine::Node* node, float restScale) {
  if (!node) return;
  // Both scales are absolute, so restScale must be the node's normal scale: 0.5 grows to 0.6 and
  // returns to 0.5. The nullptr ends the argument list.
  node->runAction(engine::Sequence::create(engine::ScaleTo::create(kPulseStepSeconds, kPulseFactor * restScale),
                                           engine::ScaleTo::create(kPulseStepSeconds, restScale), nullptr));
}

bool isIdle(engine::Node* node) { return node && node->getNumberOfRunningActions() == 0; }

bool hits(engine::Node* node, const engine::Vec2& location) {
  if (!node) return false;
  // The bounding box is in the parent's space; touches come in world space.
  engine::Node* parent = node->getParent();
  // A node without a parent is tested against the location as given.
  const engine::Vec2 local = parent ? parent->convertToNodeSpace(location) : location;
  return node->getBoundingBox().containsPoint(local);
}

bool hitsIdle(engine::Node* node, const engine::Vec2& location) { return isIdle(node) && hits(node, location); }

// ---- Scene changes --------------------------------------------------------------------

void replaceScene(engine::Scene* scene, Slide slide) {
  if (!scene) return;
  engine::Director* director = engine::Director::getInstance();
  switch (slide) {
    case Slide::None:
      director->replaceScene(scene);
      break;
    case Slide::FromBottom:
      director->replaceScene(engine::TransitionSlideInB::create(kSlideSeconds, scene));
      break;
    case Slide::FromTop:
      director->replaceScene(engine::TransitionSlideInT::create(kSlideSeconds, scene));
      break;
  }
}

void SceneFrame::scheduleNavigation(std::function<void()> goToLevel) {
  if (_left || !_owner) return;
  // Removes an earlier navigation under the same key, so only the latest goToLevel runs.
  _owner->unschedule(kNavigationKey);
  _pending = true;
  _owner->scheduleOnce(
      [this, goToLevel = std::move(goToLevel)](float) {
        // Cleared before goToLevel() runs, so a leaveTo() made inside it does not try to
        // unschedule the very callback that is running.
        _pending = false;
        if (!_left) goToLevel();
      },
      kNavigationDelay, kNavigationKey);
}

void SceneFrame::cancelNavigation() {
  if (_pending && _owner) _owner->unschedule(kNavigationKey);
  _pending = false;
}

bool SceneFrame::isNavigationPending() const { return _pending; }

bool SceneFrame::leaveTo(engine::Scene* scene, Slide slide) {
  // Checked before anything changes, so a missing target leaves a pending navigation in place.
  if (_left || !scene) return false;
  cancelNavigation();
  _left = true;
  replaceScene(scene, slide);
  return true;
}

void SceneFrame::installKeyListener(std::function<void(engine::EventKeyboard::KeyCode, engine::Event*)> handler) {
  if (!_owner) return;
  engine::EventListenerKeyboard* listener = engine::EventListenerKeyboard::create();
  listener->onKeyReleased = std::move(handler);
  _owner->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, _owner);
}

bool SceneFrame::isBackKeyRelease(engine::EventKeyboard::KeyCode code) const {
  engine::log("Key with keycode %d released", static_cast<int>(code));
  // The release is logged for every key, but once the scene has left even the back key gives
  // false.
  return static_cast<int>(code) == kBackKeyCode && !_left;
}

bool SceneFrame::runLeaveGuard() {
  if (!leaveGuardFires()) return false;
  leaveTo(createHubScene(), Slide::FromTop);
  return true;
}

// ---- Lives guard ----------------------------------------------------------------------

bool entryGuardFires() {
  // The two guards differ only in isLogin: with TotalLife 0 and no guest play, this one fires for
  // a signed-out player and leaveGuardFires() for a signed-in one. For a guest both look at
  // GuestLife alone, and a count below zero fires as well.
  return (TotalLife == 0 && !isPlayAsGaust && !isLogin) || (GuestLife <= 0 && isPlayAsGaust);
}

bool leaveGuardFires() {
  return (TotalLife == 0 && !isPlayAsGaust && isLogin) || (GuestLife <= 0 && isPlayAsGaust);
}

// Goes straight to replaceScene() rather than through a SceneFrame, so no frame is marked as left.
void requestHubWithoutTransition() { replaceScene(createHubScene(), Slide::None); }

void runEntryGuard() {
  if (entryGuardFires()) requestHubWithoutTransition();
}

}  // namespace shell
