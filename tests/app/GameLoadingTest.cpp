// The loading screen with the application's own pictures, on a pad and a
// phone: the bar's jumps and growth, the download percentage, the delayed
// hide that a new show cancels, touches kept from what lies below, and the
// battle transition's two steps with and without white-out frames. Time is
// the fixture's virtual clock, driving the run loop's timers and the actions.

#include "app/GameLoading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "app/AppHooks.h"
#include "platform/image/PngCodec.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"

namespace {

using platform::TouchPhase;
using vxtest::OverlayFixture;

constexpr float kFill = GameLoading::kFillScale;

class Caller : public platform::Object {
 public:
  void called() { ++calls; }
  int calls = 0;
};

class GameLoadingTest : public OverlayFixture {
 protected:
  GameLoadingTest() { bundleResources_ = true; }
  void TearDown() override {
    GameLoading::urgentHide();
    GameLoading::isInGameing(false);
    OverlayFixture::TearDown();
  }
  static float fillScale() {
    GameLoading* layer = GameLoading::existing();
    VxNode* fill = layer ? layer->getChildByTag(GameLoading::kTagBarFill) : nullptr;
    return fill ? fill->scaleX() : -1;
  }
  static int childrenTagged(std::int32_t tag) {
    GameLoading* layer = GameLoading::existing();
    int count = 0;
    if (!layer || !layer->children()) return 0;
    for (std::uint32_t i = 0; i < layer->children()->count(); ++i) {
      auto* node = dynamic_cast<VxNode*>(layer->children()->objectAtIndex(i));
      if (node && node->tag() == tag) ++count;
    }
    return count;
  }
};

TEST_F(GameLoadingTest, TheBarJumpsBackAtOnceGrowsForwardOverAnEighthOfASecondAndStopsAtOne) {
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    start(idiom);
    GameLoading* layer = GameLoading::show();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->parent(), scene_.get());
    EXPECT_EQ(layer->zOrder(), GameLoading::kZ);
    EXPECT_EQ(layer->tag(), GameLoading::kTag);
    // The five pictures are there, hidden until a value is shown.
    for (std::int32_t tag = GameLoading::kTagBarBack; tag <= GameLoading::kTagBarSpark; ++tag) {
      ASSERT_NE(layer->getChildByTag(tag), nullptr) << tag;
      EXPECT_FALSE(layer->getChildByTag(tag)->visible()) << tag;
    }
    EXPECT_FLOAT_EQ(fillScale(), 0);

    layer->showPercent(0.5f);
    EXPECT_TRUE(layer->getChildByTag(GameLoading::kTagBarFill)->visible());
    EXPECT_FLOAT_EQ(layer->percent(), 0.5f);
    advance(0.25);
    EXPECT_FLOAT_EQ(fillScale(), 0.5f * kFill);

    layer->showPercent(0.25f);  // smaller: at once
    EXPECT_FLOAT_EQ(fillScale(), 0.25f * kFill);
    EXPECT_FLOAT_EQ(layer->percent(), 0.25f);
    advance(0.25);
    EXPECT_FLOAT_EQ(fillScale(), 0.25f * kFill);

    layer->showPercent(0.5f);  // larger: over 0.125 s
    EXPECT_FLOAT_EQ(fillScale(), 0.25f * kFill);
    advance(0.0625);
    EXPECT_GT(fillScale(), 0.3f * kFill);
    EXPECT_LT(fillScale(), 0.45f * kFill);
    advance(0.0625 + kStep);  // the action's first frame only starts it
    EXPECT_FLOAT_EQ(fillScale(), 0.5f * kFill);

    layer->showPercent(1.7f);
    EXPECT_FLOAT_EQ(layer->percent(), 1.0f);
    advance(0.25);
    EXPECT_FLOAT_EQ(fillScale(), kFill);

    // The end piece and the spark follow the middle piece every frame.
    VxNode* fill = layer->getChildByTag(GameLoading::kTagBarFill);
    VxNode* end = layer->getChildByTag(GameLoading::kTagBarEnd);
    VxNode* spark = layer->getChildByTag(GameLoading::kTagBarSpark);
    EXPECT_FLOAT_EQ(end->position().x, fill->position().x + fill->contentSize().width * kFill);
    EXPECT_FLOAT_EQ(spark->position().x,
                    end->position().x + end->contentSize().width / 2 - (idiom == Idiom::Pad ? 3.0f : 1.5f));
    EXPECT_FLOAT_EQ(layer->getChildByTag(GameLoading::kTagBarBack)->position().y,
                    idiom == Idiom::Pad ? 211.0f : 80.5f);
    GameLoading::urgentHide();
  }
}

