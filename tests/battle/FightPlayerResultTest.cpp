#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "platform/foundation/LocalizedStrings.h"
#include "tests/battle/FightPlayerFixture.h"

namespace {

using battletest::FightPlayerFixture;

TEST(FightResultButtonsTest, ButtonsByOutcomeKindAndChapter) {
  struct Case {
    bool won;
    int kind;
    bool early;
    bool pad;
    const char* shown;  // o ok, v view, a again, e exit, s send
    float exitX;
  };
  const Case cases[] = {
      // A kind-1 victory waits for its reward before the view button shows.
      {true, 1, false, true, "o", 0},
      {true, 2, false, true, "ov", 0},
      {true, 7, false, false, "ov", 0},
      {true, 5, false, true, "o", 0},
      {true, 2, true, true, "o", 0},
      // A defeat never shows "send"; before the third chapter and in a duel
      // there is no view either.
      {false, 1, false, true, "vae", 10},
      {false, 1, false, false, "vae", 5},
      {false, 2, true, true, "ae", 10},
      {false, 5, false, false, "ae", 5},
      // The arena, bosses, replays and practice teams: exit only, moved left.
      {false, 4, false, true, "e", -60},
      {false, 4, false, false, "e", -50},
      {false, 6, false, true, "e", -60},
      {false, 7, true, false, "e", -50},
      {false, 8, false, true, "e", -60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.won ? "won" : "lost") << " kind " << c.kind << (c.early ? " early" : "")
                                    << (c.pad ? " pad" : " phone"));
    const FightPlayer::ResultButtons b = FightPlayer::resultButtonsFor(c.won, c.kind, c.early, c.pad);
    std::string shown;
    if (b.ok) shown += 'o';
    if (b.view) shown += 'v';
    if (b.again) shown += 'a';
    if (b.exit) shown += 'e';
    if (b.send) shown += 's';
    EXPECT_EQ(shown, c.shown);
    if (b.exit) {
      EXPECT_FLOAT_EQ(b.exitX, c.exitX);
    }
  }
}

TEST(FightResultButtonsTest, AWonQuestBattleLeavesWithoutAnEmptyPanel) {
  // Kind 3 is a quest's own battle, which pays nothing here.
  EXPECT_FALSE(FightPlayer::showsResultFor(true, 3));
  EXPECT_TRUE(FightPlayer::showsResultFor(false, 3));
  for (int kind : {0, 1, 2, 4, 5, 6, 7, 8, 9}) {
    EXPECT_TRUE(FightPlayer::showsResultFor(true, kind)) << kind;
    EXPECT_TRUE(FightPlayer::showsResultFor(false, kind)) << kind;
  }
}

TEST(FightResultTipTest, TheTipRowIsUniformOverTwentyOneRows) {
  EXPECT_EQ(FightPlayer::fightTipRow(0), 0);
  EXPECT_EQ(FightPlayer::fightTipRow(0xFFFFFFFFu), 20);
  // Each row takes the same share of the 32-bit numbers, to within one.
  for (std::uint64_t row = 1; row <= 20; ++row) {
    const auto first = static_cast<std::uint32_t>((row << 32) / 21 + ((row << 32) % 21 ? 1 : 0));
    EXPECT_EQ(FightPlayer::fightTipRow(first), static_cast<int>(row));
    EXPECT_EQ(FightPlayer::fightTipRow(first - 1), static_cast<int>(row) - 1);
  }
}

TEST(FightRewardTextTest, OnlyCurrenciesGrownByTwoOrMoreAreListed) {
  const platform::Dict before{{"coin1", 100}, {"coin2", 10}, {"coin3", 10}, {"train", 50}, {"exp", 1000}};
  // coin1 up by 1, exp by 300: the experience only.
  const std::string text = FightPlayer::rewardText(
      platform::Value(platform::Dict{{"coin1", 101}, {"exp", 1300}, {"coin2", 10}}), before);
  auto label = [](const char* key) { return platform::LocalizedStrings::shared().text(key); };
  EXPECT_EQ(text, label("fight_get") + " " + label("fight_exp") + "X300");
  // Every currency in its order.
  const std::string all = FightPlayer::rewardText(
      platform::Value(platform::Dict{{"exp", 1002}, {"train", 53}, {"coin3", 14}, {"coin2", 15}, {"coin1", 106}}),
      before);
  const std::size_t c1 = all.find("X6"), c2 = all.find("X5"), c3 = all.find("X4"), tr = all.find("X3"),
                    ex = all.find("X2");
  ASSERT_NE(ex, std::string::npos);
  EXPECT_LT(c1, c2);
  EXPECT_LT(c2, c3);
  EXPECT_LT(c3, tr);
  EXPECT_LT(tr, ex);
  // Nothing grown by two, or no "d": no text.
  EXPECT_EQ(FightPlayer::rewardText(platform::Value(platform::Dict{{"coin1", 101}, {"exp", 900}}), before), "");
  EXPECT_EQ(FightPlayer::rewardText(platform::Value(), before), "");
}

