// A sprite whose picture has a margin of zero texels draws only round the
// rest (its ink): the same pixels as a draw of the whole quad, whatever the
// sprite's placement, part of the picture, filtering reach or blend.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxTexture2D.h"
#include "platform/image/ImageDecoder.h"
#include "platform/math/MatrixStack.h"
#include "tests/engine/nodes/SpriteFixture.h"

namespace {

class VxSpriteInkTest : public vxtest::SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    if (HasFatalFailure()) return;
    attachView(64, 64);
  }

  // Draws the scene over a blue background; answers the draws it took and
  // leaves its pixels in pixels_.
  unsigned drawScene(VxNode* scene) { return drawCountedScene(scene, 0.1f, 0.2f, 0.7f); }

  // A 40 x 30 picture, zero but for the texels in [x0, x1) x [y0, y1) (rows
  // top first), which get colours that change from texel to texel, some
  // partly transparent.
  static Ref<VxTexture2D> picture(int x0, int y0, int x1, int y1) {
    platform::DecodedImage image;
    image.width = 40;
    image.height = 30;
    image.hasAlpha = true;
    image.rgba.assign(40 * 30 * 4, 0);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        std::uint8_t* texel = image.rgba.data() + (y * 40 + x) * 4;
        texel[0] = static_cast<std::uint8_t>(40 + x * 5);
        texel[1] = static_cast<std::uint8_t>(250 - y * 7);
        texel[2] = static_cast<std::uint8_t>((x * y * 13) % 256);
        texel[3] = static_cast<std::uint8_t>((x + y) % 4 ? 255 : 120);
      }
    }
    auto texture = make<VxTexture2D>();
    if (!texture->initWithCGImage(&image, kVxResolutionUnknown)) return nullptr;
    return texture;
  }
};

TEST_F(VxSpriteInkTest, ADrawCutToTheInkLeavesThePixelsOfTheWholeQuad) {
  struct Picture {
    const char* label;
    int x0, y0, x1, y1;
  };
  const Picture pictures[] = {
      {"ink inside a margin", 9, 6, 27, 21},
      {"ink against the right and bottom edges", 22, 12, 40, 30},
      {"one texel of ink", 17, 11, 18, 12},
  };
  struct Placement {
    const char* label;
    std::optional<CGRect> rect;  // part of the picture, in points
    CGPoint at;
    float scale, rotation;
    bool flipX;
    GLubyte opacity;
    std::optional<_vxBlendFunc> blend;
  };
  const Placement placements[] = {
      {"in place", std::nullopt, {32, 32}, 1, 0, false, 255, std::nullopt},
      {"magnified off the pixel grid", std::nullopt, {30.3f, 33.7f}, 2.3f, 0, false, 255, std::nullopt},
      {"turned and mirrored", std::nullopt, {31, 30}, 1.6f, 33, true, 255, std::nullopt},
      {"shrunk and faded", std::nullopt, {20.5f, 40.25f}, 0.45f, 0, false, 140, std::nullopt},
      {"added to the background", std::nullopt, {33, 31}, 1.8f, -12, false, 255, _vxBlendFunc{GL_SRC_ALPHA, GL_ONE}},
      {"a part through the ink", CGRect{{12, 8}, {20, 14}}, {32, 32}, 2.1f, 0, false, 255, std::nullopt},
      {"a part in the margin", CGRect{{0, 0}, {6, 5}}, {32, 32}, 3, 0, false, 255, std::nullopt},
  };
  for (const Picture& p : pictures) {
    const Ref<VxTexture2D> inked = picture(p.x0, p.y0, p.x1, p.y1);
    const Ref<VxTexture2D> plain = picture(p.x0, p.y0, p.x1, p.y1);
    ASSERT_TRUE(inked && plain);
    ASSERT_NE(inked->inkBox(), nullptr);
    plain->forgetInkBox();
    for (const Placement& place : placements) {
      SCOPED_TRACE(std::string(p.label) + ", " + place.label);
      auto build = [&](const Ref<VxTexture2D>& texture) {
        auto scene = VxScene::node();
        Ref<VxSprite> sprite =
            place.rect ? VxSprite::spriteWithTexture(texture, *place.rect) : VxSprite::spriteWithTexture(texture);
        sprite->setPosition(place.at);
        sprite->setScale(place.scale);
        sprite->setRotation(place.rotation);
        sprite->setFlipX(place.flipX);
        sprite->setOpacity(place.opacity);
        if (place.blend) sprite->setBlendFunc(*place.blend);
        scene->addChild(sprite);
        return scene;
      };
      const unsigned inkDraws = drawScene(build(inked).get());
      const std::vector<std::uint8_t> inkPixels = pixels_;
      EXPECT_EQ(drawScene(build(plain).get()), 1u);
      EXPECT_LE(inkDraws, 1u);
      EXPECT_TRUE(inkPixels == pixels_) << "the draw cut to the ink changed other pixels";
    }
  }
}

