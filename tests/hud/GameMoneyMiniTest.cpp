// The small currency panel: its plate and three displays placed on both
// devices, the second ingot kept after the first as that one widens, amounts
// set by hand until the next player update, other currency types refused,
// and a panel entered before the player data exists.

#include "hud/GameMoneyMini.h"

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/ui/OverlayFixture.h"

namespace {

using gameui::GameMoney;
using Idiom = platform::DeviceProfile::Idiom;

// Each test enters a player and then shows a panel, or does it the other way round to get a panel
// without player data. The player data lives in the shared GameConfigure and outlasts a panel, so
// TearDown has to clear it.
class GameMoneyMiniTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    bundleResources_ = true;
    vxtest::OverlayFixture::SetUp();
  }
  void TearDown() override {
    // The panel leaves the scene while the player data and the fixture's scene still stand. The
    // check covers a test that has already dropped its panel.
    if (panel_) panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
    GameConfigure::stopAll();
    vxtest::OverlayFixture::TearDown();
  }

  // Call this before showPanel when the displays are wanted, since they are made as the panel
  // enters the scene.
  static void enterPlayer(int coin1, int coin2, int coin3) {
    datatest::PlayerRecordBuilder record(7);
    record.player("coin1", coin1).player("coin2", coin2).player("coin3", coin3);
    GameConfigure::shared().initPlayerData(record.build());
  }

  // Starts the device afresh and adds a new panel to its scene. The pointer returned is borrowed:
  // it stays good only while panel_ or the scene holds the panel.
  GameMoneyMini* showPanel(Idiom idiom) {
    start(idiom);
    panel_ = GameMoneyMini::node();
    scene_->addChild(panel_);
    return panel_.get();
  }

  static void expectPoint(CGPoint actual, CGPoint expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
  }

  // Keeps the panel alive while it is off the scene, so a test can still read it or add it again.
  Ref<GameMoneyMini> panel_;
};

TEST_F(GameMoneyMiniTest, ThePlateAndTheThreeDisplaysStandWhereTheDeviceSays) {
  enterPlayer(1500, 20, 3);
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    GameMoneyMini* panel = showPanel(idiom);
    VxNode* plate = panel->getChildByTag(GameMoneyMini::kBackgroundTag);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->zOrder(), 0);
    EXPECT_FLOAT_EQ(panel->contentSize().width, plate->contentSize().width);
    const float h = panel->contentSize().height;
    EXPECT_FLOAT_EQ(h, plate->contentSize().height);
    for (int type = 1; type <= 3; ++type) {
      GameMoney* shown = panel->moneyDisplay(type);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->tag(), 8000 + type - 1);
      EXPECT_EQ(shown->zOrder(), 1);
      EXPECT_EQ(shown->type(), type);
    }
    EXPECT_EQ(panel->getCoin(1), 1500);
    EXPECT_EQ(panel->getCoin(2), 20);
    EXPECT_EQ(panel->getCoin(3), 3);
    // Type 3 stands after type 2 in the same row, so its x is type 2's left edge, its width and a
    // gap: 20 + width + 4 on the pad, 10 + width + 2 on the phone.
    const float first = panel->moneyDisplay(2)->contentSize().width;
    expectPoint(panel->moneyDisplay(2)->position(), pad ? CGPoint{20, h - 30} : CGPoint{10, h - 15});
    expectPoint(panel->moneyDisplay(3)->position(),
                pad ? CGPoint{first + 24, h - 30} : CGPoint{first + 12, h - 15});
    expectPoint(panel->moneyDisplay(1)->position(), pad ? CGPoint{20, h - 60} : CGPoint{10, h - 30});
    // The next device starts with no panel left from this one; the player entered above serves
    // both.
    panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
  }
}

TEST_F(GameMoneyMiniTest, OnlyTypesOneToThreeAreReadOrSetAndAHandSetAmountLastsUntilTheNextUpdate) {
  enterPlayer(1, 2, 3);
  GameMoneyMini* panel = showPanel(Idiom::Pad);
  struct Case {
    int type;
    int coin1, coin2, coin3, read;
  };
  // Types 0, 4 and -1 change no amount and read as 0; types 1 to 3 change their own amount alone.
  const Case cases[] = {
      {0, 1, 2, 3, 0},   {4, 1, 2, 3, 0},   {-1, 1, 2, 3, 0},
      {1, 77, 2, 3, 77}, {2, 1, 77, 3, 77}, {3, 1, 2, 77, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Puts back 1, 2, 3, so the 77 of one case does not reach the next.
    panel->updateMoneyWithCoin1(GameCoins{1, 2, 3});
    panel->setCoin(c.type, 77);
    EXPECT_EQ(panel->getCoin(c.type), c.read);
    EXPECT_EQ(panel->getCoin(1), c.coin1);
    EXPECT_EQ(panel->getCoin(2), c.coin2);
    EXPECT_EQ(panel->getCoin(3), c.coin3);
  }

  // The player record's amounts come back with the next update, and the
  // second ingot moves after the first, which has widened.
  panel->setCoin(2, 5);
  // Measured with the one-digit 5 showing, so that the ten-digit amount below must push the third
  // display right.
  const float narrow = panel->moneyDisplay(3)->position().x;
  GameConfigure::shared().updatePlayerIngot(1234567890);
  EXPECT_EQ(panel->getCoin(2), 1234567890);
  EXPECT_EQ(panel->getCoin(1), 1);
  EXPECT_EQ(panel->getCoin(3), 3);
  const float wide = panel->moneyDisplay(3)->position().x;
  EXPECT_GT(wide, narrow);
  EXPECT_FLOAT_EQ(wide, panel->moneyDisplay(2)->contentSize().width + 24);

  // Off the scene the panel no longer follows the player.
  panel->removeFromParentAndCleanup(false);
  GameConfigure::shared().updatePlayerMoney(9);
  EXPECT_EQ(panel->getCoin(1), 1);
}

TEST_F(GameMoneyMiniTest, APanelEnteredBeforeThePlayerDataShowsItsPlateOnlyUntilItEntersAgain) {
  GameMoneyMini* panel = showPanel(Idiom::Phone);
  ASSERT_NE(panel->getChildByTag(GameMoneyMini::kBackgroundTag), nullptr);
  for (int type = 1; type <= 3; ++type) EXPECT_EQ(panel->moneyDisplay(type), nullptr);
  panel->updateAll();
  // With no display to read from, an amount counts as 0.
  EXPECT_EQ(panel->getCoin(1), 0);

  enterPlayer(10, 20, 30);
  panel->updateAll();
  EXPECT_EQ(panel->moneyDisplay(1), nullptr) << "an update makes no display";

  // The displays come from entering the scene again, now that the player data exists.
  panel->removeFromParentAndCleanup(false);
  scene_->addChild(panel_);
  EXPECT_EQ(panel->getCoin(1), 10);
  EXPECT_EQ(panel->getCoin(2), 20);
  EXPECT_EQ(panel->getCoin(3), 30);
  // The plate is kept, not made twice.
  EXPECT_EQ(panel->children()->count(), 4u);
}

}  // namespace
