/*
 * Builds, combines, inverts and applies the 4x4 matrices that the matrix stacks and cameras work
 * with. Except in the plain product, the arithmetic runs in double and is narrowed to float when
 * stored, which limits rounding loss in long sums and differences. Operations that can fail test
 * their divisors and vector lengths before the first write to `out`, and those whose operands
 * could overlap it finish reading them first. The projections and the view matrix start from the
 * identity and overwrite just the elements that differ.
 */
#include "platform/math/kmMat4.h"

#include <cmath>
#include <cstring>

namespace platform {
namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// A double-precision working copy of kmVec3 for the view matrix, so that differences and cross
// products are not rounded to float on the way.
struct Vec {
  double x, y, z;
};

Vec minus(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// False for a vector of length 0 (or one too small to be measured).
bool normalize(Vec& v) {
  const double length = std::sqrt(dot(v, v));
  // Written as a negated comparison so that a NaN length fails too. On failure the vector keeps
  // its old value.
  if (!(length > 0) || !std::isfinite(length)) return false;
  v = {v.x / length, v.y / length, v.z / length};
  return true;
}
Vec toVec(const kmVec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

kmMat4* vxMat4Identity(kmMat4* out) {
  std::memset(out->mat, 0, sizeof out->mat);
  // Column i, row i is element 4 * i + i, hence the steps of 5.
  out->mat[0] = out->mat[5] = out->mat[10] = out->mat[15] = 1.0f;
  return out;
}

kmMat4* vxMat4Multiply(kmMat4* out, const kmMat4* a, const kmMat4* b) {
  const float* m1 = a->mat;
  const float* m2 = b->mat;
  // The product is collected here because `out` may be `a` or `b`, whose elements are still being
  // read until the last column is done.
  float r[16];
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      // Row `row` of a times column `col` of b. If a scales x by 2 and b translates x by 3,
      // element 12 becomes 2 * 3 = 6: the translation is scaled, since b acts first.
      r[col * 4 + row] = m1[row] * m2[col * 4] + m1[4 + row] * m2[col * 4 + 1] + m1[8 + row] * m2[col * 4 + 2] +
                         m1[12 + row] * m2[col * 4 + 3];
    }
  }
  std::memcpy(out->mat, r, sizeof r);
  return out;
}

kmMat4* vxMat4Inverse(kmMat4* out, const kmMat4* in) {
  // Cofactors in double precision, then the determinant along the first row.
  double m[16];
  for (int i = 0; i < 16; ++i) m[i] = in->mat[i];
  double inv[16];
  // The cofactors are stored already transposed: inv[4] is the cofactor of m[1], inv[1] that of
  // m[4]. Dividing by the determinant is then all that is left, so a changed index or sign here
  // must keep that pairing.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

  const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  // Just an exact zero counts as singular, as a small determinant can belong to a useful matrix:
  // scaling all three axes by 0.001 gives about 1e-9.
  if (det == 0 || !std::isfinite(det)) return nullptr;
  float r[16];
  for (int i = 0; i < 16; ++i) {
    r[i] = static_cast<float>(inv[i] / det);
    // Checked before anything is copied, so a non-finite element leaves `out` as it was.
    if (!std::isfinite(r[i])) return nullptr;
  }
  std::memcpy(out->mat, r, sizeof r);
  return out;
}

kmMat4* vxMat4Perspective(kmMat4* out, float fovYDegrees, float aspect, float zNear, float zFar) {
  const double half = fovYDegrees * kDegreesToRadians / 2;
  const double depth = static_cast<double>(zNear) - zFar;
  const double sine = std::sin(half);
  // f divides by the sine, element 0 by the aspect, and elements 10 and 14 by the depth, so each
  // is tested before `out` is touched.
  if (depth == 0 || sine == 0 || aspect == 0 || !std::isfinite(depth)) return nullptr;
  // The cotangent of half the field of view: 90 degrees gives 1, and a narrower angle gives more,
  // which enlarges the picture.
  const double f = std::cos(half) / sine;
  vxMat4Identity(out);
  out->mat[0] = static_cast<float>(f / aspect);
  out->mat[5] = static_cast<float>(f);
  // With zNear 1 and zFar 3 the depth is -2, so this is -2 and element 14 is -3. A point at z = -1
  // gets (2 - 3) / 1 = -1, and one at z = -3 gets (6 - 3) / 3 = 1.
  out->mat[10] = static_cast<float>((static_cast<double>(zFar) + zNear) / depth);
  // Together with the 0 in element 15 this puts -z into w, the divisor that makes distant things
  // smaller.
  out->mat[11] = -1.0f;
  out->mat[14] = static_cast<float>(2.0 * zFar * zNear / depth);
  out->mat[15] = 0.0f;
  return out;
}

kmMat4* vxMat4Ortho(kmMat4* out, float left, float right, float bottom, float top, float zNear, float zFar) {
  const double w = static_cast<double>(right) - left;
  const double h = static_cast<double>(top) - bottom;
  const double d = static_cast<double>(zFar) - zNear;
  if (w == 0 || h == 0 || d == 0) return nullptr;
  vxMat4Identity(out);
  out->mat[0] = static_cast<float>(2 / w);
  out->mat[5] = static_cast<float>(2 / h);
  // Negative because the view looks down -z: with zNear 1 and zFar 3 this is -1 and element 14 is
  // -2, so z = -1 maps to -1 and z = -3 to 1.
  out->mat[10] = static_cast<float>(-2 / d);
  // Moves the middle of the box to 0. For left 0 and right 480 this is -1, so x = 0 lands on -1
  // and x = 480 on 1.
  out->mat[12] = static_cast<float>(-(static_cast<double>(right) + left) / w);
  out->mat[13] = static_cast<float>(-(static_cast<double>(top) + bottom) / h);
  out->mat[14] = static_cast<float>(-(static_cast<double>(zFar) + zNear) / d);
  return out;
}

kmMat4* vxMat4LookAt(kmMat4* out, const kmVec3* eye, const kmVec3* centre, const kmVec3* up) {
  const Vec e = toVec(*eye);
  Vec f = minus(toVec(*centre), e);
  if (!normalize(f)) return nullptr;
  Vec upward = toVec(*up);
  if (!normalize(upward)) return nullptr;
  Vec s = cross(f, upward);
  // The cross product has length 0 when the up vector lies along the line of sight, which leaves
  // the sideways axis undefined.
  if (!normalize(s)) return nullptr;
  // Needs no normalizing, as s and f are perpendicular unit vectors. It replaces the caller's up
  // vector, which may lean towards f.
  const Vec u = cross(s, f);

  vxMat4Identity(out);
  // The axes s, u and -f fill the rows, not the columns: the transpose of a rotation is its
  // inverse, which takes world directions into the eye's frame.
  out->mat[0] = static_cast<float>(s.x);
  out->mat[4] = static_cast<float>(s.y);
  out->mat[8] = static_cast<float>(s.z);
  out->mat[1] = static_cast<float>(u.x);
  out->mat[5] = static_cast<float>(u.y);
  out->mat[9] = static_cast<float>(u.z);
  out->mat[2] = static_cast<float>(-f.x);
  out->mat[6] = static_cast<float>(-f.y);
  out->mat[10] = static_cast<float>(-f.z);
  out->mat[12] = static_cast<float>(-dot(s, e));
  out->mat[13] = static_cast<float>(-dot(u, e));
  // Positive because the third row is -f. For an eye at (0, 0, 5) looking at the origin, f is (0,
  // 0, -1) and this is -5, so the origin lands 5 units ahead, at z = -5.
  out->mat[14] = static_cast<float>(dot(f, e));
  return out;
}

kmVec3* vxVec3TransformCoord(kmVec3* out, const kmVec3* v, const kmMat4* m) {
  const float* a = m->mat;
  const double x = v->x, y = v->y, z = v->z;
  const double w = a[3] * x + a[7] * y + a[11] * z + a[15];
  // w stays 1 for matrices made of rotation, scale and translation. Under a perspective matrix it
  // is -z, so a point in the eye's own plane has no image and gives null.
  if (w == 0 || !std::isfinite(w)) return nullptr;
  const double rx = a[0] * x + a[4] * y + a[8] * z + a[12];
  const double ry = a[1] * x + a[5] * y + a[9] * z + a[13];
  const double rz = a[2] * x + a[6] * y + a[10] * z + a[14];
  *out = {static_cast<float>(rx / w), static_cast<float>(ry / w), static_cast<float>(rz / w)};
  return out;
}

}  // namespace platform
