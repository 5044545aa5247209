// The bag view: pages and the page limit, the filter codes, adding and
// removing records, swipes, taps, holds and drags (to the hero panel and to
// the jewel window), clipping, and that a view's strip reports to its own
// view.

#include "items/ItemManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/VxScissorStack.h"
#include "items/HeroPanelLink.h"
#include "items/ItemCanvas.h"
#include "items/ItemTrayContainer.h"
#include "items/JewelDropTarget.h"
#include "tests/items/ItemsFixture.h"
#include "tests/support/WorldBox.h"
#include "ui/PageDot.h"
#include "ui/localizedFormat.h"

namespace itemstest {
namespace {

using Slots = std::vector<std::pair<int, int>>;

// A hero panel that notes the drops offered to it.
class BagDropPanel : public platform::Object, public HeroPanelLink {
 public:
  bool accept = false;
  std::vector<std::pair<CGPoint, int>> drops;

  bool isMarkModel() const override { return false; }
  bool requestShiftWithTouch(CGPoint worldPoint, std::int32_t ueid) override {
    drops.emplace_back(worldPoint, ueid);
    return accept;
  }
  void requestShiftWithDescribetion(std::int32_t) override {}
  void requestShiftWithPart(std::int32_t, const platform::Dict&) override {}
  void takeOffEquipment(const platform::Dict&) override {}
  void requestShowEquipmentDescribe(std::int32_t, std::int32_t) override {}
  void doUseItem(std::int32_t, std::int32_t) override {}
  void requestSellWithDescribetion() override {}
};

// A jewel window that notes the jewels dropped on it.
class BagDropJewels : public platform::Object, public JewelDropTarget {
 public:
  std::vector<std::pair<CGPoint, int>> drops;
  bool requestShiftWithTouch(CGPoint worldPoint, std::int32_t ujid) override {
    drops.emplace_back(worldPoint, ujid);
    return true;
  }
};

// Counts how often it is visited (drawn).
class BagVisitProbe : public VxNode {
 public:
  static Ref<BagVisitProbe> node() { return makeNode<BagVisitProbe>(); }
  void visit() override {
    ++visits;
    VxNode::visit();
  }
  int visits = 0;
};

class ItemManagerTest : public ItemsFixture {
 protected:
  void TearDown() override {
    HeroPanelLink::clearShared(panel_.get());
    JewelDropTarget::clearShared(jewels_.get());
    bag_ = nullptr;
    ItemsFixture::TearDown();
  }

  // The bag on the scene at (100, 50), the hero panel's size.
  ItemManager* showBag(Idiom idiom = Idiom::Phone) {
    start(idiom);
    const bool pad = idiom == Idiom::Pad;
    bag_ = ItemManager::create(pad ? CGSize{276, 368} : CGSize{138, 184});
    bag_->setPosition(CGPoint{100, 50});
    scene_->addChild(bag_, 10);
    return bag_.get();
  }
  // `count` unworn pieces 1000, 1001, ... (parts in turn) with this VIP.
  void enterPieces(int count, int vip = 0) {
    datatest::PlayerRecordBuilder builder = record(30, vip);
    for (int i = 0; i < count; ++i) builder.equipment(1000 + i, 3001 + i % 6, 1);
    enter(builder);
  }

