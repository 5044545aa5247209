/*
 * Checks the matrix that a camera applies to the model-view stack and when the camera counts as
 * dirty. Setting the eye marks it dirty, locate() clears the mark, and restore() goes back to the
 * identity without waiting for a locate().
 */
#include "engine/core/VxCamera.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/math/MatrixStack.h"

namespace {

// Loads the identity first, so that the matrix read back is the camera's own contribution and not
// something left on the stack.
kmMat4 afterLocate(VxCamera* camera) {
  vxMatrixMode(kVxGLModelView);
  vxMatrixLoadIdentity();
  camera->locate();
  kmMat4 m;
  vxMatrixGet(kVxGLModelView, &m);
  return m;
}

void expectIdentity(const kmMat4& m) {
  kmMat4 identity;
  vxMat4Identity(&identity);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.mat[i], identity.mat[i]) << i;
}

TEST(VxCameraTest, NewCameraAppliesTheIdentity) {
  auto camera = VxCamera::camera();
  EXPECT_FALSE(camera->dirty());
  float x, y, z;
  camera->eyeX(x, y, z);
  EXPECT_EQ(z, VxCamera::getZEye());
  EXPECT_EQ(VxCamera::getZEye(), 1.1920929e-07f);
  camera->upX(x, y, z);
  EXPECT_EQ(y, 1.0f);
  expectIdentity(afterLocate(camera.get()));
}

TEST(VxCameraTest, EyeBackedOffAlongZTranslatesByMinusItsDistance) {
  auto camera = VxCamera::camera();
  camera->setEyeX(0, 0, 10);
  EXPECT_TRUE(camera->dirty());
  const kmMat4 m = afterLocate(camera.get());
  EXPECT_FALSE(camera->dirty());
  // The matrix is stored by columns: 0, 5, 10 and 15 are the diagonal, 12 to 14 the translation.
  // An eye at z = 10 moves the world by -10.
  for (int i : {0, 5, 10, 15}) EXPECT_FLOAT_EQ(m.mat[i], 1) << i;
  EXPECT_FLOAT_EQ(m.mat[12], 0);
  EXPECT_FLOAT_EQ(m.mat[13], 0);
  EXPECT_FLOAT_EQ(m.mat[14], -10);
}

TEST(VxCameraTest, RestoreReturnsToTheIdentityAtOnce) {
  auto camera = VxCamera::camera();
  camera->setEyeX(3, 4, 10);
  camera->setCenterX(1, 1, 0);
  camera->restore();
  EXPECT_FALSE(camera->dirty());
  expectIdentity(afterLocate(camera.get()));

  // Also after the matrix was built once.
  camera->setEyeX(0, 0, 10);
  // This locate() builds the matrix and clears the dirty mark, so restore() has a built matrix to
  // undo.
  afterLocate(camera.get());
  camera->restore();
  expectIdentity(afterLocate(camera.get()));
}

TEST(VxCameraTest, DescriptionGivesTheCentre) {
  auto camera = VxCamera::camera();
  camera->setCenterX(1, 2.5f, -3);
  float x, y, z;
  camera->centerX(x, y, z);
  EXPECT_EQ(y, 2.5f);
  EXPECT_EQ(camera->description(),
            fmt::format("<VxCamera = {} | center = (1.00,2.50,-3.00)>", static_cast<const void*>(camera.get())));
}

}  // namespace
