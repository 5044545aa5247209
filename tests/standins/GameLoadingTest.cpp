// The loading screen as its callers use it: it exists from showMessage until
// 0.8 s after hide, on the game scene; "loading" fills the progress; a
// target's call comes once, 0.1 s later on the main run loop's (virtual)
// clock, even when the caller let go of the target. The star-gazing window
// waits behind it.

#include "app/GameLoading.h"

#include <gtest/gtest.h>

#include "heroes/GuanXingRoom.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/engine/input/MenuFixture.h"
#include "tests/support/ScopedVirtualClock.h"
#include "ui/Window.h"

namespace {

class Caller : public platform::Object {
 public:
  explicit Caller(int* calls) : calls_(calls) {}
  void loaded() { ++*calls_; }

 private:
  int* calls_;
};

class GameLoadingTest : public vxtest::MenuFixture {
 protected:
  void TearDown() override {
    GameLoading::urgentHide();
    gameui::Window::stopAll();
    MenuFixture::TearDown();
  }
  void advance(double seconds) {
    clock_.advance(seconds);
    platform::RunLoop::main().runOnce();
  }

  ScopedVirtualClock clock_;
};

TEST_F(GameLoadingTest, ShowsOnTheGameSceneUntilHidden) {
  EXPECT_FALSE(GameLoading::isShowing());
  GameLoading::showMessage("载入中", nullptr, {}, false);
  ASSERT_TRUE(GameLoading::isShowing());
  GameLoading* screen = GameLoading::existing();
  EXPECT_EQ(screen->parent(), scene_.get());
  EXPECT_EQ(scene_->getChildByTag(GameLoading::kTag), screen);
  EXPECT_EQ(screen->zOrder(), GameLoading::kZ);
  EXPECT_EQ(screen->message(), "载入中");
  EXPECT_EQ(screen->progress(), 0);

  // Shown again: the same screen, the new message, the progress full.
  GameLoading::showMessage("", nullptr, {}, true);
  EXPECT_EQ(GameLoading::existing(), screen);
  EXPECT_EQ(screen->message(), "");
  EXPECT_EQ(screen->progress(), 1);
  EXPECT_EQ(scene_->children()->count(), 1u);

  GameLoading::hide();
  advance(0.79);
  EXPECT_TRUE(GameLoading::isShowing());
  advance(0.02);
  EXPECT_FALSE(GameLoading::isShowing());
  EXPECT_EQ(scene_->getChildByTag(GameLoading::kTag), nullptr);
  GameLoading::hide();  // nothing to hide
  advance(1.0);
  EXPECT_FALSE(GameLoading::isShowing());
}

TEST_F(GameLoadingTest, TheCallComesOnce0Point1SecondsLater) {
  int calls = 0;
  Ref<Caller> caller = make<Caller>(&calls);
  GameLoading::showMessage("", caller.get(), VX_SEL(Caller::loaded), true);
  caller.reset();  // the timer holds it
  advance(0.09);
  EXPECT_EQ(calls, 0);
  advance(0.02);
  EXPECT_EQ(calls, 1);
  advance(1.0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(GameLoading::isShowing());  // the call does not hide it
}

TEST_F(GameLoadingTest, WithoutATargetOrACallNothingIsCalled) {
  int calls = 0;
  Ref<Caller> caller = make<Caller>(&calls);
  GameLoading::showMessage("", caller.get(), {}, false);
  GameLoading::showMessage("", nullptr, VX_SEL(Caller::loaded), false);
  advance(0.2);
  EXPECT_EQ(calls, 0);
}

TEST_F(GameLoadingTest, TheStarGazingWindowComesBehindTheLoadingScreen) {
  GuanXingRoom::create();
  ASSERT_TRUE(GameLoading::isShowing());
  EXPECT_EQ(GameLoading::existing()->message(), "");
  EXPECT_EQ(GameLoading::existing()->progress(), 1);
  advance(0.05);
  EXPECT_TRUE(GameLoading::isShowing());
  advance(0.06);
  EXPECT_TRUE(GameLoading::isShowing());  // hidden 0.8 s after the window came
  advance(0.8);
  EXPECT_FALSE(GameLoading::isShowing());
  // Where the window host exists, the window is on it at z 10 with tag 9.
  if (gameui::Window* host = gameui::Window::existing()) {
    auto* panel = dynamic_cast<GuanXingRoom*>(host->getChildByTag(GuanXingRoom::kWindowType));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->zOrder(), 10);
    EXPECT_EQ(panel->windowType(), GuanXingRoom::kWindowType);
  }
}

}  // namespace