  // The filled slots in page and tag order: (type, number).
  static Slots shown(ItemManager* bag) {
    Slots out;
    ItemCanvas* canvas = bag->canvas();
    if (!canvas) return out;
    for (int k = 0; k < canvas->pageCount(); ++k) {
      for (int tag = 12 * k; tag < 12 * k + 12; ++tag) {
        auto* tray = dynamic_cast<ItemTray*>(canvas->pageAt(k)->getChildByTag(tag));
        if (tray && !tray->isNone()) out.emplace_back(tray->type(), tray->number());
      }
    }
    return out;
  }
  static ItemTray* trayAt(ItemManager* bag, int page, int tag) {
    return dynamic_cast<ItemTray*>(bag->canvas()->pageAt(page)->getChildByTag(tag));
  }
  // Where the indicator's marker stands, as a dot index (-1: on none).
  static int markedDot(ItemManager* bag) {
    gameui::PageDot* dot = bag->pageDot();
    VxNode* marker = dot->getChildByTag(gameui::PageDot::kMarkerTag);
    if (!marker) return -1;
    for (std::uint32_t i = 0; i < dot->dotCount(); ++i) {
      VxNode* d = dot->getChildByTag(gameui::PageDot::kFirstDotTag + static_cast<int>(i));
      if (d && d->position() == marker->position()) return static_cast<int>(i);
    }
    return -1;
  }
  // A swipe by dx points from the middle of the bag, quicker than the hold.
  void swipe(float dx) {
    const CGPoint from = centreOf(bag_.get());
    press(from);
    moveTo(from);
    moveTo(CGPoint{from.x + dx, from.y});
    release(CGPoint{from.x + dx, from.y});
    advance(1.5);
  }
  void hold(CGPoint at) {
    press(at);
    advance(0.25);
  }
  BagDropPanel& registerPanel() {
    panel_ = make<BagDropPanel>();
    HeroPanelLink::setShared(panel_.get(), panel_.get());
    return *panel_;
  }
  BagDropJewels& registerJewels() {
    jewels_ = make<BagDropJewels>();
    JewelDropTarget::setShared(jewels_.get(), jewels_.get());
    return *jewels_;
  }

