// The older character panel's equipment slots: the slots and upgrade buttons
// after the re-sort, the upgrade's wear and level-move offers (the price's
// size checked against the silver), the double tap within 0.2 s, the
// description box's toggle, the full bag, the drag of a worn piece out of
// the panel, the older bag's highlight, coalesced re-sorts built from a
// snapshot off the main thread, and replies that arrive after the panel
// closed or for a hero no longer shown.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/GameConnectionHelper.h"
#include "heroes/CharactersPanel.h"
#include "items/CharacterPanelLink.h"
#include "tests/heroes/PhalanxFixture.h"
#include "ui/ClickAnimation.h"
#include "ui/MessageAlert.h"
#include "ui/MessageBox.h"
#include "ui/RoleCard.h"
#include "ui/Window.h"

namespace phalanxtest {
namespace {

// Hero 1 (role 11, the player's own) wears 501 (helm of set 7, level 5),
// 502 (coat of set 7) and 504 (amulet of set 7); its "eq6" names a piece
// nobody owns. The bag holds 601 (helm of the better set 8, level 2), 602
// (coat of set 8, level 50 needed) and 603 (boots of set 7). Nobody owns
// pieces of parts 5 and 6.
class CharactersPanelEquipmentTest : public PhalanxFixture {
 protected:
  void SetUp() override {
    PhalanxFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionHelper::shared().start();
    GameDB& db = *GameDB::shared();
    auto piece = [](int part, int sid, int limit, const char* name) {
      return Dict{{"part", part}, {"sid", sid}, {"limit", limit}, {"name", name}, {"price", 10}};
    };
    ASSERT_TRUE(db.writeDB(Dict{{"3001", piece(1, 7, 1, "Helm")},
                                {"3002", piece(2, 7, 1, "Coat")},
                                {"3003", piece(3, 7, 1, "Boots")},
                                {"3004", piece(4, 7, 1, "Amulet")},
                                {"3101", piece(1, 8, 1, "Crown")},
                                {"3102", piece(2, 8, 50, "Mail")}},
                           "equip"));
    ASSERT_TRUE(db.writeDB(
        Dict{{"7", Dict{{"quality", 3}, {"lv", 10}}}, {"8", Dict{{"quality", 4}, {"lv", 10}}}}, "eq_set"));
    setMoveCosts(1500, 300);
    setBagSlots(50);
    for (int q = 0; q <= 5; ++q) {
      writeSolid("images/ui/common/quality" + std::to_string(q) + ".png", 43, 43, {200, 100, 0, 255});
      writeSolid("images/ui/common/quality" + std::to_string(q) + "Select.png", 43, 43, {255, 255, 255, 255});
    }
    writeSolid("images/ui/button/bt_shift.png", 30, 30, {0, 200, 0, 255});
  }

  void TearDown() override {
    closeCharacters();
    gameui::Window::stopAll();
    PhalanxFixture::TearDown();
  }

