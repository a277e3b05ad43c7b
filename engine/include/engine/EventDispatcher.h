#pragma once
// Event listeners and the dispatcher (Director::getEventDispatcher()). Main thread only.
//
// Order of delivery, for one kind of listener: fixed-priority listeners with a negative
// priority (lowest first), then scene-graph listeners from the topmost node down (draw
// order: higher global z, then higher local z, then later sibling), then fixed-priority
// listeners with a positive priority. For touches, one-by-one listeners are served before
// all-at-once listeners; a one-by-one listener that claims a touch (onTouchBegan returns
// true) and swallows stops it from reaching any later listener.
//
// A scene-graph listener takes part only while its node is running; touch listeners also
// need the node and all its ancestors visible and the node inside the running scene (the
// notification node gets no touches). During a scene transition touches and keys are
// ignored. Listeners added during a dispatch do not see that event; removals during a
// dispatch take effect at once (the removed listener is not called again) and are freed
// after the dispatch.

#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"

namespace engine {

class Node;
class Touch;

class EventListener : public Ref {
 public:
  enum class Type { UNKNOWN, TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, CUSTOM };

  Type getType() const { return _type; }
  void setEnabled(bool enabled) { _isEnabled = enabled; }
  bool isEnabled() const { return _isEnabled; }
  // The node of a scene-graph listener; nullptr for fixed-priority ones.
  Node* getAssociatedNode() const { return _node; }
  int getFixedPriority() const { return _fixedPriority; }
  bool isRegistered() const { return _isRegistered; }
  void setPaused(bool paused) { _paused = paused; }
  bool isPaused() const { return _paused; }

 protected:
  explicit EventListener(Type type) : _type(type) {}

 private:
  friend class EventDispatcher;
  Type _type;
  bool _isEnabled = true;
  bool _isRegistered = false;
  bool _paused = false;
  Node* _node = nullptr;
  int _fixedPriority = 0;
  unsigned long _order = 0;  // registration order, for stable sorting
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();

  // Return true to claim the touch: only a claiming listener sees its moves and end.
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  void setSwallowTouches(bool swallow) { _swallow = swallow; }
  bool isSwallowTouches() const { return _swallow; }

 private:
  friend class EventDispatcher;
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
  bool _swallow = false;
  std::vector<Touch*> _claimedTouches;
};

class EventListenerTouchAllAtOnce : public EventListener {
 public:
  static EventListenerTouchAllAtOnce* create();

  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

 private:
  EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();

  std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
  std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

 private:
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

class EventListenerCustom : public EventListener {
 public:
  static EventListenerCustom* create(const std::string& eventName,
                                     const std::function<void(EventCustom*)>& callback);

  const std::string& getEventName() const { return _eventName; }

 private:
  friend class EventDispatcher;
  EventListenerCustom(const std::string& name, const std::function<void(EventCustom*)>& cb)
      : EventListener(Type::CUSTOM), _eventName(name), _callback(cb) {}
  std::string _eventName;
  std::function<void(EventCustom*)> _callback;
};

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // The dispatcher retains the listener until it is removed. Adding a listener that is
  // already registered is refused (logged).
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // priority must not be 0 (0 is the scene graph's place); 0 is refused (logged).
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  // A fixed-priority (1) custom listener; returns it (owned by the dispatcher).
  EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                              const std::function<void(EventCustom*)>& callback);

  void removeEventListener(EventListener* listener);
  // Every listener bound to the node (and, when recursive, to its descendants).
  void removeEventListenersForTarget(Node* target, bool recursive = false);
  void removeCustomEventListeners(const std::string& eventName);
  void removeEventListenersForType(EventListener::Type type);
  void removeAllEventListeners();

  void pauseEventListenersForTarget(Node* target, bool recursive = false);
  void resumeEventListenersForTarget(Node* target, bool recursive = false);

  void dispatchEvent(Event* event);
  // Synchronous: every listener of that name has run when this returns.
  void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

  // A disabled dispatcher delivers nothing.
  void setEnabled(bool enabled) { _isEnabled = enabled; }
  bool isEnabled() const { return _isEnabled; }

  // For tests: registered listeners (of a type, or bound to a node).
  std::size_t getListenerCount() const;
  std::size_t getListenerCount(EventListener::Type type) const;
  std::vector<EventListener*> getListenersForTarget(Node* target) const;

 private:
  struct Impl;
  Impl* _impl;
  bool _isEnabled = true;
};

}  // namespace engine
