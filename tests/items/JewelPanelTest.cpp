// The jewel window: the "gemMaxIndex" reader and the open slots it gives a
// piece; the ring of the piece shown (its jewels, closed slots, the level
// numbers); removing a jewel by dragging it out of its slot; inlaying by a
// drop on the ring and every check before "gemInlay" is sent; one gem request
// at a time, replies applied to the cache and the ring; a reply that comes
// after the window closed applied to the record from its argument.
// Screenshots on both devices.

#include "items/JewelPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "engine/core/VxTouchDispatcher.h"
#include "items/Accoutre.h"
#include "items/ActorAccoutre.h"
#include "items/Jewel.h"
#include "items/JewelSlot.h"
#include "items/JewelTray.h"
#include "items/MemberTab.h"
#include "items/PlayerMember.h"
#include "items/itemIconLook.h"
#include "items/jewelSettings.h"
#include "platform/foundation/WeakRef.h"
#include "platform/image/PngCodec.h"
#include "tests/items/JewelFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "tools/standin/GemActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/World.h"
#include "ui/JewlIconViewerContent.h"

namespace {

using jewelsettings::GemOpenRange;
using jeweltest::Dict;
using jeweltest::Idiom;
using jeweltest::Value;

TEST(JewelSettingsTest, GemMaxIndexKeepsWholeEntriesInOrderAndCapsTheCount) {
  struct Case {
    const char* text;
    std::vector<GemOpenRange> ranges;
  };
  const std::vector<Case> cases = {
      {"2:1:20|4:21:40|6:41:99", {{2, 1, 20}, {4, 21, 40}, {6, 41, 99}}},
      {"9:1:5", {{6, 1, 5}}},
      {" 3 : 0 : 10 ", {{3, 0, 10}}},
      {"", {}},
      {"|", {}},
      {"a:1:2|3:1|3:1:2:4|1::5|-1:0:5|1:0:5x|2:1:2", {{2, 1, 2}}},
      {"1:0:99999999999|5:0:2147483647", {{5, 0, 2147483647}}},
      {"0:1:10", {{0, 1, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<GemOpenRange> ranges = jewelsettings::parseGemMaxIndex(c.text);
    ASSERT_EQ(ranges.size(), c.ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) EXPECT_EQ(ranges[i], c.ranges[i]) << i;
  }
}

TEST(JewelSettingsTest, TheFirstRangeHoldingTheLimitDecidesTheOpenSlots) {
  const auto ranges = jewelsettings::parseGemMaxIndex("2:1:20|4:21:40|6:41:99|5:20:30");
  for (const auto& [limit, open] : std::vector<std::pair<int, int>>{
           {30, 4}, {20, 2}, {21, 4}, {1, 2}, {99, 6}, {100, 0}, {0, 0}, {-5, 0}}) {
    EXPECT_EQ(jewelsettings::gemOpenCount(ranges, limit), open) << "limit " << limit;
  }
  EXPECT_EQ(jewelsettings::gemOpenCount({}, 10), 0);
}

TEST(JewelSettingsTest, PartsNameWholePartNumbers) {
  struct Case {
    const char* parts;
    int part;
    bool named;
  };
  for (const Case& c : std::vector<Case>{{"1|3", 1, true},
                                         {"1|3", 3, true},
                                         {"1|3", 2, false},
                                         {"13", 1, false},
                                         {"13", 13, true},
                                         {"", 0, false},
                                         {"|", 0, false},
                                         {"2|", 2, true},
                                         {"03", 3, false}}) {
    EXPECT_EQ(jewelsettings::jewelPartsInclude(c.parts, c.part), c.named) << c.parts << " " << c.part;
  }
}

class JewelPanelTest : public jeweltest::JewelFixture {
 protected:
  // The indices of the open slots, and whether the others show closed.
  static std::vector<int> openSlots(JewelSlot* ring) {
    std::vector<int> open;
    for (int index = 1; index <= 6; ++index) {
      VxNode* slot = ring->getChildByTag(JewelTray::kFirstSlotTag + index);
      if (dynamic_cast<JewelTray*>(slot)) open.push_back(index);
    }
    return open;
  }
};

TEST_F(JewelPanelTest, TheRingOpensTheSlotsThatThePiecesLimitGives) {
  enterJewels();
  JewelPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  JewelSlot* ring = panel->slotMgr();
  ASSERT_NE(ring, nullptr);
  // The window opens on the first hero's first piece: 501, limit 30.
  EXPECT_EQ(ring->playerEquipId(), 501);

  struct Case {
    int ueid;
    std::vector<int> open;
  };
  for (const Case& c : std::vector<Case>{{501, {1, 2, 3, 4}},
                                         {502, {1, 2}},
                                         {503, {1, 2, 3, 4, 5, 6}},
                                         {504, {}},
                                         {508, {}},
                                         {4242, {}},
                                         {-1, {}},
                                         {501, {1, 2, 3, 4}}}) {
    SCOPED_TRACE(c.ueid);
    panel->showJewelPanelBy(c.ueid);
    EXPECT_EQ(openSlots(ring), c.open);
    EXPECT_EQ(ring->jewelTrayArray().size(), c.open.size());
    // Every slot has exactly one node, open or closed.
    int nodes = 0;
    for (int index = 1; index <= 6; ++index) {
      const int tag = JewelTray::kFirstSlotTag + index;
      for (VxNode* child : childNodes(ring)) nodes += child->tag() == tag ? 1 : 0;
    }
    EXPECT_EQ(nodes, 6);
  }
}

TEST_F(JewelPanelTest, ASlotShowsTheJewelThatThePiecesGemNamesThere) {
  enterJewels();
  JewelPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  JewelSlot* ring = panel->slotMgr();
  for (int index : {1, 3, 4}) {
    JewelTray* tray = ring->trayAt(index);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->ujid(), 0);
    EXPECT_EQ(tray->jewel(), nullptr);
    EXPECT_EQ(tray->part(), 1);
  }
  JewelTray* second = ring->trayAt(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->ujid(), 5);
  EXPECT_EQ(second->jid(), 51);
  EXPECT_EQ(second->ueid(), 501);
  Jewel* jewel = second->jewel();
  ASSERT_NE(jewel, nullptr);
  EXPECT_EQ(jewel->quality(), 3);
  EXPECT_EQ(jewel->level(), 12);
  EXPECT_EQ(jewel->ujid(), 5);
  EXPECT_EQ(jewel->ueid(), 501);
  EXPECT_EQ(jewel->part(), 1);
}

TEST_F(JewelPanelTest, LevelNumbersShowTheGlyphAndTheDigitsFromTheRight) {
  start(Idiom::Pad);
  struct Case {
    int level;
    std::vector<int> digits;  // left to right
  };
  for (const Case& c : std::vector<Case>{{0, {}}, {-3, {}}, {7, {7}}, {12, {1, 2}}, {305, {3, 0, 5}}}) {
    SCOPED_TRACE(c.level);
    Ref<Jewel> jewel = Jewel::getJewel(1, 51, 5, 1, c.level, 2);
    ASSERT_NE(jewel, nullptr);
    VxNode* glyph = jewel->getChildByTag(itemicon::kGlyphTag);
    VxNode* number = jewel->getChildByTag(itemicon::kNumberTag);
    if (c.digits.empty()) {
      EXPECT_EQ(glyph, nullptr);
      EXPECT_EQ(number, nullptr);
      continue;
    }
    ASSERT_NE(glyph, nullptr);
    ASSERT_NE(number, nullptr);
    const float w = 15;
    EXPECT_FLOAT_EQ(static_cast<VxSprite*>(glyph)->textureRect().origin.x, 10 * w);
    EXPECT_EQ(glyph->position(), (CGPoint{0, 86}));
    EXPECT_EQ(number->position(), (CGPoint{w, 86 - 0.09f * 86}));  // below the frame's rim
    EXPECT_FLOAT_EQ(number->contentSize().width, w * static_cast<float>(c.digits.size()));
    ASSERT_EQ(childNodes(number).size(), 1u);
    VxNode* inner = childNodes(number).front();
    std::vector<std::pair<float, int>> shown;  // x in the inner node, digit
    for (VxNode* digit : childNodes(inner)) {
      shown.emplace_back(digit->position().x,
                         static_cast<int>(static_cast<VxSprite*>(digit)->textureRect().origin.x / w));
    }
    std::sort(shown.begin(), shown.end());
    ASSERT_EQ(shown.size(), c.digits.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].second, c.digits[i]);
      EXPECT_FLOAT_EQ(shown[i].first, -w * static_cast<float>(shown.size() - 1 - i));
    }
  }
}

TEST_F(JewelPanelTest, ADragOfTenPointsOrMoreRemovesTheJewelWhereverItIsReleased) {
  enterJewels();
  JewelPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  JewelSlot* ring = panel->slotMgr();
  EXPECT_EQ(ring->zOrder(), JewelPanel::kRingZ);

  // Less than 10 points along either axis: a tap, nothing asked.
  drag(ring, 2, 9, -9);
  EXPECT_TRUE(sentOf("gemRemove").empty());
  EXPECT_EQ(ring->zOrder(), JewelPanel::kRingZ);

  // 10 points, released over the same slot: removed.
  JewelTray* tray = ring->trayAt(2);
  const CGPoint from = centreOf(tray);
  send(platform::TouchPhase::Began, from);
  send(platform::TouchPhase::Moved, CGPoint{from.x, from.y + 10});
  EXPECT_EQ(ring->zOrder(), JewelPanel::kRingDragZ);
  EXPECT_EQ(tray->zOrder(), 10);
  send(platform::TouchPhase::Moved, CGPoint{from.x + 30, from.y + 25});
  // The jewel follows the finger from where the drag began, without its frame.
  Jewel* jewel = tray->jewel();
  ASSERT_NE(jewel, nullptr);
  EXPECT_FLOAT_EQ(jewel->position().x, 43 + 30);
  EXPECT_FLOAT_EQ(jewel->position().y, 43 + 15);
  if (VxNode* frame = jewel->getChildByTag(Jewel::kQualityFrameTag)) {
    EXPECT_FALSE(frame->visible());
  }
  EXPECT_FALSE(jewel->getChildByTag(itemicon::kNumberTag)->visible());
  send(platform::TouchPhase::Ended, from);
  EXPECT_EQ(ring->zOrder(), JewelPanel::kRingAfterDragZ);
  EXPECT_EQ(tray->zOrder(), 0);
  EXPECT_EQ(jewel->position(), (CGPoint{43, 43}));
  EXPECT_TRUE(jewel->getChildByTag(itemicon::kNumberTag)->visible());

  const std::vector<Value> removes = sentOf("gemRemove");
  ASSERT_EQ(removes.size(), 1u);
  EXPECT_EQ(removes[0], (Value(Dict{{"eid", 501}, {"index", 2}})));

  // Dragging an empty slot asks nothing.
  drag(ring, 1, 40, 0);
  EXPECT_EQ(sentOf("gemRemove").size(), 1u);
}

TEST_F(JewelPanelTest, ADropOnTheRingInlaysOnlyAFreeJewelOnAFreeSlotOfAPartItAllows) {
  struct Case {
    const char* what;
    int ueid;  // the piece shown
    int ujid;
    int slot;  // the slot dropped on; 0 beside the ring
    bool sent;
    bool toast;
  };
  const std::vector<Case> cases = {
      {"parts 1|3 on the head", 501, 6, 1, true, false},
      {"parts 1|3 on the foot", 503, 6, 6, true, false},
      {"parts 1|3 on the body", 502, 6, 1, false, true},
      {"parts 2 on the head", 501, 7, 3, false, true},
      {"a jewel without parts", 501, 8, 1, false, false},
      {"an occupied slot", 501, 6, 2, false, false},
      {"a jewel inlaid elsewhere", 501, 9, 1, false, false},
      {"a jewel the player lacks", 501, 99, 1, false, false},
      {"no jewel", 501, 0, 1, false, false},
      {"beside the ring", 501, 6, 0, false, false},
      {"a closed slot", 501, 6, 5, false, false},
  };
  enterJewels();
  JewelPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  JewelSlot* ring = panel->slotMgr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    panel->showJewelPanelBy(c.ueid);
    const CGPoint at = c.slot > 0 ? slotPoint(ring, c.slot) : CGPoint{5, 5};
    const std::size_t toastsBefore = toastCount();
    const std::size_t inlaysBefore = sentOf("gemInlay").size();
    EXPECT_FALSE(panel->requestShiftWithTouch(at, c.ujid));
    const std::vector<Value> inlays = sentOf("gemInlay");
    if (c.sent) {
      ASSERT_EQ(inlays.size(), inlaysBefore + 1);
      EXPECT_EQ(inlays.back(), (Value(Dict{{"eid", c.ueid}, {"gid", c.ujid}, {"index", c.slot}})));
      // Refused by the server: nothing changes, the next drop may ask again.
      answerNewest(R"({"s": 0, "m": "#ERROR 3", "f": "gemInlay"})");
    } else {
      EXPECT_EQ(inlays.size(), inlaysBefore);
    }
    EXPECT_EQ(toastCount() > toastsBefore, c.toast);
  }
  EXPECT_EQ(bagJewels(panel), (std::vector<int>{6, 7, 8}));
}

TEST_F(JewelPanelTest, AJewelDraggedFromTheBagOntoAFreeSlotIsInlaidAndLeavesTheBag) {
  enterJewels();
  JewelPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  // The bag shows the jewels that are not inlaid.
  EXPECT_EQ(bagJewels(panel), (std::vector<int>{6, 7, 8}));
  ItemTray* tray = bagTray(panel, 6);
  ASSERT_NE(tray, nullptr);
  const CGPoint from = centreOf(tray);
  const CGPoint to = slotPoint(panel->slotMgr(), 1);
  send(platform::TouchPhase::Began, from);
  advance(0.25);
  send(platform::TouchPhase::Moved, CGPoint{from.x - 20, from.y});
  send(platform::TouchPhase::Moved, to);
  send(platform::TouchPhase::Ended, to);
  const std::vector<Value> inlays = sentOf("gemInlay");
  ASSERT_EQ(inlays.size(), 1u);
  EXPECT_EQ(inlays[0], (Value(Dict{{"eid", 501}, {"gid", 6}, {"index", 1}})));
  // The icon is back in its cell until the server says yes.
  EXPECT_EQ(bagJewels(panel), (std::vector<int>{6, 7, 8}));
  answerNewest(R"({"s": 1, "f": "gemInlay"})");
  EXPECT_EQ(bagJewels(panel), (std::vector<int>{7, 8}));
  EXPECT_EQ(panel->slotMgr()->trayAt(1)->ujid(), 6);

  // Removed again, it comes back to the bag.
  drag(panel->slotMgr(), 1, -12, 0);
  answerNewest(R"({"s": 1, "f": "gemRemove"})");
  EXPECT_EQ(bagJewels(panel), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(panel->slotMgr()->trayAt(1)->ujid(), 0);
}

TEST_F(JewelPanelTest, ADropWithinHalfASlotOfItsCentreHitsIt) {
  enterJewels();
  JewelPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  JewelSlot* ring = panel->slotMgr();
  const CGPoint centre = slotPoint(ring, 3);
  EXPECT_EQ(ring->getIndexByPoint(centre), 3);
  EXPECT_EQ(ring->getIndexByPoint(CGPoint{centre.x + 43, centre.y}), 3);
  EXPECT_EQ(ring->getIndexByPoint(CGPoint{centre.x + 30, centre.y + 31}), -1);
  // Slot 5 is closed on this piece.
  EXPECT_EQ(ring->getIndexByPoint(slotPoint(ring, 5)), -1);
}

TEST_F(JewelPanelTest, OneGemRequestAtATimeAndItsReplyChangesTheCacheAndTheRing) {
  enterJewels();
  JewelPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  JewelSlot* ring = panel->slotMgr();
  PlayerDataHelper* cache = PlayerDataHelper::shared();
  ASSERT_NE(cache, nullptr);

  panel->requestShiftWithTouch(slotPoint(ring, 1), 6);
  EXPECT_TRUE(panel->isGemRequestPending());
  // A second inlay and a removal while it is on its way send nothing.
  panel->requestShiftWithTouch(slotPoint(ring, 3), 6);
  drag(ring, 2, 20, 0);
  EXPECT_EQ(sentOf("gemInlay").size(), 1u);
  EXPECT_TRUE(sentOf("gemRemove").empty());

  // A refusal changes nothing and frees the window for the next request.
  answerNewest(R"({"s": 0, "m": "#ERROR 3", "f": "gemInlay"})");
  EXPECT_FALSE(panel->isGemRequestPending());
  EXPECT_EQ(ring->trayAt(1)->ujid(), 0);
  EXPECT_EQ(playerhelper::intForKey(cache->getJewelBy(6), "used"), 0);

  panel->requestShiftWithTouch(slotPoint(ring, 1), 6);
  ASSERT_EQ(sentOf("gemInlay").size(), 2u);
  answerNewest(R"({"s": 1, "f": "gemInlay"})");
  EXPECT_EQ(playerhelper::intForKey(cache->getJewelBy(6), "used"), 1);
  EXPECT_EQ(cache->getEquipmentGemById(501).value_or(Dict{}), (Dict{{"2", 5}, {"1", 6}}));
  ASSERT_NE(ring->trayAt(1), nullptr);
  EXPECT_EQ(ring->trayAt(1)->ujid(), 6);

  drag(ring, 2, 0, -15);
  ASSERT_EQ(sentOf("gemRemove").size(), 1u);
  answerNewest(R"({"s": 1, "f": "gemRemove", "d": {}})");
  EXPECT_EQ(playerhelper::intForKey(cache->getJewelBy(5), "used"), 0);
  EXPECT_EQ(cache->getEquipmentGemById(501).value_or(Dict{}), (Dict{{"1", 6}}));
  EXPECT_EQ(ring->trayAt(2)->ujid(), 0);
  EXPECT_EQ(ring->trayAt(2)->jewel(), nullptr);

  // Closing writes the cache back into the record.
  close();
  EXPECT_EQ(platform::dictValue(platform::get(recordPiece(501), "gem")), (Dict{{"1", 6}}));
  EXPECT_EQ(playerhelper::intForKey(recordJewel(5), "used"), 0);
  EXPECT_EQ(playerhelper::intForKey(recordJewel(6), "used"), 1);
}

TEST_F(JewelPanelTest, AReplyAfterTheWindowClosedIsAppliedToTheRecordFromItsArgument) {
  GameConnectionHelper::shared().start();
  struct Case {
    const char* what;
    const char* reply;
    bool inlay;
    bool applied;
  };
  for (const Case& c :
       std::vector<Case>{{"inlay without d", R"({"s": 1, "f": "gemInlay"})", true, true},
                         {"inlay with d", R"({"s": 1, "f": "gemInlay", "d": []})", true, true},
                         {"remove without d", R"({"s": 1, "f": "gemRemove"})", false, true},
                         {"remove with d", R"({"s": 1, "f": "gemRemove", "d": {}})", false, true},
                         {"refused", R"({"s": 0, "f": "gemInlay"})", true, false}}) {
    SCOPED_TRACE(c.what);
    enterJewels();
    JewelPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    if (c.inlay) {
      panel->requestShiftWithTouch(slotPoint(panel->slotMgr(), 1), 6);
    } else {
      drag(panel->slotMgr(), 2, 12, 0);
    }
    ASSERT_EQ(GameConnectionRequest::liveRequests().size(), 1u);
    const platform::WeakRef<JewelPanel> closed(panel);
    close();
    EXPECT_EQ(JewelPanel::shared(), nullptr);
    EXPECT_EQ(closed.lock(), nullptr);
    EXPECT_EQ(PlayerDataHelper::shared(), nullptr);
    answerNewest(c.reply);

    const Dict gems = platform::dictValue(platform::get(recordPiece(501), "gem"));
    if (c.inlay) {
      EXPECT_EQ(gems, c.applied ? (Dict{{"2", 5}, {"1", 6}}) : (Dict{{"2", 5}}));
      EXPECT_EQ(playerhelper::intForKey(recordJewel(6), "used"), c.applied ? 1 : 0);
    } else {
      EXPECT_EQ(gems, c.applied ? Dict{} : (Dict{{"2", 5}}));
      EXPECT_EQ(playerhelper::intForKey(recordJewel(5), "used"), c.applied ? 0 : 1);
    }
    socket_.writes.clear();
    GameConnectionRequest::removeAll();
  }
}

// The sample world's pieces, sets, jewels, heroes and settings in the game
// data, in place of the fixture's own.
void writeWorldRows(const standin::SampleWorld& world) {
  GameDB& db = *GameDB::shared();
  for (const char* name : {"equip", "eq_set", "gem", "role"}) {
    Dict rows;
    for (const Value& row : world.table(name)->as_array()) {
      rows[platform::stringValue(platform::get(row, "id"))] = row;
    }
    ASSERT_TRUE(db.writeDB(rows, name));
  }
  Dict settings;
  for (const Value& entry : world.table("setting")->as_array()) {
    settings[platform::stringValue(platform::get(entry, "key"))] = platform::get(entry, "value");
  }
  ASSERT_TRUE(db.writeDB(settings, "setting"));
}

// Against the stand-in's own answers, on the sample world's rows: a reply
// that reaches the client after the window closed leaves the client's record
// as the stand-in's next "init" would send it.
class JewelStandinTest : public jeweltest::JewelFixture {
 protected:
  void SetUp() override {
    JewelFixture::SetUp();
    if (HasFatalFailure()) return;
    std::optional<standin::SampleWorld> loaded = standin::SampleWorld::load();
    ASSERT_TRUE(loaded);
    world_ = std::move(*loaded);
    ASSERT_NO_FATAL_FAILURE(writeWorldRows(world_));

    // The hero wears a 玄铁盔 (limit 20: two slots) with a 蓝宝石 (parts 1|3)
    // in slot 1; a second 蓝宝石 is free.
    record_ = standin::playerRecord(standin::Character{101, "林动", 2, 5, 0, 0}, 10001);
    boost::json::object& bag = record_["ilist"].as_object();
    bag["equip"] = boost::json::parse(R"([{"id": 1, "eid": 1031, "level": 2, "used": 1, "gem": {"1": 1}}])");
    bag["gem"] = boost::json::parse(
        R"([{"id": 1, "gid": 13, "level": 1, "used": 1}, {"id": 2, "gid": 13, "level": 2, "used": 0}])");
    record_["roles"].as_array()[0].as_object()["eq1"] = 1;
    GameConfigure::shared().initPlayerData(record_);
    GameConnectionHelper::shared().start();
  }

  // The stand-in answers the newest request sent, after the window closed.
  void answerByStandinAfterClosing(const char* action) {
    const std::vector<Value> requests = sentOf(action);
    ASSERT_FALSE(requests.empty());
    std::optional<standin::Reply> reply =
        standin::answerGemAction(action, requests.back().as_object(), record_, &world_, 1700000000);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 1);
    close();
    ASSERT_EQ(JewelPanel::shared(), nullptr);
    answerNewest(platform::toJson(Value(Dict{{"s", reply->status}, {"f", action}, {"d", reply->data}})));
  }
  void expectRecordAsTheStandins() {
    EXPECT_EQ(Value(GameConfigure::shared().getPlayerEquipmentList()), record_["ilist"].as_object()["equip"]);
    EXPECT_EQ(Value(GameConfigure::shared().getPlayerJewels()), record_["ilist"].as_object()["gem"]);
  }

  standin::SampleWorld world_;
  boost::json::object record_;
};

TEST_F(JewelStandinTest, AReplyAfterTheWindowClosedLeavesTheRecordAsTheNextInitHasIt) {
  JewelPanel* panel = open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->slotMgr()->jewelTrayArray().size(), 2u);
  panel->requestShiftWithTouch(panel->slotMgr()->convertToWorldSpace(panel->slotMgr()->posArray()[1]), 2);
  answerByStandinAfterClosing("gemInlay");
  expectRecordAsTheStandins();

  panel = open();
  ASSERT_NE(panel, nullptr);
  drag(panel->slotMgr(), 1, 0, 20);
  answerByStandinAfterClosing("gemRemove");
  expectRecordAsTheStandins();
}

// With the application's pictures.
class JewelPanelPicturesTest : public JewelPanelTest {
 protected:
  JewelPanelPicturesTest() { bundleResources_ = true; }
};

using vxtest::worldBox;
// The nodes of class T under `node`, in depth-first order.
template <class T>
void collect(VxNode* node, std::vector<T*>& out) {
  if (!node || !node->children()) return;
  for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i));
    if (auto* found = dynamic_cast<T*>(child)) out.push_back(found);
    collect(child, out);
  }
}
using vxtest::overlap;