  Ref<ItemManager> bag_;
  Ref<BagDropPanel> panel_;
  Ref<BagDropJewels> jewels_;
};

TEST_F(ItemManagerTest, VipTwoShowsSevenPagesOfTheFirstEightyFourPieces) {
  enterPieces(100, 2);
  ItemManager* bag = showBag();
  bag->updateContainerWithType(1);

  ASSERT_NE(bag->canvas(), nullptr);
  EXPECT_EQ(bag->canvas()->pageCount(), 7);
  const Slots slots = shown(bag);
  ASSERT_EQ(slots.size(), 84u);
  EXPECT_EQ(slots.front(), std::make_pair(1, 1000));
  EXPECT_EQ(slots.back(), std::make_pair(1, 1083));
  EXPECT_EQ(bag->pageDot()->dotCount(), 7u);
  EXPECT_EQ(markedDot(bag), 0);
}

TEST_F(ItemManagerTest, FilterCodesPickTheirKindsInListOrder) {
  enter(record()
            .equipment(501, 3001)
            .equipment(502, 3002)
            .hero(1, 11)
            .wear(1, 2, 502)
            .equipment(503, 3003)
            .fate(601, 61)
            .fate(602, 62)
            .wearFate(1, 1, 602)
            .item(701, 41, 5)
            .item(702, 42, 3)
            .item(703, 43, 1)
            .item(704, 44, 2)
            .item(705, 45, 1)
            .item(706, 47, 1)
            .jewel(801, 81)
            .jewel(802, 82));
  helper().setJewelStatus(802, 1);
  ItemManager* bag = showBag();
  const struct {
    int code;
    Slots slots;
  } cases[] = {
      {0, {{1, 501}, {1, 503}, {2, 601}, {3, 701}, {3, 702}, {3, 703}, {3, 704}, {3, 705}, {3, 706}}},
      {1, {{1, 501}, {1, 503}, {3, 702}}},
      {2, {{3, 703}, {3, 704}, {3, 705}, {3, 706}}},
      {3, {{2, 601}}},
      {4, {{3, 701}}},
      {5, {{6, 801}}},
      {6, {}},
      {-1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    bag->updateContainerWithType(c.code);
    EXPECT_EQ(bag->showType(), c.code);
    EXPECT_EQ(shown(bag), c.slots);
    EXPECT_EQ(bag->canvas() != nullptr, c.code >= 0 && c.code <= 5);
  }
}

TEST_F(ItemManagerTest, SlotsAreTaggedAndCentredByRowAndColumn) {
  for (const Idiom idiom : {Idiom::Phone, Idiom::Pad}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    enterPieces(13);
    ItemManager* bag = showBag(idiom);
    bag->updateContainerWithType(1);
    const float cell = idiom == Idiom::Pad ? 92 : 46;
    const float band = idiom == Idiom::Pad ? 35 : 17.5f;
    EXPECT_EQ(bag->contentSize(), (CGSize{3 * cell, 4 * cell + band}));
    EXPECT_EQ(bag->canvas()->position(), (CGPoint{0, band}));
    EXPECT_EQ(bag->pageDot()->tag(), ItemManager::kPageDotTag);
    EXPECT_EQ(bag->pageDot()->position(), (CGPoint{1.5f * cell, band / 2 - (idiom == Idiom::Pad ? 2.5f : 1.25f)}));
    ASSERT_EQ(bag->canvas()->pageCount(), 2);
    EXPECT_EQ(bag->canvas()->pageAt(1)->position(), (CGPoint{3 * cell, 0}));
    for (int page = 0; page < 2; ++page) {
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
          ItemTray* tray = trayAt(bag, page, 12 * page + 3 * r + c);
          ASSERT_NE(tray, nullptr);
          EXPECT_EQ(tray->position(), (CGPoint{cell / 2 + c * cell, 4 * cell - cell / 2 - r * cell}));
        }
      }
    }
    // Piece 13 opened the second page at its first slot.
    EXPECT_EQ(trayAt(bag, 1, 12)->number(), 1012);
    bag_->removeFromParentAndCleanup(true);
    PlayerDataHelper::stopAll();
  }
}

TEST_F(ItemManagerTest, SwipesTurnPagesByThirdsAndStopAtTheEnds) {
  const struct {
    const char* what;
    int pages, from;
    float dx;
    int to;
  } cases[] = {
      {"60 left, more than a third", 3, 0, -60, 1},
      {"40 left snaps back", 3, 0, -40, 0},
      {"300 left moves two pages", 3, 0, -300, 2},
      {"300 left clamped to the last", 2, 0, -300, 1},
      {"60 right goes back", 3, 2, 60, 1},
      {"on the last page", 3, 2, -60, 2},
      {"on the first page", 3, 0, 60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    enterPieces(12 * (c.pages - 1) + 1);
    ItemManager* bag = showBag();
    bag->updateContainerWithType(1);
    ASSERT_EQ(bag->canvas()->pageCount(), c.pages);
    bag->canvas()->setFocusIndex(c.from);
    advance(1.0);
    swipe(c.dx);
    EXPECT_EQ(bag->canvas()->focusIndex(), c.to);
    EXPECT_EQ(markedDot(bag), c.to);
    EXPECT_NEAR(bag->canvas()->position().x, -138.0f * static_cast<float>(c.to), 1e-3);
    EXPECT_EQ(bag->state(), ItemManager::kIdle);
    bag_->removeFromParentAndCleanup(true);
    PlayerDataHelper::stopAll();
  }
}

TEST_F(ItemManagerTest, StripFollowsTheFingerWhileSwiping) {
  enterPieces(30);
  ItemManager* bag = showBag();
  bag->updateContainerWithType(1);
  const CGPoint from = centreOf(bag);
  press(from);
  moveTo(CGPoint{from.x + 3, from.y + 9});
  moveTo(CGPoint{from.x - 50, from.y - 20});
  EXPECT_EQ(bag->state(), ItemManager::kSwiping);
  EXPECT_NEAR(bag->canvas()->position().x, -53, 1e-3);
  EXPECT_EQ(bag->canvas()->position().y, 17.5f);
  release(CGPoint{from.x - 50, from.y});
  advance(1.0);
  EXPECT_EQ(bag->canvas()->focusIndex(), 1);
}

TEST_F(ItemManagerTest, TapsAskForTheDescriptionOrToggleTheSelection) {
  observe(kConnPost_request_showInfo);
  enterPieces(2);
  ItemManager* bag = showBag();
  bag->updateContainerWithType(1);
  ItemTray* filled = trayAt(bag, 0, 1);
  ItemTray* empty = trayAt(bag, 0, 2);

  // A quick tap on a filled slot; on an empty one nothing.
  tap(centreOf(filled));
  tap(centreOf(empty));
  EXPECT_EQ(notesOf(kConnPost_request_showInfo), (std::vector<Value>{Dict{{"id", 1001}, {"type", 1}}}));

  // A hold without movement and a release is still a tap on that slot.
  hold(centreOf(filled));
  EXPECT_EQ(bag->state(), ItemManager::kHeld);
  EXPECT_FALSE(filled->icon()->getChildByTag(Item::kFrameTag)->visible());
  release(centreOf(filled));
  EXPECT_EQ(notesOf(kConnPost_request_showInfo).size(), 2u);
  EXPECT_TRUE(filled->icon()->getChildByTag(Item::kFrameTag)->visible());

  // Any movement before the hold time makes it a swipe: no description.
  press(centreOf(filled));
  moveTo(CGPoint{centreOf(filled).x + 1, centreOf(filled).y});
  advance(0.5);
  release(CGPoint{centreOf(filled).x + 1, centreOf(filled).y});
  EXPECT_EQ(notesOf(kConnPost_request_showInfo).size(), 2u);

  // In batch-sell mode a tap toggles the selection instead.
  bag->openMarketModel(true);
  EXPECT_TRUE(bag->isMarkModel());
  tap(centreOf(filled));
  EXPECT_TRUE(filled->isSelect());
  EXPECT_EQ(platform::get(helper().batchs(), "equip"), (Value(List{1001})));
  tap(centreOf(filled));
  EXPECT_FALSE(filled->isSelect());
  tap(centreOf(filled));
  bag->freeSelect();
  EXPECT_FALSE(filled->isSelect());
  EXPECT_EQ(platform::get(helper().batchs(), "equip"), (Value(List{})));
  EXPECT_EQ(notesOf(kConnPost_request_showInfo).size(), 2u);
  // A new filter ends the mode.
  bag->updateContainerWithType(1);
  EXPECT_FALSE(bag->isMarkModel());
}

TEST_F(ItemManagerTest, TouchesOutsideTheBagAreRefused) {
  enterPieces(2);
  ItemManager* bag = showBag();
  bag->updateContainerWithType(1);
  press(CGPoint{99, 60});
  EXPECT_EQ(bag->state(), ItemManager::kIdle);
  release(CGPoint{99, 60});
  // The indicator's band belongs to the bag.
  press(CGPoint{101, 51});
  EXPECT_EQ(bag->state(), ItemManager::kPressed);
  release(CGPoint{101, 51});
  EXPECT_TRUE(ItemManager::checkIn(CGPoint{100, 50}, CGPoint{100, 50}, CGPoint{238, 251.5f}));
  EXPECT_TRUE(ItemManager::checkIn(CGPoint{238, 251.5f}, CGPoint{100, 50}, CGPoint{238, 251.5f}));
  EXPECT_FALSE(ItemManager::checkIn(CGPoint{238.5f, 100}, CGPoint{100, 50}, CGPoint{238, 251.5f}));
}

TEST_F(ItemManagerTest, DraggedPieceIsOfferedToTheHeroPanelAndReturnsToItsCell) {
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "refused");
    enterPieces(20);
    BagDropPanel& panel = registerPanel();
    panel.accept = accept;
    ItemManager* bag = showBag();
    bag->updateContainerWithType(1);
    ItemTray* tray = trayAt(bag, 0, 4);
    const CGPoint start = centreOf(tray);
    hold(start);
    // The drag starts where the finger first moves; the icon follows from
    // there.
    moveTo(CGPoint{start.x + 5, start.y});
    EXPECT_EQ(tray->icon()->position(), (CGPoint{23, 23}));
    moveTo(CGPoint{start.x - 75, start.y + 10});
    EXPECT_EQ(bag->state(), ItemManager::kDragging);
    EXPECT_EQ(bag->zOrder(), ItemManager::kDraggingZ);
    EXPECT_EQ(tray->zOrder(), ItemManager::kHeldTrayZ);
    EXPECT_FALSE(bag->canvas()->pageAt(1)->visible());
    // The icon follows the finger, showing only its picture; nothing clips.
    EXPECT_NEAR(tray->icon()->position().x, 23 - 80, 1e-3);
    EXPECT_NEAR(tray->icon()->position().y, 23 + 10, 1e-3);
    CGRect clip{};
    EXPECT_FALSE(bag->clipRect(clip));
    release(CGPoint{30, 200});
    ASSERT_EQ(panel.drops.size(), 1u);
    EXPECT_NEAR(panel.drops[0].first.x, 30, 1e-3);
    EXPECT_NEAR(panel.drops[0].first.y, 200, 1e-3);
    EXPECT_EQ(panel.drops[0].second, 1004);
    EXPECT_EQ(tray->icon()->position(), (CGPoint{23, 23}));
    EXPECT_TRUE(tray->icon()->getChildByTag(Item::kFrameTag)->visible());
    EXPECT_EQ(bag->zOrder(), ItemManager::kDroppedZ);
    EXPECT_EQ(tray->zOrder(), ItemManager::kRestingTrayZ);
    EXPECT_TRUE(bag->canvas()->pageAt(1)->visible());
    EXPECT_EQ(bag->state(), ItemManager::kIdle);
    EXPECT_EQ(tray->number(), 1004);
    bag_->removeFromParentAndCleanup(true);
    PlayerDataHelper::stopAll();
  }
}

