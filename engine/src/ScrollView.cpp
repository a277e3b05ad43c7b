/*
 * Shows a window of fixed view size onto a larger container node and moves the container under it.
 * The content offset is simply the container's position, and drags, relocateContainer() and
 * callers all change it through setContentOffset(), which clamps it, tells the delegate and then
 * calls onScrolled(). One touch at a time may drag.
 */
#include "engine/ScrollView.h"

#include <algorithm>

#include "CoreInternal.h"
#include "engine/Touch.h"

namespace engine {

ScrollView* ScrollView::create() { return create(Size(200, 200)); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
  return detail::make<ScrollView>([&](ScrollView* s) { return s->initWithViewSize(viewSize, container); });
}

ScrollView::~ScrollView() = default;

bool ScrollView::init() { return initWithViewSize(Size(200, 200)); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
  if (!Layer::init()) return false;
  if (!container) {
    container = Layer::create();
    container->setContentSize(viewSize);
  }
  container->setIgnoreAnchorPointForPosition(false);
  // With a zero anchor the container's position is its lower-left corner, which the offset
  // arithmetic relies on.
  container->setAnchorPoint(Vec2::ZERO);
  setContainer(container);
  setViewSize(viewSize);
  setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

std::string ScrollView::getDescription() const {
  return detail::describeNode(this, "ScrollView") + " view=(" + std::to_string(static_cast<int>(_viewSize.width)) +
         "," + std::to_string(static_cast<int>(_viewSize.height)) + ")";
}

void ScrollView::setContainer(Node* container) {
  if (!container || container == _container) return;
  if (_container) removeChild(_container, true);
  _container = container;
  addChild(container);
  container->setPosition(Vec2::ZERO);
}

void ScrollView::setViewSize(const Size& size) { _viewSize = size; }

void ScrollView::setContentSize(const Size& size) {
  // Once there is a container, size means the content's size, for reading as well as writing; the
  // visible window is _viewSize.
  if (_container) {
    _container->setContentSize(size);
  } else {
    Node::setContentSize(size);
  }
}

const Size& ScrollView::getContentSize() const {
  return _container ? _container->getContentSize() : Node::getContentSize();
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2::ZERO; }

// A view 200 high over content 500 high gives -300, which shows the top of the content; offset 0
// shows its bottom.
Vec2 ScrollView::minContainerOffset() const {
  if (!_container) return Vec2::ZERO;
  const Size& c = _container->getContentSize();
  return Vec2(_viewSize.width - c.width * _container->getScaleX(), _viewSize.height - c.height * _container->getScaleY());
}

Vec2 ScrollView::getContentOffset() const { return _container ? _container->getPosition() : Vec2::ZERO; }

void ScrollView::setContentOffset(const Vec2& offset, bool) {
  if (!_container) return;
  Vec2 lo = minContainerOffset();
  Vec2 hi = maxContainerOffset();
  Vec2 o = offset;
  // Content smaller than the view along an axis stays where it rests (its top at the top).
  o.x = lo.x <= hi.x ? std::clamp(o.x, lo.x, hi.x) : hi.x;
  // Content 150 high in a view 200 high has lo.y 50 and stays at 50, whatever offset is asked for.
  o.y = lo.y <= hi.y ? std::clamp(o.y, lo.y, hi.y) : lo.y;
  _container->setPosition(o);
  if (_delegate) _delegate->scrollViewDidScroll(this);
  // Runs after the container has moved, so an override reads the new offset.
  onScrolled();
}

void ScrollView::relocateContainer() { setContentOffset(getContentOffset()); }

bool ScrollView::isNodeVisible(Node* node) const {
  if (!node || !_container) return false;
  Rect box = node->getBoundingBox();
  Vec2 off = getContentOffset();
  // Moves the box from container to view coordinates, which holds for a direct child of an
  // unscaled container.
  box.origin += off;
  return box.intersectsRect(Rect(0, 0, _viewSize.width, _viewSize.height));
}

Rect ScrollView::getViewRect() const {
  return getNodeToWorldTransform().applyToRect(Rect(0, 0, _viewSize.width, _viewSize.height));
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
  // A second finger is refused while the first is still down, and so is a touch on a hidden view.
  if (_activeTouch || !isVisibleInTree()) return false;
  Vec2 local = convertToNodeSpace(touch->getLocation());
  if (!Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(local)) return false;
  _activeTouch = touch;
  _touchStart = touch->getLocation();
  _touchMoved = false;
  _dragging = true;
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
  if (touch != _activeTouch) return;
  // Movement below the threshold leaves _touchMoved false, which lets TableView take the touch as
  // a tap. Once passed, the threshold is not tested again for this touch.
  if (!_touchMoved && touch->getLocation().distance(_touchStart) < kMoveThreshold) return;
  _touchMoved = true;
  // Both points are converted before subtracting, so the content follows the finger even when the
  // view is scaled or rotated.
  Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
  if (_direction == Direction::HORIZONTAL) delta.y = 0;
  if (_direction == Direction::VERTICAL) delta.x = 0;
  if (_direction == Direction::NONE) return;
  setContentOffset(getContentOffset() + delta);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
  if (touch != _activeTouch) return;
  _activeTouch = nullptr;
  _dragging = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

}  // namespace engine
