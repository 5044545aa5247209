// The older bag window on the window host (tag 3): the cards of each tab
// (stacks split by "stack", quality filters, the card order), the rebuild on
// a background queue from a main-thread snapshot with the sorting flag and
// lock around it, asks made during a rebuild run after it, a closed window
// drops its result; the batch sale with its question and the silver hint;
// fragment synthesis; one request at a time; the equipment drag onto the
// older character panel (released left of x 550 it is worn) and what ends it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "items/CharacterPanelLink.h"
#include "items/Filter.h"
#include "items/PPCardLayer.h"
#include "items/PackageBox.h"
#include "items/PackagePanel.h"
#include "items/cardDictionary.h"
#include "platform/foundation/DispatchQueue.h"
#include "tests/items/HeroPanelFixture.h"
#include "tests/items/ItemsFixture.h"
#include "tests/support/BakedWords.h"
#include "tests/support/WorldBox.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/Window.h"

namespace itemstest {
namespace {

// A character panel that records what the bag asks of it.
class RecordingCharacterPanel : public platform::Object, public CharacterPanelLink {
 public:
  void wearChooseRoleEquip(std::int32_t ueid) override { worn.push_back(ueid); }
  void showEqdes(std::int32_t part, std::int32_t quality) override { lit.emplace_back(part, quality); }
  void closeEqdes() override { ++closed; }
  std::vector<std::int32_t> worn;
  std::vector<std::pair<std::int32_t, std::int32_t>> lit;
  int closed = 0;
};

class PackagePanelTest : public ItemsFixture {
 protected:
  void SetUp() override {
    ItemsFixture::SetUp();
    if (HasFatalFailure()) return;
    // Fragments of 10 a card (quality 5), potions of 20 a card.
    tables().as_object()["item"].as_object()["48"] = Dict{{"id", 48}, {"type", 3}, {"quality", 5}, {"stack", 10}};
    tables().as_object()["item"].as_object()["49"] = Dict{{"id", 49}, {"type", 2}, {"quality", 5}, {"stack", 20}};
    store().setStaticRows(staticRows());
    writePanelPictures();
  }
  // Solid pictures of the window's frame, title, tabs and buttons (phone
  // points; doubled for the pad).
  void writePanelPictures() {
    struct Picture {
      std::string name;
      int w, h;
    };
    std::vector<Picture> pictures{{"images/ui/panel/p2.png", 440, 320},
                                  {"images/ui/panel/t1.png", 80, 20},
                                  {"images/ui/panel/t24.png", 45, 18},
                                  {"images/ui/panel/t25.png", 45, 18},
                                  {"images/ui/button/bt_close.png", 32, 32}};
    for (const char* base : {"images/ui/button/bt_item_synthesize", "images/ui/button/bt_bat_sell",
                             "images/ui/button/bt_return", "images/ui/button/bt_sell_select"}) {
      pictures.push_back({std::string(base) + "_1.png", 60, 22});
      pictures.push_back({std::string(base) + "_2.png", 60, 22});
    }
    // The detail box's buttons.
    for (const auto& [base, w, h] : {std::tuple{PackageBox::kWearImage, 36, 16},
                                     std::tuple{PackageBox::kSellImage, 36, 16},
                                     std::tuple{PackageBox::kSynthesizeImage, 40, 18}}) {
      pictures.push_back({std::string(base) + "_1.png", w, h});
      pictures.push_back({std::string(base) + "_2.png", w, h});
    }
    for (const Picture& p : pictures) {
      writeSolid(p.name, p.w, p.h, {90, 70, 50, 255});
      writeSolid(padName(p.name), 2 * p.w, 2 * p.h, {90, 70, 50, 255});
    }
  }
  void TearDown() override {
    CharacterPanelLink::setShared(nullptr, nullptr);
    CharacterPanelLink::setEquipingProbe({});
    if (gameui::Window* host = gameui::Window::existing()) host->removeAllChildrenWithCleanup(true);
    gameui::Window::stopAll();
    gameui::AlertManager::stopAll();
    ItemsFixture::TearDown();
  }