// A picture of zeros draws nothing at all; one under a blend that does not
// keep the destination where the source is zero (here: multiplied into it)
// draws its whole quad.
TEST_F(VxSpriteInkTest, EmptyPicturesDrawNothingUnlessTheBlendUsesTheZeros) {
  const Ref<VxTexture2D> empty = picture(0, 0, 0, 0);
  ASSERT_TRUE(empty);
  auto scene = VxScene::node();
  auto sprite = VxSprite::spriteWithTexture(empty);
  sprite->setPosition(CGPoint{32, 32});
  scene->addChild(sprite);
  EXPECT_EQ(drawScene(scene.get()), 0u);
  const vxtest::Rgba background = at(32, 32);

  sprite->setBlendFunc(_vxBlendFunc{GL_DST_COLOR, GL_ZERO});
  EXPECT_EQ(drawScene(scene.get()), 1u);
  const vxtest::Rgba multiplied = at(32, 32);
  EXPECT_EQ(multiplied.r + multiplied.g + multiplied.b, 0) << "the zeros multiplied into the background";
  EXPECT_EQ(at(2, 2), background) << "outside the quad";
}

// The cut holds only for a program whose fragment is the vertex colour times
// the texel: a sprite given another program (here one that paints its whole
// quad, whatever the texels) draws its whole quad, margin included.
TEST_F(VxSpriteInkTest, ASpriteWithAnotherProgramIsNotCutToTheInk) {
  const Ref<VxTexture2D> inked = picture(17, 11, 18, 12);
  ASSERT_TRUE(inked);
  ASSERT_NE(inked->inkBox(), nullptr);
  auto paint = VxGLProgram::programWithVertexShaderByteArray(R"(
attribute vec4 a_position;
void main() { gl_Position = VX_MVPMatrix * a_position; }
)",
                                                             R"(
precision lowp float;
void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }
)");
  ASSERT_TRUE(paint);
  paint->addAttribute("a_position", kVxAttribPosition);
  ASSERT_TRUE(paint->link());
  paint->updateUniforms();
  EXPECT_FALSE(paint->fragmentIsColourTimesTexel());
  auto scene = VxScene::node();
  auto sprite = VxSprite::spriteWithTexture(inked);
  sprite->setPosition(CGPoint{32, 32});
  sprite->setShaderProgram(paint);
  scene->addChild(sprite);
  EXPECT_EQ(drawScene(scene.get()), 1u);
  // The quad spans x 12..52, y 17..47; its corners are far from the ink.
  for (const auto& [x, y] : {std::pair{14, 19}, std::pair{50, 45}, std::pair{32, 32}}) {
    EXPECT_EQ(at(x, y), (vxtest::Rgba{255, 0, 0, 255})) << x << ", " << y;
  }
}

}  // namespace

TEST_F(VxSpriteInkTest, OnlyAFormatThatKeepsAlphaKnowsItsInk) {
  // In RGB565 or RGB888 a zero texel is opaque black, so nothing of the
  // picture may be left out of a draw.
  struct Case {
    vxTexture2DPixelFormat format;
    bool knowsInk;
  };
  const Case cases[] = {{kVxPixelRGBA8888, true}, {kVxPixelRGBA4444, true}, {kVxPixelRGB5A1, true},
                        {kVxPixelRGB565, false},  {kVxPixelRGB888, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    VxTexture2D::setDefaultAlphaPixelFormat(c.format);
    Ref<VxTexture2D> texture = picture(9, 6, 27, 21);
    VxTexture2D::setDefaultAlphaPixelFormat(kVxPixelRGBA8888);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->inkBox() != nullptr, c.knowsInk);
  }
}
