/*
 * Supplies the small value types that the rest of the engine passes around by copy: points, sizes,
 * rectangles, a 2D affine transform and three colour forms. Rect is built from a Vec2 and a Size
 * and derives its far edges on demand, and AffineTransform maps points and rectangles. A Size
 * turns into a Vec2 implicitly, while the way back and the conversions between colour forms must
 * be written out. Comparisons are exact apart from Vec2::fuzzyEquals. The named constants are only
 * declared here, because a class is still incomplete inside its own body.
 */
#pragma once
// Plain geometry and colour values of the engine: points, sizes, rectangles, affine
// transforms and 8-bit / float colours. Value types; no engine state.

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}

  void set(float px, float py) { x = px; y = py; }
  bool isZero() const { return x == 0.0f && y == 0.0f; }
  float length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when lengths are only compared: a length below 5 is the same test as a
  // squared length below 25.
  float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  float getDistance(const Vec2& o) const { return distance(o); }
  bool equals(const Vec2& o) const { return x == o.x && y == o.y; }
  // The tolerance applies to each axis separately, so it describes a square and not a circle: with
  // variance 1, (0, 0) and (1, 1) match although they are about 1.41 apart. A difference equal to
  // variance still matches, and a NaN coordinate never does.
  bool fuzzyEquals(const Vec2& o, float variance) const {
    return std::fabs(x - o.x) <= variance && std::fabs(y - o.y) <= variance;
  }

  constexpr Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
  constexpr Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
  constexpr Vec2 operator-() const { return Vec2(-x, -y); }
  constexpr Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
  // There is no check for zero: with IEEE floats, dividing by 0 gives infinities, or NaN for a
  // zero coordinate.
  constexpr Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
  Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  // Defined as the negation of ==, so a point with a NaN coordinate differs even from itself.
  constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
  // Ordering so points can key a std::map.
  constexpr bool operator<(const Vec2& o) const { return x < o.x || (x == o.x && y < o.y); }

  static const Vec2 ZERO;
  static const Vec2 ONE;
  static const Vec2 UNIT_X;
  static const Vec2 UNIT_Y;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
  static const Vec2 ANCHOR_TOP_LEFT;
  static const Vec2 ANCHOR_BOTTOM_RIGHT;
  static const Vec2 ANCHOR_TOP_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_LEFT;
  static const Vec2 ANCHOR_MIDDLE_TOP;
  static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline constexpr Vec2 operator*(float s, const Vec2& v) { return Vec2(v.x * s, v.y * s); }

using Point = Vec2;

struct Size {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  // Explicit, so that a point is not taken for a size by accident; only the opposite conversion is
  // silent.
  explicit constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}

  // A size reads as the point (width, height), as in "place at getContentSize() / 2".
  constexpr operator Vec2() const { return Vec2(width, height); }

  void setSize(float w, float h) { width = w; height = h; }
  bool equals(const Size& o) const { return width == o.width && height == o.height; }
  constexpr Size operator+(const Size& o) const { return Size(width + o.width, height + o.height); }
  constexpr Size operator-(const Size& o) const { return Size(width - o.width, height - o.height); }
  constexpr Size operator*(float s) const { return Size(width * s, height * s); }
  constexpr Size operator/(float s) const { return Size(width / s, height / s); }
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(const Size& o) const { return !(*this == o); }

  static const Size ZERO;
};

// Stores the minimum corner and the extent; the other edges are computed. Rect(10, 20, 30, 40) has
// max (40, 60) and mid (25, 40). Negative sizes are kept as given, which puts max below min, and
// containsPoint then accepts no point.
struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  void setRect(float x, float y, float w, float h) { origin.set(x, y); size.setSize(w, h); }
  float getMinX() const { return origin.x; }
  float getMidX() const { return origin.x + size.width / 2.0f; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMidY() const { return origin.y + size.height / 2.0f; }
  float getMaxY() const { return origin.y + size.height; }
  bool equals(const Rect& o) const { return origin == o.origin && size == o.size; }
  constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
  constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

  // Edges count as inside. A NaN point is never inside.
  bool containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  bool intersectsRect(const Rect& r) const {
    // Two rectangles are apart when one ends before the other begins on either axis; anything else
    // intersects. The strict < makes touching edges count: Rect(0, 0, 10, 10) and Rect(10, 0, 5,
    // 5) intersect, since 10 < 10 is false.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  Rect unionWithRect(const Rect& r) const;

  static const Rect ZERO;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  // The defaults form the identity, so a fresh transform leaves points unchanged. With a = 2, d =
  // 3, tx = 10 and ty = 20, the point (1, 1) maps to (12, 23).
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 apply(const Vec2& p) const { return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
  // this then other (other applied after this).
  AffineTransform then(const AffineTransform& o) const;
  // The signed factor by which areas grow: 6 for scales 2 and 3, negative when the transform
  // mirrors, 0 when it flattens the plane. The translation plays no part.
  float determinant() const { return a * d - b * c; }
  // False when the transform is singular (a zero scale): no inverse exists.
  bool invert(AffineTransform* out) const;
  Rect applyToRect(const Rect& r) const;

  static const AffineTransform IDENTITY;
};

// Declared ahead because the conversions refer to each other in a circle; a reference parameter
// needs no more than the name.
struct Color4B;
struct Color4F;

struct Color3B {
  uint8_t r = 0, g = 0, b = 0;

  constexpr Color3B() = default;
  constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
  explicit Color3B(const Color4B& c);

  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

  static const Color3B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

struct Color4B {
  // Alpha starts at 0 here, unlike in the conversion from Color3B, which fills in 255 unless told
  // otherwise.
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color4B() = default;
  constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
  explicit constexpr Color4B(const Color3B& c, uint8_t pa = 255) : r(c.r), g(c.g), b(c.b), a(pa) {}
  explicit Color4B(const Color4F& c);

  constexpr bool operator==(const Color4B& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

  static const Color4B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// Channels are plain floats, stored without clamping.
struct Color4F {
  float r = 0, g = 0, b = 0, a = 0;

  constexpr Color4F() = default;
  constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
  // The default alpha of 1.0f is the float counterpart of the 255 used by Color4B.
  explicit Color4F(const Color3B& c, float pa = 1.0f);
  explicit Color4F(const Color4B& c);

  constexpr bool operator==(const Color4F& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }

  static const Color4F WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

}  // namespace engine
