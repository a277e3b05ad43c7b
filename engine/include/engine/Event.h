#pragma once
// Events that the EventDispatcher hands to listeners: touches, keys and named custom
// events. An event lives for the duration of its dispatch only.

#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Node;
class Touch;

class Event : public Ref {
 public:
  enum class Type { TOUCH, KEYBOARD, CUSTOM };

  explicit Event(Type type) : _type(type) {}

  Type getType() const { return _type; }
  // Stops the dispatch after the current listener.
  void stopPropagation() { _isStopped = true; }
  bool isStopped() const { return _isStopped; }
  // The node of the scene-graph listener being called; nullptr for fixed-priority ones.
  Node* getCurrentTarget() const { return _currentTarget; }

  void setCurrentTarget(Node* target) { _currentTarget = target; }
  void resetStopped() { _isStopped = false; }

 private:
  Type _type;
  bool _isStopped = false;
  Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
 public:
  enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

  EventTouch() : Event(Type::TOUCH) {}

  EventCode getEventCode() const { return _eventCode; }
  const std::vector<Touch*>& getTouches() const { return _touches; }

  void setEventCode(EventCode code) { _eventCode = code; }
  void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

 private:
  EventCode _eventCode = EventCode::BEGAN;
  std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
 public:
  // Our own key numbering; only KEY_BACK's value (6, the Android back key as the game
  // logs it) is relied on.
  enum class KeyCode {
    KEY_NONE = 0,
    KEY_PAUSE,
    KEY_SCROLL_LOCK,
    KEY_PRINT,
    KEY_SYSREQ,
    KEY_BREAK,
    KEY_ESCAPE,
    KEY_BACK = KEY_ESCAPE,
    KEY_BACKSPACE,
    KEY_TAB,
    KEY_BACK_TAB,
    KEY_RETURN,
    KEY_CAPS_LOCK,
    KEY_SHIFT,
    KEY_CTRL,
    KEY_ALT,
    KEY_MENU,
    KEY_HYPER,
    KEY_INSERT,
    KEY_HOME,
    KEY_PG_UP,
    KEY_DELETE,
    KEY_END,
    KEY_PG_DOWN,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_SPACE,
    KEY_ENTER,
    KEY_SEARCH,
    KEY_PLAY,
    KEY_DPAD_LEFT,
    KEY_DPAD_RIGHT,
    KEY_DPAD_UP,
    KEY_DPAD_DOWN,
    KEY_DPAD_CENTER,
  };

  EventKeyboard(KeyCode keyCode, bool isPressed)
      : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

  KeyCode getKeyCode() const { return _keyCode; }
  bool isPressed() const { return _isPressed; }

 private:
  KeyCode _keyCode;
  bool _isPressed;
};

class EventCustom : public Event {
 public:
  explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

  const std::string& getEventName() const { return _eventName; }
  void setUserData(void* data) { _userData = data; }
  void* getUserData() const { return _userData; }

 private:
  std::string _eventName;
  void* _userData = nullptr;
};

}  // namespace engine