// The window has its caption and its two buttons, and on every device the
// slots of the ring, the bag and the buttons lie apart and on the screen;
// the shop button opens the jewel shop in the window's place, the greyed
// upgrade button does nothing.
TEST_F(JewelPanelPicturesTest, CaptionButtonsRingAndBagLieApartOnTheScreen) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    enterJewels();
    // Piece 503 opens all six slots.
    JewelPanel* panel = open(device.idiom, device.tall);
    ASSERT_NE(panel, nullptr);
    panel->showJewelPanelBy(503);
    ASSERT_NE(panel->caption(), nullptr);
    VxNode* upgrade = panel->getChildByTag(JewelPanel::kUpgradeTag);
    VxNode* store = panel->getChildByTag(JewelPanel::kStoreTag);
    ASSERT_NE(upgrade, nullptr);
    ASSERT_NE(store, nullptr);
    if (device.idiom == Idiom::Pad) {
      const float w = panel->contentSize().width;
      EXPECT_EQ(upgrade->position(), (CGPoint{w - 220, JewelPanel::kPadButtonY}));
      EXPECT_EQ(store->position(), (CGPoint{w - 100, JewelPanel::kPadButtonY}));
    }
    const CGRect bag = worldBox(panel->itemMgr());
    // What the screen shows of the frame's field: the pad's frame has a band
    // of 16 points, the phones' one of 12.5 above and below, in the window's
    // own points (a window larger than the screen is shown smaller).
    const CGRect frame = worldBox(panel);
    const float shown = frame.size.height / panel->contentSize().height;
    const float side = (device.idiom == Idiom::Pad ? 16 : 0) * shown;
    const float band = (device.idiom == Idiom::Pad ? 16 : 12.5f) * shown;
    const float left = std::max(0.0f, frame.origin.x + side);
    const float bottom = std::max(0.0f, frame.origin.y + band);
    const CGRect screen{{left, bottom},
                        {std::min(width_, frame.origin.x + frame.size.width - side) - left,
                         std::min(height_, frame.origin.y + frame.size.height - band) - bottom}};
    std::vector<std::pair<std::string, CGRect>> boxes = {
        {"bag", bag}, {"upgrade", worldBox(upgrade)}, {"store", worldBox(store)}};
    for (int index = 1; index <= 6; ++index) {
      JewelTray* tray = panel->slotMgr()->trayAt(index);
      ASSERT_NE(tray, nullptr) << index;
      boxes.emplace_back("slot " + std::to_string(index), worldBox(tray));
    }
    std::vector<MemberTab*> tabs;
    collect(panel->memberMgr(), tabs);
    std::vector<Accoutre*> pieces;
    collect(panel->accoutreMgr(), pieces);
    ASSERT_EQ(tabs.size(), 3u);
    ASSERT_EQ(pieces.size(), 4u);
    // The columns' cells one above the other: each column's first cell
    // stands for its width.
    boxes.emplace_back("hero tab", worldBox(tabs.front()));
    for (std::size_t i = 0; i < pieces.size(); ++i)
      boxes.emplace_back("piece " + std::to_string(i), worldBox(pieces[i]));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const CGRect& box = boxes[i].second;
      EXPECT_GE(box.origin.x, screen.origin.x) << boxes[i].first;
      EXPECT_GE(box.origin.y, screen.origin.y) << boxes[i].first;
      EXPECT_LE(box.origin.x + box.size.width, screen.origin.x + screen.size.width) << boxes[i].first;
      EXPECT_LE(box.origin.y + box.size.height, screen.origin.y + screen.size.height) << boxes[i].first;
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        EXPECT_FALSE(overlap(box, boxes[j].second)) << boxes[i].first << " and " << boxes[j].first;
      }
    }

    tap(centreOf(upgrade));
    advance(1.1);
    EXPECT_EQ(JewelPanel::shared(), panel);
    tap(centreOf(store));
    advance(0.5);
    EXPECT_TRUE(gameui::Window::shared()->isHasWindowByType(39));
    EXPECT_FALSE(gameui::Window::shared()->isHasWindowByType(JewelPanel::kWindowType));
    gameui::Window::stopAll();
    GameConnectionRequest::removeAll();
    advance(0.1);
  }
}

