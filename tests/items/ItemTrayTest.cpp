// The bag slot and its icon: what each slot type shows (quality frame, level
// glyph and digits, stack count), the digit strip's layout, batch-sell marks
// and the batch-sale selection, the description request, and the icon's look
// while it is dragged.

#include "items/ItemTray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/items/ItemsFixture.h"
#include "ui/BaseLoaderViewerContent.h"

namespace itemstest {
namespace {

// Each device, with the quality frame's border and its inner line there,
// in points.
using Idiom = platform::DeviceProfile::Idiom;
struct FrameDevice {
  const char* name;
  Idiom idiom;
  bool tall;
  float rim;
};
constexpr FrameDevice kFrameDevices[] = {{"pad", Idiom::Pad, false, 7.5f},
                                         {"phone", Idiom::Phone, false, 3.75f},
                                         {"tall phone", Idiom::Phone, true, 3.75f}};

class ItemTrayTest : public ItemsFixture {
 protected:
  void SetUp() override {
    ItemsFixture::SetUp();
    if (HasFatalFailure()) return;
    start(Idiom::Phone);
  }

  // A slot on the scene, filled with the entry.
  ItemTray* slotWith(const Value& entry, int type) {
    Ref<ItemTray> tray = ItemTray::node();
    tray->setPosition(CGPoint{100, 100});
    scene_->addChild(tray);
    tray->addItem(entry, type);
    return tray.get();
  }
  // The x offsets of the digit sprites of a digit-strip node, left to right,
  // in the node's space, and the digits they cut.
  static std::vector<int> digitsOf(VxNode* number) {
    std::vector<int> out;
    if (!number || !number->children()) return out;
    auto* inner = static_cast<VxNode*>(number->children()->objectAtIndex(0));
    const float w = 7.5f;
    for (std::uint32_t i = inner->children()->count(); i-- > 0;) {
      auto* digit = static_cast<VxSprite*>(inner->children()->objectAtIndex(i));
      out.push_back(static_cast<int>(digit->textureRect().origin.x / w + 0.5f));
    }
    return out;
  }
  static List batch(std::string_view kind) {
    return platform::listValue(platform::get(helper().batchs(), kind));
  }
  // A download that never ends by itself: the test calls its target back.
  class PendingRequest : public gameui::ResourceRequest {
   public:
    bool isError() const override { return false; }
    void free() override {}
  };
  // Whether a visible node of type T is under `node`.
  template <class T>
  static bool shows(VxNode* node) {
    if (!node || !node->visible()) return false;
    if (dynamic_cast<T*>(node)) return true;
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      if (shows<T>(static_cast<VxNode*>(node->children()->objectAtIndex(i)))) return true;
    }
    return false;
  }
  // Whether a picture loader under `node` shows a picture: a sprite of its
  // own with a texture, besides the ring.
  static bool showsPicture(VxNode* node) {
    if (!node || !node->visible()) return false;
    if (dynamic_cast<gameui::BaseLoaderViewerContent*>(node->parent()) &&
        !dynamic_cast<gameui::IconLoadingViewer*>(node)) {
      auto* sprite = dynamic_cast<VxSprite*>(node);
      if (sprite && sprite->texture()) return true;
    }
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      if (showsPicture(static_cast<VxNode*>(node->children()->objectAtIndex(i)))) return true;
    }
    return false;
  }
};

