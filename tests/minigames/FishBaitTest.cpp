// The bait panel against fake replies: the VIP batch rule of "vipFishBatch"
// (box offered from the second entry's level, the limit from the last entry
// the player reaches), the counts the cells show and the "upCount" OK sends
// with and without the box ticked, "IS_BATCH_FISH" reset for a player not
// offered the box, the free bait from "fishEnter" (preselected only when no
// other bait was chosen), the "fish_minus" refusal, and a bought bait with
// none left going through the buy-count panel and back.

#include "minigames/FishBait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/FishAction.h"
#include "minigames/FishingManager.h"
#include "minigames/fishBatchSetting.h"
#include "minigames/installMinigamesUiHooks.h"
#include "tests/minigames/BaitFixture.h"
#include "tests/support/KeptGlobals.h"
#include "ui/localizedFormat.h"

namespace {

using baittest::Dict;
using baittest::RecordingBaitTarget;
using baittest::Value;

// Each entry reads as VIP level, colon, limit. VIP 4 under "0:0|3:5|6:10" has reached the second
// entry's 3, so the box is offered, and the last entry reached is 3:5, so the limit is 5.
TEST(FishBatchRuleTest, TheSecondEntryOffersTheBoxAndTheLastReachedEntryGivesTheLimit) {
  struct Case {
    const char* setting;
    std::int64_t vip;
    bool offered;
    std::int32_t limit;
  };
  // The malformed rows pin the edges. A single entry gives no box and limit 0 even when its level
  // is reached. An entry without a colon is passed over, so "0:2|3:5|7" stays at 5 for VIP 9. An
  // empty second entry cannot offer the box, yet the third still sets the limit, as in "0:0||2:4".
  // Negative limits come out as 0.
  const Case cases[] = {
      {"0:0|3:5|6:10", 2, false, 0},
      {"0:0|3:5|6:10", 3, true, 5},
      {"0:0|3:5|6:10", 4, true, 5},
      {"0:0|3:5|6:10", 6, true, 10},
      {"0:0|3:5|6:10", 99, true, 10},
      {"3:5", 9, false, 0},
      {"", 9, false, 0},
      {"0:0|3", 9, false, 0},
      {"0:2|3:5|7", 9, true, 5},
      {"0:-4|1:2", 0, false, 0},
      {"x:y|z", 5, false, 0},
      {"0:0||2:4", 3, false, 4},
      {"0:-4|0:-2", 3, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " vip " + std::to_string(c.vip));
    const FishBatchRule rule = fishBatchRule(c.setting, c.vip);
    EXPECT_EQ(rule.offered, c.offered);
    EXPECT_EQ(rule.limit, c.limit);
  }
}

class FishBaitTest : public baittest::BaitFixture {
 protected:
  // The panel on a fishing layer of the scene for a player of that VIP level
  // owning `baits` of 35-37.
  FishBait* open(int vip, std::vector<int> baits, bool batchTicked = false) {
    start(Idiom::Pad);
    enterPlayer(vip, std::move(baits));
    // Stored before the panel is shown, because opening is what resets the tick for a player not
    // offered the box. Writing false as well as true also clears what an earlier pass stored.
    GameConfigure::shared().recordPlayerSetting(FishBait::kBatchRecordKey, Value(batchTicked));
    // The layer is made by the first call only, so a test that opens panels in a loop reuses it.
    if (!layer_) {
      layer_ = VxLayer::node();
      scene_->addChild(layer_, 5);
    }
    // A new target for each panel, so `choices` holds only what this one sent and a loop can
    // expect exactly one entry per pass.
    target_ = make<RecordingBaitTarget>();
    FishBait* panel = FishBait::show(layer_.get(), target_.get(), VX_SEL(RecordingBaitTarget::beginFishing));
    advance(0.1);
    return panel;
  }

  // False both when there is no box and when its tick is hidden. A test that must tell these apart
  // checks selectBatchFish() first.
  static bool ticked(FishBait* panel) {
    VxNode* tick =
        panel->batchFishTips() ? panel->batchFishTips()->getChildByTag(FishBait::kTickTag) : nullptr;
    return tick && tick->visible();
  }

  // Empty when the panel has no such label, so a missing line fails a comparison instead of
  // crashing.
  std::string freeLine(FishBait* panel) const {
    auto* line = dynamic_cast<VxLabelTTF*>(panel->getChildByTag(FishBait::kFreeLineTag));
    return line ? line->string() : std::string();
  }