// A full bar that is emptied before its growth has run (what a show with the
// bar full followed by a fresh download does) stays empty: the growth is
// stopped, not finished.
TEST_F(GameLoadingTest, AFullBarEmptiedAtOnceStaysEmpty) {
  start(Idiom::Pad);
  GameLoading* layer = GameLoading::show();
  ASSERT_NE(layer, nullptr);
  layer->showPercent(1.0f);
  layer->showPercent(0.0f);
  EXPECT_FLOAT_EQ(fillScale(), 0);
  advance(0.25);
  EXPECT_FLOAT_EQ(fillScale(), 0);
  EXPECT_FLOAT_EQ(layer->percent(), 0);
  EXPECT_TRUE(layer->getChildByTag(GameLoading::kTagBarFill)->visible());
}

TEST_F(GameLoadingTest, TheDownloadPercentageShowsTheFractionAndZeroTakesItAway) {
  start(Idiom::Pad);
  GameLoading::downloadPercent(0.5);  // no layer: nothing is made
  EXPECT_FALSE(GameLoading::isShowing());

  GameLoading::showMessage("下载中", false);
  GameLoading* layer = GameLoading::existing();
  GameLoading::downloadPercent(0.421);
  ASSERT_NE(layer->getChildByTag(GameLoading::kTagDownload), nullptr);
  EXPECT_NE(layer->downloadText().find("42.1%"), std::string::npos) << layer->downloadText();
  EXPECT_FLOAT_EQ(layer->percent(), 0.421f);
  advance(0.25);
  EXPECT_FLOAT_EQ(fillScale(), 0.421f * kFill);
  EXPECT_EQ(childrenTagged(GameLoading::kTagDownload), 1);

  GameLoading::downloadPercent(0.0);
  EXPECT_EQ(layer->getChildByTag(GameLoading::kTagDownload), nullptr);
  EXPECT_TRUE(layer->downloadText().empty());
  EXPECT_FLOAT_EQ(layer->percent(), 0.421f);  // the bar stays
  EXPECT_FLOAT_EQ(fillScale(), 0.421f * kFill);

  // Above one shows one; NaN is taken as nothing.
  GameLoading::downloadPercent(3.0);
  EXPECT_NE(layer->downloadText().find("100.0%"), std::string::npos) << layer->downloadText();
  GameLoading::downloadPercent(std::nan(""));
  EXPECT_EQ(layer->getChildByTag(GameLoading::kTagDownload), nullptr);
}

TEST_F(GameLoadingTest, ShowingAgainReplacesTheBackgroundTitleAndMessage) {
  start(Idiom::Pad);
  GameLoading::showMessage("一", true);
  GameLoading* layer = GameLoading::existing();
  GameLoading::showMessage("二", false);
  EXPECT_EQ(GameLoading::existing(), layer);
  EXPECT_EQ(layer->message(), "二");
  EXPECT_FLOAT_EQ(layer->percent(), 1.0f);  // the bar is kept
  for (std::int32_t tag : {GameLoading::kTagBackground, GameLoading::kTagTitle, GameLoading::kTagMessage}) {
    EXPECT_EQ(childrenTagged(tag), 1) << tag;
  }
  // An error shows the message only.
  GameLoading::urgentHide();
  GameLoading::showError("错误");
  layer = GameLoading::existing();
  EXPECT_EQ(childrenTagged(GameLoading::kTagMessage), 1);
  EXPECT_EQ(childrenTagged(GameLoading::kTagBackground), 0);
  EXPECT_EQ(childrenTagged(GameLoading::kTagTitle), 0);
}