TEST_F(ItemManagerTest, DroppedJewelReachesTheJewelWindowAndItsIconReturns) {
  enter(record().jewel(801, 81, 2).jewel(802, 82, 1).equipment(501, 3001));
  ItemManager* bag = showBag();
  bag->updateContainerWithType(5);
  ItemTray* tray = trayAt(bag, 0, 1);
  ASSERT_EQ(tray->number(), 802);

  // Without a jewel window the drop goes nowhere, and nothing breaks.
  hold(centreOf(tray));
  moveTo(CGPoint{20, 20});
  release(CGPoint{20, 20});
  EXPECT_EQ(tray->icon()->position(), (CGPoint{23, 23}));

  BagDropJewels& jewels = registerJewels();
  BagDropPanel& panel = registerPanel();
  hold(centreOf(tray));
  moveTo(CGPoint{30, 40});
  release(CGPoint{31, 41});
  ASSERT_EQ(jewels.drops.size(), 1u);
  EXPECT_NEAR(jewels.drops[0].first.x, 31, 1e-3);
  EXPECT_NEAR(jewels.drops[0].first.y, 41, 1e-3);
  EXPECT_EQ(jewels.drops[0].second, 802);
  EXPECT_TRUE(panel.drops.empty());
  EXPECT_EQ(tray->icon()->position(), (CGPoint{23, 23}));
  EXPECT_TRUE(tray->icon()->getChildByTag(Item::kFrameTag)->visible());
  // The window empties the slot itself after a successful inlay.
  EXPECT_EQ(bag->eventForDeleteItemTray(802, 6), tray);
  EXPECT_TRUE(tray->isNone());
}