TEST_F(ItemTrayTest, EachSlotTypeShowsItsQualityAndItsNumber) {
  enter(record()
            .equipment(501, 3101, 10)
            .fate(601, 62, 0)
            .item(701, 41, 12)
            .item(702, 43, 1)
            .jewel(801, 81, 3));
  struct Case {
    const char* what;
    Value entry;
    int type;
    int quality, level, count;
  } cases[] = {
      {"piece at level 10", helper().getEquipmentById(501), 1, 4, 10, 0},
      {"fate at level 0", helper().getFate(601), 2, 5, 0, 0},
      {"stack of 12", helper().getItem(701), 3, 2, 0, 12},
      {"stack of 1", helper().getItem(702), 3, 1, 0, 1},
      {"stack drawn as type 4", helper().getItem(701), 4, 2, 0, 12},
      {"jewel at level 3", helper().getJewelBy(801), 6, 1, 3, 0},
      {"row missing", Value(Dict{{"id", 9}, {"iid", 999}, {"count", 2}}), 3, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemTray* tray = slotWith(c.entry, c.type);
    EXPECT_EQ(tray->number(), platform::intValue(platform::get(c.entry, "id")));
    EXPECT_EQ(tray->type(), c.type);
    Item* icon = tray->icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->quality(), c.quality);
    EXPECT_EQ(icon->level(), c.level);
    EXPECT_EQ(icon->count(), c.count);
    EXPECT_NE(icon->getChildByTag(Item::kFrameTag), nullptr);
    ASSERT_NE(icon->getChildByTag(Item::kSelectFrameTag), nullptr);
    EXPECT_FALSE(icon->getChildByTag(Item::kSelectFrameTag)->visible());
    // Level 0 shows neither glyph nor number; a count of 1 shows none.
    EXPECT_EQ(icon->getChildByTag(Item::kLevelGlyphTag) != nullptr, c.level >= 1);
    EXPECT_EQ(icon->getChildByTag(Item::kLevelNumberTag) != nullptr, c.level >= 1);
    EXPECT_EQ(icon->getChildByTag(Item::kCountTag) != nullptr, c.count >= 2);
    EXPECT_EQ(icon->position(), (CGPoint{23, 23}));
  }
}

TEST_F(ItemTrayTest, LevelTenReadsGlyphThenOneZeroAndTwelveSitsCentredAtTheBottom) {
  enter(record().equipment(501, 3001, 10).item(701, 41, 12));
  Item* piece = slotWith(helper().getEquipmentById(501), 1)->icon();
  ASSERT_NE(piece, nullptr);
  VxNode* glyph = piece->getChildByTag(Item::kLevelGlyphTag);
  VxNode* level = piece->getChildByTag(Item::kLevelNumberTag);
  ASSERT_TRUE(glyph && level);
  // The glyph hangs from the top-left corner, the digits right of it.
  EXPECT_EQ(glyph->position(), (CGPoint{0, 43}));
  EXPECT_EQ(glyph->anchorPoint(), (CGPoint{0, 1}));
  EXPECT_EQ(static_cast<VxSprite*>(glyph)->textureRect().origin.x, 75);
  EXPECT_EQ(level->position(), (CGPoint{7.5f, 43 - 0.09f * 43}));  // below the frame's rim
  EXPECT_EQ(level->contentSize(), (CGSize{15, 10}));
  EXPECT_EQ(digitsOf(level), (std::vector<int>{1, 0}));

  Item* stack = slotWith(helper().getItem(701), 3)->icon();
  VxNode* count = stack->getChildByTag(Item::kCountTag);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->position(), (CGPoint{21.5f, 0.09f * 43 + 5}));  // above the frame's rim
  EXPECT_EQ(count->contentSize(), (CGSize{15, 10}));
  EXPECT_EQ(digitsOf(count), (std::vector<int>{1, 2}));
  // The digits end at the node's right edge.
  VxNode* inner = static_cast<VxNode*>(count->children()->objectAtIndex(0));
  EXPECT_EQ(inner->position(), (CGPoint{15, 5}));
}

TEST_F(ItemTrayTest, DigitStripDrawsZeroAndLongNumbers) {
  EXPECT_EQ(digitsOf(digitStripNumber(Item::kCountStrip, 0).get()), (std::vector<int>{0}));
  EXPECT_EQ(digitsOf(digitStripNumber(Item::kCountStrip, 1203).get()), (std::vector<int>{1, 2, 0, 3}));
  EXPECT_EQ(digitStripNumber(Item::kCountStrip, 1203)->contentSize(), (CGSize{30, 10}));
}

