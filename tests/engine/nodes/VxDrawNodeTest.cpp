/*
 * Checks the triangles that a draw node builds for dots, segments and polygons, and the pixels
 * they give. A subclass exposes the protected vertex buffer, so most tests compare positions,
 * colours and texture coordinates right after a shape is added, without drawing. Shapes append to
 * one list, which grows on demand and is drawn in a single call until it is cleared. The last test
 * runs a scene and reads the screen back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/VxScene.h"
#include "engine/nodes/VxDrawNode.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

using vxtest::Rgba;

// Opens up the vertex list.
class OpenDrawNode : public VxDrawNode {
 public:
  std::uint32_t capacity() const { return bufferCapacity_; }
  std::int32_t count() const { return bufferCount_; }
  bool isDirty() const { return dirty_; }
  // Copies the positions from the given index up to the used count; the reserved rest of the
  // buffer is not read.
  std::vector<CGPoint> positions(int from = 0) const {
    std::vector<CGPoint> out;
    for (int i = from; i < bufferCount_; ++i)
      out.push_back(CGPoint{buffer_[i].vertices.x, buffer_[i].vertices.y});
    return out;
  }
  const _vxV2F_C4B_T2F& vertex(int i) const { return buffer_[i]; }
};

class VxDrawNodeTest : public vxtest::HeadlessDirector {
 protected:
  void SetUp() override {
    HeadlessDirector::SetUp();
    if (HasFatalFailure()) return;
    attachView(64, 64);
  }
  // Gives null when init fails, so callers check the result before using it.
  static Ref<OpenDrawNode> node() {
    auto n = make<OpenDrawNode>();
    return n->init() ? n : nullptr;
  }
};

constexpr _vxColor4F kRedColour{1, 0, 0, 1};

TEST_F(VxDrawNodeTest, TheBufferGrowsByAtLeastItsSize) {
  auto n = node();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->capacity(), 512u);
  // A dot takes 6 vertices, so 85 dots fill 510 of the 512 places and the next one needs 516.
  for (int i = 0; i < 85; ++i) n->drawDot(CGPoint{0, 0}, 1, kRedColour);
  EXPECT_EQ(n->count(), 510);
  EXPECT_EQ(n->capacity(), 512u);
  n->drawDot(CGPoint{0, 0}, 1, kRedColour);
  EXPECT_EQ(n->capacity(), 1024u) << "doubled";
  EXPECT_TRUE(n->ensureCapacity(5000));
  // 1024 + 5000 = 6024. Growth adds the larger of the current capacity and the request, and the
  // stored vertices are kept.
  EXPECT_EQ(n->capacity(), 1024u + 5000u) << "grown by exactly a request larger than the capacity";
  EXPECT_EQ(n->count(), 516);
}

TEST_F(VxDrawNodeTest, ADotIsTwoTrianglesWithCornerTextureCoordinates) {
  auto n = node();
  ASSERT_TRUE(n);
  n->drawDot(CGPoint{10, 10}, 2, _vxColor4F{0.999f, 0.5f, 0, 1});
  EXPECT_EQ(n->positions(), (std::vector<CGPoint>{{8, 8}, {8, 12}, {12, 12}, {8, 8}, {12, 12}, {12, 8}}));
  // 0.999 x 255 = 254.7 becomes 254 and 0.5 x 255 = 127.5 becomes 127: the fraction is cut off,
  // not rounded.
  EXPECT_EQ(n->vertex(0).colors, (_vxColor4B{254, 127, 0, 255})) << "the integer part of channel x 255";
  EXPECT_EQ(n->vertex(0).texCoords, (_vxTex2F{-1, -1}));
  EXPECT_EQ(n->vertex(5).texCoords, (_vxTex2F{1, -1}));
  EXPECT_TRUE(n->isDirty());
}

TEST_F(VxDrawNodeTest, ASegmentReachesItsRadiusPastBothEnds) {
  auto n = node();
  ASSERT_TRUE(n);
  n->drawSegmentFrom(CGPoint{0, 0}, CGPoint{10, 0}, 1, kRedColour);
  // The points q2 to q5 are the sides of the body at its two ends; q0, q1, q6 and q7 lie one
  // radius further out and form the caps. Six triangles give 18 vertices.
  const CGPoint q0{11, -1}, q1{11, 1}, q2{10, -1}, q3{10, 1}, q4{0, -1}, q5{0, 1}, q6{-1, -1}, q7{-1, 1};
  EXPECT_EQ(n->positions(),
            (std::vector<CGPoint>{q0, q1, q2, q3, q1, q2, q3, q4, q2, q3, q4, q5, q6, q4, q5, q6, q7, q5}));
  EXPECT_EQ(n->vertex(0).texCoords, (_vxTex2F{1, -1})) << "-(n + t) with n (0, 1) and t (-1, 0)";
  EXPECT_EQ(n->vertex(16).texCoords, (_vxTex2F{-1, 1})) << "n + t";
}

TEST_F(VxDrawNodeTest, APolygonWithABorderIsNotInsetAndWithoutOneGetsAHalfPointFringe) {
  const CGPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    float width;
    float borderAlpha;
    bool outline;
  };
  // An outline needs both a width above 0 and a border alpha above 0. The second and third cases
  // each lack one of these and get the fringe in the fill colour instead.
  const Case cases[] = {{2, 1, true}, {0, 1, false}, {2, 0, false}};
  for (const Case& c : cases) {
    auto n = node();
    ASSERT_TRUE(n);
    n->drawPolyWithVerts(square, 4, kRedColour, c.width, _vxColor4F{0, 0, 1, c.borderAlpha});
    // Four corners give 4 - 2 = 2 fill triangles and two border triangles for each of 4 edges: 10
    // x 3 = 30 vertices. The border therefore starts at index 6.
    ASSERT_EQ(n->count(), 30) << "10 triangles";
    // Each corner's offset is (u1 + u2) / (u1 . u2 + 1) = +-1 on both axes.
    const float inset = c.outline ? 0 : 0.5f;
    EXPECT_EQ(n->vertex(0).vertices, (_vxVertex2F{-inset, -inset})) << c.width << " " << c.borderAlpha;
    EXPECT_EQ(n->vertex(2).vertices, (_vxVertex2F{10 + inset, 10 + inset}));
    // The first border triangle: inner0, inner1, outer1 of the bottom edge.
    const float w = c.outline ? c.width : 0.5f;
    // With the outline w is 2, giving (-2, -2) and (8, 2); with the fringe it is 0.5, giving
    // (-0.5, -0.5) and (9.5, 0.5).
    EXPECT_EQ(n->vertex(6).vertices, (_vxVertex2F{-w, -w}));
    EXPECT_EQ(n->vertex(8).vertices, (_vxVertex2F{10 - w, w}));
    EXPECT_EQ(n->vertex(6).colors, c.outline ? (_vxColor4B{0, 0, 255, 255}) : (_vxColor4B{255, 0, 0, 255}));
    EXPECT_EQ(n->vertex(6).texCoords, c.outline ? (_vxTex2F{0, -1}) : (_vxTex2F{0, 0}));
    EXPECT_EQ(n->vertex(8).texCoords, (_vxTex2F{0, 1}));
  }
}

TEST_F(VxDrawNodeTest, PolygonsOfFewerThanTwoPointsAreRefused) {
  const CGPoint points[] = {{0, 0}, {10, 0}};
  auto n = node();
  ASSERT_TRUE(n);
  n->drawPolyWithVerts(points, 0, kRedColour, 1, kRedColour);
  n->drawPolyWithVerts(points, 1, kRedColour, 1, kRedColour);
  // A null array is refused whatever the count says.
  n->drawPolyWithVerts(nullptr, 2, kRedColour, 1, kRedColour);
  EXPECT_EQ(n->count(), 0);
  n->drawPolyWithVerts(points, 2, kRedColour, 1, kRedColour);
  // The fill has 2 - 2 = 0 triangles, while the two edges, there and back, give 2 x 2 x 3 = 12
  // vertices.
  EXPECT_EQ(n->count(), 12) << "two points give the border only";
}

TEST_F(VxDrawNodeTest, ADrawNodeDrawsItsShapesInOneCallUntilCleared) {
  auto scene = VxScene::node();
  auto n = node();
  ASSERT_TRUE(n);
  scene->addChild(n);
  n->drawDot(CGPoint{16, 16}, 8, kRedColour);
  n->drawSegmentFrom(CGPoint{32, 48}, CGPoint{56, 48}, 3, _vxColor4F{0, 1, 0, 1});
  const CGPoint square[] = {{36, 4}, {60, 4}, {60, 28}, {36, 28}};
  n->drawPolyWithVerts(square, 4, _vxColor4F{0, 0, 1, 1}, 0, _vxColor4F{});
  // Reset just before the scene runs, so that the count covers this frame only.
  vxDrawCallCount = 0;
  director_->runWithScene(scene);
  readScreen();
  EXPECT_EQ(vxDrawCallCount, 1u);
  EXPECT_EQ(at(16, 16), (Rgba{255, 0, 0, 255}));
  // The dot's square spans 8..24, so (9, 9) is inside it, but it is about 9 points from the centre
  // and the radius is 8.
  EXPECT_EQ(at(9, 9), (Rgba{0, 0, 0, 255})) << "the dot's square is cut round";
  EXPECT_EQ(at(44, 48), (Rgba{0, 255, 0, 255}));
  // Four points below the segment's line, just past its radius of 3.
  EXPECT_EQ(at(44, 44), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(at(48, 16), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(at(32, 16), (Rgba{0, 0, 0, 255}));

  n->clear();
  EXPECT_EQ(n->count(), 0);
  // Clearing empties the list but keeps the buffer for the next shapes.
  EXPECT_EQ(n->capacity(), 512u);
  director_->drawScene();
  readScreen();
  // The node is still in the scene, so a black pixel shows that no old vertices were drawn.
  EXPECT_EQ(at(16, 16), (Rgba{0, 0, 0, 255}));
}

}  // namespace