TEST_F(ItemManagerTest, AddedPiecesGoToTheFirstFreeSlotOnlyUnderTheirFilters) {
  enterPieces(12);
  ItemManager* bag = showBag();
  const Value piece = Dict{{"id", 2001}, {"eid", 3002}, {"level", 1}, {"used", 0}};

  bag->updateContainerWithType(3);
  bag->eventForAddEquipment(piece);
  EXPECT_TRUE(shown(bag).empty());

  bag->updateContainerWithType(1);
  bag->eventForAddEquipment(Value());
  EXPECT_EQ(shown(bag).size(), 12u);
  bag->eventForAddEquipment(piece);
  ASSERT_EQ(bag->canvas()->pageCount(), 2);
  EXPECT_EQ(bag->pageDot()->dotCount(), 2u);
  EXPECT_EQ(trayAt(bag, 1, 12)->number(), 2001);

  // A freed slot is found again before later ones.
  ItemTray* freed = bag->eventForDeleteItemTray(1003, 1);
  ASSERT_EQ(freed, trayAt(bag, 0, 3));
  EXPECT_EQ(bag->eventForDeleteItemTray(1003, 1), nullptr);
  EXPECT_EQ(bag->eventForDeleteItemTray(1004, 6), nullptr);
  bag->eventForAddEquipment(Dict{{"id", 2002}, {"eid", 3003}});
  EXPECT_EQ(trayAt(bag, 0, 3)->number(), 2002);

  // Jewels only under codes 0 and 5.
  bag->eventForAddJewel(Dict{{"id", 901}, {"gid", 81}});
  EXPECT_EQ(shown(bag).size(), 13u);
  bag->updateContainerWithType(5);
  bag->eventForAddJewel(Dict{{"id", 901}, {"gid", 81}});
  EXPECT_EQ(shown(bag), (Slots{{6, 901}}));

  // Nothing shown: nothing added, nothing removed.
  bag->deleteAllContainer();
  bag->eventForAddJewel(Dict{{"id", 902}, {"gid", 81}});
  EXPECT_EQ(bag->canvas(), nullptr);
  EXPECT_EQ(bag->eventForDeleteItemTray(901, 6), nullptr);
}