TEST_F(ItemTrayTest, SlotTypeOutsideOneToSixKeepsTheTypeButNoIcon) {
  enter(record().item(701, 41, 3));
  ItemTray* tray = slotWith(helper().getItem(701), 3);
  ASSERT_NE(tray->icon(), nullptr);
  tray->addItem(helper().getItem(701), 9);
  EXPECT_EQ(tray->icon(), nullptr);
  EXPECT_EQ(tray->number(), 0);
  EXPECT_EQ(tray->type(), 9);
  EXPECT_FALSE(tray->isNone());
  tray->removeItem();
  EXPECT_TRUE(tray->isNone());
}

TEST_F(ItemTrayTest, BatchSellMarksSelectOnceAndSkipReceivedItems) {
  enter(record(30).equipment(501, 3001).item(701, 47, 1).item(702, 41, 5));
  ItemTray* piece = slotWith(helper().getEquipmentById(501), 1);
  ItemTray* gift = slotWith(helper().getItem(701), 3);
  ItemTray* ore = slotWith(helper().getItem(702), 3);
  for (ItemTray* tray : {piece, gift, ore}) tray->setModel(1);

  // A received item (static type 7) shows no marks and stays out.
  EXPECT_EQ(gift->model(), 0);
  EXPECT_EQ(gift->getChildByTag(ItemTray::kUnselectedMarkTag), nullptr);
  gift->setIsSelect(true);
  EXPECT_TRUE(batch("item").empty());

  ASSERT_NE(piece->getChildByTag(ItemTray::kUnselectedMarkTag), nullptr);
  ASSERT_NE(piece->getChildByTag(ItemTray::kSelectedMarkTag), nullptr);
  EXPECT_TRUE(piece->getChildByTag(ItemTray::kUnselectedMarkTag)->visible());
  EXPECT_FALSE(piece->getChildByTag(ItemTray::kSelectedMarkTag)->visible());
  // In the top-right corner, clear of the level number (tested below).
  EXPECT_EQ(piece->getChildByTag(ItemTray::kSelectedMarkTag)->position(), (CGPoint{46, 46}));
  EXPECT_EQ(piece->getChildByTag(ItemTray::kSelectedMarkTag)->anchorPoint(), (CGPoint{1, 1}));

  // Selecting twice keeps one id; deselecting takes it out.
  piece->setIsSelect(true);
  piece->setIsSelect(true);
  ore->setIsSelect(true);
  EXPECT_EQ(batch("equip"), (List{501}));
  EXPECT_EQ(batch("item"), (List{702}));
  EXPECT_FALSE(piece->getChildByTag(ItemTray::kUnselectedMarkTag)->visible());
  EXPECT_TRUE(piece->getChildByTag(ItemTray::kSelectedMarkTag)->visible());
  piece->setIsSelect(false);
  EXPECT_TRUE(batch("equip").empty());

  // Leaving the mode removes the marks.
  ore->setModel(0);
  EXPECT_EQ(ore->getChildByTag(ItemTray::kUnselectedMarkTag), nullptr);
  EXPECT_FALSE(ore->isSelect());
}

// The batch-sell marks and a two-digit level number share the slot's top
// edge without covering each other, on the phone and on the pad.
TEST_F(ItemTrayTest, BatchSellMarksLeaveTheLevelDigitsClear) {
  enter(record(30).equipment(501, 3001, 99));
  for (Idiom device : {Idiom::Phone, Idiom::Pad}) {
    SCOPED_TRACE(device == Idiom::Pad ? "pad" : "phone");
    start(device);
    ItemTray* piece = slotWith(helper().getEquipmentById(501), 1);
    piece->setModel(1);
    VxNode* number = piece->icon()->getChildByTag(Item::kLevelNumberTag);
    ASSERT_NE(number, nullptr);
    const CGRect digits = number->boundingBox();
    const CGPoint digitsRight = piece->icon()->convertToWorldSpace(
        CGPoint{digits.origin.x + digits.size.width, digits.origin.y + digits.size.height});
    for (int tag : {ItemTray::kUnselectedMarkTag, ItemTray::kSelectedMarkTag}) {
      VxNode* mark = piece->getChildByTag(tag);
      ASSERT_NE(mark, nullptr);
      const CGRect box = mark->boundingBox();
      const CGPoint markLeft = piece->convertToWorldSpace(box.origin);
      const CGPoint markRight =
          piece->convertToWorldSpace(CGPoint{box.origin.x + box.size.width, box.origin.y + box.size.height});
      EXPECT_GE(markLeft.x, digitsRight.x) << "tag " << tag;
      // Inside the slot.
      EXPECT_LE(markRight.x, piece->convertToWorldSpace(CGPoint{piece->contentSize().width, 0}).x);
    }
    piece->removeFromParentAndCleanup(true);
  }
}

