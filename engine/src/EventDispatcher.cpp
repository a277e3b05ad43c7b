// The event dispatcher: listener registration, ordering and delivery.
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "CoreInternal.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/Transition.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* l = new EventListenerTouchOneByOne();
  l->autorelease();
  return l;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
  auto* l = new EventListenerTouchAllAtOnce();
  l->autorelease();
  return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  auto* l = new EventListenerKeyboard();
  l->autorelease();
  return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
  auto* l = new EventListenerCustom(eventName, callback);
  l->autorelease();
  return l;
}

namespace {

// Where a node sits in the draw order, as a sequence compared lexicographically: which
// root (0: the running scene, 1: the notification node), then for each level down the
// child's (local z, order of arrival), and a closing (0, 0) for the node itself. Children
// with a negative z come before their parent and the others after it, as they are drawn;
// arrivals start at 1, so the closing step sorts between the two groups. A transition
// draws its outgoing, then its incoming scene (steps (1, 1) and (1, 2)) after itself.
using DrawKey = std::vector<std::pair<long long, unsigned long>>;

bool isTransition(Node* node) { return dynamic_cast<TransitionScene*>(node) != nullptr; }

// Builds the steps from node up to root, bottom first; false when node is not drawn
// under root (outside it, under a hidden node when visibleOnly, or a child of a
// transition, which draws its scenes instead of its children).
bool stepsUpTo(Node* node, Node* root, bool visibleOnly, DrawKey* steps, int depthLeft) {
  for (Node* n = node; depthLeft > 0; --depthLeft) {
    if (visibleOnly && !n->isVisible()) return false;
    if (n == root) return true;
    Node* parent = n->getParent();
    if (parent) {
      if (isTransition(parent)) return false;
      steps->emplace_back(n->getLocalZOrder(), n->getOrderOfArrival());
      n = parent;
      continue;
    }
    // A parentless node is drawn only as a transition's scene.
    const std::size_t mark = steps->size();
    for (TransitionScene* t : detail::liveTransitions()) {
      if (t->getOutScene() != n && t->getInScene() != n) continue;
      steps->emplace_back(1, t->getOutScene() == n ? 1 : 2);
      if (stepsUpTo(t, root, visibleOnly, steps, depthLeft - 1)) return true;
      steps->resize(mark);
    }
    return false;
  }
  return false;
}

// The node's draw key among the running scene (touches: its visible part only) and, for
// other events, the notification node drawn above it; false when it is in neither.
bool drawKey(Node* node, bool touches, DrawKey* key) {
  // Deeper than any real scene; it only stops a parent loop from spinning for ever.
  constexpr int kMaxDepth = 1 << 16;
  Director* director = Director::peekInstance();
  if (!director) return false;
  key->clear();
  key->emplace_back(0, 0);  // the root
  key->emplace_back(0, 0);  // the node itself, last once the steps are turned top down
  Node* scene = director->getRunningScene();
  if (!scene || !stepsUpTo(node, scene, touches, key, kMaxDepth)) {
    key->resize(2);
    Node* notification = director->getNotificationNode();
    if (touches || !notification || !stepsUpTo(node, notification, false, key, kMaxDepth)) return false;
    (*key)[0].first = 1;
  }
  std::reverse(key->begin() + 1, key->end());
  return true;
}

}  // namespace

struct EventDispatcher::Impl {
  std::vector<EventListener*> listeners;  // retained, in registration order
  unsigned long nextOrder = 1;
  int depth = 0;
  std::vector<EventListener*> graveyard;  // removed while dispatching; released afterwards

  // The delivery order of one listener type, kept between events: every registered
  // listener of the type, enabled or not, so that only a new or removed listener, a
  // change to the draw order or another running scene or notification node rebuilds it.
  // Scene-graph listeners outside the order (for touches) are left out here.
  struct Order {
    bool stale = true;
    unsigned long drawVersion = 0;
    Node* scene = nullptr;
    Node* notification = nullptr;
    std::vector<EventListener*> listeners;
  };
  static constexpr std::size_t kTypes = static_cast<std::size_t>(EventListener::Type::CUSTOM) + 1;
  Order orders[kTypes];