// Pictures of the window for a person to look at, on every device: the
// first hero's head piece with its jewel, on the sample world's rows.
TEST_F(JewelPanelPicturesTest, HeadlessScreenshotsOnPadAndPhone) {
  const auto folder = vxtest::testOutputDir() / "items";
  std::filesystem::create_directories(folder);
  const std::optional<standin::SampleWorld> world = standin::SampleWorld::load();
  ASSERT_TRUE(world);
  ASSERT_NO_FATAL_FAILURE(writeWorldRows(*world));
  // The character (role 2) and two recruits of the world; the first wears
  // its 玄铁 head, body, boots and chain (limit 20: two slots), a 蓝宝石 of
  // level 12 in the head's first slot; the bag holds 琥珀, 蓝玉 and 紫宝石.
  datatest::PlayerRecordBuilder record(kOwnId);
  record.player("rid", 2).player("level", 30).hero(1, 2).hero(2, 11).hero(3, 12);
  for (int part = 1; part <= 4; ++part) {
    record.equipment(500 + part, 1030 + part, 3).wear(1, static_cast<std::size_t>(part), 500 + part);
  }
  record.jewel(5, 13, 12).jewel(6, 3, 2).jewel(7, 1).jewel(8, 14);
  Dict built = record.build();
  for (Value& piece : built[playerrecord::kBag].as_object()["equip"].as_array()) {
    if (platform::intValue(platform::get(piece, "id")) == 501) piece.as_object()["gem"] = Dict{{"1", 5}};
  }
  for (Value& jewel : built[playerrecord::kBag].as_object()["gem"].as_array()) {
    if (platform::intValue(platform::get(jewel, "id")) == 5) jewel.as_object()["used"] = 1;
  }
  // The gems', the pieces' and the recruits' pictures as the sample world
  // serves them; the character's head is the application's own.
  sampleMaps_ = true;
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/jewel", {}},
                                               {"images/ui/equipment", {}},
                                               {"images/ui/characterIcon/team_icon", {}}}));
  auto shoot = [&](const std::string& name) {
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); })) << name;
    EXPECT_EQ(vxtest::placeholderLines(scene_.get()), "") << name;
    for (gameui::JewlIconViewerContent* gem : vxtest::nodesOf<gameui::JewlIconViewerContent>(scene_.get())) {
      EXPECT_TRUE(vxtest::showsPicture(gem)) << name << ": an empty gem frame, gem " << gem->jewel_id();
    }
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    vxtest::expectFinishedScreen(scene_.get(), folder / name);
    EXPECT_TRUE(platform::writePng(folder / name, pixels_.data(), w, h, w * 4));
  };
  for (const vxtest::DeviceCase& each : vxtest::kEveryDevice) {
    const Idiom idiom = each.idiom;
    const bool tall = each.tall;
    const std::string device = each.picture;
    GameConfigure::shared().initPlayerData(built);
    JewelPanel* panel = open(idiom, tall);
    ASSERT_NE(panel, nullptr);
    shoot("jewels-" + device + ".png");
    gameui::Window::stopAll();
    advance(0.1);
  }
}

}  // namespace
