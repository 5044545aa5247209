// The battle figure: the hit and end moments of a one-off play, the pause
// that stands in for a folder without frames, the frame time at a higher
// playback speed (and the for-ever loops that keep theirs), the standing
// loop loaded once, the stored actions serving one play, and the damage and
// healing numbers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/FightAnimation.h"
#include "battle/FightPlayer.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/nodes/VxLabelAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "tests/battle/FightViewFixture.h"

namespace {

class FightAnimationTest : public vxtest::FightViewFixture {
 protected:
  Ref<FightAnimation> figure(int dir = 1) {
    Ref<FightAnimation> node = FightAnimation::node();
    node->setDir(dir);
    layer_->addChild(node);
    return node;
  }

  // The frame a figure shows, as its index in the folder (-1 for another).
  static int shownIndex(FightAnimation* node, const std::string& folder, int count) {
    for (int i = 0; i < count; ++i) {
      if (node->isFrameDisplayed(cached(folder + std::to_string(i) + ".png"))) return i;
    }
    return -1;
  }

  // An action that notes the time and the frame shown when it runs.
  Ref<VxFiniteTimeAction> note(std::vector<std::pair<double, int>>* log, FightAnimation* node,
                               const std::string& folder, int count) {
    return VxCallBlock::actionWithBlock(
        [this, log, node, folder, count] { log->emplace_back(now(), shownIndex(node, folder, count)); });
  }
};

TEST_F(FightAnimationTest, NineFramesCallAfterFrameThreeAndEndAfterTheLastAtEitherSpeed) {
  const std::string folder = "images/fight/ani/hero/1/battle-attack/";
  for (float factor : {1.0f, 2.0f}) {
    SCOPED_TRACE(factor);
    FightPlayer::setSpeedFactor(factor);
    auto node = figure();
    std::vector<std::pair<double, int>> calls, ends;
    const double start = now();
    node->showAnimationFightByName(kFigure, note(&calls, node.get(), folder, kAttackFrames),
                                   note(&ends, node.get(), folder, kAttackFrames));
    ASSERT_TRUE(settle());
    advance(2.0);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    // The call runs with frame 3 shown, after four frame times; the end after
    // nine, with frame 8 shown.
    const double frame = 1.0 / 12 / factor;
    EXPECT_EQ(calls[0].second, 3);
    EXPECT_EQ(ends[0].second, 8);
    // (An action takes its first step one frame after it is run.)
    EXPECT_NEAR(calls[0].first - start, 4 * frame, 2 * kStep + 1e-9);
    EXPECT_NEAR(ends[0].first - calls[0].first, 5 * frame, kStep + 1e-9);
    // The pair served that play only.
    EXPECT_EQ(node->targetCall(), nullptr);
    EXPECT_EQ(node->targetEnd(), nullptr);
    node->removeFromParentAndCleanup(true);
  }
}

TEST_F(FightAnimationTest, AFolderWithoutFramesPausesHalfASecondOverTheFactorThenCallsAndEnds) {
  FightPlayer::setSpeedFactor(2.0f);
  auto node = figure();
  int calls = 0, ends = 0;
  node->showAnimationHurtByName("nobody", counting(&calls), counting(&ends));
  ASSERT_TRUE(settle());
  advance(0.25 - 2 * kStep);
  EXPECT_EQ(calls + ends, 0);
  advance(3 * kStep);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ends, 1);
}

TEST_F(FightAnimationTest, ANullActionKeepsTheOneStoredBefore) {
  auto node = figure();
  int firstCall = 0, firstEnd = 0, secondEnd = 0;
  node->addCall(counting(&firstCall), counting(&firstEnd));
  // The block keeps the stored call and takes its own end.
  node->showAnimationBokByName(kFigure, nullptr, counting(&secondEnd));
  ASSERT_TRUE(settle());
  advance(1.0);
  EXPECT_EQ(firstCall, 1);
  EXPECT_EQ(firstEnd, 0);
  EXPECT_EQ(secondEnd, 1);
}