  // The record entered, the panel put on the window host as type 3 and its
  // first rebuild applied.
  PackagePanel* open(const datatest::PlayerRecordBuilder& builder, Idiom idiom = Idiom::Phone,
                     bool tall = false) {
    start(idiom, tall);
    store().initPlayerData(builder.build());
    Ref<PackagePanel> panel = PackagePanel::node();
    gameui::Window::shared()->addChild(panel, 10, PackagePanel::kWindowType);
    EXPECT_TRUE(settle());
    return PackagePanel::share();
  }
  // Runs the main loop until no rebuild is on its way.
  bool settle() {
    const bool done = platform::RunLoop::main().runUntil([] { return !PackagePanel::isSortingObjects(); }, 10.0);
    advance(kStep);
    return done;
  }
  // The grid's cards that hold objects, in walking order (page, row, column).
  static std::vector<CardFields> shown(PackagePanel* panel) {
    std::vector<CardFields> out;
    PPCardLayer* grid = panel->grid();
    if (!grid) return out;
    const std::vector<Card*> all = grid->getLayerItemArray();
    const int pages = grid->getPagesCount();
    for (int p = 0; p < pages; ++p) {
      for (int r = 0; r < grid->row(); ++r) {
        for (int c = 0; c < grid->column(); ++c) {
          const std::size_t index = static_cast<std::size_t>(c + grid->column() * (p + r * pages));
          if (index < all.size() && all[index]->isOwnItem()) out.push_back(cardFieldsOf(all[index]->getCardDict()));
        }
      }
    }
    return out;
  }
  static std::vector<std::int32_t> shownIds(PackagePanel* panel) {
    std::vector<std::int32_t> ids;
    for (const CardFields& card : shown(panel)) ids.push_back(card.id);
    return ids;
  }
  // The hint texts shown in the panel.
  static std::vector<std::string> hints(PackagePanel* panel) {
    std::vector<std::string> out;
    if (!panel->children()) return out;
    for (std::uint32_t i = 0; i < panel->children()->count(); ++i) {
      auto* label = dynamic_cast<VxLabelTTF*>(panel->children()->objectAtIndex(i));
      if (label && label->zOrder() == PackagePanel::kHintZ) out.push_back(label->string());
    }
    return out;
  }
  std::vector<Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  static gameui::MessageAlert* question() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }
  static Card* cardOf(PackagePanel* panel, std::int32_t id) {
    for (Card* card : panel->grid()->getLayerItemArray()) {
      if (card->getItemID() == id) return card;
    }
    return nullptr;
  }
  // The character window stands on the host (tag 2) and lets pieces be worn.
  Ref<RecordingCharacterPanel> openCharacterWindow() {
    Ref<VxNode> window = VxNode::node();
    gameui::Window::shared()->addChild(window, 10, PackagePanel::kCharacterWindowType);
    gameui::Window::shared()->setIsSetupEq(true);
    auto link = make<RecordingCharacterPanel>();
    CharacterPanelLink::setShared(link.get(), link.get());
    return link;
  }
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
};

PackagePanel::Snapshot snapshotOf(const datatest::PlayerRecordBuilder& builder) {
  GameConfigure::shared().initPlayerData(builder.build());
  return PackagePanel::takeSnapshot();
}

TEST_F(PackagePanelTest, ItemStacksSplitIntoCardsOfTheirStackSize) {
  struct Case {
    std::int32_t count;
    std::int32_t stack;  // -1: no "stack" in the row
    std::vector<std::int32_t> counts;
  };
  const Case cases[] = {
      {25, 10, {10, 10, 5}},
      {10, 10, {10}},
      {25, 0, {25}},
      {25, -1, {25}},
      {7, -3, {7}},
      {0, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " / " << c.stack);
    Dict row{{"id", 48}, {"type", 3}, {"quality", 5}};
    if (c.stack != -1) row["stack"] = c.stack;
    PackagePanel::Snapshot snapshot;
    snapshot.itemRow = [row](std::int64_t) { return Value(row); };
    const Value record = Dict{{"id", 900}, {"iid", 48}, {"count", c.count}, {"isTrade", 1}};
    const List cards = PackagePanel::getItemInfoWithIID(snapshot, record, 3, -1);
    std::vector<std::int32_t> counts;
    for (const Value& card : cards) {
      const CardFields fields = cardFieldsOf(card.as_object());
      EXPECT_EQ(fields.id, 900);
      EXPECT_EQ(fields.itemSystemType, 89);
      EXPECT_EQ(fields.bid, 48);
      EXPECT_EQ(fields.level, 1);
      counts.push_back(fields.count);
    }
    EXPECT_EQ(counts, c.counts);
    // Another item type gives nothing.
    EXPECT_TRUE(PackagePanel::getItemInfoWithIID(snapshot, record, 1, -1).empty());
  }
}

TEST_F(PackagePanelTest, AHugeStackMakesABoundedNumberOfCards) {
  PackagePanel::Snapshot snapshot;
  snapshot.itemRow = [](std::int64_t) { return Value(Dict{{"type", 1}, {"stack", 1}}); };
  const Value record = Dict{{"id", 5}, {"iid", 41}, {"count", 2147483647}};
  const List cards = PackagePanel::getItemInfoWithIID(snapshot, record, 1, -1);
  EXPECT_GT(cards.size(), 100u);
  EXPECT_LT(cards.size(), 100000u);
}

TEST_F(PackagePanelTest, QualityFiltersOfEachTab) {
  // Equipment of quality 3 (set 7), 4 (set 8), 0 (set 9), one worn; fragments
  // of quality 3 (item 42) and 5 (item 48); fates of quality 2 and 5.
  auto builder = record()
                     .equipment(1, 3001)
                     .equipment(2, 3101)
                     .equipment(3, 3201)
                     .equipment(4, 3002)
                     .item(11, 42, 1)
                     .item(12, 48, 3)
                     .item(13, 41, 2)
                     .item(14, 43, 1)
                     .item(15, 44, 1)
                     .item(16, 45, 1)
                     .item(17, 47, 1)
                     .fate(21, 61)
                     .fate(22, 62);
  builder.hero(100, 11).wear(100, 1, 4);
  const PackagePanel::Snapshot snapshot = snapshotOf(builder);
  auto ids = [&](int type, int quality) {
    std::vector<std::int32_t> out;
    for (const Value& card : PackagePanel::getArrayWithType(snapshot, type, quality)) {
      out.push_back(cardFieldsOf(card.as_object()).id);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  struct Case {
    int type;
    int quality;
    std::vector<std::int32_t> ids;
  };
  const Case cases[] = {
      {999, -1, {1, 2, 3, 11, 12}},  // worn piece 4 left out
      {999, 5, {1, 2, 3, 12}},       // every piece, only quality-5 items
      {999, 3, {1, 11}},
      {1000, -1, {14, 15, 16}},
      {1000, 5, {}},
      {1001, -1, {21, 22}},
      {1001, 5, {21, 22}},
      {1001, 2, {21}},
      {1002, -1, {13}},
      {1002, 3, {}},
      {998, -1, {}},
      {1003, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " / " << c.quality);
    EXPECT_EQ(ids(c.type, c.quality), c.ids);
  }
}

TEST_F(PackagePanelTest, CardsGoByQualityLimitLevelExperienceThenId) {
  auto card = [](int id, int quality, int limit, int level, int exp) {
    Dict d{{"id", id}, {"quality", quality}, {"level", level}, {"exp", exp}};
    if (limit >= 0) d["limit"] = limit;
    return Value(d);
  };
  struct Case {
    Value first, second;
  };
  const Case cases[] = {
      {card(9, 4, 1, 1, 0), card(1, 3, 30, 9, 9)},    // quality first
      {card(9, 3, 30, 1, 0), card(1, 3, 1, 9, 9)},    // then the higher limit
      {card(1, 3, -1, 1, 0), card(9, 3, 0, 1, 0)},    // no limit counts as 0: the id decides
      {card(9, 3, 1, 5, 0), card(1, 3, 1, 4, 99)},    // then level
      {card(9, 2, 0, 3, 50), card(1, 2, 0, 3, 10)},   // then experience
      {card(1, 3, 30, 2, 0), card(2, 3, 30, 2, 0)},   // equal in all: the lower id
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(PackagePanel::cardGoesFirst(c.first, c.second));
    EXPECT_FALSE(PackagePanel::cardGoesFirst(c.second, c.first));
  }
  // The equipment tab mixes pieces and fragments in that order.
  const PackagePanel::Snapshot snapshot =
      snapshotOf(record().equipment(5, 3001, 2).equipment(3, 3101).equipment(4, 3001, 2).item(1, 42, 1).fate(2, 62));
  std::vector<std::int32_t> ids;
  for (const Value& c : PackagePanel::getArrayWithType(snapshot, 999, -1)) ids.push_back(cardFieldsOf(c.as_object()).id);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{3, 4, 5, 1}));
}

TEST_F(PackagePanelTest, OpensOnTheEquipmentTabWithItsCardsAndCapacity) {
  PackagePanel* panel = open(record().equipment(1, 3001).equipment(2, 3101).item(3, 48, 25).fate(4, 61));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getNowItemLayerType(), 999);
  EXPECT_FALSE(panel->isPackageLock());
  EXPECT_TRUE(panel->isCanClose());
  ASSERT_NE(panel->grid(), nullptr);
  EXPECT_EQ(panel->grid()->row(), 4);
  EXPECT_EQ(panel->grid()->column(), 4);
  // The fragments (quality 5) lead, three cards of one id; then the pieces.
  EXPECT_EQ(shownIds(panel), (std::vector<std::int32_t>{3, 3, 3, 2, 1}));
  EXPECT_EQ(shown(panel)[2].count, 5);
  auto* tab = dynamic_cast<VxMenuItemToggle*>(panel->getToggle(999));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->selectedIndex(), 1u);
  EXPECT_EQ(panel->getToggle(1003), nullptr);
  ASSERT_NE(panel->capacityLabel(), nullptr);
  EXPECT_EQ(panel->capacityLabel()->string(),
            "包裹容量:" + std::to_string(store().getPlayerPackageItemCount()) + "/" +
                std::to_string(store().getPlayerPackageMaxCapacity()));
  EXPECT_EQ(panel->packageCapacity(), 4);
  // Leaving the stage forgets the shared instance; back on it, the panel
  // opens on the equipment tab again.
  panel->setNowToggle(1001, -1, false);
  ASSERT_TRUE(settle());
  Ref<PackagePanel> kept(panel);
  gameui::Window::shared()->removeChildByTag(PackagePanel::kWindowType, true);
  EXPECT_EQ(PackagePanel::share(), nullptr);
  gameui::Window::shared()->addChild(kept, 10, PackagePanel::kWindowType);
  ASSERT_TRUE(settle());
  EXPECT_EQ(PackagePanel::share(), kept.get());
  EXPECT_EQ(dynamic_cast<VxMenuItemToggle*>(kept->getToggle(999))->selectedIndex(), 1u);
  EXPECT_EQ(dynamic_cast<VxMenuItemToggle*>(kept->getToggle(1001))->selectedIndex(), 0u);
  EXPECT_EQ(shownIds(kept.get()), (std::vector<std::int32_t>{3, 3, 3, 2, 1}));
  EXPECT_EQ(kept->grid()->column(), 4);
}

