// The worn-equipment slot: what it shows for a worn piece, its advice button
// (action 1 asks the hero panel at once, action 2 asks for the price first and
// then sends the two pieces it priced, silver short of the price only
// informs, batch-sell mode makes it do nothing), and its touches (a move
// under 10 points is a tap that asks for the description, 10 points or more
// take the piece off wherever the finger is lifted, an empty slot asks
// nothing).

#include "items/EquipmentTray.h"

#include <gtest/gtest.h>

#include "items/Equipment.h"
#include "platform/app/Touch.h"
#include "tests/items/HeroPanelFixture.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"

namespace heropaneltest {
namespace {

class EquipmentTrayTest : public HeroPanelFixture {
 protected:
  // A slot of `part` on the scene at (200, 200), filled for the hero.
  EquipmentTray* slot(std::int32_t part, std::int32_t rid) {
    tray_ = EquipmentTray::node();
    tray_->setPart(part);
    tray_->setPosition(CGPoint{200, 200});
    scene_->addChild(tray_);
    tray_->updateWithDictionary(rid, helper().getEquipForRole(rid, part - 1));
    return tray_.get();
  }
  // Presses the slot's centre, moves by `distance` to the right, lifts.
  void drag(float distance) {
    send(platform::TouchPhase::Began, CGPoint{200, 200});
    if (distance > 0) send(platform::TouchPhase::Moved, CGPoint{200 + distance, 200});
    send(platform::TouchPhase::Ended, CGPoint{200 + distance, 200});
  }

  Ref<EquipmentTray> tray_;
};

TEST_F(EquipmentTrayTest, AWornPieceShowsItsIconWithQualityAndLevelAndAskedAdvice) {
  enterPlayer(Idiom::Pad);
  EquipmentTray* tray = slot(1, 11);
  EXPECT_EQ(tray->ueid(), 501);
  EXPECT_EQ(tray->eid(), 3001);
  ASSERT_NE(tray->icon(), nullptr);
  EXPECT_EQ(tray->icon()->quality(), 2);
  EXPECT_EQ(tray->icon()->level(), 8);
  EXPECT_NE(tray->icon()->getChildByTag(Equipment::kGlyphTag), nullptr);
  EXPECT_NE(tray->icon()->getChildByTag(Equipment::kLevelTag), nullptr);
  EXPECT_FALSE(tray->icon()->getChildByTag(Equipment::kSelectTag)->visible());
  // 601 (set 8, level 3) is better but weaker than the worn level 8.
  EXPECT_EQ(tray->userAction(), 2);
  EXPECT_TRUE(tray->isShowUpdate());

  // Wearing 601 instead leaves nothing better: the refill drops the button.
  helper().doEquipmentAction(1, 501, 601);
  tray->updateWithDictionary(11, helper().getEquipForRole(11, 0));
  EXPECT_EQ(tray->ueid(), 601);
  EXPECT_EQ(tray->userAction(), 0);
  EXPECT_FALSE(tray->isShowUpdate());

  // A piece at level 0 shows neither glyph nor digits.
  Ref<Equipment> plain = Equipment::getEquipment(11, 3002, 603, 2, 0, 2);
  EXPECT_EQ(plain->getChildByTag(Equipment::kGlyphTag), nullptr);
  EXPECT_EQ(plain->getChildByTag(Equipment::kLevelTag), nullptr);
}

TEST_F(EquipmentTrayTest, AdviceToWearIsHandedOverWithoutAQuestion) {
  enterPlayer(Idiom::Pad);
  NotingHeroPanel& panel = notingPanel();
  // Hero 2 wears nothing on the head: the best head piece it may wear.
  EquipmentTray* tray = slot(1, 12);
  ASSERT_EQ(tray->userAction(), 1);
  tray->doUpdateEquipment(nullptr);
  EXPECT_EQ(runningAlert(), nullptr);
  ASSERT_EQ(panel.names(), std::vector<std::string>{"requestShiftWithPart"});
  EXPECT_EQ(panel.calls[0].a, Value(1));
  EXPECT_EQ(platform::intValue(platform::get(panel.calls[0].b, "action")), 1);
  EXPECT_EQ(platform::intValue(platform::get(platform::get(panel.calls[0].b, "data"), "id")), 601);
}

TEST_F(EquipmentTrayTest, ALevelMoveConfirmedSendsThePiecesItPricedNotAdviceRefilledMeanwhile) {
  enterPlayer(Idiom::Pad);
  NotingHeroPanel& panel = notingPanel();
  EquipmentTray* tray = slot(1, 11);
  ASSERT_EQ(tray->userAction(), 2);
  tray->doUpdateEquipment(nullptr);
  gameui::MessageAlert* alert = runningAlert();
  ASSERT_NE(alert, nullptr);
  // Level 8 to level 3: |2000 - 500|.
  EXPECT_NE(alert->message().find("1500"), std::string::npos) << alert->message();
  EXPECT_TRUE(panel.calls.empty());

  // The slot is refilled with other advice while the question is up.
  tray->setEDict(Dict{{"action", 1}, {"data", Dict{{"id", 603}}}});
  tray->setUeid(777);
  Ref<gameui::MessageAlert> keep(alert);
  alert->selectOK(nullptr);
  ASSERT_EQ(panel.names(), std::vector<std::string>{"requestShiftWithPart"});
  const Value& sentAdvice = panel.calls[0].b;
  EXPECT_EQ(platform::intValue(platform::get(sentAdvice, "action")), 2);
  EXPECT_EQ(platform::intValue(platform::get(sentAdvice, "eid1")), 501);
  EXPECT_EQ(platform::intValue(platform::get(platform::get(sentAdvice, "data"), "id")), 601);
}

TEST_F(EquipmentTrayTest, SilverShortOfTheMoveOnlyInformsAndExactlyItsPriceIsAsked) {
  struct SilverCase {
    std::int32_t silver;
    const char* key;  // the alert's text
    bool sends;       // on its OK
  };
  for (const SilverCase& c :
       {SilverCase{1499, "equipment_no_money", false}, SilverCase{1500, "equipment_change_spend", true}}) {
    SCOPED_TRACE(c.silver);
    enterPlayer(Idiom::Pad, heroPanelRecord(c.silver));
    NotingHeroPanel& panel = notingPanel();
    panel.calls.clear();
    EquipmentTray* tray = slot(1, 11);
    tray->doUpdateEquipment(nullptr);
    gameui::MessageAlert* alert = runningAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), gameui::localizedFormat(c.key, {1500LL}));
    Ref<gameui::MessageAlert> keep(alert);
    alert->selectOK(nullptr);
    EXPECT_EQ(panel.names(),
              c.sends ? std::vector<std::string>{"requestShiftWithPart"} : std::vector<std::string>{});
    gameui::AlertManager::stopAll();
    tray_->removeFromParentAndCleanup(true);
    PlayerDataHelper::stopAll();
    settleHelper();
  }
}