// The note of the entries a full bag does not show: its text, or "" when
// there is none.
std::string itemManagerHiddenNote(ItemManager* bag) {
  auto* note = dynamic_cast<VxLabelTTF*>(bag->getChildByTag(ItemManager::kHiddenNoteTag));
  return note ? note->string() : std::string();
}

TEST_F(ItemManagerTest, AFullBagDropsFurtherEntriesAndSaysHowMany) {
  enterPieces(60);
  ItemManager* bag = showBag();
  bag->updateContainerWithType(1);
  EXPECT_EQ(bag->canvas()->pageCount(), 5);
  // Exactly full: every entry shown, no note.
  EXPECT_EQ(bag->hiddenCount(), 0);
  EXPECT_EQ(itemManagerHiddenNote(bag), "");
  bag->eventForAddEquipment(Dict{{"id", 2001}, {"eid", 3001}});
  EXPECT_EQ(bag->canvas()->pageCount(), 5);
  EXPECT_EQ(shown(bag).size(), 60u);
  EXPECT_EQ(bag->hiddenCount(), 1);
  EXPECT_EQ(itemManagerHiddenNote(bag), gameui::localizedFormat("bag_hidden_count", {1LL}));
  // A filter whose entries fit says nothing.
  bag->updateContainerWithType(3);
  EXPECT_EQ(bag->hiddenCount(), 0);
  EXPECT_EQ(itemManagerHiddenNote(bag), "");
}

