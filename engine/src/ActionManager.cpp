/*
 * Keeps the running actions of each node and steps them on every update. An element ties one
 * target to its actions and can be reached in insertion order for stepping or by node for lookup.
 * It appears with the target's first action and goes with its last, and node and actions stay
 * retained in between. Removal calls stop() first and releases afterwards. Because action
 * callbacks may re-enter the manager, update() walks copies and rechecks membership before each
 * step.
 */
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

namespace {

struct Element {
  Node* target = nullptr;          // retained while the element exists
  std::vector<Action*> actions;    // retained
  bool paused = false;
  bool removed = false;
};

}  // namespace

struct ActionManager::Impl {
  std::vector<std::shared_ptr<Element>> elements;  // in the order targets were added
  // Holds the same elements as the vector; adding and dropping must change both.
  std::unordered_map<const Node*, std::shared_ptr<Element>> byTarget;

  Element* find(const Node* target) const {
    auto it = byTarget.find(target);
    return it == byTarget.end() ? nullptr : it->second.get();
  }

  // Takes the element out of both tables before releasing anything, so code run by a release no
  // longer finds it. The removed flag makes a second call return at once.
  void dropElement(Element* e) {
    if (e->removed) return;
    e->removed = true;
    std::vector<Action*> actions;
    actions.swap(e->actions);
    Node* target = e->target;
    auto it = byTarget.find(target);
    std::shared_ptr<Element> keep = it->second;  // keep e alive until we return
    byTarget.erase(it);
    elements.erase(std::find(elements.begin(), elements.end(), keep));
    for (Action* a : actions) a->release();
    target->release();
  }

  // Removing the last action drops the element too, so e may be destroyed on return unless the
  // caller holds a shared_ptr to it.
  void removeFromElement(Element* e, Action* action) {
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    e->actions.erase(it);
    action->release();
    if (e->actions.empty()) dropElement(e);
  }
};

ActionManager::ActionManager() : _impl(new Impl) {}

ActionManager::~ActionManager() {
  removeAllActions();
  delete _impl;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Element* e = _impl->find(target);
  if (!e) {
    auto el = std::make_shared<Element>();
    el->target = target;
    el->paused = paused;
    target->retain();
    _impl->elements.push_back(el);
    _impl->byTarget[target] = el;
    e = el.get();
  }
  // A repeated add neither restarts the action nor changes paused, which counts only when the
  // element is created.
  if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
  action->retain();
  e->actions.push_back(action);
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Node* target = action->getOriginalTarget();
  if (Element* e = _impl->find(target)) {
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
      action->stop();
      _impl->removeFromElement(e, action);
    }
  }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Element* e = _impl->find(target);
  if (!e) return;
  for (Action* a : e->actions) {
    if (a->getTag() == tag) {
      a->stop();
      _impl->removeFromElement(e, a);
      // The erase has invalidated the loop's iterators, so the search must end here.
      return;
    }
  }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Element* e = _impl->find(target);
  if (!e) return;
  std::vector<Action*> copy = e->actions;
  for (Action* a : copy) {
    if (a->getTag() == tag && !e->removed) {
      a->stop();
      _impl->removeFromElement(e, a);
    }
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Element* e = _impl->find(target);
  if (!e) return;
  // Keeps e alive should a stop() callback remove the target's last action.
  auto keep = _impl->byTarget[target];
  for (Action* a : e->actions) a->stop();
  _impl->dropElement(e);
}

void ActionManager::removeAllActions() {
  auto elements = _impl->elements;
  for (auto& e : elements) {
    for (Action* a : e->actions) a->stop();
    _impl->dropElement(e.get());
  }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Element* e = _impl->find(target);
  if (!e) return nullptr;
  for (Action* a : e->actions) {
    if (a->getTag() == tag) return a;
  }
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Element* e = _impl->find(target);
  return e ? e->actions.size() : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
  std::size_t n = 0;
  for (auto& e : _impl->elements) n += e->actions.size();
  return n;
}

void ActionManager::pauseTarget(Node* target) {
  // Without actions the target has no element, and the pause is not remembered.
  if (Element* e = _impl->find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Element* e = _impl->find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
  // Walk a copy; each target and action is retained while it steps, because an action's
  // callback may stop actions, remove nodes or replace the scene.
  std::vector<std::shared_ptr<Element>> elements = _impl->elements;
  for (auto& e : elements) {
    if (e->removed || e->paused) continue;
    Node* target = e->target;
    target->retain();
    std::vector<Action*> actions = e->actions;
    for (Action* a : actions) a->retain();
    for (Action* a : actions) {
      if (e->removed || e->paused) break;
      // With actions [A, B], if A's step removes B, the copy still holds B but the live list does
      // not, so B is skipped. An action added to this target meanwhile waits for the next update.
      if (std::find(e->actions.begin(), e->actions.end(), a) == e->actions.end()) continue;
      a->step(dt);
      // step() may have led to the action's removal, so membership is tested again before it is
      // stopped.
      if (a->isDone() && !e->removed &&
          std::find(e->actions.begin(), e->actions.end(), a) != e->actions.end()) {
        a->stop();
        _impl->removeFromElement(e.get(), a);
      }
    }
    for (Action* a : actions) a->release();
    target->release();
  }
}

}  // namespace engine
