/*
 * Stateless point helpers, most of them built from plain component arithmetic. Distance goes
 * through the length function and point clamping through the float clamp, so a change to either
 * basic function carries over to its user.
 */
#include "engine/support/vxPointExtension.h"

#include <cmath>

float vxPointLength(CGPoint v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float vxPointDistance(CGPoint a, CGPoint b) { return vxPointLength(CGPoint{a.x - b.x, a.y - b.y}); }

CGPoint vxPointNormalize(CGPoint v) {
  const float k = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
  return CGPoint{v.x * k, v.y * k};
}

CGPoint vxPointLerp(CGPoint a, CGPoint b, float alpha) {
  return CGPoint{a.x * (1.0f - alpha) + b.x * alpha, a.y * (1.0f - alpha) + b.y * alpha};
}

float vxClampFloat(float value, float bound1, float bound2) {
  float lo = bound1, hi = bound2;
  if (lo > hi) {
    lo = bound2;
    hi = bound1;
  }
  // Both comparisons are false for a not-a-number value, which therefore falls through to the
  // upper bound; reordering the tests would change that.
  if (value < lo) return lo;
  if (value < hi) return value;
  return hi;
}

CGPoint vxPointClamp(CGPoint p, CGPoint min, CGPoint max) {
  return CGPoint{vxClampFloat(p.x, min.x, max.x), vxClampFloat(p.y, min.y, max.y)};
}

bool vxPointNear(CGPoint a, CGPoint b, float variance) {
  return a.x - variance <= b.x && b.x <= a.x + variance && a.y - variance <= b.y && b.y <= a.y + variance;
}

CGPoint vxPointRotateAround(CGPoint v, CGPoint pivot, float angle) {
  const float rx = v.x - pivot.x, ry = v.y - pivot.y;
  const float s = std::sin(angle), c = std::cos(angle);
  return CGPoint{pivot.x + rx * c - ry * s, pivot.y + rx * s + ry * c};
}

// Solves A + S(B - A) = C + T(D - C) with cross products. For A (0,0), B (2,2), C (0,2), D (2,0)
// the denominator is -8 and both numerators are -4, so S and T are 0.5 and the crossing is (1,1).
bool vxSegmentsIntersect(CGPoint A, CGPoint B, CGPoint C, CGPoint D, float* S, float* T) {
  if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;
  const float BAx = B.x - A.x, BAy = B.y - A.y;
  const float DCx = D.x - C.x, DCy = D.y - C.y;
  const float ACx = A.x - C.x, ACy = A.y - C.y;
  const float denominator = DCy * BAx - DCx * BAy;
  float s = DCx * ACy - DCy * ACx;
  float t = BAx * ACy - BAy * ACx;
  // Zero means parallel directions. This must be tested before the divisions below.
  if (denominator == 0) {
    if (S) *S = s;
    if (T) *T = t;
    return s == 0 || t == 0;
  }
  s /= denominator;
  t /= denominator;
  if (S) *S = s;
  if (T) *T = t;
  return true;
}

void vxAffineToMatrix4(const CGAffineTransform& t, GLfloat* m) {
  m[0] = t.a;
  m[1] = t.b;
  m[2] = 0;
  m[3] = 0;
  m[4] = t.c;
  m[5] = t.d;
  m[6] = 0;
  m[7] = 0;
  m[8] = 0;
  m[9] = 0;
  m[10] = 1;
  m[11] = 0;
  m[12] = t.tx;
  m[13] = t.ty;
  m[14] = 0;
  m[15] = 1;
}