// The level digits stand inside the quality frame, below its rim, and off
// the level mark hung on the frame's corner, on every device and for one to
// three digits.
TEST_F(ItemTrayTest, TheLevelDigitsStandInsideTheFrameClearOfTheLevelMark) {
  enter(record(30).equipment(501, 3001, 1).equipment(502, 3001, 99).equipment(503, 3001, 120));
  for (const FrameDevice& device : kFrameDevices) {
    start(device.idiom, device.tall);
    for (int id : {501, 502, 503}) {
      SCOPED_TRACE(std::string(device.name) + " piece " + std::to_string(id));
      ItemTray* piece = slotWith(helper().getEquipmentById(id), 1);
      Item* icon = piece->icon();
      ASSERT_NE(icon, nullptr);
      VxNode* frame = icon->getChildByTag(Item::kFrameTag);
      VxNode* mark = icon->getChildByTag(Item::kLevelGlyphTag);
      VxNode* number = icon->getChildByTag(Item::kLevelNumberTag);
      ASSERT_TRUE(frame && mark && number);
      const CGRect f = frame->boundingBox();
      const CGRect m = mark->boundingBox();
      const CGRect n = number->boundingBox();
      // Inside the frame's rim.
      EXPECT_GE(n.origin.x, f.origin.x + device.rim);
      EXPECT_LE(n.origin.x + n.size.width, f.origin.x + f.size.width - device.rim);
      EXPECT_LE(n.origin.y + n.size.height, f.origin.y + f.size.height - device.rim);
      EXPECT_GE(n.origin.y, f.origin.y + device.rim);
      // Off the mark.
      const bool apart = n.origin.x >= m.origin.x + m.size.width || n.origin.y + n.size.height <= m.origin.y;
      EXPECT_TRUE(apart) << "digits " << n.origin.x << "," << n.origin.y << " mark to "
                         << m.origin.x + m.size.width << "," << m.origin.y;
      piece->removeFromParentAndCleanup(true);
    }
  }
}

// A stack's count stands inside the quality frame, above its rim along the
// bottom edge (centred on the edge, the digits' lower half crossed the
// frame's border), on every device and for two to four digits.
TEST_F(ItemTrayTest, TheStackCountStandsInsideTheFrameAboveItsRim) {
  enter(record(30).item(701, 41, 7).item(702, 41, 100).item(703, 41, 1203));
  for (const FrameDevice& device : kFrameDevices) {
    start(device.idiom, device.tall);
    for (int id : {701, 702, 703}) {
      SCOPED_TRACE(std::string(device.name) + " stack " + std::to_string(id));
      ItemTray* stack = slotWith(helper().getItem(id), 3);
      Item* icon = stack->icon();
      ASSERT_NE(icon, nullptr);
      VxNode* frame = icon->getChildByTag(Item::kFrameTag);
      VxNode* count = icon->getChildByTag(Item::kCountTag);
      ASSERT_TRUE(frame && count);
      const CGRect f = frame->boundingBox();
      const CGRect n = count->boundingBox();
      EXPECT_GE(n.origin.y, f.origin.y + device.rim) << "the digits' foot on the frame's bottom rim";
      EXPECT_LE(n.origin.y + n.size.height, f.origin.y + f.size.height - device.rim);
      EXPECT_GE(n.origin.x, f.origin.x + device.rim);
      EXPECT_LE(n.origin.x + n.size.width, f.origin.x + f.size.width - device.rim);
      // Still centred across and low in the frame.
      EXPECT_FLOAT_EQ(n.origin.x + n.size.width / 2, f.origin.x + f.size.width / 2);
      EXPECT_LT(n.origin.y + n.size.height / 2, f.origin.y + f.size.height / 3);
      stack->removeFromParentAndCleanup(true);
    }
  }
}

