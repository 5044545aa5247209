// The world layer: the camera rule (centre on the player, clamped to the
// map, a small map centred), touches that come only 1.38 s of frame ticks
// after they are asked for and go at once when switched off, a tap that
// walks, and the two-finger pinch that folds or unfolds the HUD beyond 50
// points on a phone and 100 on a pad.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "data/GameConfigure.h"
#include "hud/GameUI.h"
#include "platform/app/Touch.h"
#include "tests/ui/OverlayFixture.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

TEST(GameLayerCamera, CentresThePlayerClampedToTheMapAndCentresASmallMap) {
  const CGSize pad{1024, 768};
  const CGSize phone{480, 320};
  struct Case {
    const char* what;
    CGPoint content;
    CGPoint player;
    CGSize window;
    CGSize map;
    std::optional<CGPoint> offset;
  };
  const Case cases[] = {
      {"already in the centre", {0, 0}, {512, 384}, pad, {2048, 1536}, std::nullopt},
      {"in the middle of a large map", {0, 0}, {1000, 800}, pad, {2048, 1536}, CGPoint{-488, -416}},
      {"near the top right corner", {0, 0}, {2000, 1500}, pad, {2048, 1536}, CGPoint{-1024, -768}},
      {"near the origin", {-300, -200}, {100, 100}, pad, {2048, 1536}, CGPoint{0, 0}},
      {"a map as large as the window", {0, 0}, {900, 700}, pad, {1024, 768}, CGPoint{0, 0}},
      {"a map as large as the window, other corner", {0, 0}, {30, 20}, pad, {1024, 768}, CGPoint{0, 0}},
      // Narrower than the window: centred across, following the player up.
      {"a narrow map", {0, 0}, {400, 1000}, pad, {800, 1536}, CGPoint{112, -616}},
      {"a narrow, low map", {0, 0}, {400, 100}, pad, {800, 600}, CGPoint{112, 84}},
      // The offset is taken in whole points where the player shows.
      {"a fractional offset", {-100.75f, -50.25f}, {700, 500}, pad, {2048, 1536}, CGPoint{-188.75f, -116.25f}},
      {"a phone", {0, 0}, {600, 500}, phone, {1024, 768}, CGPoint{-360, -340}},
      {"a phone, the far corner", {0, 0}, {1020, 760}, phone, {1024, 768}, CGPoint{-544, -448}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<CGPoint> offset = GameLayer::cameraOffset(c.content, c.player, c.window, c.map);
    ASSERT_EQ(offset.has_value(), c.offset.has_value());
    if (!offset) continue;
    EXPECT_FLOAT_EQ(offset->x, c.offset->x);
    EXPECT_FLOAT_EQ(offset->y, c.offset->y);
  }
}

class GameLayerTouchTest : public vxtest::OverlayFixture {
 protected:
  void TearDown() override {
    GameLayer::stopAll();
    GameUI::stopAll();
    RoleManager::stopAll();
    // The layer's camera reads the map's size on its ticks, making the map's
    // manager if none was there.
    MapManager::stopAll();
    GameConfigure::stopAll();
    vxtest::OverlayFixture::TearDown();
  }

  // The world layer on the running scene, ticking as showMap makes it tick.
  GameLayer* startLayer(Idiom idiom) {
    start(idiom);
    GameLayer* layer = GameLayer::shared();
    scene_->addChild(Ref<VxNode>(layer), 0);
    layer->schedule(VX_SEL(GameLayer::checkTimer), GameLayer::kTick);
    hooks_->mapContent = [] { return GameLayer::isShowing() ? GameLayer::shared()->content() : nullptr; };
    // The own player, as a map shown would make him.
    RoleManager::shared()->setPlayer(RolePlayer::node());
    return layer;
  }

  platform::Touch touchAt(int id, platform::TouchPhase phase, CGPoint gl) const {
    platform::Touch touch;
    touch.id = id;
    touch.phase = phase;
    touch.location = touch.previousLocation = {gl.x, height_ - gl.y};
    return touch;
  }
  // Two fingers on a horizontal line through the centre, `from` points apart,
  // moving to `to` points apart; lifted together or one after the other.
  void pinch(float from, float to, bool oneAfterTheOther = false) {
    using platform::TouchPhase;
    const float cx = width_ / 2;
    const float cy = height_ / 2;
    auto both = [&](TouchPhase phase, float apart) {
      return std::vector<platform::Touch>{touchAt(1, phase, {cx - apart / 2, cy}),
                                          touchAt(2, phase, {cx + apart / 2, cy})};
    };
    view_->touches(TouchPhase::Began, both(TouchPhase::Began, from));
    view_->touches(TouchPhase::Moved, both(TouchPhase::Moved, from));
    view_->touches(TouchPhase::Moved, both(TouchPhase::Moved, (from + to) / 2));
    view_->touches(TouchPhase::Moved, both(TouchPhase::Moved, to));
    if (oneAfterTheOther) {
      view_->touches(TouchPhase::Ended, {both(TouchPhase::Ended, to)[0]});
      EXPECT_TRUE(GameLayer::shared()->isMultiTouch()) << "decided when the first finger lifted";
      view_->touches(TouchPhase::Ended, {both(TouchPhase::Ended, to)[1]});
    } else {
      view_->touches(TouchPhase::Ended, both(TouchPhase::Ended, to));
    }
    EXPECT_FALSE(GameLayer::shared()->isMultiTouch());
  }

  // A tap reached the layer when it reset the player's quest target.
  bool tapWalks(CGPoint gl) {
    RolePlayer* player = RoleManager::shared()->player();
    player->setTargetPoint(CGPoint{5, 5});
    tap(gl);
    return player->targetPoint().x == 0 && player->targetPoint().y == 0;
  }
};

TEST_F(GameLayerTouchTest, TouchesComeOnly138SecondsOfTicksAfterTheyAreAskedForAndGoAtOnce) {
  GameLayer* layer = startLayer(Idiom::Pad);
  EXPECT_TRUE(layer->isTouchEnabled());  // asked for on entering
  EXPECT_FALSE(layer->isTakingTouches());
  advance(1.25);
  EXPECT_FALSE(layer->isTakingTouches());
  EXPECT_FALSE(tapWalks({300, 300})) << "a tap within 1.38 s is ignored";
  advance(0.25);
  EXPECT_TRUE(layer->isTakingTouches());
  EXPECT_EQ(layer->checkOpenTouchTime(), GameLayer::kTouchTimeOff);
  EXPECT_TRUE(tapWalks({300, 300}));

  // Off at once; asked for again, the delay starts over.
  layer->setTouchEnabled(false);
  EXPECT_FALSE(layer->isTouchEnabled());
  EXPECT_FALSE(layer->isTakingTouches());
  EXPECT_FALSE(tapWalks({300, 300}));
  layer->setTouchEnabled(true);
  advance(1.0);
  EXPECT_FALSE(tapWalks({300, 300}));
  advance(0.5);
  EXPECT_TRUE(tapWalks({300, 300}));

  // Switched off before the delay ends, touch never comes.
  layer->setTouchEnabled(false);
  layer->setTouchEnabled(true);
  layer->setTouchEnabled(false);
  advance(2.0);
  EXPECT_FALSE(layer->isTakingTouches());
}

TEST_F(GameLayerTouchTest, APinchFoldsOrUnfoldsTheHudBeyondTheDevicesThreshold) {
  struct Case {
    const char* what;
    Idiom idiom;
    float from;
    float to;
    bool hudShownBefore;
    bool hudShownAfter;
    bool oneAfterTheOther;
  };
  const Case cases[] = {
      {"phone, 60 inward shows the HUD", Idiom::Phone, 200, 140, false, true, false},
      {"phone, 60 apart hides the HUD", Idiom::Phone, 140, 200, true, false, false},
      {"phone, 50 inward is not enough", Idiom::Phone, 200, 150, false, false, false},
      {"phone, 51 inward, fingers lifted one after the other", Idiom::Phone, 200, 149, false, true, true},
      {"pad, 60 inward changes nothing", Idiom::Pad, 200, 140, false, false, false},
      {"pad, 100 apart is not enough", Idiom::Pad, 200, 300, true, true, false},
      {"pad, 120 apart hides the HUD", Idiom::Pad, 200, 320, true, false, true},
      {"pad, 120 inward shows the HUD", Idiom::Pad, 320, 200, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameLayer::stopAll();
    GameLayer* layer = startLayer(c.idiom);
    advance(1.5);
    ASSERT_TRUE(layer->isTakingTouches());
    GameUI* hud = GameUI::shared();
    if (c.hudShownBefore) {
      hud->openUI();
    } else {
      hud->closeUI();
    }
    pinch(c.from, c.to, c.oneAfterTheOther);
    EXPECT_EQ(hud->isShowUI(), c.hudShownAfter);
    // The next single tap walks as usual.
    EXPECT_TRUE(tapWalks({100, 100}));
  }
}

TEST_F(GameLayerTouchTest, ACancelledTouchStillWalksAndAPlayerWhoMayNotWalkStays) {
  GameLayer* layer = startLayer(Idiom::Phone);
  advance(1.5);
  ASSERT_TRUE(layer->isTakingTouches());
  RolePlayer* player = RoleManager::shared()->player();
  player->setTargetPoint(CGPoint{5, 5});
  send(platform::TouchPhase::Began, {50, 50});
  send(platform::TouchPhase::Cancelled, {50, 50});
  EXPECT_EQ(player->targetPoint().x, 0);

  // A player who may not walk: the tap does nothing but the marker.
  player->setState(2);
  EXPECT_FALSE(tapWalks({60, 60}));
  player->setState(0);
  EXPECT_TRUE(tapWalks({60, 60}));
}

}  // namespace
