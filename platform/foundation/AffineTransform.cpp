/*
 * Builds, combines, inverts and applies 2D affine transforms. Points act as row vectors, so the
 * transform applied first stands on the left of a product. The functions that make a new transform
 * compute in double and pass through one helper that narrows to float, which keeps rounding to a
 * single step per component. Rectangles are mapped through the point version, corner by corner.
 */
#include "platform/foundation/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Products are summed in double precision and the sums rounded to float once.
AffineTransform fromDoubles(double a, double b, double c, double d, double tx, double ty) {
  return AffineTransform{static_cast<float>(a),  static_cast<float>(b),  static_cast<float>(c),
                         static_cast<float>(d),  static_cast<float>(tx), static_cast<float>(ty)};
}

}  // namespace

// The comparison is exact, so a transform that rounding has moved slightly off the identity gives
// false.
bool affineIsIdentity(const AffineTransform& t) { return t == kAffineIdentity; }

// The translation of `first` passes through the linear part of `second` before the second
// translation is added, so swapping the arguments generally changes the result.
AffineTransform affineConcat(const AffineTransform& first, const AffineTransform& second) {
  const double a1 = first.a, b1 = first.b, c1 = first.c, d1 = first.d, tx1 = first.tx, ty1 = first.ty;
  const double a2 = second.a, b2 = second.b, c2 = second.c, d2 = second.d;
  return fromDoubles(a1 * a2 + b1 * c2, a1 * b2 + b1 * d2, c1 * a2 + d1 * c2, c1 * b2 + d1 * d2,
                     tx1 * a2 + ty1 * c2 + second.tx, tx1 * b2 + ty1 * d2 + second.ty);
}

// Divides the adjugate by the determinant. Scaling by 2 with tx = 10 has determinant 4 and inverts
// to scale 0.5 with tx = -20 / 4 = -5, so x = 3 goes to 16 and back to 3.
AffineTransform affineInvert(const AffineTransform& t) {
  const double a = t.a, b = t.b, c = t.c, d = t.d, tx = t.tx, ty = t.ty;
  const double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return t;
  const AffineTransform inverse =
      fromDoubles(d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det);
  // A determinant too small for float range gives infinities: no usable inverse.
  for (float v : {inverse.a, inverse.b, inverse.c, inverse.d, inverse.tx, inverse.ty}) {
    if (!std::isfinite(v)) return t;
  }
  return inverse;
}

// The offset is measured in the space before `t`, so the linear part of `t` acts on it: with a =
// 2, c = 0 and tx = 10, moving by 3 gives tx = 16.
AffineTransform affineTranslate(const AffineTransform& t, float tx, float ty) {
  return fromDoubles(t.a, t.b, t.c, t.d, static_cast<double>(t.a) * tx + static_cast<double>(t.c) * ty + t.tx,
                     static_cast<double>(t.b) * tx + static_cast<double>(t.d) * ty + t.ty);
}

// Rotation leaves the origin in place, so tx and ty carry over unchanged.
AffineTransform affineRotate(const AffineTransform& t, float radians) {
  const double s = std::sin(static_cast<double>(radians));
  const double c = std::cos(static_cast<double>(radians));
  return fromDoubles(c * t.a + s * t.c, c * t.b + s * t.d, c * t.c - s * t.a, c * t.d - s * t.b, t.tx, t.ty);
}

AffineTransform affineScale(const AffineTransform& t, float sx, float sy) {
  return fromDoubles(static_cast<double>(t.a) * sx, static_cast<double>(t.b) * sx, static_cast<double>(t.c) * sy,
                     static_cast<double>(t.d) * sy, t.tx, t.ty);
}

Point affineApply(const Point& p, const AffineTransform& t) {
  const double x = p.x, y = p.y;
  return Point{static_cast<float>(static_cast<double>(t.a) * x + static_cast<double>(t.c) * y + t.tx),
               static_cast<float>(static_cast<double>(t.b) * x + static_cast<double>(t.d) * y + t.ty)};
}

// The results are signed: a half turn makes a positive width and height negative.
Size affineApply(const Size& s, const AffineTransform& t) {
  const double w = s.width, h = s.height;
  return Size{static_cast<float>(static_cast<double>(t.a) * w + static_cast<double>(t.c) * h),
              static_cast<float>(static_cast<double>(t.b) * w + static_cast<double>(t.d) * h)};
}

// Any corner may become an extreme after a rotation, so all four are mapped. A 2 by 1 rectangle at
// the origin, turned a quarter counter-clockwise, becomes 1 by 2 at (-1, 0).
Rect affineApply(const Rect& r, const AffineTransform& t) {
  const float left = r.origin.x, bottom = r.origin.y;
  const float right = r.origin.x + r.size.width, top = r.origin.y + r.size.height;
  const Point corners[4] = {affineApply(Point{left, bottom}, t), affineApply(Point{right, bottom}, t),
                            affineApply(Point{left, top}, t), affineApply(Point{right, top}, t)};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Point& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return Rect{Point{minX, minY}, Size{maxX - minX, maxY - minY}};
}

}  // namespace platform
