/*
 * Tests the corner colours and vertices that plain and gradient colour layers compute, and then
 * the pixels they draw. The first group calls setters on a layer and reads its four corners back
 * through a small subclass template. The second group runs a scene holding three layers on the
 * headless GL context, once per content scale, and samples the frame it reads back. Corners are
 * numbered lower-left, lower-right, upper-left, upper-right throughout, and the expected values
 * depend on that order.
 */
#include "engine/input/VxLayerColor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/input/VxLayerGradient.h"
#include "platform/gl/GLContext.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

using vxtest::Rgba;

// Opens up a colour layer's corners.
template <class Layer>
class Corners : public Layer {
 public:
  // The base depends on the template parameter, so its members are only found when named through
  // this->.
  const _vxColor4F& colorAt(int corner) const { return this->squareColors_[corner]; }
  const _vxVertex2F& vertexAt(int corner) const { return this->squareVertices_[corner]; }
};

// Returns a layer that is constructed but not yet initialised. Each test calls and checks the
// initialiser it is about.
template <class Layer>
Ref<Corners<Layer>> cornered() {
  return make<Corners<Layer>>();
}

// The tolerance covers byte-to-float rounding: 128 / 255 is 0.5019608, which the tests write as
// 0.50196.
void expectColor(const _vxColor4F& actual, const _vxColor4F& expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-5) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-5) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-5) << what;
}

constexpr _vxColor4F kRed{1, 0, 0, 1};
constexpr _vxColor4F kBlue{0, 0, 1, 1};

// The one-argument attachView here hides the base's, which is why its body names HeadlessDirector
// explicitly.
class VxLayerColorTest : public vxtest::HeadlessDirector {
 protected:
  // No view is attached at this point. Tests that need one pick the content scale themselves, and
  // those that only read corners go without.
  VxLayerColorTest() : HeadlessDirector(480, 320) {}

  // A 480 x 320-point view in 2D projection, at content scale 1 or 2.
  void attachView(int scale) { HeadlessDirector::attachView(480, 320, scale); }
};

