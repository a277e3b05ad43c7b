// Node: transform, appearance, children, life cycle, actions and timers.
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "CoreInternal.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Builds the scene tree: a parent retains its children and a child keeps a plain pointer back.
// Displayed opacity and colour are pushed down the tree when they change, while transforms are
// computed on request by walking up it. Draw order comes from local z and then arrival number,
// both counters here being shared by the whole process. Entering and leaving travel down the tree
// and decide, together with the node's own pause flag, whether its timers and actions run. Calls
// that stop things tolerate a missing director, so they also work during destruction.
unsigned long g_orderOfArrival = 1;
unsigned long g_drawOrderVersion = 1;

// Equal z falls back to arrival: with z 0 on both, arrival 5 is drawn before arrival 9, and z -1
// comes before either.
bool drawOrderLess(const Node* a, const Node* b) {
  if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
  return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Services of the director, without creating one (a node may outlive the engine).
Scheduler* peekScheduler() {
  Director* d = Director::peekInstance();
  return d ? d->getScheduler() : nullptr;
}
ActionManager* peekActionManager() {
  Director* d = Director::peekInstance();
  return d ? d->getActionManager() : nullptr;
}
EventDispatcher* peekDispatcher() {
  Director* d = Director::peekInstance();
  return d ? d->getEventDispatcher() : nullptr;
}

}  // namespace

Node::Node() { _orderOfArrival = g_orderOfArrival++; }

Node::~Node() {
  // A child may outlive this node if someone else retains it, so its parent pointer is cleared
  // before the reference is given up. No exit hooks run here.
  if (!_children.empty()) detail::drawOrderChanged();
  for (Node* child : _children) {
    child->_parent = nullptr;
    child->release();
  }
  _children.clear();
  if (_userObject) _userObject->release();
  // The services hold entries keyed by this address, and the callback made in
  // scheduleUpdateWithPriority captures it, so they must be dropped before the memory goes.
  if (auto* d = peekDispatcher()) d->removeEventListenersForTarget(this);
  if (auto* s = peekScheduler()) s->unscheduleAllForTarget(this);
  if (auto* a = peekActionManager()) a->removeAllActionsFromTarget(this);
}

Node* Node::create() {
  return detail::make<Node>([](Node* n) { return n->init(); });
}

bool Node::init() { return true; }

std::string Node::getDescription() const { return detail::describeNode(this, "Node"); }

// ---- Transform ----

void Node::setPosition(const Vec2& position) { _position = position; }

void Node::setNormalizedPosition(const Vec2& position) {
  // The product is taken once and not kept as a fraction: (0.5, 0.5) in a 200x100 parent stores
  // (100, 50), and a later resize of the parent does not move the node. Without a parent the
  // result is (0, 0).
  Size ps = _parent ? _parent->getContentSize() : Size::ZERO;
  setPosition(Vec2(position.x * ps.width, position.y * ps.height));
}

void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }

