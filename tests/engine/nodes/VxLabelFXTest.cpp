/*
 * Checks the shadowed label from its size arithmetic up to the pixels it draws. Free functions
 * turn a blur and an offset into a padded box, and the label tests then expect textures of exactly
 * that box, with the content size divided by the view's scale. Later tests cover when a new
 * texture is made and which blend function goes with it. The last two draw a scene and read the
 * frame back, since wrong glyphs or blending would not show in the sizes.
 */
#include "engine/nodes/VxLabelFX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/vxShadowedText.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxConfiguration.h"
#include "platform/text/FontRasterizer.h"
#include "tests/engine/nodes/LabelFixture.h"

namespace {

// Each test attaches a view before it makes a label, because the scale given there decides how
// many pixels a point takes.
class VxLabelFXTest : public vxtest::LabelFixture {};

// The single-line size the font layer measures, in pixels.
CGSize measured(const std::string& text, float fontSize) {
  platform::TextStyle style;
  style.fontName = "Helvetica";
  style.fontSize = fontSize;
  auto size = platform::FontRasterizer::shared().measure(text, style);
  // An EXPECT, as gtest's ASSERT macros cannot be used in a function that returns a value; a
  // failed measurement is reported and the caller goes on with a zero size.
  EXPECT_TRUE(size.has_value());
  return size.value_or(CGSize{});
}

// The tolerance is needed because the expected pads are written with only four decimals; `what`
// names the failing case.
void expectSize(const CGSize& actual, const CGSize& expected, const std::string& what) {
  EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

TEST(vxShadowedTextTest, BlurPadAndPaddedBox) {
  struct Case {
    float blur;
    float pad;
  };
  // Blurs under 1, negative ones included, give no pad. Above that the pad is not proportional:
  // from 2 to 4 it doubles, but 10 gives 31.3336 rather than five times the pad of 2.
  for (const Case& c : std::vector<Case>{{0, 0}, {0.99f, 0}, {-3, 0}, {1, 0.14f}, {2, 9.2909f}, {4, 18.5818f},
                                          {10, 31.3336f}}) {
    EXPECT_NEAR(vxShadowPadForBlur(c.blur), c.pad, 1e-4) << "blur " << c.blur;
  }
  // NaN compares false with everything, so a range check alone may let it through; here it has to
  // end as exactly 0.
  EXPECT_EQ(vxShadowPadForBlur(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  // Each side grows by the pad once and by the size of the offset whatever its sign: 100 + 18.5818
  // + 4 = 122.5818 and 20 + 18.5818 + 4 = 42.5818.
  expectSize(vxTransformDimensions(CGSize{100, 20}, CGSize{4, -4}, 4), CGSize{122.5818f, 42.5818f}, "s=2");
  expectSize(vxTransformDimensions(CGSize{100, 20}, CGSize{2, -2}, 2), CGSize{111.2909f, 31.2909f}, "s=1");
  expectSize(vxTransformDimensions(CGSize{200, 0}, CGSize{0, 0}, 0), CGSize{200, 0}, "no pad");
}

// A one-line label of offset (2, -2) points and blur 2 points at this scale,
// whose blur pad in pixels is `pad`.
void checkOneLine(float s, float pad) {
  const std::string text = "Quest 12";
  // The font size is taken as pixels, so the text measures the same at both scales; only the
  // offset and the blur are points and get multiplied by `s`.
  const CGSize textPixels = measured(text, 20);
  auto label = VxLabelFX::labelWithString(text, "Helvetica", 20, CGSize{2, -2}, 2);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->shadowOffsetInPixels(), (CGSize{2 * s, -2 * s}));
  EXPECT_EQ(label->shadowBlurInPixels(), 2 * s);
  const CGSize box{textPixels.width + pad + 2 * s, textPixels.height + pad + 2 * s};
  VxTexture2D* texture = label->texture();
  ASSERT_NE(texture, nullptr);
  expectSize(texture->contentSizeInPixels(), box, "texture content");
  // The fraction is cut off before rounding up to a power of two: a box 111.29 wide counts as 111
  // and needs 128.
  EXPECT_EQ(texture->pixelsWide(), vxNextPowerOfTwo(static_cast<std::uint32_t>(box.width)));
  EXPECT_EQ(texture->pixelsHigh(), vxNextPowerOfTwo(static_cast<std::uint32_t>(box.height)));
  EXPECT_EQ(texture->pixelFormat(), kVxPixelRGBA8888);
  EXPECT_EQ(texture->resolutionType(), kVxResolutionUnknown);
  expectSize(label->contentSize(), CGSize{box.width / s, box.height / s}, "label in points");
  EXPECT_EQ(label->string(), text);
}

TEST_F(VxLabelFXTest, OneLineSizesAtScale1) {
  attachView(1);
  checkOneLine(1, 9.2909f);
}

TEST_F(VxLabelFXTest, OneLineSizesAtScale2) {
  attachView(2);
  // A blur of 2 points is 4 pixels here, hence the pad listed for blur 4 in the table above.
  checkOneLine(2, 18.5818f);
}

TEST_F(VxLabelFXTest, BoxesAreInPixelsPlusThePad) {
  attachView(2);
  auto boxed = VxLabelFX::labelWithString("Box", CGSize{200, 40}, kVxAlignCentre, "Helvetica", 16, CGSizeZero, 0);
  ASSERT_TRUE(boxed);
  expectSize(boxed->contentSize(), CGSize{100, 20}, "200 x 40 pixels");
  // The texture's sides are the next powers of two: 200 gives 256 and 40 gives 64.
  EXPECT_EQ(boxed->texture()->pixelsWide(), 256u);
  EXPECT_EQ(boxed->texture()->pixelsHigh(), 64u);

  // One zero side is not the zero size: the boxed path, height 0 plus the pad.
  auto flat = VxLabelFX::labelWithString("Flat", CGSize{200, 0}, kVxAlignLeft, "Helvetica", 16, CGSizeZero, 1);
  ASSERT_TRUE(flat);
  expectSize(flat->texture()->contentSizeInPixels(), CGSize{200 + 9.2909f, 9.2909f}, "blur 2 px");

  // Without blur or offset that height is 0: no texture, nothing shown.
  auto none = VxLabelFX::labelWithString("None", CGSize{200, 0}, kVxAlignLeft, "Helvetica", 16, CGSizeZero, 0);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->texture(), nullptr);
  EXPECT_EQ(none->contentSize(), CGSizeZero);
}

TEST_F(VxLabelFXTest, NegativeOrInvalidBlurIsStoredAsZero) {
  attachView(1);
  for (float blur : {-3.0f, std::numeric_limits<float>::quiet_NaN()}) {
    auto label = VxLabelFX::labelWithString("B", "Helvetica", 16, CGSize{1, 1}, blur);
    ASSERT_TRUE(label);
    // The pad would be 0 for these blurs anyway, so the stored value is checked by itself.
    EXPECT_EQ(label->shadowBlurInPixels(), 0.0f) << blur;
  }
}

TEST_F(VxLabelFXTest, ColourSettersAndSetStringAlwaysRender) {
  attachView(1);
  // The shadow colour comes before the fill colour and both have the same type, so swapped
  // arguments would still compile; two different colours make the getters tell them apart.
  auto label = VxLabelFX::labelWithString("Same", "Helvetica", 16, CGSize{1, -1}, 1, _vxColor4B{0, 0, 255, 255},
                                          _vxColor4B{255, 0, 0, 255});
  ASSERT_TRUE(label);
  EXPECT_EQ(label->shadowColor(), (_vxColor4B{0, 0, 255, 255}));
  EXPECT_EQ(label->fillColor(), (_vxColor4B{255, 0, 0, 255}));
  // Holding a reference keeps the old texture alive, so its address cannot be reused and a
  // different pointer proves a new render.
  Ref<VxTexture2D> previous(label->texture());
  label->setShadowColor(label->shadowColor());
  EXPECT_NE(label->texture(), previous.get()) << "same shadow colour";
  previous = label->texture();
  label->setFillColor(_vxColor4B{0, 255, 0, 128});
  EXPECT_NE(label->texture(), previous.get()) << "new fill colour";
  EXPECT_EQ(label->fillColor(), (_vxColor4B{0, 255, 0, 128}));
  previous = label->texture();
  // Unlike the plain label, which skips an unchanged text, this one renders again.
  label->setString("Same");
  EXPECT_NE(label->texture(), previous.get()) << "same text";
}

TEST_F(VxLabelFXTest, DefaultColoursAreWhiteOnOpaqueBlack) {
  attachView(1);
  auto label = VxLabelFX::labelWithString("D", CGSize{50, 20}, kVxAlignLeft, "Helvetica", 16, CGSize{1, 1}, 1);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->shadowColor(), (_vxColor4B{0, 0, 0, 255}));
  EXPECT_EQ(label->fillColor(), (_vxColor4B{255, 255, 255, 255}));
}

TEST_F(VxLabelFXTest, ABaseSetterRendersThePlainLabelUntilTheNextSetString) {
  attachView(1);
  auto label = VxLabelFX::labelWithString("Plain", "Helvetica", 20, CGSize{0, -3}, 3);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->blendFunc(), (_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
  // The inherited setter draws without shadow or pad, so size and blend function both become those
  // of a plain label.
  label->setFontSize(21);
  ASSERT_NE(label->texture(), nullptr);
  EXPECT_EQ(label->blendFunc(), (_vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA})) << "a plain white text";
  expectSize(label->contentSize(), measured("Plain", 21), "plain one-line label");
  // The text is unchanged, yet this call must bring the shadow back, now around the text at size
  // 21.
  label->setString("Plain");
  expectSize(label->contentSize(), vxTransformDimensions(measured("Plain", 21), CGSize{0, -3}, 3), "shadowed");
  EXPECT_EQ(label->blendFunc(), (_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
}

// Counts the pixels of one kind inside a rectangle of the frame.
template <class Pred>
int countPixels(const std::vector<std::uint8_t>& pixels, int width, int x0, int y0, int x1, int y1, Pred pred) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (pred(vxtest::pixelAt(pixels, width, x, y))) ++count;
  return count;
}

TEST_F(VxLabelFXTest, CjkTextWithAShadowHasInk) {
  attachView(1);
  auto scene = VxScene::node();
  // Red glyphs on a blue shadow over the black clear colour.
  auto label = VxLabelFX::labelWithString("中文 Label", "STHeitiTC-Medium", 24, CGSize{3, -3}, 1,
                                          _vxColor4B{0, 0, 255, 255}, _vxColor4B{255, 0, 0, 255});
  ASSERT_TRUE(label);
  ASSERT_NE(label->texture(), nullptr);
  label->setAnchorPoint(CGPoint{0, 0});
  label->setPosition(CGPoint{10, 50});
  scene->addChild(label);
  const auto pixels = drawAndRead(scene);

  const CGSize size = label->contentSize();
  // Node positions count up from the bottom of the frame and pixel rows down from the top, so the
  // label's lower edge at 50 is row kHeight - 50.
  const int top = kHeight - 50 - static_cast<int>(size.height);
  const int bottom = kHeight - 50;
  // The two CJK glyphs take the first two em widths of the line.
  const int cjkRight = 10 + 2 * 24 + 6;
  auto red = [](const vxtest::Rgba& p) { return p.r > 200 && p.b < 60; };
  // The threshold for blue is low because the blurred shadow is only partly opaque over black.
  auto blue = [](const vxtest::Rgba& p) { return p.b > 60 && p.r < 60; };
  // Counted apart from the Latin letters, whose ink further right could otherwise hide missing CJK
  // glyphs.
  EXPECT_GT(countPixels(pixels, kWidth, 10, top, cjkRight, bottom, red), 60) << "CJK glyph ink";
  EXPECT_GT(countPixels(pixels, kWidth, 10, top, cjkRight, bottom, blue), 20) << "CJK glyph shadow";
  EXPECT_GT(countPixels(pixels, kWidth, cjkRight, top, 10 + static_cast<int>(size.width), bottom, red), 40)
      << "Latin glyph ink";
  // The height was truncated, so the label may reach a fraction of a row above `top`; that row is
  // left out.
  EXPECT_EQ(countPixels(pixels, kWidth, 0, 0, kWidth, top - 1, red), 0) << "nothing above the label";
}

TEST_F(VxLabelFXTest, WhiteTextOnWhiteHasNoDarkFringe) {
  attachView(1);
  auto scene = VxScene::node();
  auto background = VxLayerColor::layerWithColor(_vxColor4B{255, 255, 255, 255});
  scene->addChild(background);
  // Without a visible shadow every pixel must stay white: an edge pixel drawn
  // with its colour multiplied by alpha twice would come out grey.
  auto label = VxLabelFX::labelWithString("Wow", "Helvetica", 32, CGSizeZero, 0, _vxColor4B{0, 0, 0, 0},
                                          _vxColor4B{255, 255, 255, 255});
  ASSERT_TRUE(label);
  // The texture's flag stays off; the label blends its premultiplied colours.
  EXPECT_FALSE(label->texture()->hasPremultipliedAlpha());
  // For an edge pixel half covered, the stored colour is 0.5 and GL_ONE gives 0.5 + 0.5 = 1, still
  // white. GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75, about 191 of 255, which the count below
  // would take as dark.
  EXPECT_EQ(label->blendFunc(), (_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_EQ(label->doesOpacityModifyRGB(), std::optional<bool>(true));
  label->setPosition(CGPoint{120, 80});
  scene->addChild(label);
  const auto pixels = drawAndRead(scene);
  const int dark =
      countPixels(pixels, kWidth, 0, 0, kWidth, kHeight, [](const vxtest::Rgba& p) { return p.r < 250; });
  EXPECT_EQ(dark, 0);
}

}  // namespace