  Ref<VxLayer> layer_;
  Ref<RecordingBaitTarget> target_;
  vxtest::KeptGlobals keptMakers_;
};

TEST_F(FishBaitTest, BatchFishingCapsTheCountsAndTheBaitsATurnUses) {
  // With the box ticked, the cell shows and OK sends the smaller of the baits owned and the limit:
  // 7 owned gives 5, 3 owned gives 3. Unticked, the cell shows all 7 but a turn uses 1.
  struct Case {
    int owned;
    bool tick;
    const char* shown;
    int upCount;
  };
  // VIP 4 under 0:0|3:5|6:10: box offered, limit 5.
  const Case cases[] = {{7, true, "5", 5}, {3, true, "3", 3}, {7, false, "7", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.owned) + (c.tick ? " ticked" : " unticked"));
    FishBait* panel = open(4, {c.owned, 0, 0});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->batchMaxCount(), 5);
    ASSERT_NE(panel->selectBatchFish(), nullptr);
    EXPECT_FALSE(ticked(panel));
    if (c.tick) tapOn(panel->selectBatchFish());
    EXPECT_EQ(ticked(panel), c.tick);
    EXPECT_EQ(FishBait::isBatchFish(), c.tick);
    // Qualities 1 to 3 stand for the baits 35 to 37, and quality 0 is the free bait. OK sends the
    // bait's id, not its quality, hence 35 below.
    FishBaitItem* cell = panel->itemOfQuality(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->countLabel()->string(), c.shown);
    tapOn(cell->frameButton());
    EXPECT_EQ(panel->quality(), 1);
    EXPECT_TRUE(cell->isSelected());
    tapOn(panel->okButton());
    ASSERT_EQ(target_->choices.size(), 1u);
    EXPECT_EQ(target_->choices[0], Value(Dict{{"baitType", 35}, {"upCount", c.upCount}}));
    EXPECT_EQ(FishBait::current(), nullptr) << "OK closes the panel";
    EXPECT_EQ(layer_->getChildByTag(FishBait::kTag), nullptr);
    // The tick is a stored setting that outlives the panel, so a ticked pass must not leave it
    // behind.
    GameConfigure::shared().recordPlayerSetting(FishBait::kBatchRecordKey, Value(false));
  }
}

TEST_F(FishBaitTest, APlayerNotOfferedTheBoxFishesOneBaitAndLosesAStoredTick) {
  struct Case {
    const char* setting;
    int vip;
  };
  // Two ways to miss the box: VIP 2 is below the second entry's level 3, and "0:5" has no second
  // entry, so even VIP 9 gets none.
  for (const Case& c : {Case{"0:0|3:5|6:10", 2}, Case{"0:5", 9}}) {
    SCOPED_TRACE(c.setting);
    ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{"vipFishBatch", c.setting}}, "setting"));
    FishBait* panel = open(c.vip, {7, 0, 0}, true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->selectBatchFish(), nullptr);
    // Read before any tap, so opening alone must have cleared the stored true.
    EXPECT_FALSE(FishBait::isBatchFish()) << "reset when the panel opens";
    tapOn(panel->itemOfQuality(1)->frameButton());
    EXPECT_EQ(panel->itemOfQuality(1)->countLabel()->string(), "7");
    tapOn(panel->okButton());
    ASSERT_EQ(target_->choices.size(), 1u);
    EXPECT_EQ(platform::intValue(platform::get(target_->choices[0], "upCount")), 1);
  }
}

TEST_F(FishBaitTest, TheFreeBaitArrivesWithFishEnterAndIsPreselectedOnlyWhenNothingElseWasChosen) {
  for (const bool choseFirst : {false, true}) {
    SCOPED_TRACE(choseFirst ? "bait 2 chosen before the reply" : "nothing chosen");
    FishBait* panel = open(0, {0, 2, 0});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->itemOfQuality(0), nullptr) << "a placeholder until the server answers";
    EXPECT_NE(panel->getChildByTag(FishBait::kFreeCellTag), nullptr);
    // Tapped before the reply arrives, so the free bait turning up later must leave this selection
    // alone.
    if (choseFirst) tapOn(panel->itemOfQuality(2)->frameButton());
    // The reply's 3 has to reach three places: the new cell's count, whiteNum() and the line's
    // text after the colon.
    ASSERT_TRUE(answer("fishEnter", Value(Dict{{"s", 1}, {"d", Dict{{"n", 3}}}})));
    FishBaitItem* freeBait = panel->itemOfQuality(0);
    ASSERT_NE(freeBait, nullptr);
    EXPECT_EQ(freeBait->countLabel()->string(), "3");
    EXPECT_EQ(freeBait->isSelected(), !choseFirst);
    EXPECT_EQ(panel->whiteNum(), 3);
    EXPECT_EQ(freeLine(panel), gameui::localizedText("fish_free") + ":3");
    tapOn(panel->okButton());
    ASSERT_EQ(target_->choices.size(), 1u);
    // The free bait goes out as baitType 1, the chosen second bait as 36.
    EXPECT_EQ(target_->choices[0], Value(Dict{{"baitType", choseFirst ? 36 : 1}, {"upCount", 1}}));
  }
}

TEST_F(FishBaitTest, WithoutBaitOkToastsAndClosesWithoutATurn) {
  // "fishEnter" refused: the free bait stays a placeholder at 0.
  FishBait* panel = open(0, {0, 0, 0});
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(answer("fishEnter", Value(Dict{{"s", 0}, {"m", 2}})));
  EXPECT_EQ(panel->itemOfQuality(0), nullptr);
  // With no free bait the line is the bare text, without a ":0" after it.
  EXPECT_EQ(freeLine(panel), gameui::localizedText("fish_free"));
  tapOn(panel->okButton());
  EXPECT_TRUE(toasted(gameui::localizedText("fish_minus")));
  EXPECT_TRUE(target_->choices.empty());
  EXPECT_EQ(FishBait::current(), nullptr);
}