class FightPlayerResultTest : public FightPlayerFixture {
 protected:
  // Plays a record to its end entry and its result.
  FightPlayer* playToResult(const std::string& end) {
    FightPlayer::showByDict(record("70:0.1|" + end));
    FightPlayer* layer = FightPlayer::shared();
    if (layer) tickUntil([layer] { return layer->isEndPlay(); });
    return layer;
  }
  static std::string shownButtons(FightPlayer* layer) {
    VxNode* menu = layer->getChildByTag(FightPlayer::kResultMenuTag);
    if (!menu) return "no menu";
    std::string shown;
    const std::pair<int, char> buttons[] = {{FightPlayer::kOkButtonTag, 'o'},
                                            {FightPlayer::kViewButtonTag, 'v'},
                                            {FightPlayer::kAgainButtonTag, 'a'},
                                            {FightPlayer::kExitButtonTag, 'e'},
                                            {FightPlayer::kSendButtonTag, 's'}};
    for (const auto& [tag, letter] : buttons) {
      VxNode* item = menu->getChildByTag(tag);
      if (item && item->visible()) shown += letter;
    }
    return shown;
  }
};

TEST_F(FightPlayerResultTest, TheUsersSideWinningShowsTheVictoryPanel) {
  FightPlayer* layer = playToResult("99:1:1");
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(layer->isEndPlay());
  VxNode* panel = layer->getChildByTag(FightPlayer::kResultPanelTag);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->position(), (CGPoint{240, 160 + 25}));
  ASSERT_EQ(shownButtons(layer), "ov");
  EXPECT_EQ(layer->getChildByTag(FightPlayer::kResultMenuTag)->getChildByTag(FightPlayer::kOkButtonTag)->position(),
            (CGPoint{0, -40}));
}

TEST_F(FightPlayerResultTest, TheRewardIsMergedAndShownWithTheViewButton) {
  FightPlayer* layer = playToResult("99:1:1");
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(shownButtons(layer), "ov");
  VxNode* view = layer->getChildByTag(FightPlayer::kResultMenuTag)->getChildByTag(FightPlayer::kViewButtonTag);
  ASSERT_NE(view, nullptr);
  view->setVisible(false);
  layer->didFigthReward(platform::Value(platform::Dict{{"s", 1}, {"d", platform::Dict{{"coin1", 101}, {"exp", 1300}}}}),
                        platform::Value());
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  EXPECT_EQ(platform::intValue(platform::get(player, "coin1")), 101);
  EXPECT_EQ(platform::intValue(platform::get(player, "exp")), 1300);
  EXPECT_NE(layer->getChildByTag(FightPlayer::kRewardTag), nullptr);
  EXPECT_TRUE(view->visible());
}

TEST_F(FightPlayerResultTest, TheRivalsWinningShowsTheDefeatPanel) {
  FightPlayer* layer = playToResult("99:0:1");
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->getChildByTag(FightPlayer::kResultPanelTag), nullptr);
  ASSERT_EQ(shownButtons(layer), "vae");
  VxNode* menu = layer->getChildByTag(FightPlayer::kResultMenuTag);
  // At their usual places (exit at 5, view after the exit button's own width
  // 60 and 55) the view button, drawn 1.3 times larger, reaches past the
  // panel's right border: the three buttons (78 wide) lie centred across it
  // in their order, 5 points apart.
  EXPECT_EQ(menu->getChildByTag(FightPlayer::kAgainButtonTag)->anchorPoint(), (CGPoint{1, 0.5f}));
  EXPECT_EQ(menu->getChildByTag(FightPlayer::kAgainButtonTag)->position(), (CGPoint{-122 + 78, -40}));
  EXPECT_EQ(menu->getChildByTag(FightPlayer::kExitButtonTag)->position(), (CGPoint{-39, -40}));
  EXPECT_EQ(menu->getChildByTag(FightPlayer::kViewButtonTag)->position(), (CGPoint{44, -40}));
}

