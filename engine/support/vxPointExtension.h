#pragma once
// Point arithmetic shared by the engine and the game, and the conversion of an
// affine transform into a GL matrix. Pure functions in single precision;
// angles in radians.

#include "engine/support/vxTypes.h"

// sqrt(v.x² + v.y²).
float vxPointLength(CGPoint v);
float vxPointDistance(CGPoint a, CGPoint b);
// v scaled to length 1; (0, 0) gives not-a-number components.
CGPoint vxPointNormalize(CGPoint v);
CGPoint vxPointLerp(CGPoint a, CGPoint b, float alpha);
// `value` clamped between the two bounds, in either order. A not-a-number
// value gives the upper bound.
float vxClampFloat(float value, float bound1, float bound2);
CGPoint vxPointClamp(CGPoint p, CGPoint min, CGPoint max);
// Whether b lies within `variance` of a on both axes (bounds included).
bool vxPointNear(CGPoint a, CGPoint b, float variance);
// v turned counter-clockwise by `angle` about `pivot`.
CGPoint vxPointRotateAround(CGPoint v, CGPoint pivot, float angle);
// Whether the lines through A-B and C-D meet. On YES the crossing point is
// A + S·(B - A) = C + T·(D - C); the segments themselves cross when S and T
// both lie in [0, 1]. A degenerate line (A = B or C = D) answers NO without
// writing S or T. Parallel lines answer YES only when they coincide, with S
// and T left as the undivided numerators. Null outputs are not written.
bool vxSegmentsIntersect(CGPoint A, CGPoint B, CGPoint C, CGPoint D, float* S, float* T);
// The column-major 4x4 GL matrix of `t`: a, b, 0, 0, c, d, 0, 0, 0, 0, 1, 0,
// tx, ty, 0, 1.
void vxAffineToMatrix4(const CGAffineTransform& t, GLfloat* matrix);