// The grid's cards stand inside the frame drawn for them, under the tabs and
// the capacity label: on the pad where the window's layout puts the grid, on
// the phone (whose cards are larger for its frame) at the nearest place that
// keeps them inside. The texts over the grid are the device's size (the
// tabs' a size larger on the pad).
TEST_F(PackagePanelTest, TheGridsCardsStayInsideTheirFrameUnderTheTabsAndTheCapacity) {
  struct FrameCase {
    Idiom idiom;
    CGRect frame;
    CGPoint place;  // where the grid stands
    float textSize;
    float tabTextSize;  // a size larger on the pad, where the letters read faint on the tabs
  };
  for (const FrameCase& c : {FrameCase{Idiom::Pad, {{25, 20}, {394, 487}}, {33, 105}, 16, 18},
                             FrameCase{Idiom::Phone, {{12.5f, 10}, {197, 243.5f}}, {17.5f, 61.5f}, 12, 12}}) {
    SCOPED_TRACE(c.idiom == Idiom::Pad ? "pad" : "phone");
    PackagePanel* panel = open(record().equipment(1, 3001).equipment(2, 3101).item(3, 48, 25), c.idiom);
    ASSERT_NE(panel, nullptr);
    PPCardLayer* grid = panel->grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_FLOAT_EQ(grid->position().x, c.place.x);
    EXPECT_FLOAT_EQ(grid->position().y, c.place.y);
    // One page with its dots, inside the frame.
    const CGRect page = grid->cutRect();
    const CGPoint low{grid->position().x + page.origin.x, grid->position().y + page.origin.y};
    const CGPoint high{low.x + page.size.width, low.y + page.size.height};
    EXPECT_GE(low.x, c.frame.origin.x);
    EXPECT_GE(low.y, c.frame.origin.y);
    EXPECT_LE(high.x, c.frame.origin.x + c.frame.size.width);
    EXPECT_LE(high.y, c.frame.origin.y + c.frame.size.height);
    // The capacity label and the tabs' texts above the cards.
    VxLabelTTF* capacity = panel->capacityLabel();
    ASSERT_NE(capacity, nullptr);
    EXPECT_EQ(capacity->fontSize(), c.textSize);
    EXPECT_GE(capacity->boundingBox().origin.y, high.y);
    for (int tag = 0; tag < 4; ++tag) {
      auto* tab = dynamic_cast<VxMenuItemToggle*>(panel->packageMenu()->getChildByTag(tag));
      ASSERT_NE(tab, nullptr);
      auto* look = tab->selectedItem();
      ASSERT_NE(look, nullptr);
      VxNode* image = dynamic_cast<VxMenuItemSprite*>(look)->normalImage();
      ASSERT_NE(image, nullptr);
      auto* text = dynamic_cast<VxLabelTTF*>(image->children()->objectAtIndex(0));
      ASSERT_NE(text, nullptr) << tag;
      EXPECT_EQ(text->fontSize(), c.tabTextSize) << tag;
      EXPECT_LE(text->contentSize().width, image->contentSize().width) << tag;
      EXPECT_GE(tab->boundingBox().origin.y, high.y) << tag;
    }
    gameui::Window::shared()->removeAllChildrenWithCleanup(true);
  }
}

