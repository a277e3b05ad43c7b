// The event dispatcher: listener registration, ordering and delivery.
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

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

namespace detail {

namespace {
void visit(Node* node, bool visibleOnly, std::vector<Node*>* out) {
  if (visibleOnly && !node->isVisible()) return;
  if (auto* t = dynamic_cast<TransitionScene*>(node)) {
    out->push_back(node);
    if (t->getOutScene()) visit(t->getOutScene(), visibleOnly, out);
    if (t->getInScene()) visit(t->getInScene(), visibleOnly, out);
    return;
  }
  std::vector<Node*> children = node->getSortedChildren();
  std::size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i], visibleOnly, out);
  out->push_back(node);
  for (; i < children.size(); ++i) visit(children[i], visibleOnly, out);
}
}  // namespace

void collectDrawOrder(Node* root, bool visibleOnly, std::vector<Node*>* out) {
  if (root) visit(root, visibleOnly, out);
}

}  // namespace detail

struct EventDispatcher::Impl {
  std::vector<EventListener*> listeners;  // retained, in registration order
  unsigned long nextOrder = 1;
  int depth = 0;
  std::vector<EventListener*> graveyard;  // removed while dispatching; released afterwards

  void unregister(EventListener* l) {
    auto it = std::find(listeners.begin(), listeners.end(), l);
    if (it == listeners.end()) return;
    listeners.erase(it);
    l->_isRegistered = false;
    if (auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l)) t->_claimedTouches.clear();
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

  // Listeners of one type in delivery order. touches: scene-graph listeners must sit in
  // the visible part of the running scene.
  std::vector<EventListener*> ordered(EventListener::Type type, bool touches) {
    std::vector<EventListener*> negative, graph, positive;
    for (auto* l : listeners) {
      if (l->getType() != type || !l->isEnabled() || l->isPaused()) continue;
      if (l->_node) {
        graph.push_back(l);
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
    std::stable_sort(negative.begin(), negative.end(), byPriority);
    std::stable_sort(positive.begin(), positive.end(), byPriority);

    if (!graph.empty()) {
      std::vector<Node*> order;
      Director* director = Director::peekInstance();
      if (director) {
        detail::collectDrawOrder(director->getRunningScene(), touches, &order);
        if (!touches) detail::collectDrawOrder(director->getNotificationNode(), false, &order);
      }
      std::unordered_map<Node*, std::size_t> rank;
      for (std::size_t i = 0; i < order.size(); ++i) rank.emplace(order[i], i + 1);
      std::vector<std::pair<EventListener*, std::size_t>> ranked;
      for (auto* l : graph) {
        if (!l->_node->isRunning()) continue;
        auto it = rank.find(l->_node);
        if (it == rank.end()) {
          // Running but outside the scene and the notification node: heard last, never touched.
          if (touches) continue;
          ranked.emplace_back(l, 0);
        } else {
          ranked.emplace_back(l, it->second);
        }
      }
      // Topmost first: higher global z, then later in draw order; one node's listeners in
      // the order they were added.
      std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        float za = a.first->_node->getGlobalZOrder();
        float zb = b.first->_node->getGlobalZOrder();
        if (za != zb) return za > zb;
        if (a.second != b.second) return a.second > b.second;
        return a.first->_order < b.first->_order;
      });
      graph.clear();
      for (auto& r : ranked) graph.push_back(r.first);
    }

    std::vector<EventListener*> result;
    result.reserve(negative.size() + graph.size() + positive.size());
    result.insert(result.end(), negative.begin(), negative.end());
    result.insert(result.end(), graph.begin(), graph.end());
    result.insert(result.end(), positive.begin(), positive.end());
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
          auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l);
          if (t && !t->_claimedTouches.empty() &&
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
