// The camera rule's floor under the view: the view's lower edge kept up the
// map, yielding to the own player's room over the window's lower edge, never
// past the map's upper edge, and nothing on a map no taller than the window.

#include <gtest/gtest.h>

#include <cmath>

#include "world/GameLayer.h"

namespace {

TEST(GameLayerViewFloor, LowersTheViewOntoTheFloorAsFarAsThePlayerKeepsHisRoom) {
  const CGSize phone{480, 320};
  const CGSize map{1024, 768};
  const GameLayer::ViewFloor floor{117, 40};
  struct Case {
    const char* what;
    CGPoint offset;  // the rule's content position
    float playerY;
    CGSize map;
    GameLayer::ViewFloor floor;
    CGPoint expected;
  };
  const Case cases[] = {
      {"the view already above the floor", {-288, -200}, 400, map, floor, {-288, -200}},
      {"lowered onto the floor", {-288, 0}, 200, map, floor, {-288, -117}},
      {"the player's room yields the floor", {-288, 0}, 112, map, floor, {-288, -72}},
      {"the player at the map's lower edge", {-288, 0}, 16, map, floor, {-288, 0}},
      {"a floor past the map's upper edge", {0, 0}, 700, map, {600, 40}, {0, -448}},
      {"a map no taller than the window", {-100, 10}, 150, {1024, 300}, floor, {-100, 10}},
      {"no floor", {-288, -30}, 200, map, {0, 0}, {-288, -30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CGPoint offset = GameLayer::floorOffset(c.offset, c.playerY, phone, c.map, c.floor);
    EXPECT_FLOAT_EQ(offset.x, c.expected.x);
    EXPECT_FLOAT_EQ(offset.y, c.expected.y);
  }
}

// Walking up from the map's lower edge, the view never moves further than
// the player in a frame, with the floor as without it.
TEST(GameLayerViewFloor, AWalkMovesTheViewNoFurtherThanThePlayer) {
  const CGSize phone{480, 320};
  const CGSize map{1024, 768};
  for (const GameLayer::ViewFloor floor : {GameLayer::ViewFloor{117, 40}, GameLayer::ViewFloor{300, 40}}) {
    SCOPED_TRACE(floor.bottom);
    CGPoint content{0, 0};
    for (float y = 16; y < 760; y += 4) {
      const CGPoint player{500, y};
      const CGPoint rule = GameLayer::cameraOffset(content, player, phone, map).value_or(content);
      const CGPoint next = GameLayer::floorOffset(rule, y, phone, map, floor);
      ASSERT_LE(std::abs(next.y - content.y), 4.0f) << "at " << y;
      content = next;
    }
  }
}

}  // namespace
