/*
 * Tracks a touch's start, previous and current points; moveTo keeps the start.
 */
#include "engine/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, float x, float y) {
  _id = id;
  _point = _prevPoint = _startPoint = Vec2(x, y);
}

void Touch::moveTo(float x, float y) {
  _prevPoint = _point;
  _point = Vec2(x, y);
}

}  // namespace engine