  void listenersChanged() {
    for (auto& o : orders) o.stale = true;
  }

  void unregister(EventListener* l) {
    auto it = std::find(listeners.begin(), listeners.end(), l);
    if (it == listeners.end()) return;
    listeners.erase(it);
    listenersChanged();
    l->_isRegistered = false;
    if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
      static_cast<EventListenerTouchOneByOne*>(l)->_claimedTouches.clear();
    }
    if (depth > 0) {
      graveyard.push_back(l);
    } else {
      l->release();
    }
  }

  void flushGraveyard() {
    if (depth > 0) return;
    std::vector<EventListener*> dead;
    dead.swap(graveyard);
    for (auto* l : dead) l->release();
  }

  void rebuild(Order& o, EventListener::Type type, bool touches) {
    std::vector<EventListener*> negative, positive;
    std::vector<std::pair<EventListener*, DrawKey>> graph;
    DrawKey key;
    for (auto* l : listeners) {
      if (l->getType() != type) continue;
      if (l->_node) {
        if (drawKey(l->_node, touches, &key)) {
          graph.emplace_back(l, key);
        } else if (!touches) {
          // Running but outside the scene and the notification node: heard last.
          graph.emplace_back(l, DrawKey());
        }
      } else if (l->_fixedPriority < 0) {
        negative.push_back(l);
      } else {
        positive.push_back(l);
      }
    }
    auto byPriority = [](EventListener* a, EventListener* b) {
      if (a->_fixedPriority != b->_fixedPriority) return a->_fixedPriority < b->_fixedPriority;
      return a->_order < b->_order;
    };
    std::sort(negative.begin(), negative.end(), byPriority);
    std::sort(positive.begin(), positive.end(), byPriority);
    // Topmost first: higher global z, then later in draw order; one node's listeners in
    // the order they were added.
    std::sort(graph.begin(), graph.end(), [](const auto& a, const auto& b) {
      float za = a.first->_node->getGlobalZOrder();
      float zb = b.first->_node->getGlobalZOrder();
      if (za != zb) return za > zb;
      if (a.second != b.second) return b.second < a.second;
      return a.first->_order < b.first->_order;
    });
    o.listeners.clear();
    o.listeners.reserve(negative.size() + graph.size() + positive.size());
    o.listeners.insert(o.listeners.end(), negative.begin(), negative.end());
    for (auto& g : graph) o.listeners.push_back(g.first);
    o.listeners.insert(o.listeners.end(), positive.begin(), positive.end());
  }

  // Listeners of one type that hear the next event, in delivery order: enabled, not
  // paused, and for scene-graph ones a running node (touches: in the visible part of the
  // running scene).
  std::vector<EventListener*> ordered(EventListener::Type type, bool touches) {
    Order& o = orders[static_cast<std::size_t>(type)];
    Director* director = Director::peekInstance();
    Node* scene = director ? director->getRunningScene() : nullptr;
    Node* notification = director ? director->getNotificationNode() : nullptr;
    if (o.stale || o.drawVersion != detail::drawOrderVersion() || o.scene != scene || o.notification != notification) {
      rebuild(o, type, touches);
      o.stale = false;
      o.drawVersion = detail::drawOrderVersion();
      o.scene = scene;
      o.notification = notification;
    }
    std::vector<EventListener*> result;
    result.reserve(o.listeners.size());
    for (auto* l : o.listeners) {
      if (!l->isEnabled() || l->isPaused()) continue;
      if (l->_node && !l->_node->isRunning()) continue;
      result.push_back(l);
    }
    return result;
  }
};

EventDispatcher::EventDispatcher() : _impl(new Impl) {}

