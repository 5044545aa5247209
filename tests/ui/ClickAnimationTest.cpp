// Frame animations and moving hint sprites: the folder loader (frames up to
// the first missing one, cached, name formats of one "%d" only), playing once
// or in a loop with the action after each cycle, one-shot animations that
// remove themselves, a folder without frames that makes nothing, the tap
// marker on the map's content, the background load of a looping folder, and
// moving sprites that fade out and leave.

#include <gtest/gtest.h>

#include <string>

#include "engine/actions/VxCallBlock.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "platform/foundation/RunLoop.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AnimationPlayer.h"
#include "ui/ClickAnimation.h"

namespace {

using gameui::AnimationPlayer;
using gameui::ClickAnimation;

class ClickAnimationTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    start(Idiom::Phone);
  }

  // `count` frames of 4 x 4 (frame i of red i * 40) in the folder.
  void writeFrames(const std::string& folder, int count) {
    for (int i = 0; i < count; ++i) {
      writeSolid(folder + std::to_string(i) + ".png", 4, 4,
                 vxtest::Rgba{static_cast<std::uint8_t>(i * 40), 0, 0, 255});
    }
  }

  Ref<VxFiniteTimeAction> counting(int* calls) {
    return VxCallBlock::actionWithBlock([calls] { ++*calls; });
  }

  std::uint32_t childCount() const { return scene_->children() ? scene_->children()->count() : 0; }
};

TEST_F(ClickAnimationTest, TheLoaderReadsFramesUpToTheFirstMissingOneAndCachesThem) {
  writeFrames("fx/burst/", 3);
  writeSolid("fx/burst/4.png", 4, 4, {9, 9, 9, 255});  // after the gap: never read
  const auto frames = AnimationPlayer::loadFileByFileFullPath("fx/burst/", "%d.png");
  ASSERT_EQ(frames.size(), 3u);
  auto* cache = VxSpriteFrameCache::sharedSpriteFrameCache();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cache->spriteFrameByName("fx/burst/" + std::to_string(i) + ".png"), frames[i].get()) << i;
  }
  EXPECT_EQ(frames[0]->rect().size.width, 4);
  // A frame held by the cache counts even when its file is gone.
  EXPECT_EQ(AnimationPlayer::loadFileByFileFullPath("fx/burst/", "%d.png").size(), 3u);
  EXPECT_TRUE(AnimationPlayer::loadFileByFileFullPath("fx/none/", "%d.png").empty());

  struct Format {
    const char* format;
    const char* frame2;  // empty: refused
  };
  const Format formats[] = {{"%d.png", "2.png"}, {"a%%%d.png", "a%2.png"}, {"%s.png", ""}, {"%d_%d.png", ""},
                            {"x.png", ""},       {"%d.png%", ""},          {"%n.png", ""}};
  for (const Format& f : formats) {
    EXPECT_EQ(AnimationPlayer::frameName(f.format, 2), f.frame2) << f.format;
  }
  EXPECT_TRUE(AnimationPlayer::loadFileByFileFullPath("fx/burst/", "%s.png").empty());
}

TEST_F(ClickAnimationTest, PlayingFollowsTheFrameCountAndTheLoopFlag) {
  struct Case {
    int frames;
    bool loop;
    bool made;
    int callsAfter1s;  // the action's runs after 1 s (cycles of 0.125 s a frame)
    bool staysAfter1s;
  };
  const Case cases[] = {
      {0, false, false, 0, false},                              // nothing made, nothing added
      {0, true, false, 0, false},  {1, false, true, 0, true},   // the one frame shows and stays; no action
      {1, true, true, 0, true},    {3, false, true, 1, false},  // once: 0.375 s, the action, then it leaves
      {3, true, true, 2, true},                                 // the action after each cycle of 0.375 s
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, loop " << c.loop);
    const std::string folder = "fx/case" + std::to_string(n++) + "/";
    writeFrames(folder, c.frames);
    int calls = 0;
    const std::uint32_t before = childCount();
    auto animation =
        ClickAnimation::showInLayer(scene_.get(), 5, 77, counting(&calls), CGPoint{30, 40}, folder, c.loop);
    ASSERT_EQ(animation != nullptr, c.made);
    if (!c.made) {
      EXPECT_EQ(childCount(), before);
      advance(1);
      EXPECT_EQ(calls, 0);
      continue;
    }
    EXPECT_EQ(animation->parent(), scene_.get());
    EXPECT_EQ(animation->zOrder(), 5);
    EXPECT_EQ(animation->tag(), 77);
    EXPECT_EQ(animation->position().x, 30);
    EXPECT_EQ(animation->looped(), c.loop);
    EXPECT_TRUE(animation->isFrameDisplayed(
        VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(folder + "0.png")));
    advance(1);
    EXPECT_EQ(calls, c.callsAfter1s);
    EXPECT_EQ(animation->parent() == scene_.get(), c.staysAfter1s);
    if (animation->parent()) animation->removeFromParentAndCleanup(true);
  }
}