TEST_F(FishBaitTest, ABoughtBaitWithNoneLeftIsBoughtThroughTheBuyPanel) {
  for (const bool bought : {true, false}) {
    SCOPED_TRACE(bought ? "bought" : "cancelled");
    FishBait* panel = open(0, {0, 0, 0});
    GameConfigure::shared().recordPlayerSetting(BuyPanel::kRecordKey, Value(true));
    FishBaitItem* cell = panel->itemOfQuality(3);
    ASSERT_NE(cell, nullptr);
    tapOn(cell->frameButton());
    EXPECT_EQ(panel->quality(), 3) << "selected although none is left";
    // The panel is only hidden, not closed, since it has to come back with its cell updated once
    // the buying ends either way.
    EXPECT_FALSE(panel->visible()) << "hidden while buying, still modal";
    ASSERT_EQ(buyPanels().size(), 1u);
    BuyPanel* buying = buyPanels()[0];
    EXPECT_EQ(buying->itemId(), 37);
    EXPECT_EQ(buying->itemCount(), 1);
    if (bought) {
      tapOn(buying->buyButton());
      // The new count is the one the reply gives for item 37, not the number asked for: 1 was
      // ordered, the reply says 4, and the cell shows 4.
      ASSERT_TRUE(answer(
          "dshopBuy", *platform::parseJson(
                          R"({"s":1,"d":{"coin2":50,"item":[{"id":9,"iid":37,"count":4,"isTrade":0}]}})")));
    } else {
      tapOn(buying->cancelButton());
    }
    EXPECT_TRUE(buyPanels().empty());
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(cell->count(), bought ? 4 : 0);
    EXPECT_EQ(cell->countLabel()->string(), bought ? "4" : "0");
    // Closes the panel, which is still open here because OK was never tapped, before the next pass
    // opens its own.
    FishBait::stopAll();
  }
}

TEST_F(FishBaitTest, OneCurrentPanelThatSwallowsTheTouchesBelow) {
  FishBait* first = open(0, {1, 1, 1});
  ASSERT_NE(first, nullptr);
  Ref<vxtest::TouchCounterLayer> below = addTouchCounter(1);
  tap(CGPoint{3, 3});
  EXPECT_EQ(below->touches, 0);
  // Showing again replaces the first panel instead of stacking on it, so the layer still has one
  // child. `first` is a plain pointer that keeps nothing alive and must not be used from here on.
  FishBait* second = FishBait::show(layer_.get(), target_.get(), VX_SEL(RecordingBaitTarget::beginFishing));
  advance(0.1);
  EXPECT_EQ(FishBait::current(), second);
  ASSERT_NE(layer_->children(), nullptr);
  EXPECT_EQ(layer_->children()->count(), 1u);
  tapOn(second->cancelButton());
  EXPECT_EQ(FishBait::current(), nullptr);
  EXPECT_TRUE(target_->choices.empty());
  // Without a layer to stand on, no panel is made.
  EXPECT_EQ(FishBait::show(nullptr, target_.get(), VX_SEL(RecordingBaitTarget::beginFishing)), nullptr);
}

TEST_F(FishBaitTest, TheFishingTurnOpensThePanelOnItsLayerButNotWhileTheBiteGameIsShown) {
  start(Idiom::Pad);
  // A copy, since fishingParts() hands out the shared object that the hooks fill in. It is taken
  // before installMinigamesUiHooks() and written back at the end.
  const FishingParts saved = fishingParts();
  keptMakers_.keepPanelMakers(minigamesWindowMakers());
  installMinigamesUiHooks();
  Ref<FishingManager> manager = FishingManager::node();
  ASSERT_NE(manager, nullptr);
  scene_->addChild(manager, 5);
  ASSERT_TRUE(fishingParts().showBait);
  fishingParts().showBait(manager.get());
  advance(0.1);
  FishBait* panel = FishBait::current();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(manager->getChildByTag(FishBait::kTag), panel);
  EXPECT_EQ(panel->target(), manager.get());
  // Closed first, so that the null current panel below shows the refusal and not a leftover.
  FishBait::stopAll();

  Ref<RecordingBaitTarget> graded = make<RecordingBaitTarget>();
  ASSERT_NE(FishAction::show(graded.get(), {}), nullptr);
  fishingParts().showBait(manager.get());
  EXPECT_EQ(FishBait::current(), nullptr);
  EXPECT_EQ(manager->getChildByTag(FishBait::kTag), nullptr);
  FishAction::stopAll();
  fishingParts() = saved;
  gameui::Window::clearPanelMakers();
  manager->removeFromParentAndCleanup(true);
}

}  // namespace
