#pragma once
// A scrolling viewport onto a container node. Main thread only.
//
// The view shows viewSize; the container (a child) holds the content and moves by the
// content offset. A touch that begins inside the view claims (and swallows) it; dragging
// more than kMoveThreshold moves the container along the allowed direction, clamped so the
// content stays within the view (no bounce or inertia, so scrolling is deterministic).
// getContentSize/setContentSize are the container's size, as scroll views have always had.

#include "engine/Layer.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
  virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

class ScrollView : public Layer {
 public:
  enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL, BOTH };
  static constexpr float kMoveThreshold = 7.0f;

  static ScrollView* create();
  static ScrollView* create(const Size& viewSize, Node* container = nullptr);
  ~ScrollView() override;

  bool init() override;
  virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);
  std::string getDescription() const override;

  void setContentOffset(const Vec2& offset, bool animated = false);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;

  void setViewSize(const Size& size);
  Size getViewSize() const { return _viewSize; }
  void setContainer(Node* container);
  Node* getContainer() const { return _container; }
  void setDirection(Direction direction) { _direction = direction; }
  Direction getDirection() const { return _direction; }
  void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
  ScrollViewDelegate* getDelegate() const { return _delegate; }
  void setBounceable(bool bounceable) { _bounceable = bounceable; }
  bool isBounceable() const { return _bounceable; }
  void setClippingToBounds(bool clipping) { _clipping = clipping; }
  bool isClippingToBounds() const { return _clipping; }
  bool isDragging() const { return _dragging; }
  bool isTouchMoved() const { return _touchMoved; }
  // True when the node's bounding box (in the container) overlaps the visible area.
  bool isNodeVisible(Node* node) const;
  // The view rectangle in world space.
  Rect getViewRect() const;

  void setContentSize(const Size& size) override;
  const Size& getContentSize() const override;

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

 public:
  ScrollView() = default;

 protected:
  // Hook for subclasses (TableView refills its cells).
  virtual void onScrolled() {}
  void relocateContainer();

  Node* _container = nullptr;
  Size _viewSize;
  Direction _direction = Direction::BOTH;
  ScrollViewDelegate* _delegate = nullptr;
  bool _bounceable = true;
  bool _clipping = true;
  bool _dragging = false;
  bool _touchMoved = false;
  Touch* _activeTouch = nullptr;
  Vec2 _touchStart;
};

}  // namespace engine