TEST_F(ClickAnimationTest, ScaledAndPlainMakersPlaceTheirAnimation) {
  writeFrames("fx/spark/", 2);
  auto scaled =
      ClickAnimation::showInLayer(scene_.get(), 3, 8, nullptr, CGPoint{1, 2}, 2.0f, -1.0f, "fx/spark/", true);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->scaleX(), 2.0f);
  EXPECT_EQ(scaled->scaleY(), -1.0f);
  auto atDefaultZ = ClickAnimation::showInLayer(scene_.get(), 9, nullptr, CGPoint{0, 0}, "fx/spark/", false);
  ASSERT_TRUE(atDefaultZ);
  EXPECT_EQ(atDefaultZ->zOrder(), ClickAnimation::kDefaultZ);
  EXPECT_EQ(atDefaultZ->tag(), 9);

  // Without a layer nothing is made.
  EXPECT_EQ(ClickAnimation::showInLayer(nullptr, CGPoint{0, 0}, "fx/spark/", true), nullptr);
  EXPECT_EQ(ClickAnimation::showInLayer(nullptr, 1, 1, nullptr, CGPoint{0, 0}, "fx/spark/", true), nullptr);

  // The plain maker: looping for ever, or once and gone.
  auto forever = ClickAnimation::showInLayer(scene_.get(), CGPoint{5, 5}, "fx/spark/", true);
  auto once = ClickAnimation::showInLayer(scene_.get(), CGPoint{5, 5}, "fx/spark/", false);
  ASSERT_TRUE(forever && once);
  EXPECT_EQ(forever->zOrder(), ClickAnimation::kDefaultZ);
  advance(1);
  EXPECT_EQ(forever->parent(), scene_.get());
  EXPECT_EQ(once->parent(), nullptr);
}

// A folder without frames leaves no empty node in the layer, whichever maker
// is asked, and never runs the action.
TEST_F(ClickAnimationTest, AFolderWithoutFramesAddsNoNodeByAnyMaker) {
  int calls = 0;
  const std::uint32_t before = childCount();
  EXPECT_EQ(ClickAnimation::showInLayer(scene_.get(), 3, 8, counting(&calls), CGPoint{1, 2}, 2.0f, 2.0f,
                                        "fx/empty/", false),
            nullptr);
  EXPECT_EQ(ClickAnimation::showInLayer(scene_.get(), 9, counting(&calls), CGPoint{0, 0}, "fx/empty/", true),
            nullptr);
  EXPECT_EQ(ClickAnimation::showInLayer(scene_.get(), CGPoint{5, 5}, "fx/empty/", false), nullptr);
  EXPECT_EQ(ClickAnimation::showInLayer(scene_.get(), CGPoint{5, 5}, "fx/empty/", true), nullptr);
  EXPECT_EQ(childCount(), before);
  advance(1);
  EXPECT_EQ(calls, 0);
}

TEST_F(ClickAnimationTest, TheTapMarkerPlaysOnceOnTheMapContent) {
  // The bundle's marker has four frames.
  EXPECT_EQ(ClickAnimation::show(CGPoint{10, 10}), nullptr);  // no map: nothing
  auto content = VxNode::node();
  scene_->addChild(content);
  hooks_->mapContent = [&]() -> VxNode* { return content.get(); };
  auto marker = ClickAnimation::show(CGPoint{12, 34});
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->parent(), content.get());
  EXPECT_EQ(marker->position().y, 34);
  advance(0.5 + 2 * kStep);  // four frames of 0.125 s (an action starts on the next step)
  EXPECT_EQ(marker->parent(), nullptr);
}

TEST_F(ClickAnimationTest, AFolderLoadedInTheBackgroundLoopsOnceAllFramesAreIn) {
  writeFrames("fx/spin/", 3);
  auto player = AnimationPlayer::node();
  scene_->addChild(player);
  player->showAnimationByPathForever("fx/spin/%d.png");
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !player->isLoading(); }, 10.0));
  auto* cache = VxSpriteFrameCache::sharedSpriteFrameCache();
  EXPECT_TRUE(player->isFrameDisplayed(cache->spriteFrameByName("fx/spin/0.png")));
  EXPECT_EQ(player->numberOfRunningActions(), 1u);
  advance(0.25 + kStep);
  EXPECT_TRUE(player->isFrameDisplayed(cache->spriteFrameByName("fx/spin/2.png")));

  // An empty folder plays nothing and leaves the current animation be; a
  // newer load replaces one still running.
  auto empty = AnimationPlayer::node();
  scene_->addChild(empty);
  empty->showAnimationByPathForever("fx/none/%d.png");
  EXPECT_FALSE(empty->isLoading());
  EXPECT_EQ(empty->numberOfRunningActions(), 0u);
  writeFrames("fx/other/", 2);
  auto replaced = AnimationPlayer::node();
  scene_->addChild(replaced);  // the scene's end stops its loop
  replaced->showAnimationByPathForever("fx/other/%d.png");
  replaced->showAnimationByPathForever("fx/spin/%d.png");  // all cached: at once
  EXPECT_FALSE(replaced->isLoading());
  // The first load's textures land, however slowly, and change nothing.
  platform::RunLoop::main().runUntil([&] { return cache->spriteFrameByName("fx/other/1.png") != nullptr; }, 10.0);
  platform::RunLoop::main().runUntil([] { return false; }, 0.1);
  EXPECT_TRUE(replaced->isFrameDisplayed(cache->spriteFrameByName("fx/spin/0.png")));
}