// The bottom buttons' words are drawn into their pictures (the bundle's, not
// this test's stand-ins): at the scale the town draws the bag beside the older
// character panel on a phone, each reads at least as large as a 9-point label;
// the buttons, larger for it, stand apart, above the grid frame's foot (its
// lower edge and rim, 12 points up) and under the grid's cards and page marks.
TEST_F(PackagePanelTest, TheButtonsWordsReadOnAPhoneAtTheTownsScale) {
  PackagePanel* panel = open(record().equipment(1, 3001), Idiom::Phone);
  ASSERT_NE(panel, nullptr);
  panel->setScale(0.5875f);
  const struct {
    int tag;
    const char* picture;
    const char* word;
  } buttons[] = {{PackagePanel::kSynthesizeTag, "images/ui/button/bt_item_synthesize_1.png", "合成"},
                 {PackagePanel::kBatSaleTag, "images/ui/button/bt_bat_sell_1.png", "批量出售"},
                 {PackagePanel::kReturnTag, "images/ui/button/bt_return_1.png", "返回"},
                 {PackagePanel::kSellSelectTag, "images/ui/button/bt_sell_select_1.png", "出售选中"}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.word);
    VxNode* button = panel->packageMenu()->getChildByTag(b.tag);
    ASSERT_NE(button, nullptr);
    const float scale = vxtest::worldBox(button).size.height / button->contentSize().height;
    EXPECT_GE(vxtest::bakedLetterPoints(b.picture, b.word, "STHeitiTC-Medium", {}, scale), 9.0f);
  }
  const CGRect grid = vxtest::unitedWorldBox(
      panel->grid(), [](VxNode* node) { return dynamic_cast<VxSprite*>(node) != nullptr; });
  ASSERT_GT(grid.size.height, 0);
  const float foot = panel->convertToWorldSpace(CGPoint{0, 12}).y;
  for (const auto& [left, right] : {std::pair{PackagePanel::kSynthesizeTag, PackagePanel::kBatSaleTag},
                                    std::pair{PackagePanel::kReturnTag, PackagePanel::kSellSelectTag}}) {
    const CGRect a = vxtest::worldBox(panel->packageMenu()->getChildByTag(left));
    const CGRect b = vxtest::worldBox(panel->packageMenu()->getChildByTag(right));
    EXPECT_FALSE(vxtest::overlap(a, b)) << left;
    for (const CGRect& box : {a, b}) {
      EXPECT_GE(box.origin.y, foot) << left;
      EXPECT_LE(box.origin.y + box.size.height, grid.origin.y) << left;
    }
  }
  gameui::Window::shared()->removeAllChildrenWithCleanup(true);
}