Vec2 Node::getAnchorPointInPoints() const {
  const Size& s = getContentSize();
  return Vec2(_anchorPoint.x * s.width, _anchorPoint.y * s.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }

void Node::setContentSize(const Size& size) { _contentSize = size; }
const Size& Node::getContentSize() const { return _contentSize; }

void Node::setScale(float scale) { _scaleX = _scaleY = scale; }
void Node::setScale(float scaleX, float scaleY) {
  _scaleX = scaleX;
  _scaleY = scaleY;
}
void Node::setScaleX(float scaleX) { _scaleX = scaleX; }
void Node::setScaleY(float scaleY) { _scaleY = scaleY; }
void Node::setRotation(float degrees) { _rotation = degrees; }

// ---- Appearance ----

void Node::setVisible(bool visible) {
  // Compared before the assignment, so setting the same value again leaves the draw order version
  // alone.
  if (visible != _visible) detail::drawOrderChanged();
  _visible = visible;
}

bool Node::isVisibleInTree() const {
  // One hidden ancestor is enough to hide the node, whatever its own flag says.
  for (const Node* n = this; n; n = n->_parent) {
    if (!n->_visible) return false;
  }
  return true;
}

void Node::setOpacity(uint8_t opacity) {
  _realOpacity = opacity;
  // 255 is the neutral factor, used when there is no parent or the parent does not cascade.
  uint8_t parentOpacity = 255;
  if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // The product is computed as int, so it cannot overflow, and the division truncates: 128 under a
  // parent at 128 gives 16384 / 255 = 64. The real opacity stays untouched, so nothing is lost
  // when the parent brightens again.
  _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
  if (_cascadeOpacity) propagateOpacity();
}

void Node::propagateOpacity() {
  for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  _cascadeOpacity = enabled;
  // Children are recomputed in both cases; switching off passes 255, which removes the dimming
  // they had taken from this node.
  for (Node* child : _children) child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
  _realColor = color;
  Color3B parentColor = Color3B::WHITE;
  if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  // Each channel is scaled on its own, so a white parent (255, 255, 255) leaves the colour
  // unchanged and a black one turns it black.
  _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                            static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                            static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
  if (_cascadeColor) propagateColor();
}

void Node::propagateColor() {
  for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
  _cascadeColor = enabled;
  for (Node* child : _children) child->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
}

void Node::setUserObject(Ref* object) {
  // Retain comes before release: setting the object already held would otherwise drop its last
  // reference and leave a dead pointer.
  if (object) object->retain();
  if (_userObject) _userObject->release();
  _userObject = object;
}

// ---- Order ----

void Node::setLocalZOrder(int z) {
  // Under a parent this also hands out a new arrival number, even for an unchanged z, so the node
  // moves behind its siblings of equal z in the sort and is drawn after them.
  if (_parent) {
    _parent->reorderChild(this, z);
  } else {
    _localZOrder = z;
    detail::drawOrderChanged();
  }
}

void Node::setGlobalZOrder(float z) {
  // Only the version is bumped; drawOrderLess does not look at the global value, so the order
  // among siblings stays as it is.
  if (z != _globalZOrder) detail::drawOrderChanged();
  _globalZOrder = z;
}

// ---- Children ----

void Node::addChild(Node* child) { addChildHelper(child, child ? child->_localZOrder : 0, INVALID_TAG, "", false); }
void Node::addChild(Node* child, int localZOrder) { addChildHelper(child, localZOrder, INVALID_TAG, "", false); }
// The only overload that overwrites the child's tag; the others leave the tag it already has.
void Node::addChild(Node* child, int localZOrder, int tag) { addChildHelper(child, localZOrder, tag, "", true); }
void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  addChildHelper(child, localZOrder, INVALID_TAG, name, false);
  // The parent check keeps a child that was refused because it belongs to another node from being
  // renamed.
  if (child && child->_parent == this) child->setName(name);
}

// A refused child is logged and left unchanged, without an extra reference. To move a node, remove
// it from its old parent first, holding a reference meanwhile if that parent has the last one.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string&, bool setTag) {
  if (!child) {
    log("Node::addChild: null child");
    return;
  }
  if (child->_parent) {
    log("Node::addChild: the child already has a parent");
    return;
  }
  if (child == this) {
    log("Node::addChild: a node cannot be its own child");
    return;
  }
  // This reference is paired with the release in detachChild or in the destructor.
  child->retain();
  _children.push_back(child);
  child->_parent = this;
  child->_localZOrder = localZOrder;
  child->_orderOfArrival = g_orderOfArrival++;
  if (setTag) child->_tag = tag;
  detail::drawOrderChanged();
  // The child may carry values from an earlier parent, so both are recomputed even when this node
  // does not cascade.
  child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
  child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
  // The links are complete by now, so the hooks can already use the parent. Under a node that is
  // not running, the child waits for that node's own onEnter.
  if (_running) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::setParent(Node* parent) {
  _parent = parent;
  detail::drawOrderChanged();
}