  // "mvCoin1" of strengthening levels 5 and 2.
  static void setMoveCosts(int atFive, int atTwo) {
    ASSERT_TRUE(GameDB::shared()->writeDB(
        Dict{{"0", Dict{{"mvCoin1", 0}}}, {"2", Dict{{"mvCoin1", atTwo}}}, {"5", Dict{{"mvCoin1", atFive}}}},
        "str_eq"));
  }
  static void setBagSlots(int slots) {
    ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{"vipLvBags", "0:" + std::to_string(slots)}}, "setting"));
  }

  static datatest::PlayerRecordBuilder equipped(std::int32_t silver = 1000) {
    datatest::PlayerRecordBuilder builder = record();
    builder.player("coin1", silver);
    builder.equipment(501, 3001, 5).wear(1, 1, 501);
    builder.equipment(502, 3002, 0).wear(1, 2, 502);
    builder.equipment(504, 3004, 0).wear(1, 4, 504);
    builder.equipment(601, 3101, 2).equipment(602, 3102, 0).equipment(603, 3003, 0);
    builder.heroField(1, "eq6", 999);
    return builder;
  }

  CharactersPanel* openCharacters(const datatest::PlayerRecordBuilder& builder,
                                  std::int32_t roleId = kMainRole) {
    start(Idiom::Pad);
    store().initPlayerData(builder.build());
    characters_ = CharactersPanel::create(roleId);
    scene_->addChild(characters_, 10);
    advance(0.1);
    settleResort();
    return characters_.get();
  }
  void closeCharacters() {
    if (characters_) characters_->removeFromParentAndCleanup(true);
    characters_ = nullptr;
  }

  // Steps the virtual clock until the re-sorts (built on their queue) have
  // ended, and no re-sort wanted meanwhile starts 0.1 s after the last end.
  void settleResort() {
    for (int round = 0; round < 50; ++round) {
      ASSERT_TRUE(platform::RunLoop::main().runUntil(
          [this] {
            step();
            return !characters_->isResorting();
          },
          10.0));
      advance(0.15);
      if (!characters_->isResorting()) return;
    }
    FAIL() << "the re-sorts did not end";
  }

  VxMenuItemImage* slotItem(std::int32_t part) const {
    return dynamic_cast<VxMenuItemImage*>(
        characters_->menu()->getChildByTag(CharactersPanel::kFirstSlotTag - 1 + part));
  }
  VxNode* upgradeButton(std::int32_t part) const {
    return characters_->menu()->getChildByTag(CharactersPanel::kFirstUpgradeTag - 1 + part);
  }
  bool slotShown(std::int32_t part) const {
    VxNode* slot = slotItem(part);
    return slot && slot->visible();
  }
  bool upgradeShown(std::int32_t part) const {
    VxNode* button = upgradeButton(part);
    return button && button->visible();
  }
  bool slotIconShown(std::int32_t part) const {
    VxMenuItemImage* slot = slotItem(part);
    VxNode* icon = slot && slot->normalImage() ? slot->normalImage()->getChildByTag(2) : nullptr;
    return icon && icon->visible();
  }
  // The GL point of a slot's centre.
  CGPoint slotPoint(std::int32_t part) const {
    return characters_->menu()->convertToWorldSpace(slotItem(part)->position());
  }
  void tap(CGPoint gl) {
    press(gl);
    release(gl);
  }
  static std::int32_t wornOn(std::int32_t heroId, std::int32_t part) {
    return platform::intValue(platform::get(store().getRoleById(heroId), "eq" + std::to_string(part)));
  }
  static std::int32_t pieceField(std::int32_t id, std::string_view field) {
    return platform::intValue(platform::get(store().getPlayerEquipInfoById(id), field));
  }
  static gameui::MessageAlert* runningAlert() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }
  // Answers the newest live request, whether or not a panel still waits for it.
  void answerNewest(std::string_view reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    ASSERT_FALSE(live.empty());
    link().socket(&socket_, gamelinktest::replyFrame(static_cast<std::uint16_t>(live.back()->tag()), reply),
                  0);
    platform::RunLoop::main().runOnce();
  }

  Ref<CharactersPanel> characters_;
};

TEST_F(CharactersPanelEquipmentTest, SlotsShowWornPiecesAndUpgradesWhereABetterPieceIsFree) {
  CharactersPanel* p = openCharacters(equipped());
  EXPECT_TRUE(p->bCanClose());
  EXPECT_FALSE(p->isRequesting());
  struct SlotCase {
    std::int32_t part;
    bool slot, upgrade;
    CGPoint at;
  };
  for (const SlotCase& c : {
           SlotCase{1, true, true, {163, 362}},   // a better set, less strengthened: a level move
           SlotCase{2, true, true, {163, 265}},   // a better set above the level: still offered
           SlotCase{3, false, true, {0, 0}},      // nothing worn, boots free
           SlotCase{4, true, false, {492, 362}},  // the only amulet is worn
           SlotCase{5, false, false, {0, 0}},     // no sash owned
           SlotCase{6, false, false, {0, 0}},     // no ring owned, whatever "eq6" says
       }) {
    EXPECT_EQ(slotShown(c.part), c.slot) << c.part;
    EXPECT_EQ(upgradeShown(c.part), c.upgrade) << c.part;
    if (c.slot) {
      EXPECT_EQ(slotItem(c.part)->position(), c.at) << c.part;
      EXPECT_EQ(slotItem(c.part)->contentSize(), (CGSize{64, 64})) << c.part;
    }
  }
  EXPECT_EQ(upgradeButton(1)->position(), (CGPoint{213, 412}));
  // The strengthened helm carries its level, over the icon that fills most
  // of the frame.
  VxLabelTTF* level = nullptr;
  VxNode* picture = slotItem(1)->normalImage();
  VxArray* children = picture->children();
  for (std::uint32_t i = 0; children && i < children->count(); ++i) {
    if (auto* label = dynamic_cast<VxLabelTTF*>(children->objectAtIndex(i))) level = label;
  }
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->string(), "+5");
  for (VxNode* under : {picture->getChildByTag(1), picture->getChildByTag(2)}) {
    ASSERT_NE(under, nullptr);
    EXPECT_GT(level->zOrder(), under->zOrder()) << "the frame and the icon lie under the level";
  }
  // The older bag asks the panel whether it is busy through the link.
  EXPECT_EQ(CharacterPanelLink::shared(), p);
}