EventDispatcher::~EventDispatcher() {
  std::vector<EventListener*> all;
  all.swap(_impl->listeners);
  for (auto* l : all) {
    l->_isRegistered = false;
    l->release();
  }
  _impl->depth = 0;
  _impl->flushGraveyard();
  delete _impl;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node) {
    log("EventDispatcher: scene-graph listener needs a listener and a node");
    return;
  }
  if (listener->_isRegistered) {
    log("EventDispatcher: the listener is already registered");
    return;
  }
  listener->retain();
  listener->_node = node;
  listener->_fixedPriority = 0;
  listener->_isRegistered = true;
  listener->_order = _impl->nextOrder++;
  _impl->listeners.push_back(listener);
  _impl->listenersChanged();
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
  if (!listener) return;
  if (fixedPriority == 0) {
    log("EventDispatcher: fixed priority 0 is reserved for the scene graph");
    return;
  }
  if (listener->_isRegistered) {
    log("EventDispatcher: the listener is already registered");
    return;
  }
  listener->retain();
  listener->_node = nullptr;
  listener->_fixedPriority = fixedPriority;
  listener->_isRegistered = true;
  listener->_order = _impl->nextOrder++;
  _impl->listeners.push_back(listener);
  _impl->listenersChanged();
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
  auto* l = EventListenerCustom::create(eventName, callback);
  addEventListenerWithFixedPriority(l, 1);
  return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (listener) _impl->unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
  if (!target) return;
  std::vector<EventListener*> matching;
  for (auto* l : _impl->listeners) {
    if (l->_node == target) matching.push_back(l);
  }
  for (auto* l : matching) _impl->unregister(l);
  if (recursive) {
    for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
  }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
  std::vector<EventListener*> matching;
  for (auto* l : _impl->listeners) {
    auto* c = dynamic_cast<EventListenerCustom*>(l);
    if (c && c->_eventName == eventName) matching.push_back(l);
  }
  for (auto* l : matching) _impl->unregister(l);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
  std::vector<EventListener*> matching;
  for (auto* l : _impl->listeners) {
    if (l->getType() == type) matching.push_back(l);
  }
  for (auto* l : matching) _impl->unregister(l);
}