Node* Node::getChildByTag(int tag) const {
  // Looks at direct children only, and the first match in the list wins when tags repeat.
  for (Node* child : _children) {
    if (child->_tag == tag) return child;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : _children) {
    if (child->_name == name) return child;
  }
  return nullptr;
}

std::vector<Node*> Node::getSortedChildren() const {
  // Sorts a copy, so callers can walk it while _children changes and the stored order is kept.
  std::vector<Node*> sorted = _children;
  std::stable_sort(sorted.begin(), sorted.end(), drawOrderLess);
  return sorted;
}

// Changes the stored order itself, and with it which child is found first among equal tags or
// names.
void Node::sortAllChildren() { std::stable_sort(_children.begin(), _children.end(), drawOrderLess); }

// The hooks run while the child is still linked, so they can reach the parent. The index is only a
// hint, checked again afterwards because a hook may add, remove or sort children.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
  if (_running) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  // The hooks above may already have moved the child.
  if (index >= _children.size() || _children[index] != child) {
    auto it = std::find(_children.begin(), _children.end(), child);
    // A hook has already taken the child out, and that removal gave up the list's reference;
    // releasing again would be one too many.
    if (it == _children.end()) return;
    index = static_cast<std::size_t>(it - _children.begin());
  }
  // Cleared before the release below, which may destroy the child.
  child->_parent = nullptr;
  detail::drawOrderChanged();
  _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
  child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  auto it = std::find(_children.begin(), _children.end(), child);
  if (it == _children.end()) return;
  detachChild(child, static_cast<std::size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  // Works on a copy because each removal erases from _children. Children added by hooks during the
  // loop are not in the copy and stay.
  std::vector<Node*> children = _children;
  for (Node* child : children) {
    if (child->_parent == this) removeChild(child, cleanup);
  }
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->_parent != this) return;
  child->_localZOrder = localZOrder;
  // The child keeps its place in _children; only the sort keys change. With z 0 on three siblings,
  // reordering the first to 0 makes it sort last.
  child->_orderOfArrival = g_orderOfArrival++;
  detail::drawOrderChanged();
}

Node* Node::findDescendantByName(const std::string& name) {
  // The node itself counts as a match. The search then goes depth first in draw order, finishing
  // one child's subtree before the next sibling.
  if (_name == name) return this;
  for (Node* child : getSortedChildren()) {
    if (Node* found = child->findDescendantByName(name)) return found;
  }
  return nullptr;
}

// ---- Geometry ----

AffineTransform Node::getNodeToParentTransform() const {
  // At 90 degrees the sine is -1, so the x axis (1, 0) maps to (0, -1), which is clockwise with y
  // pointing up.
  const float rad = -_rotation * 3.14159265358979323846f / 180.0f;  // clockwise
  const float cs = std::cos(rad);
  const float sn = std::sin(rad);
  AffineTransform t;
  t.a = cs * _scaleX;
  t.b = sn * _scaleX;
  t.c = -sn * _scaleY;
  t.d = cs * _scaleY;
  Vec2 ap = getAnchorPointInPoints();
  Vec2 origin = _position;
  // Shifting by the anchor puts the unscaled, unrotated content's corner at the position. Scaling
  // and rotation still turn about the anchor.
  if (_ignoreAnchorPointForPosition) origin += ap;
  // Chosen so that the anchor lands on origin. Position (100, 50), size 40x20, anchor (0.5, 0.5)
  // and scale 2 give tx = 100 - 2 * 20 = 60 and ty = 50 - 2 * 10 = 30.
  t.tx = origin.x - (t.a * ap.x + t.c * ap.y);
  t.ty = origin.y - (t.b * ap.x + t.d * ap.y);
  return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // The order matters: the innermost transform applies first, then each ancestor's up to the root.
  // Nothing is cached, so the cost grows with depth.
  for (const Node* p = _parent; p; p = p->_parent) t = t.then(p->getNodeToParentTransform());
  return t;
}