// The detail box of a piece, opened in the bag beside the older character
// panel at the town's scale on both phones: the words drawn into its wear
// and sell buttons read at least as large as a 9-point label (at the
// pictures' own size they stood near 5 points), and the buttons, larger for
// it, stand apart inside the box.
TEST_F(PackagePanelTest, TheDetailBoxsButtonWordsReadOnAPhoneAtTheTownsScale) {
  for (const bool tall : {false, true}) {
    SCOPED_TRACE(tall ? "tall phone" : "phone");
    PackagePanel* panel = open(record().equipment(1, 3001), Idiom::Phone, tall);
    ASSERT_NE(panel, nullptr);
    Ref<RecordingCharacterPanel> character = openCharacterWindow();
    panel->setScale(0.5875f);
    panel->setMessageBoxWith(kItemSystemTypeEquipment, 1, 1);
    auto* box = dynamic_cast<PackageBox*>(panel->getChildByTag(PackagePanel::kBoxTag));
    ASSERT_NE(box, nullptr);
    const struct {
      int tag;
      const char* picture;
      const char* word;
    } buttons[] = {{PackageBox::kWearTag, "images/ui/button/bts_equip_1.png", "装备"},
                   {PackageBox::kSellTag, "images/ui/button/bts_sell_1.png", "出售"}};
    std::vector<CGRect> boxes;
    for (const auto& b : buttons) {
      SCOPED_TRACE(b.word);
      VxNode* button = box->button(b.tag);
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(button->visible());
      const CGRect drawn = vxtest::worldBox(button);
      const float scale = drawn.size.height / button->contentSize().height;
      EXPECT_GE(vxtest::bakedLetterPoints(b.picture, b.word, "STHeitiTC-Medium", {}, scale), 9.0f);
      const CGRect frame = vxtest::worldBox(box);
      EXPECT_GE(drawn.origin.x, frame.origin.x);
      EXPECT_GE(drawn.origin.y, frame.origin.y);
      EXPECT_LE(drawn.origin.x + drawn.size.width, frame.origin.x + frame.size.width);
      boxes.push_back(drawn);
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(vxtest::overlap(boxes[0], boxes[1]));
    CharacterPanelLink::setShared(nullptr, nullptr);
    gameui::Window::shared()->removeAllChildrenWithCleanup(true);
    advance(kStep);
  }
}

// On both phones, at the scale the town draws the bag beside the older
// character panel (its letters raised there to stay readable): the filter's
// current choice stands inside its plate, and the plate inside the window's
// rim (15.5 of its 440 points) with a little room, clear of the close
// button above it.
TEST_F(PackagePanelTest, TheFiltersChoiceStandsInsideItsPlateInsideTheRimClearOfTheClose) {
  constexpr float kRim = 15.5f;
  for (const bool tall : {false, true}) {
    SCOPED_TRACE(tall ? "tall phone" : "phone");
    PackagePanel* panel = open(record().equipment(1, 3001), Idiom::Phone, tall);
    ASSERT_NE(panel, nullptr);
    panel->setScale(0.5875f);
    for (int frame = 0; frame < 3; ++frame) {
      scene_->visit();
      advance(kStep);
    }
    auto* filter = dynamic_cast<Filter*>(panel->getChildByTag(PackagePanel::kFilterTag));
    ASSERT_NE(filter, nullptr);
    VxNode* plate = filter->filterItem(Filter::kDropDownTag);
    VxNode* choice = filter->filterItem(Filter::kLabelTag);
    VxNode* close = panel->packageMenu()->getChildByTag(PackagePanel::kCloseTag);
    ASSERT_TRUE(plate && choice && close);
    const CGRect p = vxtest::worldBox(plate);
    const CGRect c = vxtest::worldBox(choice);
    EXPECT_GE(c.origin.x, p.origin.x - 0.01f);
    EXPECT_GE(c.origin.y, p.origin.y - 0.01f) << "the choice's letters below its plate";
    EXPECT_LE(c.origin.x + c.size.width, p.origin.x + p.size.width + 0.01f);
    EXPECT_LE(c.origin.y + c.size.height, p.origin.y + p.size.height + 0.01f) << "above its plate";
    const CGPoint right = panel->convertToNodeSpace(CGPoint{p.origin.x + p.size.width, p.origin.y});
    EXPECT_LE(right.x, panel->contentSize().width - kRim - 2) << "on the window's rim";
    EXPECT_FALSE(vxtest::overlap(p, vxtest::worldBox(close))) << "under the close button";
    gameui::Window::shared()->removeAllChildrenWithCleanup(true);
  }
}

TEST_F(PackagePanelTest, TouchesReachTheButtonsTabsAndFilter) {
  PackagePanel* panel = open(record().equipment(1, 3001).fate(2, 61));
  ASSERT_NE(panel, nullptr);
  VxMenu* menu = panel->packageMenu();
  tap(centreOf(menu->getChildByTag(PackagePanel::kBatSaleTag)));
  EXPECT_TRUE(panel->isSaleSelect());
  EXPECT_FALSE(menu->getChildByTag(PackagePanel::kSynthesizeTag)->visible());
  EXPECT_TRUE(cardOf(panel, 1)->getChildByTag(Card::kSaleMarkTag) != nullptr);
  tap(centreOf(menu->getChildByTag(PackagePanel::kReturnTag)));
  EXPECT_FALSE(panel->isSaleSelect());
  EXPECT_EQ(cardOf(panel, 1)->getChildByTag(Card::kSaleMarkTag), nullptr);

  // The filter's drop-down opens through the panel; a choice filters.
  auto* filter = dynamic_cast<Filter*>(panel->getChildByTag(PackagePanel::kFilterTag));
  ASSERT_NE(filter, nullptr);
  // (Its left end: the close button's corner lies over its right end.)
  VxNode* dropDown = filter->filterItem(Filter::kDropDownTag);
  ASSERT_NE(dropDown, nullptr);
  tap(dropDown->convertToWorldSpace(CGPoint{4, dropDown->contentSize().height / 2}));
  EXPECT_TRUE(filter->isListOpen());
  filter->tapped(filter->filterItem(5));
  EXPECT_EQ(panel->nowQuality(), 3);
  ASSERT_TRUE(settle());
  EXPECT_EQ(shownIds(panel), std::vector<std::int32_t>{1});

  // A tab shows all qualities again and the filter says so.
  tap(centreOf(menu->getChildByTag(2)));
  EXPECT_EQ(panel->getNowItemLayerType(), 1001);
  EXPECT_EQ(panel->nowQuality(), -1);
  auto* label = dynamic_cast<VxLabelTTF*>(filter->filterItem(Filter::kLabelTag));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->string(), "全 部");
  ASSERT_TRUE(settle());
  EXPECT_EQ(shownIds(panel), std::vector<std::int32_t>{2});
  EXPECT_EQ(dynamic_cast<VxMenuItemToggle*>(panel->getToggle(999))->selectedIndex(), 0u);
  EXPECT_EQ(dynamic_cast<VxMenuItemToggle*>(panel->getToggle(1001))->selectedIndex(), 1u);
}

