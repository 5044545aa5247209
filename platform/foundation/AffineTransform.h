#pragma once
// The six-float 2D affine transform (a, b, c, d, tx, ty): it maps (x, y) to
// (a*x + c*y + tx, b*x + d*y + ty).

#include "platform/foundation/Geometry.h"

namespace platform {

struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

inline constexpr AffineTransform kAffineIdentity{};

constexpr AffineTransform affineMake(float a, float b, float c, float d, float tx, float ty) {
  return AffineTransform{a, b, c, d, tx, ty};
}
bool affineIsIdentity(const AffineTransform& t);
// `first` then `second`: applying the result equals applying `first`, then `second`.
AffineTransform affineConcat(const AffineTransform& first, const AffineTransform& second);
// The inverse; a transform that cannot be inverted is answered unchanged.
AffineTransform affineInvert(const AffineTransform& t);
// `t` preceded by a translation / rotation (radians, counter-clockwise in a
// y-up space) / scale.
AffineTransform affineTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform affineRotate(const AffineTransform& t, float radians);
AffineTransform affineScale(const AffineTransform& t, float sx, float sy);
// Applying a transform sums the products in double precision and converts the
// result to float.
Point affineApply(const Point& p, const AffineTransform& t);
// Sizes ignore the translation.
Size affineApply(const Size& s, const AffineTransform& t);
// The smallest upright rectangle holding the four transformed corners.
Rect affineApply(const Rect& r, const AffineTransform& t);

}  // namespace platform