TEST_F(CharactersPanelEquipmentTest, UpgradeWearsTheBestFreePieceOrOffersALevelMove) {
  struct UpgradeCase {
    const char* what;
    std::int32_t part;
    std::int32_t silver;
    int atFive, atTwo;
    const char* alertKey;  // null: no alert
    std::string request;   // "" none
  };
  for (const UpgradeCase& c : {
           UpgradeCase{"empty slot: wear the boots", 3, 1000, 1500, 300, nullptr, "wearEq"},
           UpgradeCase{"the better coat needs level 50", 2, 1000, 1500, 300, "characters_level_low", ""},
           UpgradeCase{"move 1200 with 1000 silver", 1, 1000, 1500, 300, "characters_no_money", ""},
           UpgradeCase{"move 1200 with 5000 silver", 1, 5000, 1500, 300, "characters_wait_sure", "eqMove"},
           UpgradeCase{"move 1200 with exactly 1200 silver", 1, 1200, 1500, 300, "characters_wait_sure",
                       "eqMove"},
           UpgradeCase{"a move of -1200 still needs 1200", 1, 1000, 300, 1500, "characters_no_money", ""},
           UpgradeCase{"a move of -1200 is offered at 1200", 1, 5000, 300, 1500, "characters_wait_sure",
                       "eqMove"},
       }) {
    SCOPED_TRACE(c.what);
    setMoveCosts(c.atFive, c.atTwo);
    socket_.writes.clear();
    CharactersPanel* p = openCharacters(equipped(c.silver));
    VxNode* button = upgradeButton(c.part);
    ASSERT_NE(button, nullptr);
    p->shiftkEquipmentCallBack(button);
    EXPECT_FALSE(button->visible());
    gameui::MessageAlert* alert = runningAlert();
    if (c.alertKey) {
      ASSERT_NE(alert, nullptr);
      const std::string expected = std::string(c.alertKey) == "characters_wait_sure"
                                       ? gameui::localizedFormat(c.alertKey, {1200LL})
                                       : gameui::localizedText(c.alertKey);
      EXPECT_EQ(alert->message(), expected);
      // OK: the level move is asked for; the level refusal shows the button again.
      alert->call()(alert->target());
      if (std::string(c.alertKey) == "characters_level_low") {
        EXPECT_TRUE(button->visible());
      }
    } else {
      EXPECT_EQ(alert, nullptr);
    }
    const std::vector<Value> sent = this->sent();
    if (c.request.empty()) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(platform::stringValue(platform::get(sent[0], "f")), c.request);
      const Value expected = c.request == "wearEq" ? Value(Dict{{"id", 603}, {"rid", 1}})
                                                   : Value(Dict{{"eid1", 501}, {"eid2", 601}, {"rid", 1}});
      EXPECT_EQ(platform::get(sent[0], "d"), expected);
      EXPECT_TRUE(p->isRequesting());
      // While it waits, another upgrade sends nothing.
      if (VxNode* other = upgradeButton(3)) p->shiftkEquipmentCallBack(other);
      EXPECT_EQ(this->sent().size(), 1u);
    }
    gameui::AlertManager::stopAll();
    closeCharacters();
    GameConnectionRequest::removeAll();
  }
}

// A table that starts at level 1 still prices a move onto an unstrengthened
// piece: its missing row counts 0, and the whole row of level 5 is asked.
TEST_F(CharactersPanelEquipmentTest, ALevelMoveOntoAnUnstrengthenedPieceIsOfferedWithoutALevelZeroRow) {
  ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{"5", Dict{{"mvCoin1", 1500}}}}, "str_eq"));
  datatest::PlayerRecordBuilder builder = record();
  builder.player("coin1", 5000);
  builder.equipment(501, 3001, 5).wear(1, 1, 501);
  builder.equipment(601, 3101, 0);
  CharactersPanel* p = openCharacters(builder);
  VxNode* button = upgradeButton(1);
  ASSERT_NE(button, nullptr);
  p->shiftkEquipmentCallBack(button);
  gameui::MessageAlert* alert = runningAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), gameui::localizedFormat("characters_wait_sure", {1500LL}));
  alert->call()(alert->target());
  ASSERT_EQ(sentOf("eqMove").size(), 1u);
  EXPECT_EQ(sentOf("eqMove")[0], Value(Dict{{"eid1", 501}, {"eid2", 601}, {"rid", 1}}));
}