// VIP 2 shows 84 of 100 pieces, VIP 3 96: the note of the others stands at
// the right end of the indicator's band, clear of its bar and its dots, on
// both devices.
TEST_F(ItemManagerTest, TheNoteOfHiddenEntriesStandsInTheBandBesideTheDots) {
  struct Case {
    int vip;
    int hidden;
    std::uint32_t pages;
  };
  for (Idiom idiom : {Idiom::Phone, Idiom::Pad}) {
    for (const Case& c : {Case{2, 16, 7}, Case{3, 4, 8}}) {
      SCOPED_TRACE(std::string(idiom == Idiom::Pad ? "pad" : "phone") + " VIP " + std::to_string(c.vip));
      enterPieces(100, c.vip);
      ItemManager* bag = showBag(idiom);
      bag->updateContainerWithType(1);
      advance(0.1);
      EXPECT_EQ(bag->hiddenCount(), c.hidden);
      auto* note = dynamic_cast<VxNode*>(bag->getChildByTag(ItemManager::kHiddenNoteTag));
      ASSERT_NE(note, nullptr);
      const CGRect box = note->boundingBox();
      const float band = idiom == Idiom::Pad ? 35.0f : 17.5f;
      EXPECT_GE(box.origin.y, 0.0f);
      EXPECT_LE(box.origin.y + box.size.height, band);
      EXPECT_LE(box.origin.x + box.size.width, bag->contentSize().width);
      // Its plate lies under all its letters, raised on a phone or not, as drawn.
      scene_->visit();
      VxLayerColor* plate = nullptr;
      for (std::uint32_t i = 0; note->children() && i < note->children()->count(); ++i) {
        if (auto* layer = dynamic_cast<VxLayerColor*>(note->children()->objectAtIndex(i))) plate = layer;
      }
      ASSERT_NE(plate, nullptr);
      const CGRect letters = vxtest::worldBox(note);
      const CGRect under = vxtest::worldBox(plate);
      EXPECT_LE(under.origin.x, letters.origin.x);
      EXPECT_LE(under.origin.y, letters.origin.y);
      EXPECT_GE(under.origin.x + under.size.width, letters.origin.x + letters.size.width);
      EXPECT_GE(under.origin.y + under.size.height, letters.origin.y + letters.size.height);
      gameui::PageDot* dots = bag->pageDot();
      ASSERT_EQ(dots->dotCount(), c.pages);
      VxNode* last = dots->getChildByTag(gameui::PageDot::kFirstDotTag + static_cast<int>(c.pages) - 1);
      ASSERT_NE(last, nullptr);
      const CGRect lastBox = last->boundingBox();
      EXPECT_GE(box.origin.x, dots->position().x + lastBox.origin.x + lastBox.size.width);
      // The bar, centred on the row, ends before the note.
      const float bar = dots->contentSize().width;
      EXPECT_GE(box.origin.x, dots->position().x + bar / 2);
      EXPECT_GE(dots->position().x - bar / 2, -0.01f);
      bag_->removeFromParentAndCleanup(true);
      bag_ = nullptr;
    }
  }
}

TEST_F(ItemManagerTest, SharedIsTheNewestViewAndEachStripReportsToItsOwn) {
  enterPieces(30);
  ItemManager* first = showBag();
  Ref<ItemManager> second = ItemManager::create(CGSize{138, 184});
  second->setPosition(CGPoint{300, 50});
  scene_->addChild(second, 10);
  EXPECT_EQ(ItemManager::shared(), second.get());

  // The older view's pages and focus reach its own indicator.
  first->updateContainerWithType(1);
  first->canvas()->setFocusIndex(2);
  EXPECT_EQ(first->pageDot()->dotCount(), 3u);
  EXPECT_EQ(markedDot(first), 2);
  EXPECT_EQ(second->pageDot()->dotCount(), 1u);
  EXPECT_EQ(markedDot(second.get()), 0);

  // The older view going does not clear the newer one; the newer going does.
  bag_->removeFromParentAndCleanup(true);
  bag_ = nullptr;
  EXPECT_EQ(ItemManager::shared(), second.get());
  second->removeFromParentAndCleanup(true);
  second = nullptr;
  EXPECT_EQ(ItemManager::shared(), nullptr);
}

