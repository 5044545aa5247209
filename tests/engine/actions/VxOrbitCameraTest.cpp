// The orbit camera: eye positions over the sphere, the remembered centre,
// spherical coordinates of the eye, copies.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/actions/VxOrbitCamera.h"
#include "engine/actions/VxReverseTime.h"
#include "engine/core/VxCamera.h"
#include "engine/core/VxNode.h"

namespace {

struct Eye {
  float x, y, z;
};

// eyeX fills all three coordinates, not x alone.
Eye eyeOf(VxNode& node) {
  Eye e{};
  node.camera()->eyeX(e.x, e.y, e.z);
  return e;
}

// The card flip of the event screens.
Ref<VxOrbitCamera> cardFlip() { return VxOrbitCamera::actionWithDuration(0.4f, 1, 0, 0, -180, 20, 0); }

TEST(VxOrbitCameraTest, CardFlipEyeAtStartMiddleAndEnd) {
  const float z = VxCamera::getZEye();
  // Scaled by the default eye distance, because the expected positions are multiples of it.
  const float tolerance = z * 1e-5f;
  auto node = VxNode::node();
  auto orbit = cardFlip();
  orbit->startWithTarget(node.get());
  struct Case {
    float t;
    Eye eye;
  };
  // Half way, the first angle is -90 degrees and the second stays at 20, so in units of z the eye
  // is at x = sin(-90) cos(20) = -0.94, y = sin(-90) sin(20) = -0.34 and z = cos(-90) = 0.
  for (const Case& c :
       {Case{0, {0, 0, z}}, Case{0.5f, {-0.93969262f * z, -0.34202014f * z, 0}}, Case{1, {0, 0, -z}}}) {
    orbit->update(c.t);
    const Eye e = eyeOf(*node);
    EXPECT_NEAR(e.x, c.eye.x, tolerance) << "t = " << c.t;
    EXPECT_NEAR(e.y, c.eye.y, tolerance) << "t = " << c.t;
    EXPECT_NEAR(e.z, c.eye.z, tolerance) << "t = " << c.t;
    EXPECT_TRUE(node->camera()->dirty());
  }
}

TEST(VxOrbitCameraTest, OrbitsAroundTheCentreTheCameraHadAtTheStart) {
  auto node = VxNode::node();
  node->camera()->setCenterX(10, -5, 2);
  // The radius grows from 2 to 4, the first angle stays at 90 and the second turns from 0 to 90.
  // The offset is added to the centre (10, -5, 2), which is why the start gives x = 10 + 2z.
  auto orbit = VxOrbitCamera::actionWithDuration(1, 2, 2, 90, 0, 0, 90);
  orbit->startWithTarget(node.get());
  const float z = VxCamera::getZEye();
  orbit->update(0);  // radius 2 along +x
  Eye e = eyeOf(*node);
  EXPECT_NEAR(e.x, 10 + 2 * z, 1e-5);
  EXPECT_NEAR(e.y, -5, 1e-5);
  EXPECT_NEAR(e.z, 2, 1e-5);
  orbit->update(1);  // radius 4 along +y
  e = eyeOf(*node);
  EXPECT_NEAR(e.x, 10, 1e-5);
  EXPECT_NEAR(e.y, -5 + 4 * z, 1e-5);
  float cx = 0, cy = 0, cz = 0;
  node->camera()->centerX(cx, cy, cz);
  // The orbit moves the eye; the centre it turns round stays put.
  EXPECT_EQ(cx, 10);
}

TEST(VxOrbitCameraTest, SphericalCoordinatesOfTheEye) {
  auto node = VxNode::node();
  auto orbit = cardFlip();
  orbit->startWithTarget(node.get());
  float radius = -1, zenith = -1, azimuth = -1;
  // With the eye on the z axis y / s would be 0 / 0, so the azimuth must come out as 0 and not as
  // NaN.
  orbit->sphericalRadius(&radius, &zenith, &azimuth);  // default camera: s is 0
  EXPECT_FLOAT_EQ(radius, 1);
  EXPECT_FLOAT_EQ(zenith, 0);
  EXPECT_FLOAT_EQ(azimuth, 0);

  const float z = VxCamera::getZEye();
  node->camera()->setEyeX(-z, z, 0);  // x < 0: azimuth is pi - asin(y / s)
  // The radius comes back in multiples of z: the eye is sqrt(2) z away, which gives sqrt(2). s is
  // also sqrt(2) z, so asin(y / s) is pi / 4 and the azimuth is pi - pi / 4 = 3 pi / 4.
  orbit->sphericalRadius(&radius, &zenith, &azimuth);
  EXPECT_NEAR(radius, std::sqrt(2.0f), 1e-5);
  EXPECT_NEAR(zenith, std::numbers::pi_v<float> / 2, 1e-5);
  EXPECT_NEAR(azimuth, 3 * std::numbers::pi_v<float> / 4, 1e-5);
}

TEST(VxOrbitCameraTest, ACopyOfARunOrbitStartsFromItsOwnAnglesAndReverseWrapsIt) {
  const float z = VxCamera::getZEye();
  auto node = VxNode::node();
  auto orbit = cardFlip();
  orbit->startWithTarget(node.get());
  // Leaves the eye at -z, so a copy that carried on from the reached position would not give +z at
  // its start.
  orbit->update(1);
  auto copy = cast<VxOrbitCamera>(orbit->copy());
  ASSERT_TRUE(copy);
  EXPECT_FLOAT_EQ(copy->duration(), 0.4f);
  auto other = VxNode::node();
  copy->startWithTarget(other.get());
  copy->update(0);
  EXPECT_NEAR(eyeOf(*other).z, z, z * 1e-5f);

  auto reverse = orbit->reverse();
  EXPECT_TRUE(cast<VxReverseTime>(reverse));
}

TEST(VxOrbitCameraTest, PlainCameraActionMovesNothingAndCopiesAsItsOwnClass) {
  auto node = VxNode::node();
  node->camera()->setCenterX(1, 2, 3);
  node->camera()->setUpX(0, 0, 1);
  auto camera = VxActionCamera::actionWithDuration(0.5f);
  camera->startWithTarget(node.get());
  camera->update(1);  // moves nothing
  float x = 0, y = 0, z = 0;
  node->camera()->eyeX(x, y, z);
  EXPECT_EQ(z, VxCamera::getZEye());
  node->camera()->centerX(x, y, z);
  EXPECT_EQ(z, 3);
  auto copy = cast<VxActionCamera>(camera->copy());
  ASSERT_TRUE(copy);
  EXPECT_FLOAT_EQ(copy->duration(), 0.5f);
}

}  // namespace