TEST_F(CharactersPanelEquipmentTest, WearReplyPutsThePieceOnAndTheReSortShowsIt) {
  CharactersPanel* p = openCharacters(equipped());
  p->shiftkEquipmentCallBack(upgradeButton(3));
  answerNewest(R"({"f":"wearEq","s":1,"d":{"id":603,"uid":0,"rid":1}})");
  EXPECT_EQ(wornOn(1, 3), 603);
  EXPECT_EQ(pieceField(603, "used"), 1);
  EXPECT_TRUE(p->isRequesting());  // until its re-sort ends
  settleResort();
  EXPECT_FALSE(p->isRequesting());
  EXPECT_TRUE(slotShown(3));
  EXPECT_FALSE(upgradeShown(3));
}

// The worn piece's box stands over the slots and the figure: between and
// around its rows only its own fill shows.
TEST_F(CharactersPanelEquipmentTest, TheWornPiecesBoxHidesWhatLiesBehindIt) {
  CharactersPanel* p = openCharacters(equipped());
  tap(slotPoint(1));
  gameui::MessageBox* box = p->messageBox();
  ASSERT_TRUE(box->visible());
  // White under everything, so that any see-through fill shows grey.
  clearScreen(1, 1, 1, 1);
  scene_->visit();
  readScreen();
  EXPECT_TRUE(onlyFillShows(box, vxtest::kBlack));
}

TEST_F(CharactersPanelEquipmentTest, TwoTapsWithinTwoTenthsTakeThePieceOff) {
  CharactersPanel* p = openCharacters(equipped());
  tap(slotPoint(1));
  ASSERT_TRUE(p->messageBox()->visible());
  EXPECT_EQ(p->messageBox()->tag(), 1);
  // The box stands right of a left-hand slot.
  EXPECT_EQ(p->messageBox()->position().x, 163 + 50);
  advance(0.1);
  tap(slotPoint(1));
  EXPECT_FALSE(p->messageBox()->visible());
  const std::vector<Value> takeOffs = sentOf("tackOffEq");
  ASSERT_EQ(takeOffs.size(), 1u);
  EXPECT_EQ(takeOffs[0], Value(Dict{{"id", 501}, {"rid", 1}}));
  answerNewest(R"({"f":"tackOffEq","s":1,"d":{}})");
  EXPECT_EQ(wornOn(1, 1), 0);
  EXPECT_EQ(pieceField(501, "used"), 0);
  EXPECT_FALSE(p->isRequesting());
}

TEST_F(CharactersPanelEquipmentTest, AReSortEndingBeforeTheReplyKeepsTheWait) {
  CharactersPanel* p = openCharacters(equipped());
  // A re-sort asked for before the take-off ends while its reply is away.
  p->updateChooseRoleEquipInfo();
  tap(slotPoint(1));
  advance(0.1);
  tap(slotPoint(1));
  ASSERT_EQ(sentOf("tackOffEq").size(), 1u);
  settleResort();
  EXPECT_TRUE(p->isRequesting());
  tap(slotPoint(2));
  advance(0.1);
  tap(slotPoint(2));
  EXPECT_EQ(sentOf("tackOffEq").size(), 1u) << "no second request while the first waits";
  answerNewest(R"({"f":"tackOffEq","s":1,"d":{}})");
  settleResort();
  EXPECT_FALSE(p->isRequesting());
}

