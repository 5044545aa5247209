#pragma once
// Points, sizes and rectangles in 32-bit floats, as the engine and the game
// pass them around, and the few operations on rectangles that both use. A
// rectangle's size is taken as it stands: one with a negative side is the
// caller's to normalise first.

#include <algorithm>

namespace platform {

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  float width = 0;
  float height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  Point origin;
  Size size;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The smallest rectangle holding both.
constexpr Rect rectUnion(const Rect& a, const Rect& b) {
  const float left = std::min(a.origin.x, b.origin.x);
  const float bottom = std::min(a.origin.y, b.origin.y);
  const float right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
  const float top = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
  return Rect{Point{left, bottom}, Size{right - left, top - bottom}};
}

// The part both share; where they share none, a rectangle of no size at the
// corner where the shared part would begin.
constexpr Rect rectIntersection(const Rect& a, const Rect& b) {
  const float left = std::max(a.origin.x, b.origin.x);
  const float bottom = std::max(a.origin.y, b.origin.y);
  const float right = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
  const float top = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
  if (right <= left || top <= bottom) return Rect{Point{left, bottom}, Size{0, 0}};
  return Rect{Point{left, bottom}, Size{right - left, top - bottom}};
}

// Whether both share any area (touching edges share none).
constexpr bool rectsOverlap(const Rect& a, const Rect& b) {
  return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
         a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// The area both share.
constexpr float overlapArea(const Rect& a, const Rect& b) {
  const Rect shared = rectIntersection(a, b);
  return shared.size.width * shared.size.height;
}

}  // namespace platform
