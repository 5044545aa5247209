// The touch cursor: the conditions that show it (no map, a window, a
// battle, the arena, a quest dialogue, the start screen, the mining bar)
// and the open map that shows none; each tap's cursor at the finger, on top,
// gone once played; a button under the finger still getting the tap.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "app/GameStart.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItem.h"
#include "tests/world/AnimationFixture.h"
#include "ui/Window.h"
#include "world/AnimationViewer.h"
#include "world/GameTouchPoint.h"
#include "world/MapManager.h"
#include "world/WorldHooks.h"

namespace {

class GameTouchPointTest : public vxtest::AnimationFixture {
 protected:
  void SetUp() override {
    AnimationFixture::SetUp();
    if (HasFatalFailure()) return;
    writeFrames(GameTouchPoint::kCursorFolder, 2, 6, 6);
  }
  void TearDown() override {
    reset();
    AnimationFixture::TearDown();
  }

  // No cursor node, map, window, battle, dialogue or start screen.
  void reset() {
    GameTouchPoint::stopAll();
    GameStart::setOpen(false);
    gameui::Window::stopAll();
    MapManager::stopAll();
    gameworld::worldHooks() = {};
    hooks_->isArenaOpen = [] { return false; };
    hooks_->isQuestTalking = [] { return false; };
  }

  // A map is open.
  void openMap() { MapManager::shared()->setMapId(3); }

  // The cursors on the scene.
  std::vector<AnimationViewer*> cursors() const { return onScene<AnimationViewer>(); }

  gameworld::ScopedWorldHooks worldHooks_;
};

TEST_F(GameTouchPointTest, ConditionsThatShowTheCursor) {
  struct Case {
    const char* what;
    std::function<void()> arrange;  // after the map is opened (when `map`)
    bool map;
    bool cursor;
  };
  const Case cases[] = {
      {"no map yet", [] {}, false, true},
      {"the open map", [] {}, true, false},
      {"a window", [] { gameui::Window::shared()->addChild(VxNode::node()); }, true, true},
      {"a battle", [] { gameworld::worldHooks().isFighting = [] { return true; }; }, true, true},
      {"the arena", [this] { hooks_->isArenaOpen = [] { return true; }; }, true, true},
      {"a quest dialogue", [this] { hooks_->isQuestTalking = [] { return true; }; }, true, true},
      {"the start screen", [] { GameStart::setOpen(true); }, true, true},
      {"the mining bar", [] { gameworld::worldHooks().isMiningLoading = [] { return true; }; }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.map) openMap();
    c.arrange();
    GameTouchPoint::start();
    ASSERT_NE(GameTouchPoint::instance(), nullptr);
    tap(CGPoint{120, 80});
    ASSERT_EQ(cursors().size(), c.cursor ? 1u : 0u);
    if (c.cursor) {
      AnimationViewer* cursor = cursors().front();
      EXPECT_NEAR(cursor->position().x, 120, 0.01);
      EXPECT_NEAR(cursor->position().y, 80, 0.01);
      EXPECT_EQ(cursor->scale(), GameTouchPoint::kPhoneScale);
      EXPECT_EQ(cursor->zOrder(), std::numeric_limits<int>::max());
      EXPECT_TRUE(cursor->isFrameDisplayed(cached(std::string(GameTouchPoint::kCursorFolder) + "0.png")));
    }
    // Played once, each cursor goes.
    advance(0.25);
    EXPECT_TRUE(cursors().empty());
    GameTouchPoint::stopAll();
    EXPECT_EQ(GameTouchPoint::instance(), nullptr);
    reset();
  }
}

TEST_F(GameTouchPointTest, QuickTapsOverlapAndAButtonUnderneathStillGetsTheTap) {
  gameui::Window::shared()->addChild(VxNode::node());
  int pressed = 0;
  auto item = VxMenuItem::itemWithBlock([&](platform::Object*) { ++pressed; });
  item->setContentSize(CGSize{100, 100});
  auto menu = VxMenu::menuWithItems({item});
  menu->setPosition(CGPoint{100, 100});
  scene_->addChild(menu, 5);
  GameTouchPoint::start();
  GameTouchPoint::start();  // one node only
  tap(CGPoint{100, 100});
  tap(CGPoint{110, 90});
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(cursors().size(), 2u);
  advance(0.25);
  EXPECT_TRUE(cursors().empty());
  EXPECT_EQ(onScene<GameTouchPoint>().size(), 1u);
}

}  // namespace