void EventDispatcher::removeAllEventListeners() {
  std::vector<EventListener*> all = _impl->listeners;
  for (auto* l : all) _impl->unregister(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
  for (auto* l : _impl->listeners) {
    if (l->_node == target) l->_paused = true;
  }
  if (recursive && target) {
    for (Node* child : target->getChildren()) pauseEventListenersForTarget(child, true);
  }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
  for (auto* l : _impl->listeners) {
    if (l->_node == target) l->_paused = false;
  }
  if (recursive && target) {
    for (Node* child : target->getChildren()) resumeEventListenersForTarget(child, true);
  }
}

namespace {

bool touchesAccepted() {
  Director* d = Director::peekInstance();
  return !(d && d->isInTransition());
}

}  // namespace

void EventDispatcher::dispatchEvent(Event* event) {
  if (!event || !_isEnabled) return;
  if ((event->getType() == Event::Type::TOUCH || event->getType() == Event::Type::KEYBOARD) && !touchesAccepted()) {
    return;
  }
  ++_impl->depth;
  event->resetStopped();

  switch (event->getType()) {
    case Event::Type::TOUCH: {
      auto* te = static_cast<EventTouch*>(event);
      const auto code = te->getEventCode();
      std::vector<Touch*> remaining;
      std::vector<EventListener*> oneByOne = _impl->ordered(EventListener::Type::TOUCH_ONE_BY_ONE, true);
      // Claimed touches are followed by their listener wherever its node went, so a
      // listener always hears the end of a touch it claimed.
      std::vector<EventListener*> claimants;
      if (code != EventTouch::EventCode::BEGAN) {
        claimants = oneByOne;
        for (auto* l : _impl->listeners) {
          if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
          auto* t = static_cast<EventListenerTouchOneByOne*>(l);
          if (!t->_claimedTouches.empty() &&
              std::find(claimants.begin(), claimants.end(), l) == claimants.end()) {
            claimants.push_back(l);
          }
        }
      }
      for (Touch* touch : te->getTouches()) {
        bool swallowed = false;
        const auto& candidates = code == EventTouch::EventCode::BEGAN ? oneByOne : claimants;
        for (auto* l : candidates) {
          auto* t = static_cast<EventListenerTouchOneByOne*>(l);
          if (!t->_isRegistered) continue;
          event->setCurrentTarget(t->_node);
          if (code == EventTouch::EventCode::BEGAN) {
            if (!t->isEnabled()) continue;
            bool claimed = t->onTouchBegan ? t->onTouchBegan(touch, event) : false;
            if (claimed && t->_isRegistered) t->_claimedTouches.push_back(touch);
            if (claimed && t->isSwallowTouches()) swallowed = true;
          } else {
            auto it = std::find(t->_claimedTouches.begin(), t->_claimedTouches.end(), touch);
            if (it == t->_claimedTouches.end()) continue;
            if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
              t->_claimedTouches.erase(it);
            }
            if (code == EventTouch::EventCode::MOVED && t->onTouchMoved) t->onTouchMoved(touch, event);
            if (code == EventTouch::EventCode::ENDED && t->onTouchEnded) t->onTouchEnded(touch, event);
            if (code == EventTouch::EventCode::CANCELLED && t->onTouchCancelled) t->onTouchCancelled(touch, event);
            if (t->isSwallowTouches()) swallowed = true;
          }
          if (swallowed || event->isStopped()) break;
        }
        if (!swallowed) remaining.push_back(touch);
        if (event->isStopped()) break;
      }
      if (!remaining.empty() && !event->isStopped()) {
        for (auto* l : _impl->ordered(EventListener::Type::TOUCH_ALL_AT_ONCE, true)) {
          auto* t = static_cast<EventListenerTouchAllAtOnce*>(l);
          if (!t->_isRegistered) continue;
          event->setCurrentTarget(t->_node);
          switch (code) {
            case EventTouch::EventCode::BEGAN: if (t->onTouchesBegan) t->onTouchesBegan(remaining, event); break;
            case EventTouch::EventCode::MOVED: if (t->onTouchesMoved) t->onTouchesMoved(remaining, event); break;
            case EventTouch::EventCode::ENDED: if (t->onTouchesEnded) t->onTouchesEnded(remaining, event); break;
            case EventTouch::EventCode::CANCELLED:
              if (t->onTouchesCancelled) t->onTouchesCancelled(remaining, event);
              break;
          }
          if (event->isStopped()) break;
        }
      }
      break;
    }
    case Event::Type::KEYBOARD: {
      auto* ke = static_cast<EventKeyboard*>(event);
      for (auto* l : _impl->ordered(EventListener::Type::KEYBOARD, false)) {
        auto* k = static_cast<EventListenerKeyboard*>(l);
        if (!k->_isRegistered) continue;
        event->setCurrentTarget(k->_node);
        if (ke->isPressed()) {
          if (k->onKeyPressed) k->onKeyPressed(ke->getKeyCode(), event);
        } else {
          if (k->onKeyReleased) k->onKeyReleased(ke->getKeyCode(), event);
        }
        if (event->isStopped()) break;
      }
      break;
    }
    case Event::Type::CUSTOM: {
      auto* ce = static_cast<EventCustom*>(event);
      for (auto* l : _impl->ordered(EventListener::Type::CUSTOM, false)) {
        auto* c = static_cast<EventListenerCustom*>(l);
        if (!c->_isRegistered || c->_eventName != ce->getEventName()) continue;
        event->setCurrentTarget(c->_node);
        if (c->_callback) c->_callback(ce);
        if (event->isStopped()) break;
      }
      break;
    }
  }

  event->setCurrentTarget(nullptr);
  --_impl->depth;
  _impl->flushGraveyard();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
  EventCustom event(eventName);
  event.setUserData(userData);
  dispatchEvent(&event);
}

std::size_t EventDispatcher::getListenerCount() const { return _impl->listeners.size(); }

std::size_t EventDispatcher::getListenerCount(EventListener::Type type) const {
  return static_cast<std::size_t>(std::count_if(_impl->listeners.begin(), _impl->listeners.end(),
                                                [type](EventListener* l) { return l->getType() == type; }));
}

std::vector<EventListener*> EventDispatcher::getListenersForTarget(Node* target) const {
  std::vector<EventListener*> out;
  for (auto* l : _impl->listeners) {
    if (l->_node == target) out.push_back(l);
  }
  return out;
}

}  // namespace engine
