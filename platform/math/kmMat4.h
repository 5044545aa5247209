#pragma once
// The matrix kit's 4x4 float matrix and 3-float vector, and the operations the
// engine uses on them. Matrices are column-major with column vectors: element
// 4 * column + row, elements 12, 13, 14 holding the translation.
//
// Every operation writes its result to `out` and answers `out`; the operands
// may be `out` itself. An operation that cannot give a result (a singular
// matrix, a degenerate projection) answers null and leaves `out` untouched.

namespace platform {

struct kmMat4 {
  float mat[16];
};

struct kmVec3 {
  float x;
  float y;
  float z;
};

kmMat4* vxMat4Identity(kmMat4* out);
// out = a x b: b acts first on vertices.
kmMat4* vxMat4Multiply(kmMat4* out, const kmMat4* a, const kmMat4* b);
// The general inverse; null for a singular matrix.
kmMat4* vxMat4Inverse(kmMat4* out, const kmMat4* m);
// The perspective projection (w = -z) with a vertical field of view in
// degrees; null when the field of view, the aspect or the depth range is empty.
kmMat4* vxMat4Perspective(kmMat4* out, float fovYDegrees, float aspect, float zNear, float zFar);
// The orthographic projection of the box onto [-1, 1] on each axis; null when
// the box is flat on any axis.
kmMat4* vxMat4Ortho(kmMat4* out, float left, float right, float bottom, float top, float zNear, float zFar);
// The view matrix of an eye at `eye` looking at `centre`, `up` giving the
// upward direction; null when eye and centre coincide or up is parallel to
// the line of sight.
kmMat4* vxMat4LookAt(kmMat4* out, const kmVec3* eye, const kmVec3* centre, const kmVec3* up);
// m x (v, 1), divided by the resulting w.
kmVec3* vxVec3TransformCoord(kmVec3* out, const kmVec3* v, const kmMat4* m);

// The larger of two floats.
constexpr float vxMaxFloat(float a, float b) { return a < b ? b : a; }

}  // namespace platform

using platform::kmMat4;
using platform::kmVec3;
using platform::vxMat4Identity;
using platform::vxMat4Inverse;
using platform::vxMat4LookAt;
using platform::vxMat4Multiply;
using platform::vxMat4Ortho;
using platform::vxMat4Perspective;
using platform::vxMaxFloat;
using platform::vxVec3TransformCoord;