bool Node::getWorldToNodeTransform(AffineTransform* out) const {
  return getNodeToWorldTransform().invert(out);
}

Rect Node::getBoundingBox() const {
  const Size& s = getContentSize();
  return getNodeToParentTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  AffineTransform inv;
  // A zero scale on the node or an ancestor flattens the plane and leaves no inverse. NaN marks
  // that case, since no real point can be mistaken for it.
  if (!getWorldToNodeTransform(&inv)) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return Vec2(nan, nan);
  }
  return inv.apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  // Measures from the anchor instead of the corner: in a 40x20 node anchored at its centre, node
  // point (25, 10) becomes (5, 0).
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

bool Node::hitTest(const Vec2& worldPoint) const {
  const Size& s = getContentSize();
  // Testing in node space lets rotation and scale count without extra work. Visibility and
  // children are not considered.
  return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(worldPoint));
}

// ---- Actions ----

ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }
Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

Action* Node::runAction(Action* action) {
  if (!action) {
    log("Node::runAction: null action");
    return nullptr;
  }
  // An action given to a node that is off stage or paused is added paused; onEnter or resume sets
  // it going.
  getActionManager()->addAction(action, this, !_running || _paused);
  return action;
}

void Node::stopAllActions() {
  if (auto* a = peekActionManager()) a->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
  if (auto* a = peekActionManager()) a->removeAction(action);
}
void Node::stopActionByTag(int tag) {
  if (auto* a = peekActionManager()) a->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
  if (auto* a = peekActionManager()) a->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
  auto* a = peekActionManager();
  return a ? a->getActionByTag(tag, this) : nullptr;
}
std::size_t Node::getNumberOfRunningActions() const {
  auto* a = peekActionManager();
  return a ? a->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---- Timers ----

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
  schedule(callback, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
  schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
  getScheduler()->schedule(callback, this, interval, repeat, delay, !_running || _paused, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
  // Zero repeats with the wait given as delay, so the callback fires a single time.
  getScheduler()->schedule(callback, this, 0.0f, 0, delay, !_running || _paused, key);
}

void Node::unschedule(const std::string& key) {
  if (auto* s = peekScheduler()) s->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
  auto* s = peekScheduler();
  return s && s->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
  if (auto* s = peekScheduler()) {
    s->unscheduleAllForTarget(this);
    // The pause is applied again after the removal, so the scheduler's state for this target still
    // agrees with the node's flags.
    if (!_running || _paused) s->pauseTarget(this);
  }
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
  getScheduler()->scheduleUpdate(this, priority, [this](float dt) { update(dt); }, !_running || _paused);
}

void Node::unscheduleUpdate() {
  if (auto* s = peekScheduler()) s->unscheduleUpdate(this);
}

void Node::update(float) {}

namespace {

// Event listeners are left out on purpose of scope: onExit and onEnter use this pair, while pause
// and resume handle the dispatcher themselves.
void pauseServices(Node* node) {
  if (auto* s = peekScheduler()) s->pauseTarget(node);
  if (auto* a = peekActionManager()) a->pauseTarget(node);
}

void resumeServices(Node* node) {
  if (auto* s = peekScheduler()) s->resumeTarget(node);
  if (auto* a = peekActionManager()) a->resumeTarget(node);
}

}  // namespace

void Node::pause() {
  // Kept apart from _running, so a paused node that leaves and enters again stays paused.
  _paused = true;
  pauseServices(this);
  if (auto* d = peekDispatcher()) d->pauseEventListenersForTarget(this);
}

void Node::resume() {
  _paused = false;
  if (auto* d = peekDispatcher()) d->resumeEventListenersForTarget(this);
  // Off stage only the flag is cleared for timers and actions; the next onEnter starts them.
  if (_running) resumeServices(this);
}

// ---- Life cycle ----

void Node::onEnter() {
  if (_running) return;
  // Set before the children enter: a child added by a hook is then entered by addChildHelper, and
  // as the copy below lacks it, it is not entered twice.
  _running = true;
  if (!_paused) resumeServices(this);
  std::vector<Node*> children = _children;
  for (Node* child : children) {
    // An earlier sibling's hook may have moved this child elsewhere.
    if (child->_parent == this) child->onEnter();
  }
  if (_onEnterCallback) _onEnterCallback();
}

void Node::onEnterTransitionDidFinish() {
  std::vector<Node*> children = _children;
  for (Node* child : children) {
    if (child->_parent == this) child->onEnterTransitionDidFinish();
  }
  if (_onEnterTransitionDidFinishCallback) _onEnterTransitionDidFinishCallback();
}

void Node::onExitTransitionDidStart() {
  std::vector<Node*> children = _children;
  for (Node* child : children) {
    if (child->_parent == this) child->onExitTransitionDidStart();
  }
  if (_onExitTransitionDidStartCallback) _onExitTransitionDidStartCallback();
}

void Node::onExit() {
  if (!_running) return;
  std::vector<Node*> children = _children;
  for (Node* child : children) {
    if (child->_parent == this) child->onExit();
  }
  // Timers and actions stop after the children have left, and _running falls before the callback,
  // which therefore sees a node already off stage.
  pauseServices(this);
  _running = false;
  if (_onExitCallback) _onExitCallback();
}

// Drops actions and timers in the whole subtree but leaves the links and the running state as they
// are.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  std::vector<Node*> children = _children;
  for (Node* child : children) child->cleanup();
}

void Node::setRunning(bool running) {
  if (running && !_running) {
    onEnter();
    onEnterTransitionDidFinish();
  } else if (!running && _running) {
    onExitTransitionDidStart();
    onExit();
  }
}

// ---- Internals shared with the other nodes ----

namespace detail {

// Compare a saved version for inequality only; it can rise without the order really changing, as
// when a z is set to its old value.
void drawOrderChanged() { ++g_drawOrderVersion; }
unsigned long drawOrderVersion() { return g_drawOrderVersion; }

// Defaults are left out to keep the line short, as in: Node "hero" tag=3 pos=(10,20) z=1.
std::string describeNode(const Node* node, const std::string& className) {
  std::ostringstream out;
  out << className;
  if (!node->getName().empty()) out << " \"" << node->getName() << "\"";
  if (node->getTag() != Node::INVALID_TAG) out << " tag=" << node->getTag();
  auto num = [](float v) {
    std::ostringstream s;
    // Rounds to two decimals, so 3.14159 becomes 314 / 100 and prints as 3.14, while 2.0 prints as
    // 2.
    s << std::round(v * 100.0f) / 100.0f;
    return s.str();
  };
  out << " pos=(" << num(node->getPositionX()) << "," << num(node->getPositionY()) << ")";
  const Size& s = node->getContentSize();
  if (s.width != 0 || s.height != 0) out << " size=(" << num(s.width) << "," << num(s.height) << ")";
  if (node->getScaleX() != 1.0f || node->getScaleY() != 1.0f) {
    if (node->getScaleX() == node->getScaleY()) {
      out << " scale=" << num(node->getScaleX());
    } else {
      out << " scale=(" << num(node->getScaleX()) << "," << num(node->getScaleY()) << ")";
    }
  }
  if (node->getLocalZOrder() != 0) out << " z=" << node->getLocalZOrder();
  // Without the cast an 8-bit value would be printed as a character.
  if (node->getOpacity() != 255) out << " opacity=" << static_cast<int>(node->getOpacity());
  if (!node->isVisible()) out << " hidden";
  return out.str();
}

std::size_t utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9 count as
    // one code point. The text is not validated.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::size_t utf8Offset(const std::string& s, std::size_t codePoint) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // For the bytes 61 C3 A9 62, code point 2 starts at offset 3. An index at or past the end
      // gives the size, 4 here, which works as an end offset.
      if (n == codePoint) return i;
      ++n;
    }
  }
  return s.size();
}

}  // namespace detail

}  // namespace engine
