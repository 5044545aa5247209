/*
 * Checks how a battle's playback gets its speed factor from a setting of VIP level and factor
 * pairs, the player's VIP level and a stored level. The table at the start tests the parsing
 * alone. The other tests prepare the setting, the player and the stored level, show a battle, and
 * press the speed button by calling doSpeed. Depending on what is unlocked, a press changes the
 * level, asks the server for a free speed-up or shows a tip. The preparation has to come before
 * the battle is shown, because the level it starts with follows from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battle/FightCharacter.h"
#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "engine/particles/VxParticleSystemQuad.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/battle/FightPlayerFixture.h"
#include "tests/support/BuildPaths.h"
#include "ui/InfoAlert.h"

namespace {

using battletest::FightPlayerFixture;

TEST(FightSpeedLevelsTest, PairsBecomeLevelsByAscendingVipLevel) {
  struct Case {
    const char* setting;
    std::int64_t vip;
    std::array<float, 3> settings;
    // Index of the highest level whose VIP level the player has reached, or 0 when none is. It
    // counts positions in the sorted levels: with levels 0, 3 and 6, VIP 4 reaches the second, so
    // index 1.
    int maxIndex;
  };
  const Case cases[] = {
      // VIP 0, 3 and 6 for a player of VIP 4: the second level is the highest.
      {"0:1|3:1.5|6:2", 4, {1, 1.5f, 2}, 1},
      // Numeric order: "10" comes after "3", whatever the text's order.
      {"10:3|0:1|3:1.5", 10, {1, 1.5f, 3}, 2},
      {"10:3|0:1|3:1.5", 3, {1, 1.5f, 3}, 1},
      // Fewer pairs: the other levels keep 0.8.
      {"0:1.2", 0, {1.2f, 0.8f, 0.8f}, 0},
      // A repeated level keeps its last factor; broken pairs are left out,
      // so are factors that are no positive number.
      {"0:1|0:1.25|5|x|2:0|3:-1|4:nan|6:2", 9, {1.25f, 2, 0.8f}, 1},
      // At most three levels.
      {"0:1|1:1.5|2:2|3:3", 3, {1, 1.5f, 2}, 2},
      // A player below every level keeps level 0.
      {"2:1|5:2", 0, {1, 2, 0.8f}, 0},
      {"", 5, {0.8f, 0.8f, 0.8f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " vip " + std::to_string(c.vip));
    const FightPlayer::SpeedLevels levels = FightPlayer::speedLevelsFor(c.setting, c.vip);
    // This comparison is exact, without a tolerance, so each parsed factor must be the same float
    // as the literal, 1.2f included. In the row of broken pairs, 0:1.25 and 6:2 remain, the third
    // place keeps 0.8, and VIP 9 reaches index 1.
    EXPECT_EQ(levels.settings, c.settings);
    EXPECT_EQ(levels.maxIndex, c.maxIndex);
  }
}

class FightPlayerSpeedTest : public FightPlayerFixture {
 protected:
  FightPlayer* showBattle() {
    // The code-70 pause keeps the battle under way while a test presses buttons; without it the
    // end entry would soon bring up the result.
    FightPlayer::showByDict(record("70:20|99:1:1"));
    FightPlayer* layer = FightPlayer::shared();
    // Two entries in the list mean that it has been filled and neither entry taken yet. A wait
    // that runs out is not reported here; the caller gets null just when no playback was shown.
    if (layer) tickUntil([layer] { return layer->fightAry().size() == 2; });
    return layer;
  }
  static void store(int level) {
    // The key is made from the player's id, so the level belongs to this one player and stored()
    // has to use the same id.
    platform::UserDefaults::standard().setInteger(FightPlayer::speedKeyFor(kOwnId), level);
  }
  static std::int64_t stored() {
    return platform::UserDefaults::standard().integerForKey(FightPlayer::speedKeyFor(kOwnId));
  }
  // The levels whose button shows.
  static std::vector<int> shownButtons(FightPlayer* layer) {
    std::vector<int> shown;
    for (int level = 0; level < 3; ++level) {
      // The buttons have consecutive tags, one per level. A missing button and a hidden one both
      // count as not shown.
      VxNode* button = layer->getChildByTag(FightPlayer::kSpeedButtonTag + level);
      if (button && button->visible()) shown.push_back(level);
    }
    return shown;
  }
  // Counts every alert on the scene, whatever raised it, so a test that may start with some must
  // compare the count before and after.
  int tipCount() const { return static_cast<int>(onScene<gameui::InfoAlert>().size()); }
};

TEST_F(FightPlayerSpeedTest, AStoredLevelAboveTheVipLevelIsLowered) {
  writeSetting("0:1|3:1.5|6:2");
  enterPlayer(4);
  store(2);
  FightPlayer* layer = showBattle();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->speedMaxIndex(), 1);
  // VIP 4 lies between the levels 3 and 6, so the stored level 2 comes down to 1 and the factor is
  // 1.5 instead of 2.
  EXPECT_EQ(layer->speedIndex(), 1);
  EXPECT_FLOAT_EQ(FightPlayer::speedFactor(), 1.5f);
  EXPECT_EQ(shownButtons(layer), std::vector<int>{1});
  // Level 0's button is hidden here, yet it exists and has its place, 472.5 by 315.
  EXPECT_EQ(layer->getChildByTag(FightPlayer::kSpeedButtonTag)->position(), (CGPoint{480 - 7.5f, 320 - 5}));
}

TEST_F(FightPlayerSpeedTest, WithoutTheSettingTheFactorStaysAndNoButtonShows) {
  writeSetting("");
  store(1);
  FightPlayer* layer = showBattle();
  ASSERT_NE(layer, nullptr);
  // The factor expected is 1, not the 0.8 that speedLevelsFor leaves in unfilled levels, and the
  // stored level 1 is not taken up.
  EXPECT_FLOAT_EQ(FightPlayer::speedFactor(), 1.0f);
  EXPECT_EQ(layer->speedIndex(), 0);
  EXPECT_TRUE(shownButtons(layer).empty());
}

// The weather of a stage (falling leaves) falls in front of the fighters but
// behind the speed button: a leaf must never cover the button's word.
TEST_F(FightPlayerSpeedTest, TheSpeedButtonStandsAboveTheStagesFallingLeaves) {
  writeSetting("0:1|3:1.5|6:2");
  enterPlayer(6);
  // The game's own leaves, from the bundle.
  const std::filesystem::path particles = "images/fight/particles";
  std::filesystem::create_directories(home_.path() / particles);
  for (const char* file : {"leaves.plist", "leaf.png"}) {
    std::filesystem::copy_file(vxtest::sourceDir() / "resources" / particles / file, home_.path() / particles / file,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The leaves were copied after the fixture had started, so cached lookups are dropped before the
  // record asks for the files.
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  // Built by hand instead of through showBattle, because it needs a fighter on each side and a
  // particle file under "p".
  platform::Dict played = record("70:20|99:1:1", {member(0)}, {member(1)});
  played["p"] = "leaves.plist";
  FightPlayer::showByDict(played);
  FightPlayer* layer = FightPlayer::shared();
  ASSERT_NE(layer, nullptr);
  tickUntil([layer] { return layer->fightAry().size() == 2; });

  VxParticleSystemQuad* leaves = nullptr;
  std::vector<VxNode*> fighters;
  VxArray* children = layer->children();
  for (std::uint32_t i = 0; children && i < children->count(); ++i) {
    auto* node = dynamic_cast<VxNode*>(children->objectAtIndex(i));
    if (auto* system = dynamic_cast<VxParticleSystemQuad*>(node)) leaves = system;
    if (dynamic_cast<FightCharacter*>(node)) fighters.push_back(node);
  }
  ASSERT_NE(leaves, nullptr) << "the stage's leaves did not load";
  EXPECT_FALSE(fighters.empty());
  // The order must be strict: with equal values, which node is drawn in front would no longer
  // depend on zOrder.
  for (VxNode* fighter : fighters) EXPECT_LT(fighter->zOrder(), leaves->zOrder());
  int buttons = 0;
  for (int level = 0; level < 3; ++level) {
    VxNode* button = layer->getChildByTag(FightPlayer::kSpeedButtonTag + level);
    if (!button) continue;
    ++buttons;
    EXPECT_GT(button->zOrder(), leaves->zOrder()) << "level " << level;
  }
  // Absent levels are skipped above, so without this check the test would pass with no button
  // compared at all.
  EXPECT_GT(buttons, 0);
}

TEST_F(FightPlayerSpeedTest, TheButtonCyclesThroughTheUnlockedLevelsAndStoresEach) {
  writeSetting("0:1|3:1.5|6:2");
  enterPlayer(6);
  FightPlayer* layer = showBattle();
  ASSERT_NE(layer, nullptr);
  VxNode* button = layer->getChildByTag(FightPlayer::kSpeedButtonTag);
  const std::vector<std::pair<int, float>> steps = {{1, 1.5f}, {2, 2}, {0, 1}};
  for (const auto& [level, factor] : steps) {
    // Level 0's button is passed each time, even while another one shows: the next level follows
    // from the layer's current level, not from the sender. VIP 6 unlocks three levels, so the
    // third press wraps to 0.
    layer->doSpeed(button);
    EXPECT_EQ(layer->speedIndex(), level);
    EXPECT_FLOAT_EQ(FightPlayer::speedFactor(), factor);
    EXPECT_EQ(stored(), level);
    EXPECT_EQ(shownButtons(layer), std::vector<int>{level});
  }
  EXPECT_EQ(tipCount(), 0);
}

TEST_F(FightPlayerSpeedTest, AtTheOnlyLevelWithoutFreeSpeedUpsThePressShowsTheTip) {
  writeSetting("0:1|3:1.5|6:2");
  enterPlayer(0, 0);
  FightPlayer* layer = showBattle();
  ASSERT_NE(layer, nullptr);
  layer->doSpeed(layer->getChildByTag(FightPlayer::kSpeedButtonTag));
  EXPECT_EQ(layer->speedIndex(), 0);
  EXPECT_FLOAT_EQ(FightPlayer::speedFactor(), 1.0f);
  // VIP 0 unlocks level 0 alone, leaving nothing to cycle to, and with a free count of 0 no
  // request is sent either.
  EXPECT_EQ(tipCount(), 1);
  EXPECT_TRUE(actions().empty());
}

TEST_F(FightPlayerSpeedTest, FreeSpeedUpsAskTheServerForTheNextLevel) {
  writeSetting("0:1|3:1.5|6:2");
  enterPlayer(0, 2);
  FightPlayer* layer = showBattle();
  ASSERT_NE(layer, nullptr);
  layer->doSpeed(layer->getChildByTag(FightPlayer::kSpeedButtonTag));
  ASSERT_EQ(actions(), std::vector<std::string>{"speedUp"});
  // The request carries the factor of the next level, 1.5, and not its index 1.
  EXPECT_DOUBLE_EQ(platform::doubleValue(platform::get(platform::get(sent()[0], "d"), "mul")), 1.5);
  EXPECT_EQ(tipCount(), 0);

  // Granted: the level of that factor for this battle, the badge with the
  // count there was, the new count in the VIP record.
  answer(R"({"s":1,"d":{"FSpeedNum":1}})");
  EXPECT_EQ(layer->speedIndex(), 1);
  EXPECT_FLOAT_EQ(FightPlayer::speedFactor(), 1.5f);
  // Level 1 is stored although VIP 0 unlocks only level 0. A later battle is expected to lower it,
  // as a stored level above the VIP level is.
  EXPECT_EQ(stored(), 1);
  EXPECT_NE(layer->getChildByTag(FightPlayer::kTimesBadgeTag), nullptr);
  EXPECT_EQ(platform::intValue(platform::get(GameConfigure::shared().getVipConfig(), "FSpeedNum")), 1);

  // Pressed while the free level is in use: back to level 0, nothing asked.
  layer->doSpeed(layer->getChildByTag(FightPlayer::kSpeedButtonTag + 1));
  EXPECT_EQ(layer->speedIndex(), 0);
  EXPECT_FLOAT_EQ(FightPlayer::speedFactor(), 1.0f);
  EXPECT_EQ(layer->getChildByTag(FightPlayer::kTimesBadgeTag), nullptr);
  EXPECT_EQ(actions().size(), 1u);
}

TEST_F(FightPlayerSpeedTest, RepliesThatGrantNothingShowTheTipAndKeepTheLevel) {
  struct Case {
    const char* reply;
    // Above 0 in each case, so that the press sends a request instead of showing the tip at once.
    int freeBefore;
    int freeAtReply;  // the count when the reply comes (spent elsewhere meanwhile)
    bool tip;
    // The count in a successful reply is kept even when nothing is granted, as with -1 and 3; a
    // reply without a count, or a failed one, leaves the 2.
    int freeAfter;
  };
  const Case cases[] = {
      {R"({"s":1,"d":{"FSpeedNum":-1}})", 2, 2, true, -1},
      {R"({"s":1,"d":{}})", 2, 2, true, 2},
      {R"({"s":0,"m":5})", 2, 2, false, 2},
      // None left when the reply came: a count of 0 or more grants nothing.
      {R"({"s":1,"d":{"FSpeedNum":0}})", 2, 0, true, 0},
      {R"({"s":1,"d":{"FSpeedNum":3}})", 2, 0, true, 3},
  };
  writeSetting("0:1|3:1.5|6:2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    enterPlayer(0, c.freeBefore);
    FightPlayer* layer = showBattle();
    ASSERT_NE(layer, nullptr);
    const int tipsBefore = tipCount();
    layer->doSpeed(layer->getChildByTag(FightPlayer::kSpeedButtonTag));
    // The count changes between press and reply. Set to 0 before the press, it would stop the
    // request, and the reply would have nothing to answer.
    platform::Dict vip = GameConfigure::shared().getVipConfig();
    vip["FSpeedNum"] = c.freeAtReply;
    GameConfigure::shared().updateVipConfig(vip);
    answer(c.reply);
    EXPECT_EQ(layer->speedIndex(), 0);
    EXPECT_FLOAT_EQ(FightPlayer::speedFactor(), 1.0f);
    EXPECT_EQ(layer->getChildByTag(FightPlayer::kTimesBadgeTag), nullptr);
    // A failed reply, with "s" 0, is the one case here that adds no tip.
    EXPECT_EQ(tipCount() - tipsBefore, c.tip ? 1 : 0);
    EXPECT_EQ(platform::intValue(platform::get(GameConfigure::shared().getVipConfig(), "FSpeedNum")), c.freeAfter);
    FightPlayer::stopAll();
    for (auto* tip : onScene<gameui::InfoAlert>()) tip->removeFromParentAndCleanup(true);
  }
}

}  // namespace