TEST_F(GameLoadingTest, AShowWithinTheHideDelaySurvivesTheStaleHide) {
  start(Idiom::Pad);
  struct Case {
    const char* name;
    bool showAgain;
  };
  for (const Case& c : {Case{"hide alone", false}, Case{"shown again", true}}) {
    SCOPED_TRACE(c.name);
    GameLoading::showMessage("", false);
    GameLoading::hide();
    advance(0.5);
    ASSERT_TRUE(GameLoading::isShowing());
    if (c.showAgain) GameLoading::showMessage("再次", false);
    advance(0.5);
    EXPECT_EQ(GameLoading::isShowing(), c.showAgain);
    EXPECT_EQ(scene_->getChildByTag(GameLoading::kTag) != nullptr, c.showAgain);
    advance(2.0);
    EXPECT_EQ(GameLoading::isShowing(), c.showAgain);
    GameLoading::urgentHide();
  }
  // stopAll removes it at once; nothing to hide is no fault.
  GameLoading::show();
  GameLoading::stopAll();
  EXPECT_FALSE(GameLoading::isShowing());
  GameLoading::hide();
  GameLoading::stopAll();
  advance(1.0);
  EXPECT_FALSE(GameLoading::isShowing());
}

TEST_F(GameLoadingTest, TouchesGoNowhereElseWhileTheLayerExists) {
  start(Idiom::Pad);
  Ref<vxtest::TouchCounterLayer> below = addTouchCounter();
  tap(CGPoint{100, 100});
  EXPECT_EQ(below->touches, 1);

  GameLoading::showMessage("", false);
  for (CGPoint p : {CGPoint{1, 1}, CGPoint{512, 384}, CGPoint{1020, 760}}) tap(p);
  EXPECT_EQ(below->touches, 1);

  GameLoading::urgentHide();
  tap(CGPoint{100, 100});
  EXPECT_EQ(below->touches, 2);
}

TEST_F(GameLoadingTest, TheBattleTransitionCallsBackAfterEachStepAndThenGoes) {
  start(Idiom::Pad);
  Ref<Caller> caller = make<Caller>();
  GameLoading::showFight("战斗", caller.get(), VX_SEL(Caller::called), true);
  GameLoading* layer = GameLoading::existing();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->isShowFight());
  EXPECT_NE(layer->getChildByTag(GameLoading::kTagFightOut), nullptr);
  // Download percentages are ignored meanwhile.
  GameLoading::downloadPercent(0.3);
  EXPECT_EQ(layer->getChildByTag(GameLoading::kTagDownload), nullptr);
  EXPECT_FLOAT_EQ(layer->percent(), 1.0f);
  // The picture and the tip show as on every loading screen, over the white
  // frames: the screen is not a white sheet.
  EXPECT_NE(layer->getChildByTag(GameLoading::kTagBackground), nullptr);
  EXPECT_NE(layer->getChildByTag(GameLoading::kTagTitle), nullptr);
  advance(kStep);
  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  int white = 0;
  for (int y = 0; y < viewHeight_; y += 8) {
    for (int x = 0; x < viewWidth_; x += 8) {
      const auto p = at(x, y);
      if (p.r > 235 && p.g > 235 && p.b > 235) ++white;
    }
  }
  EXPECT_LT(white, (viewWidth_ / 8) * (viewHeight_ / 8) / 4) << "a white loading screen";

  advance(0.45);
  EXPECT_EQ(layer->runSpwRoot(), nullptr);
  advance(0.1);  // the emblem comes 0.5 s after the start
  ASSERT_NE(layer->runSpwRoot(), nullptr);
  advance(0.6);  // 8 frames of 0.125 s end at 1.0 s; the call 0.3 s later
  EXPECT_EQ(caller->calls, 0);
  advance(0.25);
  EXPECT_EQ(caller->calls, 1);
  EXPECT_FLOAT_EQ(layer->runSpwRoot()->scale(), 1.0f);

  layer->showFightLoadingStep2Target(caller.get(), VX_SEL(Caller::called));
  EXPECT_EQ(layer->getChildByTag(GameLoading::kTagFightOut), nullptr);
  EXPECT_EQ(layer->getChildByTag(GameLoading::kTagBarFill), nullptr);
  EXPECT_EQ(layer->getChildByTag(GameLoading::kTagMessage), nullptr);
  EXPECT_EQ(layer->getChildByTag(GameLoading::kTagBackground), nullptr);
  EXPECT_NE(layer->getChildByTag(GameLoading::kTagFightIn), nullptr);
  advance(0.9);
  EXPECT_EQ(caller->calls, 1);
  EXPECT_TRUE(GameLoading::isShowing());
  advance(0.2);
  EXPECT_EQ(caller->calls, 2);
  EXPECT_FALSE(GameLoading::isShowing());
  EXPECT_EQ(scene_->getChildByTag(GameLoading::kTag), nullptr);
}

