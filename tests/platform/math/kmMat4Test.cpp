/*
 * Checks the matrix functions by applying their results to points and comparing with values worked
 * out by hand. Matrices are column-major and act on column vectors, so the translation sits in
 * elements 12 to 14 and the right operand of a product acts first. Small builders make the inputs,
 * apply transforms a point and expectNear compares within a tolerance. Functions that can refuse
 * their input return null, and the tests also check that the output then keeps its old contents.
 */
#include "platform/math/kmMat4.h"

#include <gtest/gtest.h>

namespace {

kmMat4 matrixOf(std::initializer_list<float> values) {
  kmMat4 m{};
  int i = 0;
  // Values fill column by column, so the first four are column 0. At most 16 fit, and elements not
  // given stay zero.
  for (float v : values) m.mat[i++] = v;
  return m;
}

kmMat4 identity() {
  kmMat4 m;
  vxMat4Identity(&m);
  return m;
}

kmMat4 translation(float x, float y, float z) {
  kmMat4 m = identity();
  m.mat[12] = x;
  m.mat[13] = y;
  m.mat[14] = z;
  return m;
}

kmMat4 scaling(float x, float y, float z) {
  kmMat4 m = identity();
  m.mat[0] = x;
  m.mat[5] = y;
  m.mat[10] = z;
  return m;
}

kmVec3 apply(const kmMat4& m, kmVec3 v) {
  kmVec3 out{};
  // The transform returns null when it cannot divide by w, so this helper is only for points whose
  // w is not zero.
  EXPECT_NE(vxVec3TransformCoord(&out, &v, &m), nullptr);
  return out;
}

void expectNear(const kmMat4& actual, const kmMat4& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.mat[i], expected.mat[i], tolerance) << "element " << i;
}

