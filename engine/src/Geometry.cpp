/*
 * Holds the shared geometry and colour constants, the rectangle and affine transform arithmetic,
 * and the conversions between byte and float colours. Transforms map x to a*x + c*y + tx and y to
 * b*x + d*y + ty, and then, invert and applyToRect have to agree on that layout. Float colours
 * become bytes through toByte, which clamps and rounds.
 */
#include "engine/Geometry.h"

#include <algorithm>

namespace engine {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
// Anchors are fractions of a size with y growing upwards, so bottom is 0 and top is 1.
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const AffineTransform AffineTransform::IDENTITY{};

// Covers both rectangles and the gap between them. An empty rectangle still counts as a point:
// Rect::ZERO joined with (10, 10, 5, 5) gives (0, 0, 15, 15).
Rect Rect::unionWithRect(const Rect& r) const {
  float minX = std::min(getMinX(), r.getMinX());
  float minY = std::min(getMinY(), r.getMinY());
  float maxX = std::max(getMaxX(), r.getMaxX());
  float maxY = std::max(getMaxY(), r.getMaxY());
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Applies this transform first and o second, so the order matters: a scale by 2 then a shift by 5
// gives tx = 5, while the shift then the scale gives tx = 2 * 5 = 10.
AffineTransform AffineTransform::then(const AffineTransform& o) const {
  AffineTransform t;
  t.a = o.a * a + o.c * b;
  t.b = o.b * a + o.d * b;
  t.c = o.a * c + o.c * d;
  t.d = o.b * c + o.d * d;
  t.tx = o.a * tx + o.c * ty + o.tx;
  t.ty = o.b * tx + o.d * ty + o.ty;
  return t;
}

// On false, out is left untouched, and the negated comparison also turns a NaN determinant into
// false. Pass an out other than this object, because its fields are written while later lines
// still read the source. Scale 2 with tx 10 has determinant 4 and inverts to scale 0.5 with tx (0
// - 2 * 10) * 0.25 = -5.
bool AffineTransform::invert(AffineTransform* out) const {
  float det = determinant();
  // A zero (or vanishing) scale has no inverse; such a node covers no area.
  if (!(std::fabs(det) > 1e-12f)) return false;
  float inv = 1.0f / det;
  out->a = d * inv;
  out->b = -b * inv;
  out->c = -c * inv;
  out->d = a * inv;
  out->tx = (c * ty - d * tx) * inv;
  out->ty = (b * tx - a * ty) * inv;
  return true;
}

// Returns the upright box around the moved corners. All four are needed because a rotation can
// make any of them the extreme: a quarter turn (a 0, b 1, c -1, d 0) takes (0, 0, 10, 20) to (-20,
// 0, 20, 10).
Rect AffineTransform::applyToRect(const Rect& r) const {
  Vec2 p1 = apply(Vec2(r.getMinX(), r.getMinY()));
  Vec2 p2 = apply(Vec2(r.getMaxX(), r.getMinY()));
  Vec2 p3 = apply(Vec2(r.getMinX(), r.getMaxY()));
  Vec2 p4 = apply(Vec2(r.getMaxX(), r.getMaxY()));
  float minX = std::min({p1.x, p2.x, p3.x, p4.x});
  float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
  float minY = std::min({p1.y, p2.y, p3.y, p4.y});
  float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

namespace {
// Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 127.5 + 0.5 = 128. Clamping
// first keeps the sum at or below 255.5, so it fits a byte.
uint8_t toByte(float f) {
  float v = std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f;
  return static_cast<uint8_t>(v);
}
}  // namespace

Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
Color4B::Color4B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}
Color4F::Color4F(const Color3B& c, float pa) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(pa) {}
// Dividing by 255 reverses toByte: 51 becomes 0.2, which converts back to 51.
Color4F::Color4F(const Color4B& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::YELLOW(1, 1, 0, 1);
const Color4F Color4F::GREEN(0, 1, 0, 1);
const Color4F Color4F::BLUE(0, 0, 1, 1);
const Color4F Color4F::RED(1, 0, 0, 1);
const Color4F Color4F::MAGENTA(1, 0, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);
const Color4F Color4F::ORANGE(1, 0.5f, 0, 1);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1);

}  // namespace engine