TEST_F(GameLoadingTest, TheScreenDrawsItsBackgroundBarAndOutlinedTexts) {
  start(Idiom::Pad);
  GameLoading::showMessage("正在进入游戏", true);
  GameLoading::downloadPercent(0.421);
  advance(0.25);
  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  const auto folder = vxtest::testOutputDir() / "loading-screen";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(platform::writePng(folder / "pad.png", pixels_.data(), viewWidth_, viewHeight_,
                                 static_cast<std::size_t>(viewWidth_) * 4));

  // White text with black outline over the sea: both are found in the box
  // of the message (bottom centre at (W/2, 150)) and of the percentage
  // (bottom centre at (W/2, 115)).
  for (auto [name, bottom] : {std::pair{"message", 150}, std::pair{"percentage", 115}}) {
    SCOPED_TRACE(name);
    int white = 0, black = 0;
    for (int y = bottom + 2; y < bottom + 24; ++y) {
      for (int x = 412; x < 612; ++x) {
        const auto p = at(x, y);
        if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
        if (p.r < 20 && p.g < 20 && p.b < 20) ++black;
      }
    }
    EXPECT_GT(white, 30);
    EXPECT_GT(black, 30);
  }
  // The bar's middle piece, orange, 42.1 % of the way along.
  GameLoading* layer = GameLoading::existing();
  VxNode* fill = layer->getChildByTag(GameLoading::kTagBarFill);
  const int x = static_cast<int>(fill->position().x + 10);
  const auto p = at(x, static_cast<int>(fill->position().y));
  EXPECT_GT(p.r, 190);
  EXPECT_GT(p.r, p.b + 60);
}

// The download percentage stands clear of the title, the message and the
// bar, and on the screen, on every device, before the world (the start-up
// download) and in it.
TEST_F(GameLoadingTest, TheDownloadPercentageStandsClearOfTheTitleMessageAndBar) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    for (const bool inGame : {false, true}) {
      SCOPED_TRACE(std::string(device.name) + (inGame ? ", in the world" : ", at start-up"));
      start(device.idiom, device.tall);
      GameLoading::isInGameing(inGame);
      GameLoading::showMessage("正在进入游戏", false);
      GameLoading::downloadPercent(0.421);
      advance(0.25);
      GameLoading* layer = GameLoading::existing();
      ASSERT_NE(layer, nullptr);
      VxNode* percentage = layer->getChildByTag(GameLoading::kTagDownload);
      ASSERT_NE(percentage, nullptr);
      const CGRect p = vxtest::worldBox(percentage);
      const CGSize screen = director_->winSize();
      EXPECT_GE(p.origin.x, 0);
      EXPECT_GE(p.origin.y, 0);
      EXPECT_LE(p.origin.x + p.size.width, screen.width);
      EXPECT_LE(p.origin.y + p.size.height, screen.height);
      for (const std::int32_t tag :
           {GameLoading::kTagTitle, GameLoading::kTagMessage, GameLoading::kTagBarBack, GameLoading::kTagTip}) {
        VxNode* other = layer->getChildByTag(tag);
        if (tag == GameLoading::kTagTip && !other) continue;  // no tip row in the store
        ASSERT_NE(other, nullptr) << tag;
        EXPECT_FALSE(vxtest::overlap(p, vxtest::worldBox(other))) << "the percentage over " << tag;
      }
      GameLoading::urgentHide();
      GameLoading::isInGameing(false);
    }
  }
}

// A bundle without the white-out frames (the UI test images only).
class GameLoadingWithoutFramesTest : public GameLoadingTest {
 protected:
  GameLoadingWithoutFramesTest() { bundleResources_ = false; }
};

TEST_F(GameLoadingWithoutFramesTest, WithoutWhiteOutFramesBothStepsStillCallBack) {
  start(Idiom::Phone);
  Ref<Caller> caller = make<Caller>();
  GameLoading::showFight("战斗", caller.get(), VX_SEL(Caller::called), false);
  GameLoading* layer = GameLoading::existing();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getChildByTag(GameLoading::kTagFightOut), nullptr);
  advance(0.25);
  EXPECT_EQ(caller->calls, 0);
  advance(0.1);
  EXPECT_EQ(caller->calls, 1);

  layer->showFightLoadingStep2Target(caller.get(), VX_SEL(Caller::called));
  advance(kStep);
  EXPECT_EQ(caller->calls, 2);
  EXPECT_FALSE(GameLoading::isShowing());
}

}  // namespace
