/*
 * Checks how a sprite turns what it is given into what it shows: a texture, rectangle or frame
 * goes in, and the content size, offset, blend, corner colours and texture coordinates are read
 * back. Most checks look at the quad in memory; the last test alone draws, and compares pixels on
 * the screen. Textures come from solidTexture, from raw bytes, or from PNG files that writePng
 * leaves for spriteWithFile to load. The content scale factor, the animation cache and the
 * director are shared between sprites, so the tests that change them set or purge them around each
 * use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxAnimationCache.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTexture2D.h"
#include "tests/engine/nodes/SpriteFixture.h"

namespace {

using vxtest::Rgba;

// For textures whose colours are already multiplied by their alpha, so the source is added as it
// stands.
constexpr _vxBlendFunc kPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// For straight alpha: the blend does the multiplying, so the sprite must not scale its own colours
// by the opacity as well.
constexpr _vxBlendFunc kStraight{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

class VxSpriteTest : public vxtest::SpriteFixture {};

// Compares within float rounding; the corner name tells which of the four calls failed.
void expectTex(const _vxTex2F& actual, float u, float v, const char* corner) {
  EXPECT_FLOAT_EQ(actual.u, u) << corner;
  EXPECT_FLOAT_EQ(actual.v, v) << corner;
}

// A file that can't be read gives a null sprite, while an unknown frame name gives a real sprite
// that shows nothing, so callers need a null check only for files.
TEST_F(VxSpriteTest, FactoriesAnswerNothingOnlyForUnreadableFiles) {
  EXPECT_FALSE(VxSprite::spriteWithFile("missing.png"));
  EXPECT_FALSE(VxSprite::spriteWithFile("missing.png", CGRect{{0, 0}, {1, 1}}));

  // No frame is registered under this name, yet the result is not null: it has no texture and a
  // zero size.
  auto unknown = VxSprite::spriteWithSpriteFrameName("nobody");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->contentSize(), CGSizeZero);
  EXPECT_EQ(unknown->texture(), nullptr);

  auto empty = make<VxSprite>();
  ASSERT_TRUE(empty->init());
  EXPECT_EQ(empty->blendFunc(), kPremultiplied) << "no texture keeps the initial blend";
  EXPECT_EQ(empty->doesOpacityModifyRGB(), true);
  EXPECT_EQ(empty->anchorPoint(), (CGPoint{0.5f, 0.5f}));
  EXPECT_EQ(empty->atlasIndex(), kVxSpriteNoAtlasIndex);
  // The text after 0x is the object's address and changes from run to run, so only the start and
  // the tail are compared. The index 4294967295 in the tail is kVxSpriteNoAtlasIndex printed as an
  // unsigned 32-bit number.
  EXPECT_EQ(empty->description().rfind("<VxSprite = 0x", 0), 0u);
  EXPECT_NE(
      empty->description().find(" | Rect = (0.00,0.00,0.00,0.00) | tag = -1 | atlasIndex = 4294967295>"),
      std::string::npos)
      << empty->description();

  // Four bytes a pixel, all 255: 6 x 4 opaque white pixels. The default anchor of one half then
  // lands at (3, 2) points.
  writePng("pic.png", 6, 4, std::vector<std::uint8_t>(6 * 4 * 4, 255));
  auto whole = VxSprite::spriteWithFile("pic.png");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->contentSize(), (CGSize{6, 4}));
  EXPECT_EQ(whole->anchorPointInPoints(), (CGPoint{3, 2}));
  auto part = VxSprite::spriteWithFile("pic.png", CGRect{{1, 1}, {2, 3}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->textureRect(), (CGRect{{1, 1}, {2, 3}}));
  EXPECT_EQ(part->texture(), whole->texture()) << "both from the texture cache";
}

// The texture decides two things together: the blend factors, and whether the opacity also scales
// the colours. They must change as a pair, or half transparent sprites come out too dark or too
// bright.
TEST_F(VxSpriteTest, BlendFollowsTheTexturesAlpha) {
  auto straight = VxSprite::spriteWithTexture(solidTexture(4, 4));
  EXPECT_EQ(straight->blendFunc(), kStraight);
  EXPECT_EQ(straight->doesOpacityModifyRGB(), false);

  // An alpha of 128 makes the picture translucent, and loading it from a file gives a
  // premultiplied texture. The assertion on hasPremultipliedAlpha guards that condition before the
  // blend is judged.
  std::vector<std::uint8_t> translucent(4 * 4 * 4, 128);
  writePng("alpha.png", 4, 4, translucent);
  auto premultiplied = VxSprite::spriteWithFile("alpha.png");
  ASSERT_TRUE(premultiplied);
  ASSERT_TRUE(premultiplied->texture()->hasPremultipliedAlpha());
  EXPECT_EQ(premultiplied->blendFunc(), kPremultiplied);
  EXPECT_EQ(premultiplied->doesOpacityModifyRGB(), true);

  premultiplied->setTexture(solidTexture(4, 4));
  EXPECT_EQ(premultiplied->blendFunc(), kStraight) << "a new texture updates the blend";
  // A blend set by hand replaces the one derived from the texture, so it has to be set after the
  // texture.
  premultiplied->setBlendFunc(_vxBlendFunc{GL_ONE, GL_ONE});
  EXPECT_EQ(premultiplied->blendFunc(), (_vxBlendFunc{GL_ONE, GL_ONE}));
}

// A trimmed frame stores only the visible part of a larger picture. The quad's corner is the frame
// offset plus half of the trimmed-away size, and a flip negates the offset on its axis before that
// sum.
TEST_F(VxSpriteTest, FrameOffsetPlacesTheTrimmedQuadAndFlipsMirrorIt) {
  auto texture = solidTexture(256, 128);
  auto sprite = VxSprite::spriteWithTexture(texture, CGRect{{0, 0}, {100, 50}});
  EXPECT_EQ(sprite->contentSize(), (CGSize{100, 50}));
  EXPECT_EQ(sprite->quad().bl.vertices, (_vxVertex3F{0, 0, 0}));
  EXPECT_EQ(sprite->quad().tr.vertices, (_vxVertex3F{100, 50, 0}));

  // The picture is 120 x 80 with 100 x 50 kept, so the margins are (20, 30). The corner is 4 + 20
  // / 2 = 14 across and -2 + 30 / 2 = 13 up, and the far corner lies 100 x 50 further, at (114,
  // 63).
  auto frame = VxSpriteFrame::frameWithTexture(texture, CGRect{{0, 0}, {100, 50}}, false, CGPoint{4, -2},
                                               CGSize{120, 80});
  sprite->setDisplayFrame(frame);
  EXPECT_EQ(sprite->contentSize(), (CGSize{120, 80}));
  EXPECT_EQ(sprite->offsetPosition(), (CGPoint{14, 13}));
  EXPECT_EQ(sprite->quad().bl.vertices, (_vxVertex3F{14, 13, 0}));
  EXPECT_EQ(sprite->quad().tr.vertices, (_vxVertex3F{114, 63, 0}));
  EXPECT_TRUE(sprite->isFrameDisplayed(frame.get()));
  const float right = 100.0f / 256;

  // The x offset turns from 4 to -4, giving -4 + 10 = 6. The left corners now take the texture's
  // right edge, while v stays: it grows downwards, so the bottom corners hold 50 / 128.
  sprite->setFlipX(true);
  EXPECT_EQ(sprite->offsetPosition(), (CGPoint{6, 13}));
  expectTex(sprite->quad().bl.texCoords, right, 50.0f / 128, "flipped bottom-left");
  expectTex(sprite->quad().tr.texCoords, 0, 0, "flipped top-right");
  EXPECT_TRUE(sprite->isFrameDisplayed(frame.get())) << "the unflipped offset is what is compared";

  sprite->setFlipX(false);
  EXPECT_EQ(sprite->offsetPosition(), (CGPoint{14, 13}));
  expectTex(sprite->quad().bl.texCoords, 0, 50.0f / 128, "restored bottom-left");

  // The y offset turns from -2 to 2, giving 2 + 15 = 17; x is unflipped again and stays at 14.
  sprite->setFlipY(true);
  EXPECT_EQ(sprite->offsetPosition(), (CGPoint{14, 17}));

  // Same texture, rectangle and original size; only the y offset differs, 0 against -2. That alone
  // makes it another frame.
  auto other = VxSpriteFrame::frameWithTexture(texture, CGRect{{0, 0}, {100, 50}}, false, CGPoint{4, 0},
                                               CGSize{120, 80});
  EXPECT_FALSE(sprite->isFrameDisplayed(other.get()));

  // displayFrame describes what is shown, in pixels.
  auto shown = sprite->displayFrame();
  // The sprite is still flipped vertically, yet the offset comes back as the frame's own -2 and
  // not the mirrored 2.
  EXPECT_EQ(shown->rectInPixels(), (CGRect{{0, 0}, {100, 50}}));
  EXPECT_EQ(shown->offsetInPixels(), (CGPoint{4, -2}));
  EXPECT_EQ(shown->originalSizeInPixels(), (CGSize{120, 80}));
  EXPECT_EQ(shown->storedTexture(), texture.get());

  sprite->setDisplayFrame(nullptr);
  EXPECT_EQ(sprite->contentSize(), CGSizeZero) << "no frame shows nothing";
}

// Coordinates are the rectangle in pixels divided by the texture's 256 x 128, with no inset at the
// edges. Flips swap the coordinates between corners and leave the vertices where they are.
TEST_F(VxSpriteTest, TextureCoordinatesAreExactPixelEdges) {
  struct Case {
    const char* label;
    float scale;
    CGRect rect;
    bool rotated, flipX, flipY;
    _vxTex2F bl, br, tl, tr;
  };
  // At scale 2 the rectangle at 10 points, 32 x 16, is 20 pixels in and 64 x 32 large; its lower
  // edge is v = 32 / 128 = 0.25.
  const float l = 10.0f / 128;  // (10 x 2) / 256
  const float r = 0.328125f;    // (20 + 64) / 256
  // A rotated 32 x 16 picture lies in the texture 16 wide and 32 high, so u reaches 16 / 256 and v
  // reaches 32 / 128. Going right across the sprite moves along v and going up moves along u; a
  // horizontal flip therefore swaps the v values and a vertical flip the u values.
  const Case cases[] = {
      {"scale 2", 2, {{10, 0}, {32, 16}}, false, false, false, {l, 0.25f}, {r, 0.25f}, {l, 0}, {r, 0}},
      {"scale 2 flipped vertically",
       2,
       {{10, 0}, {32, 16}},
       false,
       false,
       true,
       {l, 0},
       {r, 0},
       {l, 0.25f},
       {r, 0.25f}},
      {"rotated",
       1,
       {{0, 0}, {32, 16}},
       true,
       false,
       false,
       {0, 0},
       {0, 0.25f},
       {1.0f / 16, 0},
       {1.0f / 16, 0.25f}},
      {"rotated, flipped horizontally",
       1,
       {{0, 0}, {32, 16}},
       true,
       true,
       false,
       {0, 0.25f},
       {0, 0},
       {1.0f / 16, 0.25f},
       {1.0f / 16, 0}},
      {"rotated, flipped vertically",
       1,
       {{0, 0}, {32, 16}},
       true,
       false,
       true,
       {1.0f / 16, 0},
       {1.0f / 16, 0.25f},
       {0, 0},
       {0, 0.25f}},
  };
  auto texture = solidTexture(256, 128);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The factor is a global that enters the coordinates, so it is set before the sprite is made.
    // The last cases use 1, which is what the loop leaves behind.
    vxContentScaleFactor = c.scale;
    auto sprite = make<VxSprite>();
    ASSERT_TRUE(sprite->initWithTexture(texture, c.rect, c.rotated));
    sprite->setFlipX(c.flipX);
    sprite->setFlipY(c.flipY);
    const auto q = sprite->quad();
    expectTex(q.bl.texCoords, c.bl.u, c.bl.v, "bottom-left");
    expectTex(q.br.texCoords, c.br.u, c.br.v, "bottom-right");
    expectTex(q.tl.texCoords, c.tl.u, c.tl.v, "top-left");
    expectTex(q.tr.texCoords, c.tr.u, c.tr.v, "top-right");
    EXPECT_EQ(q.tr.vertices, (_vxVertex3F{c.rect.size.width, c.rect.size.height, 0}))
        << "positions stay in points";
  }
}

// With the modification on, each colour byte is scaled by opacity / 255: 100 x 128 / 255 is 50.2,
// written as 50. With it off, only the alpha byte takes the opacity.
TEST_F(VxSpriteTest, OpacityModifiesColoursWhenAsked) {
  struct Case {
    bool modify;
    _vxColor3B colour;
    _vxColor4B written;
  };
  const Case cases[] = {
      {true, {255, 255, 255}, {128, 128, 128, 128}},
      {true, {100, 100, 100}, {50, 50, 50, 128}},
      {false, {255, 255, 255}, {255, 255, 255, 128}},
  };
  for (const auto& c : cases) {
    auto sprite = VxSprite::spriteWithTexture(solidTexture(4, 4));
    // Sprites of a solidTexture start with this off, so the cases that want it have to ask, and do
    // so before the colour and opacity are written.
    sprite->setOpacityModifyRGB(c.modify);
    sprite->setColor(c.colour);
    sprite->setOpacity(128);
    const auto q = sprite->quad();
    for (const auto& corner : {q.bl, q.br, q.tl, q.tr}) {
      EXPECT_EQ(corner.colors, c.written) << "modify " << c.modify << " colour " << int(c.colour.r);
    }
  }
}

// Frames are counted from 0. An index past the end leaves the shown frame alone, while an unknown
// animation name clears the sprite.
TEST_F(VxSpriteTest, AnimationFramesAreShownByIndex) {
  auto texture = solidTexture(64, 64);
  auto first = VxSpriteFrame::frameWithTexture(texture, CGRect{{0, 0}, {8, 8}});
  auto second = VxSpriteFrame::frameWithTexture(texture, CGRect{{8, 0}, {16, 8}});
  VxAnimationCache::sharedAnimationCache()->addAnimation(
      VxAnimation::animationWithSpriteFrames({first, second}), "walk");
  auto sprite = VxSprite::spriteWithTexture(texture);
  sprite->setDisplayFrameWithAnimationName("walk", 1);
  EXPECT_TRUE(sprite->isFrameDisplayed(second.get()));
  sprite->setDisplayFrameWithAnimationName("walk", 2);
  EXPECT_TRUE(sprite->isFrameDisplayed(second.get())) << "an index past the frames changes nothing";
  sprite->setDisplayFrameWithAnimationName("run", 0);
  EXPECT_EQ(sprite->contentSize(), CGSizeZero);
  // The cache is shared by the whole process; without the purge, later tests would still find
  // "walk".
  VxAnimationCache::purgeSharedAnimationCache();
}

TEST_F(VxSpriteTest, ChildrenAreTrackedUnbatched) {
  auto sprite = VxSprite::spriteWithTexture(solidTexture(4, 4));
  auto child = VxSprite::spriteWithTexture(solidTexture(4, 4));
  EXPECT_FALSE(sprite->hasChildren());
  EXPECT_TRUE(sprite->addChild(child, 1, 7));
  EXPECT_TRUE(sprite->hasChildren());
  EXPECT_FALSE(sprite->addChild(child, 1, 7)) << "a child has one parent";
  EXPECT_TRUE(sprite->addChild(VxNode::node(), 0, 0)) << "any node may be the child of an unbatched sprite";
  // The plain node added above is still there, so the sprite keeps reporting children until that
  // one goes too.
  sprite->removeChild(child, true);
  EXPECT_TRUE(sprite->hasChildren());
  sprite->removeAllChildrenWithCleanup(true);
  EXPECT_FALSE(sprite->hasChildren());
}

// A 2 x 2 picture (red, green / blue, white), drawn 20 times larger with
// nearest filtering, shows each quarter where the flips put it.
TEST_F(VxSpriteTest, FlippedPicturesDrawMirrored) {
  attachView(64, 64);
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto texture = VxTexture2D::textureWithData(pixels, kVxPixelRGBA8888, 2, 2, CGSize{2, 2});
  ASSERT_TRUE(texture);
  // A pixel's centre, 22.5, lies half a pixel off the texel's centre at 22. Linear filtering would
  // mix in a little of the neighbouring colour and break the exact comparisons.
  texture->setAliasTexParameters();

  struct Case {
    bool flipX, flipY;
    Rgba topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {false, false, red, green, blue, white},
      {true, false, green, red, white, blue},
      {false, true, blue, white, red, green},
      {true, true, white, blue, green, red},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
    auto scene = VxScene::node();
    auto sprite = VxSprite::spriteWithTexture(texture);
    sprite->setScale(20);
    sprite->setPosition(CGPoint{32, 32});  // covers (12, 12) to (52, 52)
    sprite->setFlipX(c.flipX);
    sprite->setFlipY(c.flipY);
    scene->addChild(sprite);
    // The count is a running total, so it is cleared before each case. runWithScene already draws
    // the first frame, so no drawScene call is needed.
    vxDrawCallCount = 0;
    director_->runWithScene(scene);
    EXPECT_EQ(vxDrawCallCount, 1u);
    const auto read = gl_->readPixels();
    // The quarters meet at 32, so 22 and 42 are the middles of the ranges 12 to 32 and 32 to 52.
    EXPECT_EQ(vxtest::pixelAt(read, 64, 22, 22), c.topLeft);
    EXPECT_EQ(vxtest::pixelAt(read, 64, 42, 22), c.topRight);
    EXPECT_EQ(vxtest::pixelAt(read, 64, 22, 42), c.bottomLeft);
    EXPECT_EQ(vxtest::pixelAt(read, 64, 42, 42), c.bottomRight);
    EXPECT_EQ(vxtest::pixelAt(read, 64, 10, 10), (Rgba{0, 0, 0, 255})) << "outside the sprite";
    // Each case starts with a fresh director. The purge ends the old one, so director_ must be
    // fetched again and a view attached before the next scene can run.
    director_->end();
    VxDirector::purgeSharedDirector();
    director_ = VxDirector::sharedDirector();
    attachView(64, 64);
  }
}

}  // namespace
