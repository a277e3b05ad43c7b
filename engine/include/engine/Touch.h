#pragma once
// One finger on the screen. Locations are in design (GL) coordinates, origin bottom-left,
// as tests and the runner inject them through Headless.

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Touch : public Ref {
 public:
  // How a Layer receives touches: the whole set per phase, or each touch alone.
  enum class DispatchMode { ALL_AT_ONCE, ONE_BY_ONE };

  Touch() = default;

  Vec2 getLocation() const { return _point; }
  Vec2 getPreviousLocation() const { return _prevPoint; }
  Vec2 getStartLocation() const { return _startPoint; }
  Vec2 getDelta() const { return _point - _prevPoint; }
  // The same point: there is no window/GL distinction in the headless engine.
  Vec2 getLocationInView() const { return _point; }
  int getID() const { return _id; }

  // Starts a touch at the point (start = previous = current).
  void setTouchInfo(int id, float x, float y);
  // Moves the touch (previous = old current).
  void moveTo(float x, float y);

 private:
  int _id = 0;
  Vec2 _point;
  Vec2 _prevPoint;
  Vec2 _startPoint;
};

}  // namespace engine