TEST_F(ItemTrayTest, TapRequestPostsTheRecordOfTheSlot) {
  observe(kConnPost_request_showInfo);
  enter(record().fate(601, 61, 2));
  slotWith(helper().getFate(601), 2)->doRequestShowInfo();
  EXPECT_EQ(notesOf(kConnPost_request_showInfo), (std::vector<Value>{Dict{{"id", 601}, {"type", 2}}}));
}

TEST_F(ItemTrayTest, DraggedIconShowsOnlyItsPictureAndComesBackCentred) {
  enter(record().equipment(501, 3001, 4));
  ItemTray* tray = slotWith(helper().getEquipmentById(501), 1);
  Item* icon = tray->icon();
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(icon->picture(), nullptr);
  tray->doStartMove();
  for (int tag : {Item::kFrameTag, Item::kLevelGlyphTag, Item::kLevelNumberTag, Item::kSelectFrameTag}) {
    EXPECT_FALSE(icon->getChildByTag(tag)->visible()) << tag;
  }
  EXPECT_TRUE(icon->picture()->visible());
  icon->setPosition(CGPoint{80, -20});
  tray->doEndMove();
  EXPECT_EQ(icon->position(), (CGPoint{23, 23}));
  for (int tag : {Item::kFrameTag, Item::kLevelGlyphTag, Item::kLevelNumberTag}) {
    EXPECT_TRUE(icon->getChildByTag(tag)->visible()) << tag;
  }
  EXPECT_FALSE(icon->getChildByTag(Item::kSelectFrameTag)->visible());
}

// A slot's icon is made when the slot is first drawn; its picture, missing
// from the store, is asked for then and a turning ring stands in for it. Once
// the download ends with the file, the icon shows the picture and the ring
// goes, without the slot being made again (on the phone, where the bag
// pictures were seen to keep their rings).
TEST_F(ItemTrayTest, AnIconsRingGivesWayToItsPictureOnceItsDownloadEnds) {
  struct Request {
    std::string path;
    platform::WeakRef<platform::Object> target;
    platform::Selector<> call;
  };
  std::vector<Request> requests;
  hooks_->resourcePath = [](int type, const std::string& name) -> std::string {
    if (type == 31) return "images/ui/equipment/" + name;
    if (type == 33) return "images/ui/item/" + name;
    if (type == 82) return "images/ui/jewel/" + name;
    return {};
  };
  hooks_->requestResource = [&requests](const std::string& path, bool, int, platform::Object* target,
                                        const platform::Selector<>& call) -> Ref<gameui::ResourceRequest> {
    requests.push_back({path, target, call});
    return make<PendingRequest>();
  };
  enter(record().equipment(501, 3101, 10).item(701, 41, 12).jewel(801, 81, 3));
  struct Case {
    const char* what;
    Value entry;
    int type;
    const char* path;
  } cases[] = {
      {"piece", helper().getEquipmentById(501), 1, "images/ui/equipment/equip3101.png"},
      {"stack", helper().getItem(701), 3, "images/ui/item/item41.png"},
      {"jewel", helper().getJewelBy(801), 6, "images/ui/jewel/jewel81.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    requests.clear();
    ItemTray* tray = slotWith(c.entry, c.type);
    scene_->visit();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, c.path);
    EXPECT_TRUE(shows<gameui::IconLoadingViewer>(tray)) << "the ring while the picture downloads";
    EXPECT_FALSE(showsPicture(tray));

    writeSolid(c.path, 20, 20, {0, 0, 255, 255});
    if (auto target = requests[0].target.lock()) requests[0].call(target.get());
    scene_->visit();
    EXPECT_FALSE(shows<gameui::IconLoadingViewer>(tray)) << "the ring after the download";
    EXPECT_TRUE(showsPicture(tray)) << "the picture after the download";
  }
}

}  // namespace
}  // namespace itemstest
