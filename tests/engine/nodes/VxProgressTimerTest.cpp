#include "engine/nodes/VxProgressTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/VxSprite.h"
#include "tests/engine/nodes/SpriteFixture.h"

namespace {

using vxtest::Rgba;

// The sprite of every test spans 20 x 10 points, so that the vertex list can
// be read back as alpha points.
constexpr float kWidth = 20;
constexpr float kHeight = 10;

class VxProgressTimerTest : public vxtest::SpriteFixture {
 protected:
  Ref<VxSprite> makeSprite() {
    auto sprite = VxSprite::spriteWithTexture(solidTexture(20, 10));
    EXPECT_TRUE(sprite);
    return sprite;
  }

  Ref<VxProgressTimer> timer(int type = kVxProgressRadial) {
    auto made = VxProgressTimer::progressWithSprite(makeSprite());
    EXPECT_TRUE(made);
    made->setType(type);
    return made;
  }

  // The vertex list as alpha points (positions over the sprite's size).
  static std::vector<CGPoint> alphaPoints(const VxProgressTimer* t) {
    std::vector<CGPoint> points;
    for (int i = 0; i < t->vertexDataCount(); ++i) {
      const _vxVertex2F v = t->vertexData()[i].vertices;
      points.push_back(CGPoint{v.x / kWidth, v.y / kHeight});
    }
    return points;
  }

  static void expectPoints(const std::vector<CGPoint>& actual, const std::vector<CGPoint>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5) << "vertex " << i;
      EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5) << "vertex " << i;
    }
  }
};

TEST_F(VxProgressTimerTest, RadialSweepsClockwiseFromTheTopOrCounterClockwiseWhenReversed) {
  struct Case {
    float percentage;
    bool reverse;
    std::vector<CGPoint> vertices;
  };
  const Case cases[] = {
      {25, false, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}}},
      {25, true, {{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0.5f}}},
      {50, false, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0.5f, 0}}},
      {75, false, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 0.5f}}},
      {10, false, {{0.5f, 0.5f}, {0.5f, 1}, {0.86327f, 1}}},
      {0.001f, false, {{0.5f, 0.5f}, {0.5f, 1}, {0.5000314f, 1}}},  // a sliver right of the top
      {100, false, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.5f, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percentage << " % reverse " << c.reverse);
    auto t = timer();
    t->setReverseDirection(c.reverse);
    t->setPercentage(c.percentage);
    expectPoints(alphaPoints(t.get()), c.vertices);
  }
}

TEST_F(VxProgressTimerTest, RadialAtZeroHasThreeVerticesAndShowsNothing) {
  auto t = timer();
  t->setPercentage(50);
  t->setPercentage(0);
  expectPoints(alphaPoints(t.get()), {{0.5f, 0.5f}, {0.5f, 1}, {0.5f, 1}});
}