TEST_F(PackagePanelTest, AsksDuringARebuildRunAfterItTheNewestWinning) {
  PackagePanel* panel = open(record().equipment(1, 3001).item(2, 43, 1).item(3, 41, 1).fate(4, 61));
  ASSERT_NE(panel, nullptr);
  panel->setNowToggle(1000, -1, false);
  ASSERT_TRUE(PackagePanel::isSortingObjects());
  EXPECT_TRUE(panel->isPackageLock());
  EXPECT_FALSE(panel->isCanClose());
  // Two more tabs while it runs: the last one is what shows.
  panel->setNowToggle(1001, -1, false);
  panel->setNowToggle(1002, -1, false);
  EXPECT_TRUE(panel->hasQueuedRebuild());
  ASSERT_TRUE(settle());
  ASSERT_TRUE(settle());
  EXPECT_EQ(panel->getNowItemLayerType(), 1002);
  EXPECT_EQ(shownIds(panel), std::vector<std::int32_t>{3});
  for (int type = 999; type <= 1002; ++type) {
    EXPECT_EQ(dynamic_cast<VxMenuItemToggle*>(panel->getToggle(type))->selectedIndex(), type == 1002 ? 1u : 0u);
  }
  // A filter asked for during a rebuild also runs after it.
  panel->setNowToggle(999, -1, false);
  panel->setItemQuality(3);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(settle());
  EXPECT_EQ(shownIds(panel), std::vector<std::int32_t>{1});
  EXPECT_FALSE(panel->hasQueuedRebuild());
}

TEST_F(PackagePanelTest, AClosedWindowDropsItsRebuildAndClearsTheSortingFlag) {
  PackagePanel* panel = open(record().equipment(1, 3001));
  ASSERT_NE(panel, nullptr);
  Ref<PackagePanel> kept(panel);
  panel->setNowToggle(1001, -1, false);
  ASSERT_TRUE(PackagePanel::isSortingObjects());
  gameui::Window::shared()->removeChildByTag(PackagePanel::kWindowType, true);
  EXPECT_FALSE(PackagePanel::isSortingObjects());
  EXPECT_FALSE(kept->isPackageLock());
  // The result that arrives later changes nothing.
  ASSERT_NE(kept->cardQueue(), nullptr);
  kept->cardQueue()->sync([] {});
  advance(kStep);
  ASSERT_NE(kept->grid(), nullptr);
  EXPECT_TRUE(kept->grid()->getLayerItemArray().empty());
  EXPECT_FALSE(PackagePanel::isSortingObjects());
}