void expectNear(kmVec3 actual, kmVec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(kmMat4Test, MultiplyAppliesTheRightOperandFirst) {
  const kmMat4 t = translation(10, 0, 0);
  const kmMat4 s = scaling(2, 2, 2);
  kmMat4 ts;
  vxMat4Multiply(&ts, &t, &s);  // scale, then translate
  // (1, 1, 1) scales to (2, 2, 2), then moves by 10 to (12, 2, 2).
  expectNear(apply(ts, {1, 1, 1}), {12, 2, 2});
  kmMat4 st;
  vxMat4Multiply(&st, &s, &t);  // translate, then scale
  // (1, 1, 1) moves to (11, 1, 1), then doubles to (22, 2, 2).
  expectNear(apply(st, {1, 1, 1}), {22, 2, 2});

  // The result may be one of the operands.
  kmMat4 inPlace = t;
  // Elements written too early would be read again as input here, so the product has to survive
  // its output being an operand.
  vxMat4Multiply(&inPlace, &inPlace, &s);
  expectNear(inPlace, ts);

  // A general product against values worked out by hand.
  const kmMat4 a = matrixOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  const kmMat4 b = matrixOf({1, 0, 2, 0, 0, 1, 0, 3, 1, 1, 1, 1, 0, 0, 0, 1});
  kmMat4 ab;
  vxMat4Multiply(&ab, &a, &b);
  // Column 0 of the product is a x (1, 0, 2, 0): columns 0 and 2 of a, the latter twice.
  EXPECT_EQ(ab.mat[0], 19);
  // 2 + 2 * 10 = 22, from the second elements of columns 0 and 2.
  EXPECT_EQ(ab.mat[1], 22);
  EXPECT_EQ(ab.mat[2], 25);
  EXPECT_EQ(ab.mat[3], 28);
  // Column 3 is a x (0, 0, 0, 1): a's translation column.
  EXPECT_EQ(ab.mat[12], 13);
  EXPECT_EQ(ab.mat[15], 16);
}

TEST(kmMat4Test, InverseUndoesAMatrixAndRefusesSingularOnes) {
  kmMat4 m;
  const kmMat4 t = translation(3, -4, 5);
  const kmMat4 s = scaling(2, 4, 0.5f);
  vxMat4Multiply(&m, &t, &s);
  m.mat[1] = 0.25f;  // a shear, so that the matrix is not merely diagonal
  kmMat4 inverse;
  ASSERT_EQ(vxMat4Inverse(&inverse, &m), &inverse);
  kmMat4 product;
  vxMat4Multiply(&product, &m, &inverse);
  expectNear(product, identity());

  kmMat4 untouched = translation(7, 7, 7);
  const kmMat4 before = untouched;
  // A zero scale on y makes the determinant zero, so no inverse exists.
  const kmMat4 singular = scaling(1, 0, 1);
  EXPECT_EQ(vxMat4Inverse(&untouched, &singular), nullptr);
  // Tolerance 0 demands that no element changed at all.
  expectNear(untouched, before, 0);
}

TEST(kmMat4Test, ProjectionsMapTheirVolumeOntoTheUnitCube) {
  kmMat4 ortho;
  ASSERT_NE(vxMat4Ortho(&ortho, 0, 480, 0, 320, -1024, 1024), nullptr);
  expectNear(apply(ortho, {0, 0, 0}), {-1, -1, 0});
  // The view looks down -z, so z = 1024 lies on the near plane of -1024 and maps to -1.
  expectNear(apply(ortho, {480, 320, 1024}), {1, 1, -1});

  kmMat4 perspective;
  ASSERT_NE(vxMat4Perspective(&perspective, 90, 2, 1, 100), nullptr);
  // These two elements make w equal to -z, which is what makes distant points shrink after the
  // division.
  EXPECT_FLOAT_EQ(perspective.mat[11], -1);
  EXPECT_FLOAT_EQ(perspective.mat[15], 0);
  expectNear(apply(perspective, {0, 0, -1}), {0, 0, -1});
  expectNear(apply(perspective, {0, 0, -100}), {0, 0, 1}, 1e-4f);
  // 90 degrees vertically: the top edge at depth d is y = d; x spans twice that.
  expectNear(apply(perspective, {20, 10, -10}), {1, 1, apply(perspective, {0, 0, -10}).z});

  kmMat4 untouched = identity();
  // Each of these calls would divide by zero: no width, no depth, near equal to far, no field of
  // view and no aspect.
  EXPECT_EQ(vxMat4Ortho(&untouched, 1, 1, 0, 1, 0, 1), nullptr);
  EXPECT_EQ(vxMat4Ortho(&untouched, 0, 1, 0, 1, 5, 5), nullptr);
  EXPECT_EQ(vxMat4Perspective(&untouched, 60, 1.5f, 10, 10), nullptr);
  EXPECT_EQ(vxMat4Perspective(&untouched, 0, 1.5f, 1, 10), nullptr);
  EXPECT_EQ(vxMat4Perspective(&untouched, 60, 0, 1, 10), nullptr);
  expectNear(untouched, identity(), 0);
}

TEST(kmMat4Test, LookAtFromTheEyeGivesTheViewMatrix) {
  kmMat4 view;
  const kmVec3 eye{0, 0, 10}, centre{0, 0, 0}, up{0, 1, 0};
  ASSERT_NE(vxMat4LookAt(&view, &eye, &centre, &up), nullptr);
  expectNear(view, translation(0, 0, -10));

  // Looking down -x from (5, 0, 0): the centre lies straight ahead.
  const kmVec3 side{5, 0, 0};
  ASSERT_NE(vxMat4LookAt(&view, &side, &centre, &up), nullptr);
  expectNear(apply(view, {0, 0, 0}), {0, 0, -5});
  expectNear(apply(view, {5, 3, 0}), {0, 3, 0});

  // A tiny eye distance still gives the identity direction.
  const kmVec3 near{0, 0, 1.1920929e-07f};
  ASSERT_NE(vxMat4LookAt(&view, &near, &centre, &up), nullptr);
  // The remaining translation of about 1.2e-7 is far below the tolerance of 1e-5. The case would
  // fail if short but non-zero distances were taken for zero.
  expectNear(view, identity());

  kmMat4 untouched = identity();
  // Eye and centre coincide, so there is no direction to look in.
  EXPECT_EQ(vxMat4LookAt(&untouched, &centre, &centre, &up), nullptr);
  const kmVec3 alongSight{0, 0, 1};
  // An up vector parallel to the line of sight has a zero cross product with it, which leaves no
  // sideways axis.
  EXPECT_EQ(vxMat4LookAt(&untouched, &eye, &centre, &alongSight), nullptr);
  expectNear(untouched, identity(), 0);
}

TEST(kmMat4Test, TransformCoordDividesByW) {
  kmMat4 m = scaling(2, 2, 2);
  m.mat[15] = 2;  // w doubles too
  // The point becomes (2, 4, 6) with w = 2, and the division brings it back to (1, 2, 3).
  expectNear(apply(m, {1, 2, 3}), {1, 2, 3});
  m.mat[15] = 0;
  kmVec3 out{9, 9, 9};
  const kmVec3 origin{0, 0, 0};
  // With element 15 at zero the origin gets w = 0, so the call refuses and leaves out as it was.
  EXPECT_EQ(vxVec3TransformCoord(&out, &origin, &m), nullptr);
  EXPECT_EQ(out.x, 9);
  EXPECT_EQ(vxMaxFloat(2, 3), 3);
  EXPECT_EQ(vxMaxFloat(-1, -2), -1);
}

}  // namespace