TEST_F(VxProgressTimerTest, BarGrowsFromItsMidpointAlongTheAxesOfItsRate) {
  struct Case {
    CGPoint rate, midpoint;
    float percentage;
    bool reverse;
    std::vector<CGPoint> vertices;
  };
  const Case cases[] = {
      // From the left, full height.
      {{1, 0}, {0, 0.5f}, 30, false, {{0, 1}, {0, 0}, {0.3f, 1}, {0.3f, 0}}},
      // From the right.
      {{1, 0}, {1, 0.5f}, 30, false, {{0.7f, 1}, {0.7f, 0}, {1, 1}, {1, 0}}},
      // From the bottom, full width.
      {{0, 1}, {0.5f, 0}, 60, false, {{0, 0.6f}, {0, 0}, {1, 0.6f}, {1, 0}}},
      // From the centre on both axes.
      {{1, 1}, {0.5f, 0.5f}, 50, false, {{0.25f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.75f}, {0.75f, 0.25f}}},
      // Reversed: the sprite's outer edges around the bar.
      {{1, 0}, {0, 0.5f}, 30, true, {{0, 1}, {0, 0}, {0, 1}, {0, 0}, {0.3f, 1}, {0.3f, 0}, {1, 1}, {1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "midpoint " << c.midpoint.x << "," << c.midpoint.y << " at "
                                    << c.percentage);
    auto t = timer(kVxProgressBar);
    t->setBarChangeRate(c.rate);
    t->setMidpoint(c.midpoint);
    t->setReverseDirection(c.reverse);
    t->setPercentage(c.percentage);
    expectPoints(alphaPoints(t.get()), c.vertices);
  }
}

TEST_F(VxProgressTimerTest, PercentageIsClampedAndOnlyAChangeRebuilds) {
  auto t = timer();
  EXPECT_EQ(t->vertexData(), nullptr) << "a new timer shows nothing";
  EXPECT_EQ(t->percentage(), 0);

  t->setPercentage(150);
  EXPECT_EQ(t->percentage(), 100);
  EXPECT_EQ(t->vertexDataCount(), 7);
  t->setPercentage(-5);
  EXPECT_EQ(t->percentage(), 0);
  EXPECT_EQ(t->vertexDataCount(), 3);

  // A new direction drops the list; the same percentage again does not
  // rebuild it, a new one does.
  t->setPercentage(25);
  t->setReverseDirection(true);
  EXPECT_EQ(t->vertexData(), nullptr);
  t->setPercentage(25);
  EXPECT_EQ(t->vertexData(), nullptr);
  t->setPercentage(26);
  EXPECT_EQ(t->vertexDataCount(), 4);

  // A new type rebuilds at once; a new sprite drops the list and gives its size.
  t->setType(kVxProgressBar);
  EXPECT_EQ(t->vertexDataCount(), 8) << "reversed bar";
  auto other = VxSprite::spriteWithTexture(solidTexture(8, 4));
  t->setSprite(other);
  EXPECT_EQ(t->vertexData(), nullptr);
  EXPECT_EQ(t->contentSize().width, 8);
  EXPECT_EQ(t->contentSize().height, 4);
}

TEST_F(VxProgressTimerTest, MidpointIsClampedAndShowsWholeAtTheNextRebuild) {
  auto t = timer();
  t->setMidpoint(CGPoint{-1, 2});
  EXPECT_EQ(t->midpoint().x, 0);
  EXPECT_EQ(t->midpoint().y, 1);

  t->setMidpoint(CGPoint{0.5f, 0.5f});
  t->setPercentage(25);
  t->setMidpoint(CGPoint{0.25f, 0.5f});
  EXPECT_NEAR(alphaPoints(t.get())[0].x, 0.5f, 1e-6) << "no rebuild yet";
  // Still one corner passed: the list keeps its length, yet every vertex
  // follows the new midpoint.
  t->setPercentage(20);
  const auto points = alphaPoints(t.get());
  ASSERT_EQ(points.size(), 4u);
  EXPECT_NEAR(points[0].x, 0.25f, 1e-6);
  EXPECT_NEAR(points[1].x, 0.25f, 1e-6);
  EXPECT_NEAR(points[1].y, 1, 1e-6);
}

TEST_F(VxProgressTimerTest, TextureCoordinatesFollowTheQuadAndSwapAxesForARotatedFrame) {
  auto texture = solidTexture(32, 32);
  for (bool rotated : {false, true}) {
    SCOPED_TRACE(testing::Message() << "rotated " << rotated);
    auto sprite = make<VxSprite>();
    ASSERT_TRUE(sprite->initWithTexture(texture, CGRect{{0, 0}, {16, 8}}, rotated));
    auto t = VxProgressTimer::progressWithSprite(sprite);
    t->setPercentage(25);
    ASSERT_EQ(t->vertexDataCount(), 4);
    const _vxV3F_C4B_T2F_Quad quad = sprite->quad();
    const _vxTex2F lo = quad.bl.texCoords, hi = quad.tr.texCoords;
    // The hit point (1, 0.5) takes its texture coordinates from (0.5, 1) when
    // the frame is rotated.
    const float ax = rotated ? 0.5f : 1.0f, ay = rotated ? 1.0f : 0.5f;
    const _vxTex2F uv = t->vertexData()[3].texCoords;
    EXPECT_NEAR(uv.u, lo.u * (1 - ax) + hi.u * ax, 1e-6);
    EXPECT_NEAR(uv.v, lo.v * (1 - ay) + hi.v * ay, 1e-6);
    // Positions are not swapped.
    const _vxVertex2F pos = t->vertexData()[3].vertices;
    EXPECT_NEAR(pos.x, quad.tr.vertices.x, 1e-4);
    EXPECT_NEAR(pos.y, (quad.bl.vertices.y + quad.tr.vertices.y) / 2, 1e-4);
  }
}

TEST_F(VxProgressTimerTest, ColourAndOpacityAreTheSpritesAndReachTheVertices) {
  auto t = timer();
  t->setPercentage(50);
  t->setColor(_vxColor3B{255, 0, 0});
  t->setOpacity(128);
  EXPECT_EQ(t->sprite()->opacity(), 128);
  EXPECT_EQ(t->opacity(), 128);
  EXPECT_EQ(t->color().g, 0);
  const _vxColor4B expected = t->sprite()->quad().tl.colors;
  for (int i = 0; i < t->vertexDataCount(); ++i) {
    EXPECT_EQ(t->vertexData()[i].colors.r, expected.r);
    EXPECT_EQ(t->vertexData()[i].colors.a, expected.a);
  }
  auto empty = VxProgressTimer::progressWithSprite(nullptr);
  ASSERT_TRUE(empty);
  empty->setPercentage(50);
  EXPECT_EQ(empty->vertexData(), nullptr);
  EXPECT_EQ(empty->opacity(), 0);
}

// A red 32 x 32-point sprite centred in the window: at 25 % only its top-right
// quarter is drawn, at 75 % everything but its top-left quarter.
TEST_F(VxProgressTimerTest, RadialTimerDrawsTheSweptPartOfTheSprite) {
  attachView(64, 64);
  const Rgba red{255, 0, 0, 255}, black{0, 0, 0, 255};
  auto t = VxProgressTimer::progressWithSprite(VxSprite::spriteWithTexture(solidTexture(32, 32, red)));
  ASSERT_TRUE(t);
  t->setPosition(CGPoint{32, 32});

  struct Case {
    float percentage;
    Rgba topRight, bottomRight, bottomLeft, topLeft;
  };
  const Case cases[] = {{25, red, black, black, black}, {75, red, red, red, black}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percentage << " %");
    t->setPercentage(c.percentage);
    clearScreen();
    vxDrawCallCount = 0;
    t->visit();
    EXPECT_EQ(vxDrawCallCount, 1u);
    readScreen();
    EXPECT_EQ(at(40, 40), c.topRight);
    EXPECT_EQ(at(40, 24), c.bottomRight);
    EXPECT_EQ(at(24, 24), c.bottomLeft);
    EXPECT_EQ(at(24, 40), c.topLeft);
    EXPECT_EQ(at(52, 40), black) << "outside the sprite";
  }
}

// A reversed bar shows the sprite outside the bar in two strips.
TEST_F(VxProgressTimerTest, ReversedBarDrawsTwoStripsAroundTheBar) {
  attachView(64, 64);
  const Rgba red{255, 0, 0, 255}, black{0, 0, 0, 255};
  auto t = VxProgressTimer::progressWithSprite(VxSprite::spriteWithTexture(solidTexture(32, 32, red)));
  t->setType(kVxProgressBar);
  t->setBarChangeRate(CGPoint{1, 0});
  t->setMidpoint(CGPoint{0.5f, 0.5f});
  t->setReverseDirection(true);
  t->setPercentage(50);  // the bar covers x 24..40 of the sprite's 16..48
  t->setPosition(CGPoint{32, 32});
  clearScreen();
  vxDrawCallCount = 0;
  t->visit();
  EXPECT_EQ(vxDrawCallCount, 2u);
  readScreen();
  EXPECT_EQ(at(20, 32), red);
  EXPECT_EQ(at(32, 32), black);
  EXPECT_EQ(at(44, 32), red);
}

}  // namespace