// With the phone's own picture sizes (a 310 x 120 panel, 68 x 28 buttons
// drawn 1.3 times larger) every button of a victory and of a defeat stands
// inside the panel's 6-point border lines, on none of the others: the row at
// its usual height crossed the lower line, and a defeat's view button, placed
// by the unscaled widths, reached past the right one.
TEST_F(FightPlayerResultTest, TheButtonsStandInsideThePanelsBorderOnThePhone) {
  writeSolid("images/ui/fight/fightBg.png", 310, 120, {30, 30, 30, 255});
  writeSolid("images/ui/fight/bt_view.png", 50, 22, {0, 0, 200, 255});
  for (const char* base : {"bt_ok", "bt_again", "bt_exit", "bt_view", "bt_send"}) {
    for (int look : {1, 2}) {
      writeSolid(std::string("images/ui/fight/") + base + "_" + std::to_string(look) + ".png", 68, 28,
                 {0, 150, 0, 255});
    }
  }
  for (const char* end : {"99:1:1", "99:0:1"}) {
    SCOPED_TRACE(end);
    FightPlayer* layer = playToResult(end);
    ASSERT_NE(layer, nullptr);
    VxNode* panel = layer->getChildByTag(FightPlayer::kResultPanelTag);
    VxNode* menu = layer->getChildByTag(FightPlayer::kResultMenuTag);
    ASSERT_TRUE(panel && menu && menu->children());
    const CGSize frame = panel->contentSize();
    const float left = panel->position().x - frame.width / 2 + 6;
    const float right = panel->position().x + frame.width / 2 - 6;
    const float bottom = panel->position().y - frame.height / 2 + 6;
    std::vector<std::pair<float, float>> spans;
    const float top = panel->position().y + frame.height / 2 - 6;
    int judged = 0;
    for (std::uint32_t i = 0; i < menu->children()->count(); ++i) {
      auto* item = dynamic_cast<VxNode*>(menu->children()->objectAtIndex(i));
      if (!item || !item->visible()) continue;
      const float height = item->contentSize().height * item->scaleY();
      const float width = item->contentSize().width * item->scaleX();
      const float y = menu->position().y + item->position().y - item->anchorPoint().y * height;
      const float x = menu->position().x + item->position().x - item->anchorPoint().x * width;
      EXPECT_TRUE(y >= bottom && y + height <= top && x >= left && x + width <= right)
          << "button " << item->tag() << " at " << x << ", " << y << " size " << width << " x " << height
          << " beyond the border lines " << left << ".." << right << " x " << bottom << ".." << top;
      for (const auto& [from, to] : spans) {
        EXPECT_TRUE(x + width <= from || to <= x) << "button " << item->tag() << " on another";
      }
      spans.emplace_back(x, x + width);
      ++judged;
    }
    EXPECT_GE(judged, 2);
    FightPlayer::stopAll();
  }
}

TEST_F(FightPlayerResultTest, AnEndNotToBeShownShowsNothing) {
  FightPlayer* layer = playToResult("99:0:0");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getChildByTag(FightPlayer::kResultPanelTag), nullptr);
  EXPECT_EQ(layer->getChildByTag(FightPlayer::kResultMenuTag), nullptr);
}

TEST_F(FightPlayerResultTest, ARewardBelowTwoIsStillMergedButShowsNoText) {
  FightPlayer* layer = playToResult("99:1:1");
  ASSERT_NE(layer, nullptr);
  layer->didFigthReward(platform::Value(platform::Dict{{"s", 1}, {"d", platform::Dict{{"coin1", 101}}}}),
                        platform::Value());
  EXPECT_EQ(platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "coin1")), 101);
  EXPECT_EQ(layer->getChildByTag(FightPlayer::kRewardTag), nullptr);
  // A failed reply changes nothing.
  layer->didFigthReward(platform::Value(platform::Dict{{"s", 0}, {"d", platform::Dict{{"coin1", 500}}}}),
                        platform::Value());
  EXPECT_EQ(platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "coin1")), 101);
}

TEST_F(FightPlayerResultTest, ReplayingPlaysTheRecordAgainFromTheStart) {
  FightPlayer* layer = playToResult("99:1:1");
  ASSERT_NE(layer, nullptr);
  layer->doReplay();
  EXPECT_EQ(layer->getChildByTag(FightPlayer::kResultPanelTag), nullptr);
  EXPECT_EQ(layer->getChildByTag(FightPlayer::kResultMenuTag), nullptr);
  ASSERT_GE(tickUntil([layer] { return !layer->isEndPlay(); }), 0);
  ASSERT_GE(tickUntil([layer] { return layer->isEndPlay(); }), 0);
  EXPECT_NE(layer->getChildByTag(FightPlayer::kResultPanelTag), nullptr);
}

}  // namespace