TEST_F(PackagePanelTest, TheCardListsBuildFromASnapshotOffTheMainThread) {
  // Changes to the store after the rebuild began show only at the next one.
  PackagePanel* panel = open(record().item(1, 41, 1));
  ASSERT_NE(panel, nullptr);
  panel->setNowToggle(1002, -1, false);
  store().updatePackage(Value(Dict{{"item", List{Value(Dict{{"id", 2}, {"iid", 41}, {"count", 1}})}}}));
  ASSERT_TRUE(settle());
  EXPECT_EQ(shownIds(panel), std::vector<std::int32_t>{1});
  panel->updatePackagePanel();
  panel->updatePackagePanel();
  advance(0.2);
  ASSERT_TRUE(settle());
  EXPECT_EQ(shownIds(panel), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(PackagePanelTest, BatchSaleAsksFirstAndShowsTheSilverGained) {
  PackagePanel* panel = open(record().player("coin1", 5000).equipment(1, 3001).equipment(2, 3101).item(3, 48, 5));
  ASSERT_NE(panel, nullptr);
  panel->tapped(panel->packageMenu()->getChildByTag(PackagePanel::kBatSaleTag));
  EXPECT_TRUE(panel->isSaleSelect());

  // Nothing checked: a hint, no question, no request.
  panel->tapped(panel->packageMenu()->getChildByTag(PackagePanel::kSellSelectTag));
  EXPECT_EQ(hints(panel), std::vector<std::string>{"请选择出售的物品！"});
  EXPECT_EQ(question(), nullptr);
  EXPECT_TRUE(sentOf("sellAll").empty());
  EXPECT_TRUE(panel->isSaleSelect());

  // A tap in batch-sale mode checks the card and opens no detail box.
  ASSERT_NE(cardOf(panel, 1), nullptr);
  ASSERT_NE(cardOf(panel, 3), nullptr);
  tap(centreOf(cardOf(panel, 1)));
  tap(centreOf(cardOf(panel, 3)));
  EXPECT_TRUE(cardOf(panel, 1)->itemSelected());
  EXPECT_EQ(panel->getChildByTag(PackagePanel::kBoxTag), nullptr);

  // Cancelling the question clears the checks.
  panel->saleBatItem();
  ASSERT_NE(question(), nullptr);
  Ref<gameui::MessageAlert>(question())->selectN0(nullptr);
  ASSERT_TRUE(settle());
  EXPECT_FALSE(cardOf(panel, 1)->itemSelected());
  EXPECT_TRUE(panel->isSaleSelect());
  EXPECT_TRUE(sentOf("sellAll").empty());

  tap(centreOf(cardOf(panel, 1)));
  tap(centreOf(cardOf(panel, 3)));
  panel->saleBatItem();
  ASSERT_NE(question(), nullptr);
  Ref<gameui::MessageAlert>(question())->selectOK(nullptr);
  ASSERT_EQ(sentOf("sellAll").size(), 1u);
  EXPECT_EQ(sentOf("sellAll")[0], Value(Dict{{"equip", List{1}}, {"item", List{3}}}));
  EXPECT_FALSE(panel->pendingSale().has_value());
  // A second sale while the first waits is not sent.
  panel->saleItemWithIDArrayDict(Value(Dict{{"equip", List{2}}}));
  Ref<gameui::MessageAlert>(question())->selectOK(nullptr);
  EXPECT_EQ(sentOf("sellAll").size(), 1u);

  answer(R"({"s": 1, "d": {"coin1": 6200}})");
  EXPECT_EQ(store().getPlayerMoney(), 6200);
  const std::vector<std::string> shownHints = hints(panel);
  ASSERT_FALSE(shownHints.empty());
  EXPECT_EQ(shownHints.back(), "获得 1200 银币");
  EXPECT_FALSE(panel->isRequesting());
}

TEST_F(PackagePanelTest, ARefusedSaleChangesNothing) {
  PackagePanel* panel = open(record().player("coin1", 5000).equipment(1, 3001));
  ASSERT_NE(panel, nullptr);
  panel->saleItemWithIDArrayDict(Value(Dict{{"equip", List{1}}}));
  Ref<gameui::MessageAlert>(question())->selectOK(nullptr);
  answer(R"({"s": 0, "d": {"coin1": 9000}})");
  EXPECT_EQ(store().getPlayerMoney(), 5000);
  EXPECT_TRUE(hints(panel).empty());
  EXPECT_FALSE(panel->isRequesting());
}

TEST_F(PackagePanelTest, FragmentsSynthesizeFromTenPiecesOneRequestAtATime) {
  PackagePanel* panel = open(record().item(7, 48, 12));
  ASSERT_NE(panel, nullptr);
  struct Case {
    Value dict;
    bool sends;
    bool hints;
  };
  const Case cases[] = {
      {Value(), false, false},
      {Value(Dict{{"id", 7}}), false, false},
      {Value(Dict{{"count", 12}}), false, false},
      {Value(Dict{{"id", 7}, {"count", 9}}), false, true},
  };
  for (const Case& c : cases) {
    panel->synthesizeSplinterItemWithDict(c.dict);
    EXPECT_EQ(sentOf("useItem").empty(), !c.sends);
    EXPECT_EQ(!hints(panel).empty(), c.hints);
  }
  EXPECT_EQ(hints(panel).back(), "碎片数量不够！");
  panel->synthesizeSplinterItemWithDict(Value(Dict{{"id", 7}, {"count", 10}}));
  panel->synthesizeSplinterItemWithDict(Value(Dict{{"id", 7}, {"count", 10}}));
  ASSERT_EQ(sentOf("useItem").size(), 1u);
  EXPECT_EQ(sentOf("useItem")[0], Value(Dict{{"id", 7}}));
  answer(R"({"s": 1, "d": {"item": [{"id": 7, "iid": 48, "count": 2}]}})");
  EXPECT_FALSE(panel->isRequesting());
  advance(0.2);
  ASSERT_TRUE(settle());
  EXPECT_EQ(shown(panel).size(), 1u);
  EXPECT_EQ(shown(panel)[0].count, 2);
}

TEST_F(PackagePanelTest, ATapOpensTheDetailBoxOfTheCard) {
  PackagePanel* panel = open(record().item(7, 48, 25));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(cardOf(panel, 7), nullptr);
  tap(centreOf(cardOf(panel, 7)));
  auto* box = dynamic_cast<PackageBox*>(panel->getChildByTag(PackagePanel::kBoxTag));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isShowButton());
  EXPECT_TRUE(panel->grid()->isTouchItem());
}

TEST_F(PackagePanelTest, ALiftedPieceReleasedLeftOfX550IsWorn) {
  for (float releaseX : {549.0f, 550.0f}) {
    SCOPED_TRACE(releaseX);
    PackagePanel* panel = open(record().equipment(1, 3101), Idiom::Pad);
    ASSERT_NE(panel, nullptr);
    Ref<RecordingCharacterPanel> character = openCharacterWindow();
    Card* card = cardOf(panel, 1);
    ASSERT_NE(card, nullptr);
    const CGPoint at = centreOf(card);
    press(at);
    advance(0.125);
    PPCardLayer* grid = panel->grid();
    ASSERT_NE(grid->dropObj(), nullptr);
    EXPECT_EQ(grid->currenCard(), card);
    EXPECT_EQ(grid->currenEqPart(), 1);
    EXPECT_EQ(character->lit, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 4}}));
    EXPECT_EQ(gameui::Window::shared()->getChildByTag(PPCardLayer::kDropTag), grid->dropObj());
    moveTo(CGPoint{releaseX, at.y});
    release(CGPoint{releaseX, at.y});
    EXPECT_EQ(character->worn, releaseX < 550 ? std::vector<std::int32_t>{1} : std::vector<std::int32_t>{});
    EXPECT_EQ(grid->dropObj(), nullptr);
    EXPECT_EQ(gameui::Window::shared()->getChildByTag(PPCardLayer::kDropTag), nullptr);
    EXPECT_GE(character->closed, 1);
    gameui::Window::shared()->removeAllChildrenWithCleanup(true);
    advance(kStep);
  }
}

