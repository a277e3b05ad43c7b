#pragma once
// The scene-graph node. Main thread only.
//
// Ownership: a parent retains its children; removeChild releases them. create()
// functions return autoreleased objects (see Ref.h). A node's actions, timers and
// scene-graph event listeners take part only while the node is running: from onEnter
// (when it or an ancestor enters the running scene, or setRunning(true)) to onExit.
//
// Geometry: position is the anchor point's place in the parent's space; the anchor point
// is a fraction of the content size. Transform order: scale and rotate about the anchor,
// then translate to the position. Scene and Layer ignore the anchor point for position
// (their origin sits at the position), as the engine always has.
//
// Draw order (also the order in which touches find nodes, reversed): children with a
// negative local z, then the node, then the other children; siblings of equal z in the
// order they were added. Global z orders the whole scene before that.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Scheduler;
class Touch;

class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  static Node* create();
  ~Node() override;

  virtual bool init();

  // A one-line description for Headless::describe and the runner's trace.
  virtual std::string getDescription() const;

  // ---- Transform ----
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return _position; }
  void getPosition(float* x, float* y) const { *x = _position.x; *y = _position.y; }
  void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
  void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
  float getPositionX() const { return _position.x; }
  float getPositionY() const { return _position.y; }
  // Position as a fraction of the parent's content size (applied when set).
  void setNormalizedPosition(const Vec2& position);

  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return _anchorPoint; }
  Vec2 getAnchorPointInPoints() const;
  virtual void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

  virtual void setContentSize(const Size& size);
  virtual const Size& getContentSize() const;

  virtual void setScale(float scale);
  virtual void setScale(float scaleX, float scaleY);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  // The x scale (equal to y for a uniform scale).
  float getScale() const { return _scaleX; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }

  // Degrees, clockwise.
  virtual void setRotation(float degrees);
  float getRotation() const { return _rotation; }

  // ---- Appearance ----
  virtual void setVisible(bool visible);
  bool isVisible() const { return _visible; }
  // Visible together with every ancestor.
  bool isVisibleInTree() const;

  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return _realOpacity; }
  // Own opacity times the parents' when opacity cascades.
  uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
  virtual void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);

  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return _realColor; }
  const Color3B& getDisplayedColor() const { return _displayedColor; }
  virtual void setCascadeColorEnabled(bool enabled);
  bool isCascadeColorEnabled() const { return _cascadeColor; }
  virtual void updateDisplayedColor(const Color3B& parentColor);

  // ---- Identity ----
  void setTag(int tag) { _tag = tag; }
  int getTag() const { return _tag; }
  void setName(const std::string& name) { _name = name; }
  const std::string& getName() const { return _name; }
  void setUserData(void* data) { _userData = data; }
  void* getUserData() const { return _userData; }
  // Retained while set.
  void setUserObject(Ref* object);
  Ref* getUserObject() const { return _userObject; }

  // ---- Order ----
  virtual void setLocalZOrder(int z);
  int getLocalZOrder() const { return _localZOrder; }
  virtual void setGlobalZOrder(float z);
  float getGlobalZOrder() const { return _globalZOrder; }
  unsigned long getOrderOfArrival() const { return _orderOfArrival; }

  // ---- Children ----
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  template <typename T>
  T getChildByName(const std::string& name) const { return dynamic_cast<T>(getChildByName(name)); }
  // In the order added (not sorted by z; use sortAllChildren() or getSortedChildren()).
  const std::vector<Node*>& getChildren() const { return _children; }
  // Children in draw order.
  std::vector<Node*> getSortedChildren() const;
  std::size_t getChildrenCount() const { return _children.size(); }
  Node* getParent() const { return _parent; }
  void setParent(Node* parent);
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  virtual void removeFromParentAndCleanup(bool cleanup);
  virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  virtual void reorderChild(Node* child, int localZOrder);
  // Sorts getChildren() into draw order.
  void sortAllChildren();
  // Depth-first search of the subtree (this node included) by name.
  Node* findDescendantByName(const std::string& name);

  // ---- Geometry ----
  // The content rectangle in the parent's space (axis-aligned around a rotation).
  Rect getBoundingBox() const;
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  // False when the node has a zero scale somewhere up its tree (it covers no point).
  bool getWorldToNodeTransform(AffineTransform* out) const;
  // Points between the node's space (origin at its bottom-left corner) and world space.
  // A node with a zero scale maps every world point to NaN (it contains none).
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // The same, with the node's origin at its anchor point.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertTouchToNodeSpace(Touch* touch) const;
  // True when the world point falls inside the node's content rectangle.
  bool hitTest(const Vec2& worldPoint) const;

  // ---- Actions ----
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // ---- Timers ----
  // Member-function selectors are passed as lambdas; the key names the timer so it can be
  // cancelled. Timers of a node that is not running wait until it runs.
  void schedule(const std::function<void(float)>& callback, const std::string& key);
  void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
  void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                float delay, const std::string& key);
  void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();
  // Calls update(dt) every step while the node runs.
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float dt);

  // Pauses / resumes this node's timers, actions and listeners.
  virtual void pause();
  virtual void resume();

  // ---- Life cycle ----
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops actions and timers of the node and its children.
  virtual void cleanup();
  bool isRunning() const { return _running; }
  // Marks a node that lives outside any scene (such as the notification node) as running
  // (true: onEnter, false: onExit), so its actions, timers and children play.
  void setRunning(bool running);

  // Called after the base's own work in the matching hook.
  void setOnEnterCallback(const std::function<void()>& cb) { _onEnterCallback = cb; }
  void setOnExitCallback(const std::function<void()>& cb) { _onExitCallback = cb; }
  void setOnEnterTransitionDidFinishCallback(const std::function<void()>& cb) { _onEnterTransitionDidFinishCallback = cb; }
  void setOnExitTransitionDidStartCallback(const std::function<void()>& cb) { _onExitTransitionDidStartCallback = cb; }

  // ---- Services ----
  EventDispatcher* getEventDispatcher() const;
  Scheduler* getScheduler() const;
  ActionManager* getActionManager() const;

 public:
  Node();

 protected:

  // Inserts a child (retained) without running the enter logic; used by addChild.
  virtual void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
  void detachChild(Node* child, std::size_t index, bool cleanup);
  // Recomputes the displayed opacity/colour of the subtree.
  void propagateOpacity();
  void propagateColor();

  Vec2 _position;
  Vec2 _anchorPoint;
  Size _contentSize;
  bool _ignoreAnchorPointForPosition = false;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  float _rotation = 0.0f;
  bool _visible = true;
  uint8_t _realOpacity = 255;
  uint8_t _displayedOpacity = 255;
  bool _cascadeOpacity = false;
  Color3B _realColor = Color3B::WHITE;
  Color3B _displayedColor = Color3B::WHITE;
  bool _cascadeColor = false;
  int _tag = INVALID_TAG;
  std::string _name;
  void* _userData = nullptr;
  Ref* _userObject = nullptr;
  int _localZOrder = 0;
  float _globalZOrder = 0.0f;
  unsigned long _orderOfArrival = 0;
  std::vector<Node*> _children;
  Node* _parent = nullptr;
  bool _running = false;
  bool _paused = false;
  std::function<void()> _onEnterCallback;
  std::function<void()> _onExitCallback;
  std::function<void()> _onEnterTransitionDidFinishCallback;
  std::function<void()> _onExitTransitionDidStartCallback;
};

}  // namespace engine