TEST_F(VxLayerColorTest, InitGivesATransparentBlackWindowSizedLayer) {
  attachView(1);
  auto layer = cornered<VxLayerColor>();
  ASSERT_TRUE(layer->init());
  EXPECT_EQ(layer->contentSize(), (CGSize{480, 320}));
  EXPECT_EQ(layer->color(), (_vxColor3B{0, 0, 0}));
  EXPECT_EQ(layer->opacity(), 0);
  expectColor(layer->colorAt(3), _vxColor4F{0, 0, 0, 0}, "corner 3");
  // Corner 3 is the far corner, so this one vertex shows both the width and the height.
  EXPECT_EQ(layer->vertexAt(3), (_vxVertex2F{480, 320}));
  EXPECT_EQ(layer->blendFunc(), (_vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_NE(layer->shaderProgram(), nullptr);
}

TEST_F(VxLayerColorTest, CornersFollowTheColourAndTheSize) {
  auto layer = cornered<VxLayerColor>();
  ASSERT_TRUE(layer->initWithColor(_vxColor4B{255, 0, 0, 128}, 50, 40));
  // The red channel stays at 1 beside an alpha of 128 / 255, so the corner colours are not
  // premultiplied.
  for (int corner = 0; corner < 4; ++corner) expectColor(layer->colorAt(corner), {1, 0, 0, 0.50196f}, "initial");

  layer->changeWidth(100);
  const _vxVertex2F expected[] = {{0, 0}, {100, 0}, {0, 40}, {100, 40}};
  for (int corner = 0; corner < 4; ++corner) EXPECT_EQ(layer->vertexAt(corner), expected[corner]) << corner;
  // Changing one dimension must keep the other: the width of 100 set above is still expected here.
  layer->changeHeight(10);
  EXPECT_EQ(layer->vertexAt(3), (_vxVertex2F{100, 10}));
  layer->changeWidth(7, 8);
  EXPECT_EQ(layer->contentSize(), (CGSize{7, 8}));
  EXPECT_EQ(layer->vertexAt(1), (_vxVertex2F{7, 0}));

  // Neither setter may undo the other: the colour has to survive the opacity change that follows
  // it.
  layer->setColor(_vxColor3B{0, 255, 0});
  layer->setOpacity(255);
  expectColor(layer->colorAt(2), {0, 1, 0, 1}, "after setColor and setOpacity");
}

TEST_F(VxLayerColorTest, CascadedOpacityChangesCornersOnlyAtTheNextUpdate) {
  auto parent = cornered<VxLayerColor>();
  ASSERT_TRUE(parent->initWithColor(_vxColor4B{255, 255, 255, 255}, 10, 10));
  auto child = cornered<VxLayerColor>();
  ASSERT_TRUE(child->initWithColor(_vxColor4B{255, 255, 255, 255}, 10, 10));
  parent->setCascadeOpacityEnabled(true);
  child->setCascadeOpacityEnabled(true);
  parent->addChild(child);
  // The child displays 255 x 128 / 255 = 128, but its corner colours are rewritten only by its own
  // setters, so they still hold alpha 1 below.
  parent->setOpacity(128);
  EXPECT_EQ(child->displayedOpacity(), 128);
  expectColor(child->colorAt(0), {1, 1, 1, 1}, "a cascaded value leaves the corners alone");

  // Now the two opacities multiply: 128 x 128 / 255 is 64.25, kept as 64. The corners take this
  // displayed value, not the 128 that was set.
  child->setOpacity(128);
  EXPECT_EQ(child->displayedOpacity(), 64);
  expectColor(child->colorAt(0), {1, 1, 1, 64 / 255.0f}, "the child's own setOpacity updates them");
}

// The vector points from the start colour to the end colour. With (0, -1) it points down, so red
// is on top and blue at the bottom; with (1, 1) the two corners off the diagonal lie halfway and
// get an even mix.
TEST_F(VxLayerColorTest, GradientCornersFollowTheVector) {
  struct Case {
    CGPoint vector;
    bool compressed;
    _vxColor4F corners[4];  // (0,0), (w,0), (0,h), (w,h)
  };
  // The value is 2.41421 / 2.82843. Without compression an axis vector never reaches a pure colour
  // at a corner: the top row is about 85% red and 15% blue, and the bottom row the reverse.
  const float top = 0.8535534f;  // (√2 + 1) / 2√2: an axis vector without compression
  const Case cases[] = {
      {{0, -1}, true, {kBlue, kBlue, kRed, kRed}},  // the start colour at the top
      {{1, 0}, true, {kRed, kBlue, kRed, kBlue}},   // red on the left
      {{1, 1}, true, {kRed, {0.5f, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, kBlue}},
      {{0, -1},
       false,
       {{1 - top, 0, top, 1}, {1 - top, 0, top, 1}, {top, 0, 1 - top, 1}, {top, 0, 1 - top, 1}}},
  };
  for (const auto& c : cases) {
    auto layer = cornered<VxLayerGradient>();
    ASSERT_TRUE(layer->initWithColor(_vxColor4B{255, 0, 0, 255}, _vxColor4B{0, 0, 255, 255}, c.vector));
    // The corners already exist by now, so the setter has to recompute them. Both modes appear in
    // the table, so whichever is the default, some case really changes it.
    layer->setCompressedInterpolation(c.compressed);
    for (int corner = 0; corner < 4; ++corner) {
      SCOPED_TRACE(testing::Message() << "vector (" << c.vector.x << ", " << c.vector.y << ") compressed "
                                      << c.compressed << " corner " << corner);
      // The trace above names the vector, mode and corner, so the label is left empty.
      expectColor(layer->colorAt(corner), c.corners[corner], "");
    }
  }
}

TEST_F(VxLayerColorTest, GradientOpacitiesScaleWithTheLayersOpacity) {
  auto layer = cornered<VxLayerGradient>();
  // Without a vector argument the gradient runs from top to bottom: corners 2 and 3 show the start
  // colour, corners 0 and 1 the end colour.
  ASSERT_TRUE(layer->initWithColor(_vxColor4B{255, 0, 0, 255}, _vxColor4B{0, 0, 255, 0}));
  EXPECT_EQ(layer->opacity(), 255) << "the start alpha acts through startOpacity only";
  EXPECT_NEAR(layer->colorAt(2).a, 1, 1e-6);
  EXPECT_NEAR(layer->colorAt(0).a, 0, 1e-6);
  layer->setOpacity(128);
  EXPECT_NEAR(layer->colorAt(2).a, 128 / 255.0f, 1e-6);
  // The end alpha was 0 until here. At 255 it leaves only the layer's own 128 / 255, the same as
  // at the top.
  layer->setEndOpacity(255);
  EXPECT_NEAR(layer->colorAt(0).a, 128 / 255.0f, 1e-6);
  layer->setEndColor(_vxColor3B{0, 255, 0});
  EXPECT_NEAR(layer->colorAt(0).g, 1, 1e-6);
  layer->setStartColor(_vxColor3B{255, 255, 0});
  EXPECT_NEAR(layer->colorAt(3).g, 1, 1e-6);
  EXPECT_EQ(layer->startColor(), (_vxColor3B{255, 255, 0}));

  // A zero vector: the plain start colour at the layer's opacity.
  auto plain = cornered<VxLayerGradient>();
  ASSERT_TRUE(plain->initWithColor(_vxColor4B{255, 0, 0, 100}, _vxColor4B{0, 0, 255, 50}, CGPoint{0, 0}));
  // kRed has alpha 1, so neither the start alpha of 100 nor the end alpha of 50 reaches the
  // corners.
  for (int corner = 0; corner < 4; ++corner) expectColor(plain->colorAt(corner), kRed, "zero vector");
}

// ---- Drawing ----

struct PixelBox {
  float x, y, width, height;  // GL points, origin at the lower-left corner
};

// Checks the pixels just inside the box's four corners and just outside its
// four sides, in pixels read back top row first.
void expectBox(const std::vector<std::uint8_t>& pixels, int widthPx, int heightPx, int scale, const PixelBox& box,
               Rgba inside, Rgba outside) {
  // Box coordinates must be whole points, as the casts cut fractions off before scaling. For the
  // box {40, 30, 100, 50} at scale 2 in a 640-pixel-high frame, left is 80, right 279, top 640 -
  // 160 = 480 and bottom 640 - 60 - 1 = 579.
  int left = static_cast<int>(box.x) * scale;
  int right = static_cast<int>(box.x + box.width) * scale - 1;
  int top = heightPx - static_cast<int>(box.y + box.height) * scale;
  int bottom = heightPx - static_cast<int>(box.y) * scale - 1;
  for (int x : {left, right}) {
    for (int y : {top, bottom}) EXPECT_EQ(vxtest::pixelAt(pixels, widthPx, x, y), inside) << x << ", " << y;
  }
  int midX = (left + right) / 2;
  int midY = (top + bottom) / 2;
  // These samples lie one pixel beyond the box, so the box must not touch the edge of the frame.
  EXPECT_EQ(vxtest::pixelAt(pixels, widthPx, left - 1, midY), outside) << "left of the box";
  EXPECT_EQ(vxtest::pixelAt(pixels, widthPx, right + 1, midY), outside) << "right of the box";
  EXPECT_EQ(vxtest::pixelAt(pixels, widthPx, midX, top - 1), outside) << "above the box";
  EXPECT_EQ(vxtest::pixelAt(pixels, widthPx, midX, bottom + 1), outside) << "below the box";
}

// Compares channel by channel. The lambda takes ints, so a difference can be negative, and testing
// it both ways bounds its absolute value.
bool near(const Rgba& a, const Rgba& b, int tolerance) {
  auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// The parameter is the content scale.
class VxLayerDrawTest : public VxLayerColorTest, public ::testing::WithParamInterface<int> {};

TEST_P(VxLayerDrawTest, ColourAndGradientLayersFillTheirRectangles) {
  const int scale = GetParam();
  attachView(scale);
  const int widthPx = 480 * scale;
  const int heightPx = 320 * scale;

  auto scene = VxScene::node();
  // The three boxes do not overlap or touch, so the samples beside each one see the clear colour.
  const PixelBox redBox{40, 30, 100, 50};
  auto red = VxLayerColor::layerWithColor(_vxColor4B{255, 0, 0, 255}, redBox.width, redBox.height);
  red->setPosition(CGPoint{redBox.x, redBox.y});
  scene->addChild(red);

  const PixelBox greenBox{300, 200, 60, 40};
  auto green = VxLayerColor::layerWithColor(_vxColor4B{0, 255, 0, 128}, greenBox.width, greenBox.height);
  green->setPosition(CGPoint{greenBox.x, greenBox.y});
  scene->addChild(green);

  const PixelBox gradientBox{200, 40, 80, 120};
  // This maker takes no size, so the box is applied by changeWidth afterwards.
  auto gradient = VxLayerGradient::layerWithColor(_vxColor4B{255, 0, 0, 255}, _vxColor4B{0, 0, 255, 255});
  gradient->changeWidth(gradientBox.width, gradientBox.height);
  gradient->setPosition(CGPoint{gradientBox.x, gradientBox.y});
  scene->addChild(gradient);

  // The counter is zeroed right before the frame, so that it holds this frame's calls alone.
  vxDrawCallCount = 0;
  director_->runWithScene(scene);  // draws the first frame at once
  EXPECT_EQ(vxDrawCallCount, 3u) << "one draw call per layer";
  // Both size checks are fatal, because the samples below index the buffer by widthPx.
  ASSERT_EQ(gl_->pixelWidth(), widthPx);
  std::vector<std::uint8_t> pixels = gl_->readPixels();
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(widthPx) * heightPx * 4);

  const Rgba black{0, 0, 0, 255};
  expectBox(pixels, widthPx, heightPx, scale, redBox, Rgba{255, 0, 0, 255}, black);

  // Half-transparent green over the black clear colour.
  Rgba greenPixel = vxtest::pixelAt(pixels, widthPx, 330 * scale, heightPx - 220 * scale);
  // Alpha is compared with itself and so left out of the check. The sample is the centre of the
  // green box, where 128 / 255 of full green over black gives 128.
  EXPECT_TRUE(near(greenPixel, Rgba{0, 128, 0, greenPixel.a}, 1)) << greenPixel;
  EXPECT_EQ(vxtest::pixelAt(pixels, widthPx, 299 * scale, heightPx - 220 * scale), black);

  // The gradient: red along its top row, blue along its bottom row.
  int gx = 240 * scale;
  Rgba topRow = vxtest::pixelAt(pixels, widthPx, gx, heightPx - 160 * scale);
  Rgba bottomRow = vxtest::pixelAt(pixels, widthPx, gx, heightPx - 40 * scale - 1);
  Rgba middle = vxtest::pixelAt(pixels, widthPx, gx, heightPx - 100 * scale);
  // Pixel centres lie half a pixel inside the edge, so even the outermost rows carry a trace of
  // the other colour: at scale 1 it is 0.5 / 120 of 255, about 1. The tolerance allows for that.
  EXPECT_TRUE(near(topRow, Rgba{255, 0, 0, 255}, 4)) << topRow;
  EXPECT_TRUE(near(bottomRow, Rgba{0, 0, 255, 255}, 4)) << bottomRow;
  EXPECT_TRUE(near(middle, Rgba{128, 0, 128, 255}, 3)) << middle;
  EXPECT_EQ(vxtest::pixelAt(pixels, widthPx, gx, heightPx - 160 * scale - 1), black) << "above the gradient";
  EXPECT_EQ(vxtest::pixelAt(pixels, widthPx, gx, heightPx - 40 * scale), black) << "below the gradient";
}

// GoogleTest accepts only letters, digits and underscores in these suffixes, and they must differ;
// this gives x1 and x2.
std::string scaleName(const testing::TestParamInfo<int>& param) { return "x" + std::to_string(param.param); }

INSTANTIATE_TEST_SUITE_P(ContentScale, VxLayerDrawTest, ::testing::Values(1, 2), scaleName);

}  // namespace