TEST_F(PackagePanelTest, ALiftWaitsWhileTheCharacterSideIsBusy) {
  PackagePanel* panel = open(record().equipment(1, 3101), Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  Ref<RecordingCharacterPanel> character = openCharacterWindow();
  bool busy = true;
  CharacterPanelLink::setEquipingProbe([&busy] { return busy; });
  press(centreOf(cardOf(panel, 1)));
  advance(0.5);
  EXPECT_EQ(panel->grid()->dropObj(), nullptr);
  EXPECT_TRUE(panel->grid()->isHoldTimerOn());
  busy = false;
  advance(0.125);
  EXPECT_NE(panel->grid()->dropObj(), nullptr);
  EXPECT_FALSE(panel->grid()->isHoldTimerOn());
  release(CGPoint{700, 300});
  CharacterPanelLink::setEquipingProbe({});
  // Without the window host's equipment flag nothing is lifted.
  gameui::Window::shared()->setIsSetupEq(false);
  press(centreOf(cardOf(panel, 1)));
  advance(0.125);
  EXPECT_EQ(panel->grid()->dropObj(), nullptr);
  release(centreOf(cardOf(panel, 1)));
  EXPECT_TRUE(character->worn.empty());
}

TEST_F(PackagePanelTest, ARebuildOrExitEndsADrag) {
  PackagePanel* panel = open(record().equipment(1, 3101).equipment(2, 3001), Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  Ref<RecordingCharacterPanel> character = openCharacterWindow();
  press(centreOf(cardOf(panel, 1)));
  advance(0.125);
  ASSERT_NE(panel->grid()->dropObj(), nullptr);
  panel->setItemQuality(-1);
  EXPECT_EQ(gameui::Window::shared()->getChildByTag(PPCardLayer::kDropTag), nullptr);
  EXPECT_EQ(character->closed, 1);
  ASSERT_TRUE(settle());

  press(centreOf(cardOf(panel, 1)));
  advance(0.125);
  ASSERT_NE(panel->grid()->dropObj(), nullptr);
  gameui::Window::shared()->removeChildByTag(PackagePanel::kWindowType, true);
  EXPECT_EQ(gameui::Window::shared()->getChildByTag(PPCardLayer::kDropTag), nullptr);
  EXPECT_FALSE(gameui::Window::shared()->isSetupEq());
}

TEST_F(PackagePanelTest, NothingIsLiftedOutsideTheEquipmentTabOrInBatchSale) {
  PackagePanel* panel = open(record().equipment(1, 3101).item(2, 43, 1), Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  Ref<RecordingCharacterPanel> character = openCharacterWindow();
  panel->setIsBatSale(true);
  press(centreOf(cardOf(panel, 1)));
  advance(0.125);
  release(centreOf(cardOf(panel, 1)));
  EXPECT_TRUE(character->lit.empty());
  panel->setIsBatSale(false);
  panel->setNowToggle(1000, -1, false);
  ASSERT_TRUE(settle());
  press(centreOf(cardOf(panel, 2)));
  advance(0.125);
  EXPECT_EQ(panel->grid()->dropObj(), nullptr);
  release(centreOf(cardOf(panel, 2)));
  EXPECT_TRUE(character->lit.empty());
  EXPECT_TRUE(character->worn.empty());
}

TEST_F(PackagePanelTest, AFirstMoveWithinTheDeadZoneWaitsAndFartherPages) {
  PackagePanel* panel = open(record().equipment(1, 3101), Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  PPCardLayer* grid = panel->grid();
  const CGPoint at = centreOf(cardOf(panel, 1));
  press(at);
  moveTo(CGPoint{at.x + 12, at.y + 12});
  EXPECT_FALSE(grid->isMoveTouch());
  EXPECT_FALSE(grid->isMovePackage());
  moveTo(CGPoint{at.x + 25, at.y});
  EXPECT_TRUE(grid->isMovePackage());
  EXPECT_FALSE(grid->isMoveItem());
  release(CGPoint{at.x + 25, at.y});
  EXPECT_FALSE(grid->isTracking());
}

}  // namespace
}  // namespace itemstest
