#pragma once
// Layers: full-window nodes that receive touches and keys. Main thread only.
//
// setTouchEnabled(true) registers a scene-graph listener for the layer: in ALL_AT_ONCE
// mode (the default) the onTouches* handlers get the set of touches of each phase; in
// ONE_BY_ONE mode onTouchBegan decides per touch whether the layer claims it, and a
// swallowing layer stops a claimed touch from reaching nodes below. A layer hit-tests
// nothing itself: it hears every touch that reaches it.
// setKeyboardEnabled(true) registers a keyboard listener calling onKeyPressed/onKeyReleased.

#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

class EventListener;

class Layer : public Node {
 public:
  static Layer* create();
  ~Layer() override;

  bool init() override;
  std::string getDescription() const override;

  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return _touchEnabled; }
  virtual void setTouchMode(Touch::DispatchMode mode);
  Touch::DispatchMode getTouchMode() const { return _touchMode; }
  virtual void setSwallowsTouches(bool swallows);
  bool isSwallowsTouches() const { return _swallowsTouches; }

  virtual void setKeyboardEnabled(bool enabled);
  bool isKeyboardEnabled() const { return _keyboardEnabled; }

  // ONE_BY_ONE handlers; the default onTouchBegan claims the touch.
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);
  // ALL_AT_ONCE handlers.
  virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
  virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
  virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
  virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

  virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
  virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

 public:
  Layer();

 protected:
  void registerTouchListener();
  void unregisterTouchListener();

  bool _touchEnabled = false;
  Touch::DispatchMode _touchMode = Touch::DispatchMode::ALL_AT_ONCE;
  bool _swallowsTouches = true;
  bool _keyboardEnabled = false;
  EventListener* _touchListener = nullptr;
  EventListener* _keyboardListener = nullptr;
};

// A layer filled with one colour (the colour and opacity are the node's).
class LayerColor : public Layer {
 public:
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);

  bool init() override;
  virtual bool initWithColor(const Color4B& color);
  virtual bool initWithColor(const Color4B& color, float width, float height);
  std::string getDescription() const override;

  void changeWidth(float width);
  void changeHeight(float height);
  void changeWidthAndHeight(float width, float height);

 public:
  LayerColor() = default;

 protected:
};

}  // namespace engine
