// Walking a node along a list of points: the angle-to-direction table, the
// segments and the one completion, mirroring, the look-ahead that keeps a
// figure's facing on zig-zag paths, the second-to-last point, stopping, a
// zero-length segment or no speed, the distance cut-off, and a node removed
// during its walk.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/VxNode.h"
#include "platform/foundation/GeometryText.h"
#include "tests/engine/nodes/SpriteFixture.h"
#include "world/ActionMove.h"
#include "world/RolePlayer.h"

namespace {

// A node that counts the walk's completions performed on it.
class Walker : public VxNode {
 public:
  static Ref<Walker> node() { return makeNode<Walker>(); }
  void arrived() { ++calls; }
  int calls = 0;
};

std::vector<ActionMove::Item> points(const std::vector<CGPoint>& list) {
  std::vector<ActionMove::Item> items;
  for (const CGPoint& p : list) items.emplace_back(platform::stringFromPoint(p));
  return items;
}

class ActionMoveTest : public vxtest::SpriteFixture {
 protected:
  Ref<ActionMove> walkOf(VxNode* viewer, float speed) {
    Ref<ActionMove> move = ActionMove::create();
    move->setViewer(viewer);
    move->setSpeed(speed);
    return move;
  }
};

TEST(ActionMoveDirection, AnglesGiveFiveDirectionsAndTheBordersNone) {
  struct Case {
    double angle;
    int dir;
  };
  const Case cases[] = {
      {0, 3},    {10, 3},   {24.9, 3}, {25, 0},   {25.1, 2},  {45, 2},   {65, 0},   {65.1, 1},  {90, 1},
      {115, 0},  {135, 2},  {155, 0},  {180, 3},  {205, 0},   {225, 4},  {245, 0},  {270, 5},   {295, 0},
      {315, 4},  {335, 0},  {335.1, 3}, {359.9, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(ActionMove::directionForAngle(c.angle), c.dir);
  }
  // Segments: y points up, left and right mirror the same directions.
  struct Segment {
    CGPoint to;
    int dir;
  };
  const Segment segments[] = {{{10, 0}, 3},  {{-10, 0}, 3}, {{0, 10}, 1},  {{0, -10}, 5},
                              {{10, 10}, 2}, {{-10, 10}, 2}, {{10, -10}, 4}, {{-10, -10}, 4}};
  for (const Segment& s : segments) {
    SCOPED_TRACE(platform::stringFromPoint(s.to));
    EXPECT_EQ(ActionMove::directionFrom(CGPoint{100, 100}, CGPoint{100 + s.to.x, 100 + s.to.y}), s.dir);
  }
}

TEST_F(ActionMoveTest, AnEmptyListPerformsTheCallAtOnce) {
  Ref<Walker> walker = Walker::node();
  Ref<ActionMove> move = walkOf(walker.get(), 100);
  move->setCall(VX_SEL(Walker::arrived));
  move->moveTo({});
  EXPECT_EQ(walker->calls, 1);
  EXPECT_FALSE(move->isMove());
  EXPECT_FALSE(move->call()) << "the call is cleared after use";
  move->moveTo({});
  EXPECT_EQ(walker->calls, 1);
}

TEST_F(ActionMoveTest, ThreeNodesTakeThreeSegmentsAndOneCall) {
  Ref<Walker> walker = Walker::node();
  walker->setPosition(CGPoint{95, 0});
  Ref<ActionMove> move = walkOf(walker.get(), 100);
  move->setCall(VX_SEL(Walker::arrived));
  // The first node is the walker's own tile centre: a short step first.
  move->moveTo(points({{100, 0}, {200, 0}, {200, 50}}));
  ASSERT_TRUE(move->isMove());
  EXPECT_EQ(move->step(), 1);

  move->update(0.025f);  // half of the 5-point step
  EXPECT_FLOAT_EQ(walker->position().x, 97.5f);
  move->update(0.025f);  // its end: the next segment begins
  EXPECT_FLOAT_EQ(walker->position().x, 100);
  EXPECT_EQ(move->step(), 2);
  move->update(0.5f);
  EXPECT_FLOAT_EQ(walker->position().x, 150);
  EXPECT_FLOAT_EQ(walker->position().y, 0);
  move->update(0.5f);
  EXPECT_EQ(move->step(), 3);
  EXPECT_EQ(walker->calls, 0);
  move->update(0.25f);
  EXPECT_FLOAT_EQ(walker->position().y, 25);
  move->update(0.25f);
  EXPECT_FLOAT_EQ(walker->position().x, 200);
  EXPECT_FLOAT_EQ(walker->position().y, 50);
  EXPECT_FALSE(move->isMove());
  EXPECT_EQ(move->step(), 3);
  EXPECT_EQ(walker->calls, 1);
  move->update(1);
  EXPECT_EQ(walker->calls, 1);
}

TEST_F(ActionMoveTest, MirrorsTowardsTheSegmentUnlessTold) {
  struct Case {
    const char* what;
    CGPoint to;
    bool keep;
    float scaleX;
  };
  const Case cases[] = {{"right", {50, 0}, false, 1},        {"left", {-50, 0}, false, -1},
                        {"straight up", {0, 50}, false, -1}, {"straight down", {0, -50}, false, -1},
                        {"right, kept", {50, 0}, true, 0.7f}, {"left, kept", {-50, 0}, true, 0.7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<VxNode> node = VxNode::node();
    node->setScaleX(0.7f);
    Ref<ActionMove> move = walkOf(node.get(), 100);
    move->setIsNotChangeFlipX(c.keep);
    move->moveTo(points({c.to}));
    EXPECT_FLOAT_EQ(node->scaleX(), c.scaleX);
  }
}

TEST_F(ActionMoveTest, AFigureTurnsOnlyWhenTheNextSegmentsAgree) {
  struct Case {
    const char* what;
    std::vector<CGPoint> path;  // from (0, 0)
    std::vector<int> dirs;      // the figure's facing on each segment
  };
  const Case cases[] = {
      // The up-right step is a zig-zag: the segment after it goes right again.
      {"right, up-right, right, right", {{10, 0}, {20, 10}, {30, 10}, {40, 10}}, {3, 3, 3, 3}},
      {"right, then up three times", {{10, 0}, {10, 10}, {10, 20}, {10, 30}}, {3, 1, 1, 1}},
      {"right, up, then right twice", {{10, 0}, {10, 10}, {20, 10}, {30, 10}}, {3, 3, 3, 3}},
      // The look-ahead starts past the segment that follows: the up step
      // turns (the two segments after the right one go up), the right step
      // keeps facing up (the last segment goes up).
      {"right, up, right, up, up", {{10, 0}, {10, 10}, {20, 10}, {20, 20}, {20, 30}}, {3, 1, 1, 1, 1}},
      // Fewer than two points left after the target: the figure turns at once.
      {"right, then down", {{10, 0}, {10, -10}}, {3, 5}},
      {"right, down, down", {{10, 0}, {10, -10}, {10, -20}}, {3, 5, 5}},
      {"the first segment always turns", {{0, 10}, {10, 10}}, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<RolePlayer> role = RolePlayer::node();
    role->setPosition(CGPointZero);
    Ref<ActionMove> move = walkOf(role.get(), 10);
    move->moveTo(points(c.path));
    std::vector<int> seen;
    while (move->isMove()) {
      seen.push_back(role->roleDir());
      move->update(2.0f);  // ends the segment, diagonal or not
    }
    EXPECT_EQ(seen, c.dirs);
  }
}

TEST_F(ActionMoveTest, PrepareMoveEndHoldsOnlyWhileHeadingForTheSecondToLastPoint) {
  Ref<VxNode> node = VxNode::node();
  Ref<ActionMove> move = walkOf(node.get(), 10);
  EXPECT_FALSE(move->isPrepareMoveEnd());
  move->moveTo(points({{10, 0}, {20, 0}, {30, 0}, {40, 0}}));
  std::vector<bool> seen;
  while (move->isMove()) {
    seen.push_back(move->isPrepareMoveEnd());
    move->update(1.0f);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true, false}));
  EXPECT_FALSE(move->isPrepareMoveEnd());
}

TEST_F(ActionMoveTest, StopLeavesTheNodeWhereItIsAndANewWalkStartsFromThere) {
  Ref<Walker> walker = Walker::node();
  Ref<ActionMove> move = walkOf(walker.get(), 100);
  move->setCall(VX_SEL(Walker::arrived));
  move->moveTo(points({{100, 0}, {200, 0}}));
  move->update(0.5f);
  move->stop();
  EXPECT_FALSE(move->isMove());
  move->update(1.0f);
  EXPECT_FLOAT_EQ(walker->position().x, 50);
  EXPECT_EQ(walker->calls, 0);
  EXPECT_TRUE(move->call()) << "the call stays for the next walk";

  move->moveTo(points({{50, 100}}));
  EXPECT_EQ(move->step(), 1);
  move->update(0.5f);
  EXPECT_FLOAT_EQ(walker->position().x, 50);
  EXPECT_FLOAT_EQ(walker->position().y, 50);
  move->update(0.5f);
  EXPECT_FALSE(move->isMove());
  EXPECT_EQ(walker->calls, 1);
}

TEST_F(ActionMoveTest, NoLengthOrNoSpeedEndsTheSegmentInOneFrameOnAFinitePoint) {
  struct Case {
    const char* what;
    float speed;
    std::vector<CGPoint> path;
  };
  const Case cases[] = {{"a zero-length segment", 100, {{0, 0}, {0, 0}}},
                        {"speed 0", 0, {{30, 40}}},
                        {"a negative speed", -5, {{30, 40}}},
                        {"speed 0 on a zero-length segment", 0, {{0, 0}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<Walker> walker = Walker::node();
    Ref<ActionMove> move = walkOf(walker.get(), c.speed);
    move->setCall(VX_SEL(Walker::arrived));
    move->moveTo(points(c.path));
    for (std::size_t i = 0; i < c.path.size(); ++i) move->update(0.016f);
    EXPECT_FALSE(move->isMove());
    EXPECT_EQ(walker->calls, 1);
    EXPECT_TRUE(std::isfinite(walker->position().x) && std::isfinite(walker->position().y));
    EXPECT_FLOAT_EQ(walker->position().x, c.path.back().x);
    EXPECT_FLOAT_EQ(walker->position().y, c.path.back().y);
  }
}

TEST_F(ActionMoveTest, ADistanceCutsEachSegmentShortAndIsClearedAtTheEnd) {
  Ref<Walker> walker = Walker::node();
  Ref<ActionMove> move = walkOf(walker.get(), 100);
  move->setCall(VX_SEL(Walker::arrived));
  move->setDistance(30);
  move->moveTo(points({{100, 0}}));
  move->update(0.2f);
  EXPECT_TRUE(move->isMove());
  move->update(0.2f);  // 40 points from the start: the walk ends there
  EXPECT_FALSE(move->isMove());
  EXPECT_FLOAT_EQ(walker->position().x, 40);
  EXPECT_EQ(walker->calls, 1);
  EXPECT_EQ(move->distance(), 0);
}

TEST_F(ActionMoveTest, UnreadablePointsAndARemovedNodeEndTheWalkSafely) {
  // A path node with no map to place it on ends the walk with the call.
  ASSERT_EQ(MapManager::existing(), nullptr);
  Ref<Walker> walker = Walker::node();
  Ref<ActionMove> move = walkOf(walker.get(), 100);
  move->setCall(VX_SEL(Walker::arrived));
  move->moveTo({ActionMove::Item{AStarNode::nodeAtPoint(CGPoint{3, 3})}, ActionMove::Item{std::string("{10, 10}")}});
  EXPECT_FALSE(move->isMove());
  EXPECT_EQ(walker->calls, 1);
  EXPECT_FLOAT_EQ(walker->position().x, 0);

  // A node gone during its walk: nothing moves, nothing is called.
  Ref<Walker> gone = Walker::node();
  move = walkOf(gone.get(), 100);
  move->setCall(VX_SEL(Walker::arrived));
  move->moveTo(points({{10, 0}}));
  gone.reset();
  move->update(1);
  EXPECT_FALSE(move->isMove());
  EXPECT_EQ(move->viewer(), nullptr);
}

}  // namespace