// Frames that arrive while the player is off the scene put no action in the
// action manager (which would hold the player, and a manager left behind by
// the scene's end with it): they wait for the player to enter, or are
// dropped with its cleanup.
TEST_F(ClickAnimationTest, AFolderThatArrivesOffTheSceneWaitsForTheEntryOrGoesWithTheCleanup) {
  struct Case {
    const char* name;
    bool addedBefore;  // on the scene while the load starts
    bool cleanup;      // then removed with cleanup (else without)
  };
  const Case cases[] = {
      {"never-added", false, false},
      {"removed", true, false},
      {"cleaned", true, true},
  };
  auto* cache = VxSpriteFrameCache::sharedSpriteFrameCache();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = std::string("fx/late-") + c.name + "/";
    writeFrames(folder, 3);
    auto player = AnimationPlayer::node();
    if (c.addedBefore) scene_->addChild(player);
    player->showAnimationByPathForever(folder + "%d.png");
    ASSERT_TRUE(player->isLoading());  // nothing cached: the textures come later
    if (c.addedBefore) player->removeFromParentAndCleanup(c.cleanup);
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return cache->spriteFrameByName(folder + "2.png") != nullptr; }, 10.0));
    platform::RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_FALSE(player->isLoading());
    EXPECT_EQ(player->numberOfRunningActions(), 0u);
    scene_->addChild(player);
    if (c.cleanup) {
      EXPECT_EQ(player->numberOfRunningActions(), 0u);
      EXPECT_EQ(player->texture(), nullptr);
    } else {
      EXPECT_TRUE(player->isFrameDisplayed(cache->spriteFrameByName(folder + "0.png")));
      ASSERT_EQ(player->numberOfRunningActions(), 1u);
      advance(0.25 + kStep);
      EXPECT_TRUE(player->isFrameDisplayed(cache->spriteFrameByName(folder + "2.png")));
    }
    player->removeFromParentAndCleanup(true);
  }
}

TEST_F(ClickAnimationTest, AOneShotMovingSpriteFadesOutThenRunsTheActionAndLeaves) {
  writeSolid("fx/hint.png", 8, 8, {0, 255, 0, 255});
  int calls = 0;
  auto sprite = ClickAnimation::showSpriteInLayer(scene_.get(), 4, 21, counting(&calls), CGPoint{0, 0},
                                                  CGPoint{100, 0}, "fx/hint.png", false);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->tag(), 21);
  advance(1);  // the wait
  EXPECT_EQ(sprite->position().x, 0);
  EXPECT_EQ(sprite->opacity(), 255);
  advance(1 + kStep);  // at the end point, half faded (an action starts on the next step)
  EXPECT_EQ(sprite->position().x, 100);
  EXPECT_GT(sprite->opacity(), 0);
  EXPECT_EQ(calls, 0);
  advance(1);  // transparent, the action, then gone
  EXPECT_EQ(sprite->opacity(), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sprite->parent(), nullptr);

  // A missing image gives nothing and adds nothing; no layer, nothing.
  const std::uint32_t before = childCount();
  EXPECT_EQ(ClickAnimation::showSpriteInLayer(scene_.get(), 1, nullptr, CGPoint{}, CGPoint{},
                                              "fx/missing.png", false),
            nullptr);
  EXPECT_EQ(childCount(), before);
  EXPECT_EQ(
      ClickAnimation::showSpriteInLayer(nullptr, 1, nullptr, CGPoint{}, CGPoint{}, "fx/hint.png", false),
      nullptr);
}

TEST_F(ClickAnimationTest, ALoopingMovingSpriteGoesBackAndForthWithTheActionEachTime) {
  Ref<VxSprite> sprite = VxNode::makeNode<VxSprite>();
  int calls = 0;
  ASSERT_TRUE(ClickAnimation::showSpriteInLayer(scene_.get(), 0, counting(&calls), CGPoint{10, 0},
                                                CGPoint{50, 0}, sprite, true));
  EXPECT_EQ(sprite->position().x, 10);
  advance(3 + kStep);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sprite->opacity(), 255);
  advance(3);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(sprite->parent(), scene_.get());
}

}  // namespace