TEST_F(FightAnimationTest, TheSkillPlaysItsOwnFolderOrTheAttack) {
  writeFrames("images/fight/ani/plain/1/battle-attack/", 2);
  writeFrames("images/fight/ani/plain/1/battle-stand/", 1);
  struct Case {
    const char* name;
    const char* folder;
  };
  const Case cases[] = {{kFigure, "images/fight/ani/hero/1/battle-attackex/"},
                        {"plain", "images/fight/ani/plain/1/battle-attack/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto node = figure();
    std::vector<std::pair<double, int>> calls;
    node->showAnimationSkillByName(c.name, note(&calls, node.get(), c.folder, kSkillFrames), nullptr);
    ASSERT_TRUE(settle());
    advance(1.0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GE(calls[0].second, 0) << "the call ran on a frame of " << c.folder;
    node->removeFromParentAndCleanup(true);
  }
}

TEST_F(FightAnimationTest, AtDoubleSpeedEffectsPlayFasterWhileForeverLoopsKeepTheirRate) {
  FightPlayer::setSpeedFactor(2.0f);
  writeFrames("images/fight/eff/effects/7/u/", 8);
  writeFrames("images/fight/eff/status/burn/", 8);
  auto effect = figure();
  auto loop = figure();
  const double start = now();
  double removedAt = -1;
  effect->setTarget(layer_.get());
  effect->showEffect("images/fight/eff/effects/7/u/%d.png");
  loop->showEffectForever("images/fight/eff/status/burn/%d.png");
  ASSERT_TRUE(settle());
  Ref<FightAnimation> keep = effect;
  std::vector<double> loopChanges;
  int loopFrame = shownIndex(loop.get(), "images/fight/eff/status/burn/", 8);
  while (now() - start < 1.0) {
    step();
    if (removedAt < 0 && !keep->parent()) removedAt = now();
    const int shown = shownIndex(loop.get(), "images/fight/eff/status/burn/", 8);
    if (shown != loopFrame) loopChanges.push_back(now());
    loopFrame = shown;
  }
  // Eight frames of 1/24 s, then the node removes itself.
  EXPECT_NEAR(removedAt - start, 8.0 / 24, 2 * kStep + 1e-9);
  // The loop still shows each frame 0.125 s.
  ASSERT_GE(loopChanges.size(), 3u);
  for (std::size_t i = 1; i < loopChanges.size(); ++i) {
    EXPECT_NEAR(loopChanges[i] - loopChanges[i - 1], 0.125, kStep + 1e-9) << i;
  }
}

TEST_F(FightAnimationTest, TheStandingLoopLoadsOnceAndContinuesWhereItStopped) {
  auto node = figure(2);
  node->showAnimationStandByName(kFigure);
  const std::string folder = "images/fight/ani/hero/2/battle-stand/";
  EXPECT_TRUE(node->isShowStand());
  EXPECT_EQ(node->standFrames().size(), static_cast<std::size_t>(kStandFrames));
  EXPECT_EQ(shownIndex(node.get(), folder, kStandFrames), 0);
  advance(3.0 / 12 + kStep);
  const int index = node->standFrameIndex();
  node->setIsShowStand(false);
  advance(1.0);
  EXPECT_EQ(node->standFrameIndex(), index);
  // Another name does not reload: the frames stay the hero's.
  node->showAnimationStandByName("somebody-else");
  EXPECT_EQ(node->standFrames().size(), static_cast<std::size_t>(kStandFrames));
  advance(1.0 / 12 + kStep);
  EXPECT_EQ(shownIndex(node.get(), folder, kStandFrames), index);
}

TEST_F(FightAnimationTest, ASpeedChangeRetimesTheStandingLoop) {
  auto node = figure();
  node->showAnimationStandByName(kFigure);
  const std::string folder = "images/fight/ani/hero/1/battle-stand/";
  auto changesIn = [&](double seconds) {
    int changes = 0;
    int shown = shownIndex(node.get(), folder, kStandFrames);
    for (double t = 0; t + kStep / 2 < seconds; t += kStep) {
      step();
      const int now = shownIndex(node.get(), folder, kStandFrames);
      changes += now != shown ? 1 : 0;
      shown = now;
    }
    return changes;
  };
  advance(0.25);
  // (The scheduler's 1/12 s and 1/24 s fall between the test's 1/64 s frames:
  // about 11 and 21 changes a second.)
  const int normal = changesIn(1.0);
  EXPECT_NEAR(normal, 11, 1);
  FightPlayer::setSpeedFactor(2.0f);
  EXPECT_NEAR(changesIn(1.0), normal, 1) << "not before updateSpeed";
  node->updateSpeed();
  EXPECT_NEAR(changesIn(1.0), 21, 1);
}

TEST_F(FightAnimationTest, NumbersShowTheSignCellAndTheirAtlas) {
  struct Case {
    int value;
    const char* text;
    const char* atlas;
  };
  const Case cases[] = {{-120, ".120", "images/fonts/number_cut.png"}, {35, "/35", "images/fonts/number_add.png"},
                        {0, "/0", "images/fonts/number_add.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FightAnimation::cutText(c.value), c.text);
    auto node = figure();
    node->showCut(c.value, 0.25f);
    auto* label = dynamic_cast<VxLabelAtlas*>(node->getChildByTag(FightAnimation::kNumberTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), c.text);
    EXPECT_EQ(label->texture(), VxTextureCache::sharedTextureCache()->addImage(c.atlas).get());
    // Hidden and at scale 0 until the delay (not scaled by the factor) ends.
    EXPECT_FALSE(label->visible());
    EXPECT_EQ(node->scale(), 0.0f);
    advance(0.25 - kStep);
    EXPECT_FALSE(label->visible());
    advance(2 * kStep);
    EXPECT_TRUE(label->visible());
    Ref<FightAnimation> keep = node;
    advance(0.6);
    EXPECT_FALSE(keep->parent()) << "the number leaves after 0.2 s + 0.3 s";
  }
  EXPECT_EQ(FightAnimation::cutText(INT32_MIN), ".2147483648");
}

}  // namespace
