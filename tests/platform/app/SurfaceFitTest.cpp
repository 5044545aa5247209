/*
 * Checks the two halves of showing a view on a surface of another shape: fitting it, centred and
 * with its aspect kept, and mapping surface positions back to view points through that fit.
 */
#include "platform/app/surfaceFit.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SurfaceFit, TheViewIsScaledToFitCentredWithItsAspectKept) {
  struct Case {
    const char* name;
    float viewWidth, viewHeight;
    int surfaceWidth, surfaceHeight;
    SurfaceFit expected;
  };
  // The smaller of the two scales wins. For 1920 x 1080 they are 1.875 and 1.40625, so the view
  // becomes 1440 x 1080 and (1920 - 1440) / 2 = 240 is left on each side.
  const Case cases[] = {
      {"the design size", 1024, 768, 1024, 768, {0, 0, 1024, 768}},
      {"twice as large", 1024, 768, 2048, 1536, {0, 0, 2048, 1536}},
      {"wider: bars left and right", 1024, 768, 1920, 1080, {240, 0, 1440, 1080}},
      {"taller: bars above and below", 1024, 768, 1200, 1200, {0, 150, 1200, 900}},
      {"smaller than the design", 480, 320, 240, 400, {0, 120, 240, 160}},
      {"an odd remainder goes to the top and right", 480, 320, 481, 320, {0, 0, 480, 320}},
      {"one pixel", 480, 320, 1, 1, {0, 0, 1, 1}},
      {"no view: the whole surface", 0, 0, 300, 200, {0, 0, 300, 200}},
      {"no surface", 480, 320, 0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fitToSurface(c.viewWidth, c.viewHeight, c.surfaceWidth, c.surfaceHeight), c.expected);
  }
}

TEST(SurfaceFit, SurfacePositionsGoBackToViewPointsThroughTheFit) {
  // 1024 x 768 points in a 1200 x 1200 surface: 900 pixels high, 150 below
  // and above.
  const SurfaceFit fit = fitToSurface(1024, 768, 1200, 1200);
  struct Case {
    float x, y;
    TouchPoint expected;
  };
  // Positions in a bar are not clamped: y = 50 gives (50 - 150) * 768 / 900 = -85.33, so a caller
  // can tell that the touch missed the view.
  const Case cases[] = {
      {0, 150, {0, 0}},            // the view's upper-left corner
      {1200, 1050, {1024, 768}},   // its lower-right corner
      {600, 600, {512, 384}},      // the centre
      {600, 50, {512, -85.3333f}},  // in the bar above: outside the view
  };
  for (const auto& c : cases) {
    const TouchPoint point = surfaceToView(c.x, c.y, fit, 1200, 1024, 768);
    EXPECT_NEAR(point.x, c.expected.x, 1e-3) << c.x << "," << c.y;
    EXPECT_NEAR(point.y, c.expected.y, 1e-3) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace platform