TEST_F(CharactersPanelEquipmentTest, TapsApartOrOnAnotherSlotOnlyToggleTheBox) {
  CharactersPanel* p = openCharacters(equipped());
  // After the wait a second tap closes the box, a third opens it again.
  tap(slotPoint(4));
  EXPECT_TRUE(p->messageBox()->visible());
  EXPECT_LT(p->messageBox()->position().x, 492 - 50);  // left of a right-hand slot
  advance(0.3);
  tap(slotPoint(4));
  EXPECT_FALSE(p->messageBox()->visible());
  advance(0.3);
  tap(slotPoint(4));
  EXPECT_TRUE(p->messageBox()->visible());
  advance(0.3);
  // Two slots in quick succession: the box goes, nothing is taken off, and
  // the next tap starts afresh.
  tap(slotPoint(1));
  advance(0.05);
  tap(slotPoint(2));
  EXPECT_FALSE(p->messageBox()->visible());
  EXPECT_FALSE(p->isDoubleClick());
  advance(0.1);
  tap(slotPoint(2));
  EXPECT_TRUE(p->isDoubleClick());
  advance(0.15);  // the first tap's timer would have ended this one's wait by now
  EXPECT_TRUE(p->isDoubleClick());
  EXPECT_TRUE(sentOf("tackOffEq").empty());
}

TEST_F(CharactersPanelEquipmentTest, FullBagRefusesTheTakeOffWithANotice) {
  setBagSlots(3);  // the three free pieces fill it
  CharactersPanel* p = openCharacters(equipped());
  tap(slotPoint(1));
  advance(0.1);
  tap(slotPoint(1));
  EXPECT_TRUE(sentOf("tackOffEq").empty());
  EXPECT_FALSE(p->isRequesting());
  bool notice = false;
  for (VxLabelTTF* label : onScene<VxLabelTTF>())
    notice = notice || label->string() == gameui::localizedText("characters_package_full");
  EXPECT_TRUE(notice);
  EXPECT_EQ(wornOn(1, 1), 501);
}

TEST_F(CharactersPanelEquipmentTest, DragOutTakesOffAndReleaseInsideSnapsBack) {
  CharactersPanel* p = openCharacters(equipped());
  gameui::Window* host = gameui::Window::shared();
  ASSERT_NE(host, nullptr);
  // Without the older bag window no drag starts.
  press(slotPoint(2));
  advance(0.15);
  EXPECT_FALSE(p->isDragging());
  release(slotPoint(2));
  advance(0.3);
  // The older bag window open (type 3 on the host).
  host->addChild(VxNode::node(), 0, CharactersPanel::kPackageWindowType);

  // Held, moved and released inside: the piece goes back.
  press(slotPoint(2));
  advance(0.15);
  ASSERT_TRUE(p->isDragging());
  ASSERT_NE(p->draggedPicture(), nullptr);
  EXPECT_EQ(p->draggedPicture()->parent(), host);
  EXPECT_FALSE(slotIconShown(2));
  EXPECT_FALSE(dynamic_cast<VxMenuItem*>(upgradeButton(1))->isEnabled());
  moveTo(CGPoint{slotPoint(2).x + 40, slotPoint(2).y});
  release(CGPoint{slotPoint(2).x + 40, slotPoint(2).y});
  EXPECT_FALSE(p->isDragging());
  EXPECT_TRUE(slotIconShown(2));
  EXPECT_TRUE(dynamic_cast<VxMenuItem*>(upgradeButton(1))->isEnabled());
  EXPECT_TRUE(sentOf("tackOffEq").empty());
  advance(0.3);

  // Released outside the panel: taken off; a refusal shows the piece again.
  press(slotPoint(2));
  advance(0.15);
  const CGPoint outside{2, 2};
  ASSERT_TRUE(p->isDragging());
  moveTo(outside);
  // The picture follows the finger (to within the view's rounding of a touch).
  const CGPoint followed = host->convertToNodeSpace(outside);
  EXPECT_NEAR(p->draggedPicture()->position().x, followed.x, 1.5);
  EXPECT_NEAR(p->draggedPicture()->position().y, followed.y, 1.5);
  release(outside);
  const std::vector<Value> takeOffs = sentOf("tackOffEq");
  ASSERT_EQ(takeOffs.size(), 1u);
  EXPECT_EQ(takeOffs[0], Value(Dict{{"id", 502}, {"rid", 1}}));
  EXPECT_FALSE(slotShown(2));
  EXPECT_EQ(p->draggedPicture(), nullptr);
  // The refusal's reason (a full bag, say) is shown as its error text.
  auto shownCodes = std::make_shared<std::vector<int>>();
  hooks_->errorText = [shownCodes](int code) {
    shownCodes->push_back(code);
    return "错误 " + std::to_string(code);
  };
  answerNewest(R"({"f":"tackOffEq","s":0,"m":7})");
  EXPECT_EQ(*shownCodes, std::vector<int>{7});
  EXPECT_TRUE(slotIconShown(2));
  EXPECT_EQ(wornOn(1, 2), 502);
  settleResort();
  EXPECT_TRUE(slotShown(2));
}