TEST_F(ItemManagerTest, BagBuiltOffStageShowsItsPagesWhenItArrives) {
  enterPieces(30);
  start(Idiom::Phone);
  bag_ = ItemManager::create(CGSize{138, 184});
  bag_->updateContainerWithType(1);
  bag_->canvas()->setFocusIndex(1);
  scene_->addChild(bag_);
  EXPECT_EQ(bag_->pageDot()->dotCount(), 3u);
  EXPECT_EQ(markedDot(bag_.get()), 1);
}

TEST_F(ItemManagerTest, PagesOutsideTheClipAreNotVisited) {
  enterPieces(40);
  ItemManager* bag = showBag();
  bag->updateContainerWithType(1);
  ASSERT_EQ(bag->canvas()->pageCount(), 4);
  std::vector<Ref<BagVisitProbe>> probes;
  for (int k = 0; k < 4; ++k) {
    probes.push_back(BagVisitProbe::node());
    bag->canvas()->pageAt(k)->addChild(probes.back());
  }
  const auto frame = [&] {
    for (auto& probe : probes) probe->visits = 0;
    scene_->visit();
    std::vector<int> out;
    for (auto& probe : probes) out.push_back(probe->visits);
    return out;
  };
  EXPECT_EQ(frame(), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_FALSE(VxScissorStack::isClipping());
  // Slots of pages not drawn yet hold their records; their icons are made
  // when first drawn (or asked for).
  ItemTray* later = trayAt(bag, 3, 36);
  EXPECT_EQ(later->number(), 1036);
  EXPECT_EQ(later->getChildByTag(ItemTray::kIconTag), nullptr);
  EXPECT_NE(trayAt(bag, 0, 0)->getChildByTag(ItemTray::kIconTag), nullptr);
  // Half-way between pages 2 and 3, both are drawn.
  bag->canvas()->setPosition(CGPoint{-138 * 2 - 69, 17.5f});
  EXPECT_EQ(frame(), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_NE(later->getChildByTag(ItemTray::kIconTag), nullptr);
  EXPECT_EQ(trayAt(bag, 1, 12)->getChildByTag(ItemTray::kIconTag), nullptr);
  // Pages hidden during a swipe are shown again for the next frame.
  EXPECT_TRUE(bag->canvas()->pageAt(0)->visible());
}

TEST_F(ItemManagerTest, CancelledOrInterruptedTouchLeavesTheBagReady) {
  enterPieces(30);
  ItemManager* bag = showBag();
  bag->updateContainerWithType(1);
  ItemTray* tray = trayAt(bag, 0, 0);
  const CGPoint start = centreOf(tray);

  // Cancelled while dragging: pages back, icon back, strip on its page.
  hold(start);
  moveTo(CGPoint{start.x + 40, start.y});
  cancel(CGPoint{start.x + 40, start.y});
  EXPECT_EQ(bag->state(), ItemManager::kIdle);
  EXPECT_TRUE(bag->canvas()->pageAt(1)->visible());
  EXPECT_EQ(tray->icon()->position(), (CGPoint{23, 23}));

  // Cancelled while swiping: the strip snaps back to its page.
  press(start);
  moveTo(start);
  moveTo(CGPoint{start.x - 100, start.y});
  cancel(CGPoint{start.x - 100, start.y});
  advance(1.0);
  EXPECT_EQ(bag->canvas()->position().x, 0);

  // The view leaving the stage mid-touch takes touches again when back.
  Ref<ItemManager> keep(bag);
  press(start);
  bag->removeFromParentAndCleanup(false);
  scene_->addChild(keep, 10);
  tap(start);
  EXPECT_EQ(bag->state(), ItemManager::kIdle);
  press(start);
  EXPECT_EQ(bag->state(), ItemManager::kPressed);
  release(start);
}

}  // namespace
}  // namespace itemstest
