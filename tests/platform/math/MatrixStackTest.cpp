/*
 * Drives the matrix stacks through their global functions and reads the results back with top. The
 * current mode and the stacks are shared by the whole process, so the fixture frees them before
 * and after each test. Translations show up in elements 12 to 14, which lets a test tell from one
 * number which stack and which level was changed.
 */
#include "platform/math/MatrixStack.h"

#include <gtest/gtest.h>

namespace {

kmMat4 top(unsigned int mode) {
  kmMat4 m{};
  // The mode is passed explicitly, so reading a stack does not change which one is current.
  EXPECT_TRUE(vxMatrixGet(mode, &m));
  return m;
}

bool isIdentity(const kmMat4& m) {
  kmMat4 identity;
  vxMat4Identity(&identity);
  for (int i = 0; i < 16; ++i) {
    // Exact comparison is enough, because an identity that was loaded or copied involves no
    // rounding.
    if (m.mat[i] != identity.mat[i]) return false;
  }
  return true;
}

class MatrixStackTest : public ::testing::Test {
 protected:
  void SetUp() override { vxMatrixFreeAll(); }
  void TearDown() override { vxMatrixFreeAll(); }
};

TEST_F(MatrixStackTest, StacksStartAsIdentityWithModelViewCurrent) {
  for (unsigned int mode : {kVxGLModelView, kVxGLProjection, kVxGLTexture}) EXPECT_TRUE(isIdentity(top(mode)));
  vxMatrixTranslate(1, 2, 3);
  EXPECT_EQ(top(kVxGLModelView).mat[12], 1);
  EXPECT_TRUE(isIdentity(top(kVxGLProjection)));
}

TEST_F(MatrixStackTest, PushCopiesTheTopAndPopRestoresIt) {
  vxMatrixTranslate(5, 0, 0);
  vxMatrixPush();
  EXPECT_EQ(top(kVxGLModelView).mat[12], 5);
  vxMatrixTranslate(0, 7, 0);
  vxMatrixPush();
  vxMatrixLoadIdentity();
  EXPECT_TRUE(isIdentity(top(kVxGLModelView)));
  // Drops the identity level and uncovers (5, 7, 0); the next pop uncovers the first level, (5, 0,
  // 0), which the second translation never touched.
  vxMatrixPop();
  EXPECT_EQ(top(kVxGLModelView).mat[12], 5);
  EXPECT_EQ(top(kVxGLModelView).mat[13], 7);
  vxMatrixPop();
  EXPECT_EQ(top(kVxGLModelView).mat[13], 0);
  // An unpaired pop keeps the last matrix.
  vxMatrixPop();
  vxMatrixPop();
  EXPECT_EQ(top(kVxGLModelView).mat[12], 5);
  vxMatrixTranslate(1, 0, 0);
  EXPECT_EQ(top(kVxGLModelView).mat[12], 6);
}

TEST_F(MatrixStackTest, MultiplyActsBeforeTheTop) {
  vxMatrixTranslate(10, 0, 0);
  kmMat4 scale;
  vxMat4Identity(&scale);
  scale.mat[0] = 2;
  // With the operands the other way round the point would move to 11 first and then scale to 22.
  vxMatrixMultiply(&scale);
  // top = translate x scale: (1, 0, 0) scales to 2, then moves to 12.
  kmVec3 out;
  const kmVec3 in{1, 0, 0};
  const kmMat4 m = top(kVxGLModelView);
  vxVec3TransformCoord(&out, &in, &m);
  EXPECT_EQ(out.x, 12);
}

TEST_F(MatrixStackTest, ModeSelectsTheStackAndIgnoresOtherValues) {
  vxMatrixMode(kVxGLProjection);
  vxMatrixTranslate(0, 0, -3);
  vxMatrixMode(0x1703);  // names no stack: projection stays current
  vxMatrixPush();
  vxMatrixTranslate(0, 0, -3);
  // The push copied -3 and the second translation added -3 to the copy, so the pop below brings
  // back -3.
  EXPECT_EQ(top(kVxGLProjection).mat[14], -6);
  EXPECT_TRUE(isIdentity(top(kVxGLModelView)));
  vxMatrixPop();
  vxMatrixMode(kVxGLTexture);
  vxMatrixTranslate(0.5f, 0, 0);
  EXPECT_EQ(top(kVxGLTexture).mat[12], 0.5f);
  EXPECT_EQ(top(kVxGLProjection).mat[14], -3);

  kmMat4 untouched{};
  // A marker value that shows a refused read leaves the output alone.
  untouched.mat[0] = 42;
  EXPECT_FALSE(vxMatrixGet(0x1703, &untouched));
  EXPECT_EQ(untouched.mat[0], 42);
}

TEST_F(MatrixStackTest, FreeAllStartsOverWithIdentityAndModelView) {
  vxMatrixMode(kVxGLProjection);
  // Leaves the projection stack two levels deep and current, so both the depth and the mode have
  // something to reset.
  vxMatrixPush();
  vxMatrixTranslate(1, 1, 1);
  vxMatrixFreeAll();
  vxMatrixTranslate(4, 0, 0);  // lands on the model-view stack again
  EXPECT_EQ(top(kVxGLModelView).mat[12], 4);
  EXPECT_TRUE(isIdentity(top(kVxGLProjection)));
  vxMatrixMode(kVxGLProjection);
  vxMatrixPop();  // the fresh stack holds a single matrix
  EXPECT_TRUE(isIdentity(top(kVxGLProjection)));
}

}  // namespace