TEST_F(CharactersPanelEquipmentTest, TheBagsHighlightStandsOnOneSlotAtATime) {
  CharactersPanel* p = openCharacters(equipped());
  CharacterPanelLink* link = CharacterPanelLink::shared();
  ASSERT_EQ(link, p);
  link->showEqdes(4, 3);
  link->showEqdes(5, 3);
  int highlights = 0;
  for (std::uint32_t i = 0; i < p->children()->count(); ++i) {
    if (auto* child = dynamic_cast<VxNode*>(p->children()->objectAtIndex(i))) {
      highlights += child->tag() == CharactersPanel::kHighlightTag ? 1 : 0;
    }
  }
  EXPECT_EQ(highlights, 1);
  EXPECT_EQ(p->getPartRect(0), (CGPoint{502, 275}));
  link->showEqdes(9, 3);
  EXPECT_EQ(p->getPartRect(0), (CGPoint{0, 0}));
  link->closeEqdes();
  EXPECT_EQ(p->getChildByTag(CharactersPanel::kHighlightTag), nullptr);
  // The bag's drop: the boots are worn on the hero shown.
  link->wearChooseRoleEquip(603);
  ASSERT_EQ(sentOf("wearEq").size(), 1u);
  EXPECT_EQ(sentOf("wearEq")[0], Value(Dict{{"id", 603}, {"rid", 1}}));
  EXPECT_TRUE(CharactersPanel::charactersIsEquiping());
}

TEST_F(CharactersPanelEquipmentTest, RepliesAfterTheCloseAreAppliedWithTheHerosRecordId) {
  // Take-off: its argument names the piece and the hero's record id.
  openCharacters(equipped());
  tap(slotPoint(4));
  advance(0.1);
  tap(slotPoint(4));
  ASSERT_EQ(sentOf("tackOffEq").size(), 1u);
  closeCharacters();
  answerNewest(R"({"f":"tackOffEq","s":1,"d":{}})");
  EXPECT_EQ(wornOn(1, 4), 0);
  EXPECT_EQ(pieceField(504, "used"), 0);

  // Level move: the same for the hero the move was for.
  socket_.writes.clear();
  CharactersPanel* p = openCharacters(equipped(5000));
  EXPECT_FALSE(p->isRequesting());  // the new panel's own flag
  p->shiftkEquipmentCallBack(upgradeButton(1));
  gameui::MessageAlert* alert = runningAlert();
  ASSERT_NE(alert, nullptr);
  alert->call()(alert->target());
  ASSERT_EQ(sentOf("eqMove").size(), 1u);
  closeCharacters();
  answerNewest(R"({"f":"eqMove","s":1,"d":{"eid1":501,"eid2":601,"coin1":3800}})");
  EXPECT_EQ(wornOn(1, 1), 601);
  EXPECT_EQ(pieceField(601, "level"), 5);
  EXPECT_EQ(pieceField(501, "level"), 2);
  EXPECT_EQ(store().getPlayerMoney(), 3800);
}

TEST_F(CharactersPanelEquipmentTest, LevelMoveReplyForAHeroNoLongerShownIsApplied) {
  CharactersPanel* p = openCharacters(equipped(5000));
  p->shiftkEquipmentCallBack(upgradeButton(1));
  gameui::MessageAlert* alert = runningAlert();
  ASSERT_NE(alert, nullptr);
  alert->call()(alert->target());
  ASSERT_EQ(sentOf("eqMove").size(), 1u);
  // Another hero is picked before the reply comes.
  for (std::uint32_t i = 0; i < p->cards()->children()->count(); ++i) {
    auto* card = dynamic_cast<gameui::RoleCard*>(p->cards()->children()->objectAtIndex(i));
    if (card && card->RoleID() == 12) p->cards()->setSelected(card);
  }
  ASSERT_EQ(p->getCurrentRole(), 12);
  answerNewest(R"({"f":"eqMove","s":1,"d":{"eid1":501,"eid2":601}})");
  EXPECT_EQ(wornOn(1, 1), 601);
  EXPECT_EQ(pieceField(601, "level"), 5);
  EXPECT_EQ(pieceField(501, "used"), 0);
  settleResort();
  EXPECT_FALSE(p->isRequesting());
}

