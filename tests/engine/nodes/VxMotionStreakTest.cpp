/*
 * Checks how a streak node turns the path of its head into a ribbon of fading points, and tests
 * the two geometry functions beside it. The tests step the node by hand: setPosition only stores
 * the head, then update ages the points, drops the dead ones and adds the head if it is far enough
 * away. OpenStreak exposes the node's arrays for exact comparison, while the drawing test reads
 * pixels back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/nodes/VxMotionStreak.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/vxVertex.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

using vxtest::Rgba;

// Opens up the points.
class OpenStreak : public VxMotionStreak {
 public:
  std::uint32_t maxPoints() const { return maxPoints_; }
  std::uint32_t points() const { return nuPoints_; }
  // The field holds the square of the minimum segment: 3 is read back as 9.
  float minSegSquared() const { return minSeg_; }
  CGPoint point(std::uint32_t i) const { return pointVertexes_[i]; }
  // Both vertices' alphas of point i.
  std::vector<int> alphas(std::uint32_t i) const {
    // Each point owns two vertices of four colour bytes, so point 2 starts at byte 16 and has its
    // alphas at 19 and 23.
    return {colorPointer_[i * 8 + 3], colorPointer_[i * 8 + 7]};
  }
  _vxColor3B rgb(std::uint32_t i) const {
    return _vxColor3B{colorPointer_[i * 8], colorPointer_[i * 8 + 1], colorPointer_[i * 8 + 2]};
  }
  // Indexed by vertex, not by point: point i has entries i * 2 and i * 2 + 1.
  _vxTex2F texCoord(std::uint32_t i) const { return texCoords_[i]; }
};

class VxMotionStreakTest : public vxtest::HeadlessDirector {
 protected:
  void SetUp() override {
    HeadlessDirector::SetUp();
    // A fatal assertion in the base class only leaves the base's SetUp, so this one has to stop by
    // itself.
    if (HasFatalFailure()) return;
    attachView(64, 64);
    const std::uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                    255, 255, 255, 255, 255, 255, 255, 255};
    texture_ = VxTexture2D::textureWithData(white, kVxPixelRGBA8888, 2, 2, CGSize{2, 2});
  }
  // Gives null when initialisation refuses the values, so callers assert the result before using
  // it.
  Ref<OpenStreak> streak(float fade, float minSeg, float width, _vxColor3B color = {255, 255, 255}) {
    auto s = make<OpenStreak>();
    if (!s->initWithFade(fade, minSeg, width, color, texture_)) return nullptr;
    // The tests step it themselves.
    s->unscheduleUpdate();
    return s;
  }
  Ref<VxTexture2D> texture_;
};

TEST_F(VxMotionStreakTest, CapacityAndMinimumSegmentComeFromFadeAndWidth) {
  struct Case {
    float fade, minSeg, width;
    std::uint32_t capacity;
    float minSegSquared;
  };
  // Capacity is fade x 60 + 2, so 0.5 gives 32. A minimum segment of -1 is replaced by a fifth of
  // the width: 10 / 5 = 2, squared 4.
  const Case cases[] = {{0.5f, 3, 10, 32, 9},
                        {2, -1, 10, 122, 4},
                        {1, 0, 10, 62, 0},
                        {0.7f, 1, 10, 44, 1}};  // 0.7f x 60 is 42 in single precision
  for (const Case& c : cases) {
    auto s = streak(c.fade, c.minSeg, c.width);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->maxPoints(), c.capacity) << c.fade;
    EXPECT_EQ(s->minSegSquared(), c.minSegSquared) << c.minSeg;
  }
  EXPECT_FALSE(streak(0, 1, 10)) << "no fade time";
  EXPECT_FALSE(streak(-1, 1, 10));
  EXPECT_FALSE(streak(1e30f, 1, 10)) << "no room for its points";
}

TEST_F(VxMotionStreakTest, PointsFadeInAlphaStepsAndDropOutAtTheEnd) {
  auto s = streak(1, 1, 4);
  ASSERT_TRUE(s);
  s->update(1 / 60.0f);
  EXPECT_EQ(s->points(), 0u) << "no head yet";
  s->setPosition(CGPoint{5, 5});
  EXPECT_EQ(s->position(), CGPointZero) << "the node does not move";
  s->update(1 / 60.0f);
  ASSERT_EQ(s->points(), 1u);
  EXPECT_EQ(s->alphas(0), (std::vector<int>{255, 255}));
  std::vector<int> steps;
  for (int i = 0; i < 3; ++i) {
    s->update(1 / 60.0f);
    steps.push_back(s->alphas(0)[0]);
  }
  // Each step takes 1/60 of the life, and the alpha is life x 255 with the fraction cut off:
  // 250.75, 246.5 and 242.25.
  EXPECT_EQ(steps, (std::vector<int>{250, 246, 242}));
  for (int i = 0; i < 60; ++i) s->update(1 / 60.0f);
  EXPECT_EQ(s->points(), 1u) << "the head is added again once the old point is gone";
  EXPECT_GE(s->alphas(0)[0], 242) << "a new point";

  // Time steps that are not forward stay within the alpha's range.
  s->update(-0.5f);
  ASSERT_EQ(s->points(), 1u);
  EXPECT_EQ(s->alphas(0), (std::vector<int>{255, 255})) << "a life above 1 shows fully";
  s->setPosition(CGPoint{50, 50});
  // Subtracting NaN leaves a life that is not greater than 0, so the point goes. The head is then
  // taken whatever its distance, as no point is left.
  s->update(NAN);
  EXPECT_EQ(s->points(), 1u) << "the point of no life is dropped, the head added";
  EXPECT_EQ(s->point(0), (CGPoint{50, 50}));
  EXPECT_EQ(s->alphas(0), (std::vector<int>{255, 255}));
}

TEST_F(VxMotionStreakTest, AHeadTooNearTheRecentPointsAddsNone) {
  auto s = streak(10, 10, 4);  // minimum segment 10, squared 100
  ASSERT_TRUE(s);
  // Against a fade of 10 seconds these steps cost almost no life, so distance alone decides the
  // counts.
  const float dt = 0.001f;
  s->setPosition(CGPoint{0, 0});
  s->update(dt);
  s->setPosition(CGPoint{9, 0});
  s->update(dt);
  EXPECT_EQ(s->points(), 1u) << "9 from the last point";
  s->setPosition(CGPoint{10, 0});
  // Exactly the minimum is enough: 10 squared equals 100.
  s->update(dt);
  ASSERT_EQ(s->points(), 2u);
  // 12.2 from (10, 0), and also from (0, 0), nearer than 10 x sqrt 2.
  s->setPosition(CGPoint{5, 11.1f});
  // The squared distance is 148.2, which passes the 100 needed from the last point but not the 200
  // needed from the one before it.
  s->update(dt);
  EXPECT_EQ(s->points(), 2u);
  s->setPosition(CGPoint{20, 0});
  s->update(dt);
  ASSERT_EQ(s->points(), 3u);
  EXPECT_EQ(s->point(2), (CGPoint{20, 0}));
  // Vertices 4 and 5 belong to point 2. The second coordinate is the point's index over the count,
  // here 2 of 3.
  EXPECT_EQ(s->texCoord(4), (_vxTex2F{0, 2 / 3.0f}));
  EXPECT_EQ(s->texCoord(5), (_vxTex2F{1, 2 / 3.0f}));

  s->reset();
  EXPECT_EQ(s->points(), 0u);
  // The reset clears the points but keeps the head position, so no new setPosition is needed.
  s->update(dt);
  ASSERT_EQ(s->points(), 1u) << "the head is taken again";
  EXPECT_EQ(s->point(0), (CGPoint{20, 0}));
}

TEST_F(VxMotionStreakTest, TintRecoloursPointsAndOpacityDoesNotApply) {
  auto s = streak(1, 1, 4, _vxColor3B{10, 20, 30});
  ASSERT_TRUE(s);
  s->setPosition(CGPoint{0, 0});
  s->update(0.1f);
  s->setPosition(CGPoint{10, 0});
  s->update(0.1f);
  EXPECT_EQ(s->rgb(1), (_vxColor3B{10, 20, 30}));
  s->tintWithColor(_vxColor3B{200, 100, 50});
  EXPECT_EQ(s->color(), (_vxColor3B{200, 100, 50}));
  EXPECT_EQ(s->rgb(0), (_vxColor3B{200, 100, 50}));
  // Only the second update aged point 0: 0.9 x 255 = 229.5, cut to 229.
  EXPECT_EQ(s->alphas(0), (std::vector<int>{229, 229})) << "alphas stay";
  s->setOpacity(128);
  EXPECT_EQ(s->opacity(), 0);
}

TEST(VxPolylineToStripTest, ThreeCollinearPointsGiveAStraightStrip) {
  const CGPoint points[] = {{0, 0}, {10, 0}, {20, 0}};
  std::vector<_vxVertex2F> vertices(6);
  vxPolylineToStrip(points, 2, vertices.data(), 0, 3);
  // The middle pair lies across the line from first to third point; the
  // straightening keeps each side on one side.
  EXPECT_EQ(vertices, (std::vector<_vxVertex2F>{{0, -1}, {0, 1}, {10, -1}, {10, 1}, {20, -1}, {20, 1}}));

  // The same strip point by point, as the streak builds it.
  std::vector<_vxVertex2F> stepwise(6);
  vxPolylineToStrip(points, 2, stepwise.data(), 0, 2);
  // The last two arguments are the first point to build and how many to add. One point is enough
  // here because two come before it.
  vxPolylineToStrip(points, 2, stepwise.data(), 2, 1);
  EXPECT_EQ(stepwise[4], (_vxVertex2F{20, -1}));
  EXPECT_EQ(stepwise[5], (_vxVertex2F{20, 1}));

  std::vector<_vxVertex2F> untouched(2, _vxVertex2F{7, 7});
  vxPolylineToStrip(points, 2, untouched.data(), 0, 1);
  EXPECT_EQ(untouched[0], (_vxVertex2F{7, 7})) << "one point is no line";
}

TEST(VxPolylineToStripTest, LinesCrossWhereTheyMeet) {
  float t = -5;
  EXPECT_TRUE(vxLineCrossing(0, 0, 10, 0, 5, -5, 5, 5, &t));
  EXPECT_FLOAT_EQ(t, 0.5f);
  // The crossing at (20, 0) is twice the first line's length from its start, so t is measured
  // along the first line, not the second.
  EXPECT_TRUE(vxLineCrossing(0, 0, 10, 0, 20, -1, 20, 1, &t));
  EXPECT_FLOAT_EQ(t, 2) << "lines, not segments";
  EXPECT_FALSE(vxLineCrossing(0, 0, 10, 0, 0, 1, 10, 1, &t)) << "parallel";
  EXPECT_FALSE(vxLineCrossing(3, 3, 3, 3, 0, 1, 10, 1, &t)) << "degenerate";
  EXPECT_FALSE(vxLineCrossing(0, 0, 10, 0, 4, 4, 4, 4, &t));
}

TEST_F(VxMotionStreakTest, AStreakDrawsItsRibbonInItsColour) {
  auto scene = VxScene::node();
  // The long fade keeps the seven points almost opaque while they are laid out.
  auto s = streak(100, 1, 10, _vxColor3B{255, 0, 0});
  ASSERT_TRUE(s);
  scene->addChild(s);
  for (float x = 8; x <= 56; x += 8) {
    s->setPosition(CGPoint{x, 32});
    s->update(0.001f);
  }
  ASSERT_EQ(s->points(), 7u);
  // Reset just before the frame, so that only its own draw calls are counted.
  vxDrawCallCount = 0;
  director_->runWithScene(scene);
  readScreen();
  EXPECT_EQ(vxDrawCallCount, 1u);
  const Rgba inside = at(32, 33);
  EXPECT_GE(inside.r, 250) << "alpha 254 after a little fading";
  EXPECT_EQ(inside.g, 0);
  EXPECT_EQ(inside.b, 0);
  // Width 10 around y = 32 covers 27 to 37. The ribbon starts at x = 8, which leaves x = 4 black
  // too.
  EXPECT_EQ(at(32, 40), (Rgba{0, 0, 0, 255})) << "5 points each side of the line";
  EXPECT_EQ(at(4, 32), (Rgba{0, 0, 0, 255}));
}

}  // namespace
