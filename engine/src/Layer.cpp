/*
 * Provides a window-sized node that passes touch and key events to its own handler methods, and a
 * coloured variant with a size of its own. Enabling input creates a listener whose lambdas call
 * the handlers, and the listener is added to the dispatcher with this node as its place in the
 * scene. Touch mode and swallowing are built into the listener, so changing them while touch is
 * enabled replaces it. The stored listener pointer and the enabled flag have to change together.
 */
#include "engine/Layer.h"

#include "CoreInternal.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine {

Layer::Layer() {
  // The anchor sits in the middle, but with this flag it does not shift where the position puts
  // the layer.
  _ignoreAnchorPointForPosition = true;
  _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

Layer::~Layer() {
  // The node's destructor removes every listener bound to this layer.
  _touchListener = nullptr;
  _keyboardListener = nullptr;
}

Layer* Layer::create() {
  return detail::make<Layer>([](Layer* l) { return l->init(); });
}

bool Layer::init() {
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

std::string Layer::getDescription() const { return detail::describeNode(this, "Layer"); }

// Drops the old listener first, so a layer has at most one touch listener however often this runs.
void Layer::registerTouchListener() {
  unregisterTouchListener();
  EventDispatcher* dispatcher = getEventDispatcher();
  if (_touchMode == Touch::DispatchMode::ALL_AT_ONCE) {
    auto* l = EventListenerTouchAllAtOnce::create();
    // Calls go through this, so a subclass such as Menu receives them in its overrides. The
    // lambdas hold a bare pointer, so the listener must be removed before the layer is gone.
    l->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    l->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    l->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    l->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
    _touchListener = l;
  } else {
    auto* l = EventListenerTouchOneByOne::create();
    // Copied once into the listener, which is why setSwallowsTouches has to register again.
    l->setSwallowTouches(_swallowsTouches);
    l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    _touchListener = l;
  }
  dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Layer::unregisterTouchListener() {
  if (!_touchListener) return;
  // Without a director or dispatcher there is nothing to remove from, and just the pointer is
  // dropped.
  if (Director* d = Director::peekInstance()) {
    if (d->getEventDispatcher()) d->getEventDispatcher()->removeEventListener(_touchListener);
  }
  _touchListener = nullptr;
}

void Layer::setTouchEnabled(bool enabled) {
  // Setting the same value again does nothing, so a listener keeps its place in the dispatcher.
  if (_touchEnabled == enabled) return;
  _touchEnabled = enabled;
  if (enabled) {
    registerTouchListener();
  } else {
    unregisterTouchListener();
  }
}

void Layer::setTouchMode(Touch::DispatchMode mode) {
  if (_touchMode == mode) return;
  _touchMode = mode;
  // A layer with touch disabled just remembers the mode for the next time it is enabled.
  if (_touchEnabled) registerTouchListener();
}

// The value matters for one-by-one touches; in the all-at-once mode it is stored, and the new
// listener ignores it.
void Layer::setSwallowsTouches(bool swallows) {
  if (_swallowsTouches == swallows) return;
  _swallowsTouches = swallows;
  if (_touchEnabled) registerTouchListener();
}

void Layer::setKeyboardEnabled(bool enabled) {
  if (_keyboardEnabled == enabled) return;
  _keyboardEnabled = enabled;
  EventDispatcher* dispatcher = getEventDispatcher();
  // The old listener leaves the dispatcher before its pointer is cleared, since the pointer is
  // what identifies it there.
  if (_keyboardListener) {
    dispatcher->removeEventListener(_keyboardListener);
    _keyboardListener = nullptr;
  }
  if (enabled) {
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [this](EventKeyboard::KeyCode k, Event* e) { onKeyPressed(k, e); };
    l->onKeyReleased = [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); };
    _keyboardListener = l;
    dispatcher->addEventListenerWithSceneGraphPriority(l, this);
  }
}

// True claims the touch, so by default a one-by-one layer takes each touch it is offered. A
// subclass returns false to let one pass.
bool Layer::onTouchBegan(Touch*, Event*) { return true; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

// ---- LayerColor ----

LayerColor* LayerColor::create() {
  return detail::make<LayerColor>([](LayerColor* l) { return l->init(); });
}

LayerColor* LayerColor::create(const Color4B& color) {
  return detail::make<LayerColor>([&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  return detail::make<LayerColor>([&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

// Fully transparent black, as large as the window.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
  // The window size is read once here; a later change of the window does not resize the layer
  // through this code.
  Size win = Director::getInstance()->getWinSize();
  return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  // Layer::init sets the window size, so it has to come before setContentSize below or it would
  // overwrite the requested size.
  if (!Layer::init()) return false;
  setColor(Color3B(color.r, color.g, color.b));
  // Color3B has no alpha, so the colour's fourth component is carried by the node's opacity.
  setOpacity(color.a);
  setContentSize(Size(width, height));
  return true;
}

std::string LayerColor::getDescription() const {
  const Color3B& c = getColor();
  return detail::describeNode(this, "LayerColor") + " color=(" + std::to_string(c.r) + "," + std::to_string(c.g) +
         "," + std::to_string(c.b) + ")";
}

// Keeps the other dimension as it is now.
void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

}  // namespace engine