TEST_F(CharactersPanelEquipmentTest, ReSortsAskedWhileOneRunsRunOnceMoreWithTheNewestStore) {
  CharactersPanel* p = openCharacters(equipped());
  p->shiftkEquipmentCallBack(upgradeButton(3));
  ASSERT_TRUE(p->isRequesting());
  // A re-sort takes its snapshot at once: a piece added afterwards is not in
  // the lists it builds.
  p->updateChooseRoleEquipInfo();
  ASSERT_TRUE(p->isResorting());
  datatest::PlayerRecordBuilder more = equipped();
  more.equipment(605, 3003, 9);
  store().initPlayerData(more.build());
  p->updateChooseRoleEquipInfo();
  p->updateChooseRoleEquipInfo();
  const auto* first = &p->sortedEquipment();
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return &p->sortedEquipment() != first; }, 10.0));
  EXPECT_EQ(p->sortedEquipment()[2].size(), 1u);
  // Its end hands over to the one wanted meanwhile, 0.1 s later; the
  // request stays pending.
  advance(0.25);
  EXPECT_TRUE(p->isResorting());
  EXPECT_TRUE(p->isRequesting());
  settleResort();
  ASSERT_EQ(p->sortedEquipment()[2].size(), 2u);
  EXPECT_EQ(p->sortedEquipment()[2][0].uid, 605);
  EXPECT_TRUE(p->bCanClose());
  // The wear's reply has not come: the wait goes on until its own re-sort.
  EXPECT_TRUE(p->isRequesting());
  answerNewest(R"({"f":"wearEq","s":0})");
  settleResort();
  EXPECT_FALSE(p->isRequesting());
}

// Re-sorts while the main thread keeps changing the store and a panel leaves
// with one on its way: the queue reads only its snapshot (run under
// ThreadSanitizer), and a build that comes back after the panel left is
// dropped.
TEST_F(CharactersPanelEquipmentTest, ReSortsRunOnTheirQueueFromASnapshot) {
  CharactersPanel* p = openCharacters(equipped());
  for (int round = 0; round < 20; ++round) {
    datatest::PlayerRecordBuilder more = equipped();
    for (int k = 0; k <= round; ++k) more.equipment(700 + k, 3001 + k % 4, k % 7);
    store().initPlayerData(more.build());
    p->updateChooseRoleEquipInfo();
    step();
  }
  settleResort();
  std::size_t pieces = 0;
  for (const auto& list : p->sortedEquipment()) pieces += list.size();
  EXPECT_EQ(pieces, 6u + 20u);

  Ref<CharactersPanel> kept = characters_;
  p->updateChooseRoleEquipInfo();
  kept->removeFromParentAndCleanup(true);
  characters_ = nullptr;
  EXPECT_FALSE(kept->isResorting());
  // The build still on its way holds the panel until it is handed back.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return kept->retainCount() == 1; }, 10.0));
  advance(0.2);
  EXPECT_FALSE(kept->isResorting());
  for (const auto& list : kept->sortedEquipment()) EXPECT_TRUE(list.empty());
}

// A panel that leaves the stage while a re-sort's end waits and comes back:
// the old end does not run in the new stay, where it would end the first
// re-sort before its build came back and let the panel close.
TEST_F(CharactersPanelEquipmentTest, AReSortEndOfAnEarlierStayDoesNotRunAfterAReturn) {
  CharactersPanel* p = openCharacters(equipped());
  const auto* before = &p->sortedEquipment();
  p->updateChooseRoleEquipInfo();
  // The build is back: the re-sort ends 0.1 s later.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return &p->sortedEquipment() != before; }, 10.0));
  ASSERT_TRUE(p->isResorting());

  Ref<CharactersPanel> kept = characters_;
  kept->removeFromParentAndCleanup(false);
  scene_->addChild(kept, 10);
  ASSERT_TRUE(p->isResorting());
  ASSERT_FALSE(p->bCanClose());
  // Only the scheduler runs: the new stay's build cannot come back meanwhile.
  director_->scheduler()->update(0.15f);
  director_->scheduler()->update(0.15f);
  EXPECT_TRUE(p->isResorting());
  EXPECT_FALSE(p->bCanClose());
  settleResort();
  EXPECT_TRUE(p->bCanClose());
}

}  // namespace
}  // namespace phalanxtest