TEST_F(EquipmentTrayTest, InBatchSellModeTheAdviceButtonDoesNothingButADragStillTakesOff) {
  enterPlayer(Idiom::Pad);
  NotingHeroPanel& panel = notingPanel();
  panel.markModel = true;
  EquipmentTray* tray = slot(1, 11);
  tray->doUpdateEquipment(nullptr);
  EXPECT_EQ(runningAlert(), nullptr);
  EXPECT_TRUE(panel.calls.empty());
  drag(10);
  EXPECT_EQ(panel.names(), std::vector<std::string>{"takeOffEquipment"});
}

TEST_F(EquipmentTrayTest, NinePointsAreATapTenPointsTakeThePieceOff) {
  struct Case {
    float distance;
    const char* call;
  };
  for (const Case& c : {Case{0, "requestShowEquipmentDescribe"}, Case{9, "requestShowEquipmentDescribe"},
                        Case{10, "takeOffEquipment"}, Case{40, "takeOffEquipment"}}) {
    SCOPED_TRACE(c.distance);
    enterPlayer(Idiom::Pad);
    NotingHeroPanel& panel = notingPanel();
    panel.calls.clear();
    EquipmentTray* tray = slot(1, 11);
    if (c.distance >= 10) {
      // Lifted after coming back over the slot: still a take-off.
      send(platform::TouchPhase::Began, CGPoint{200, 200});
      send(platform::TouchPhase::Moved, CGPoint{200 + c.distance, 200});
      EXPECT_EQ(tray->status(), 2);
      EXPECT_FALSE(tray->icon()->getChildByTag(Equipment::kFrameTag)->visible());
      send(platform::TouchPhase::Moved, CGPoint{201, 200});
      send(platform::TouchPhase::Ended, CGPoint{201, 200});
    } else {
      drag(c.distance);
    }
    ASSERT_EQ(panel.names(), std::vector<std::string>{c.call});
    if (std::string(c.call) == "takeOffEquipment") {
      EXPECT_EQ(panel.calls[0].a, Value(Dict{{"id", 501}, {"rid", 1}}));
      // The icon is back in the middle with its frame.
      EXPECT_TRUE(tray->icon()->getChildByTag(Equipment::kFrameTag)->visible());
      EXPECT_FLOAT_EQ(tray->icon()->position().x, tray->contentSize().width / 2);
    } else {
      EXPECT_EQ(panel.calls[0].a, Value(501));
      EXPECT_EQ(panel.calls[0].b, Value(1));
    }
    tray_->removeFromParentAndCleanup(true);
    PlayerDataHelper::stopAll();
  }
}

TEST_F(EquipmentTrayTest, AnEmptySlotTakesTouchesAndAsksNothing) {
  enterPlayer(Idiom::Phone);
  NotingHeroPanel& panel = notingPanel();
  // Hero 2 wears nothing on the feet and the bag holds no foot piece.
  EquipmentTray* tray = slot(3, 12);
  EXPECT_EQ(tray->ueid(), 0);
  EXPECT_EQ(tray->icon(), nullptr);
  EXPECT_NE(tray->getChildByTag(EquipmentTray::kEmptyTag), nullptr);
  drag(0);
  drag(20);
  EXPECT_TRUE(panel.calls.empty());
  // Without a hero panel the advice goes nowhere.
  HeroPanelLink::clearShared(&panel);
  tray->endUpdateEquipment();
  tray->doTakeOffEquipment();
  EXPECT_TRUE(panel.calls.empty());
}

}  // namespace
}  // namespace heropaneltest
