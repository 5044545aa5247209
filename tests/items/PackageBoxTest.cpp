// The older bag's detail box: the exact markup for item stacks, fates
// (levels 1 and 10, fate 37's description, levels out of range) and
// equipment (strengthening levels 0 and 3, set rows, a piece without a set
// row); the effect headings from the strings table; static texts escaped;
// "qcolors" entries that are not six hex digits;
// the buttons shown and centred per type (and, on the bag window, what the
// sell and synthesis buttons hand it); the wear button through the older
// character panel's link; the sale and synthesis dictionaries; and the box
// closing once, when the touch that it swallowed is lifted.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "items/CharacterPanelLink.h"
#include "items/PackageBox.h"
#include "items/PackagePanel.h"
#include "items/cardDictionary.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/RunLoop.h"
#include "tests/items/CardsFixture.h"
#include "tests/items/ItemsFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "ui/AlertManager.h"
#include "ui/Window.h"

namespace {

using cardstest::Dict;
using cardstest::List;
using cardstest::Value;
using platform::TouchPhase;

// The older character panel as the box sees it: it records the pieces worn
// and whether the box was still up when asked.
class PackageBoxPanelProbe : public platform::Object, public CharacterPanelLink {
 public:
  void wearChooseRoleEquip(std::int32_t ueid) override {
    worn.push_back(ueid);
    boxUpWhenWorn = box && box->parent() != nullptr;
  }
  void showEqdes(std::int32_t, std::int32_t) override {}
  void closeEqdes() override {}

  std::vector<std::int32_t> worn;
  PackageBox* box = nullptr;
  bool boxUpWhenWorn = false;
};

class PackageBoxTest : public cardstest::CardsFixture {
 protected:
  void SetUp() override {
    CardsFixture::SetUp();
    if (HasFatalFailure()) return;
    startOn(Idiom::Pad);
    writeButtons(true);
    writeDetailRows();
    setRow("item", 41,
           Dict{{"name", "铁矿*石"}, {"type", 1}, {"quality", 2}, {"info", "打造#装备|用^"}, {"price", 15}});
    setRow("item", 42,
           Dict{{"name", "神石碎片"}, {"type", 3}, {"quality", 5}, {"info", "稀有"}, {"price", 1}});
    setRow("fate", 37, Dict{{"name", "北|斗"}, {"quality", 4}, {"info", "指*引"}, {"price", 300}});
    setRow("eq_level", 1, Dict{{"ATK", 12}, {"DEF", 0}}, 3);
    startDetailRecord(25, [](datatest::PlayerRecordBuilder& record) { record.fate(607, 98, 1); });
  }

  void TearDown() override {
    if (panel_) CharacterPanelLink::clearShared(panel_.get());
    CardsFixture::TearDown();
  }

  // The button pictures, 60 x 30 points on either device.
  void writeButtons(bool pad) {
    for (const char* base : {PackageBox::kSellImage, PackageBox::kWearImage, PackageBox::kSynthesizeImage}) {
      for (const char* look : {"_1.png", "_2.png"}) {
        const std::string name = std::string(base) + look;
        writeSolid(pad ? padName(name) : name, pad ? 60 : 30, pad ? 30 : 15, {200, 150, 50, 255});
      }
    }
  }

  // The older character panel opens (before the box enters).
  void openCharacterPanel() {
    panel_ = make<PackageBoxPanelProbe>();
    CharacterPanelLink::setShared(panel_.get(), panel_.get());
  }

  // A box on the scene as the bag window makes it (z 5, tag 11).
  Ref<PackageBox> box(bool showButtons = true) {
    auto made = PackageBox::node();
    scene_->addChild(made, 5, 11);
    made->setIsShowButton(showButtons);
    if (panel_) panel_->box = made.get();
    return made;
  }

  static CGPoint buttonPoint(PackageBox& detail, int tag) {
    VxNode* button = detail.button(tag);
    return button ? detail.convertToWorldSpace(button->position()) : CGPoint{-1, -1};
  }

  Ref<PackageBoxPanelProbe> panel_;
};

TEST_F(PackageBoxTest, ItemTexts) {
  auto detail = box(false);
  EXPECT_EQ(detail->getItemMessageWithItemID(701),
            "铁矿石#0099ff#20#0*^8*"
            "可以交易#eeeeee#16#0*^20*"
            "效果:#eeeeee#16#0*"
            "打造装备用#eeeeee#16#0*^20*^20*"
            "可出售: 15银币#ffff00#16#0*");
  // Not tradable; quality 5 has no "qcolors" entry: the default colour.
  EXPECT_EQ(detail->getItemMessageWithItemID(702),
            "神石碎片##20#0*^8*"
            "不可交易#eeeeee#16#0*^20*"
            "效果:#eeeeee#16#0*"
            "稀有#eeeeee#16#0*^20*^20*"
            "可出售: 1银币#ffff00#16#0*");
  EXPECT_EQ(detail->getItemMessageWithItemID(703), std::nullopt) << "no static row";
  EXPECT_EQ(detail->getItemMessageWithItemID(999), std::nullopt) << "no record";
  detail->setIsShowButton(true);
  EXPECT_TRUE(detail->getItemMessageWithItemID(701)->ends_with("银币#ffff00#16#0*^30*"))
      << "room for the buttons";
}

TEST_F(PackageBoxTest, FateTexts) {
  auto detail = box(false);
  struct Case {
    std::int32_t id;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {601,
       "天罡 1级#cc00ff#20#0*^8*"
       "可以交易#eeeeee#16#0*"
       "经验: 50/100#eeeeee#16#0*"
       "^5*效果:#eeeeee#16#0*"
       "攻击 #eeeeee#16#0|+10#00ee00#16#0*"
       "命中 #eeeeee#16#0|+1.5%#00ee00#16#0*"
       "^20*下一级效果:#eeeeee#16#0*"
       "攻击 #eeeeee#16#0|+20#00ee00#16#0*"
       "命中 #eeeeee#16#0|+2.0%#00ee00#16#0*"
       "^20*可出售: 200银币#ffff00#16#0*"},
      // Level 10 has no next row: no experience line, no next section.
      {602,
       "天罡 10级#cc00ff#20#0*^8*"
       "可以交易#eeeeee#16#0*"
       "^5*效果:#eeeeee#16#0*"
       "攻击 #eeeeee#16#0|+100#00ee00#16#0*"
       "^20*可出售: 200银币#ffff00#16#0*"},
      // No attribute above 0 at this level or the next: no headings.
      {603,
       "地煞 1级#00ff00#20#0*^8*"
       "可以交易#eeeeee#16#0*"
       "经验: 0/50#eeeeee#16#0*"
       "^20*可出售: 20银币#ffff00#16#0*"},
      // Only fate 37 tells its description; its texts are escaped.
      {604,
       "北斗 1级#ff8800#20#0*^8*"
       "可以交易#eeeeee#16#0*"
       "^5*效果:#eeeeee#16#0*"
       "防御 #eeeeee#16#0|+3#00ee00#16#0*"
       "^5*描述:#eeeeee#16#0*指引#eeeeee#16#0*"
       "^20*可出售: 300银币#ffff00#16#0*"},
      {605, std::nullopt},
      {606, std::nullopt},
      {607, std::nullopt},
      {999, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(detail->getFateMessageWithItemID(c.id), c.text) << c.id;
}

// A bundle whose strings table is the game's with some texts changed, for
// the life of the object; the previous bundle is put back afterwards.
class ScopedStrings {
 public:
  explicit ScopedStrings(const std::string& changes) {
    const std::string table = "zh-Hans.lproj/Localizable.strings";
    vxtest::writeFile(dir_ / table, vxtest::readFile(vxtest::resourcesDir() / table) + "\n" + changes);
    if (const char* old = std::getenv("VEXGAME_BUNDLE")) previous_ = old;
    ::setenv("VEXGAME_BUNDLE", dir_.path().c_str(), 1);
    reread();
  }
  ~ScopedStrings() {
    if (previous_) {
      ::setenv("VEXGAME_BUNDLE", previous_->c_str(), 1);
    } else {
      ::unsetenv("VEXGAME_BUNDLE");
    }
    reread();
  }
  ScopedStrings(const ScopedStrings&) = delete;
  ScopedStrings& operator=(const ScopedStrings&) = delete;

 private:
  static void reread() {
    platform::FileLocations::shared().reset();
    platform::LocalizedStrings::shared().reset();
  }
  vxtest::TempDir dir_;
  std::optional<std::string> previous_;
};

// The effect headings are the strings table's, as the other detail box's.
TEST_F(PackageBoxTest, EffectHeadingsComeFromTheStringsTable) {
  const ScopedStrings strings("\"cfpage_effect\" = \"功效:\";\n\"cfpage_next_effect\" = \"下级功效:\";\n");
  auto detail = box(false);
  struct Case {
    std::optional<std::string> text;
    std::vector<std::string> headings;
  };
  const Case cases[] = {
      {detail->getItemMessageWithItemID(701), {"功效:#eeeeee#16#0*"}},
      {detail->getFateMessageWithItemID(601), {"^5*功效:#eeeeee#16#0*", "^20*下级功效:#eeeeee#16#0*"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.text.has_value());
    for (const std::string& heading : c.headings)
      EXPECT_NE(c.text->find(heading), std::string::npos) << *c.text;
    EXPECT_EQ(c.text->find("效果"), std::string::npos) << *c.text;
  }
}

TEST_F(PackageBoxTest, EquipmentTexts) {
  auto detail = box(false);
  const std::string head =
      "青铜盔#ff8800#20#0*^8*"
      "可以交易#eeeeee#16#0*"
      "使用等级: 10#eeeeee#16#0*^8*"
      "装备类型: 头部#eeeeee#16#0*"
      "生命 #eeeeee#16#0|+50#00ee00#16#0*"
      "初始士气 #eeeeee#16#0|+5#00ee00#16#0*";
  // The set header always counts 0 of 6; "MP" beside "MPS" reads as its own
  // name, and the effect texts lose the markup's separators.
  const std::string tail =
      "^10*套装属性(0/6)#888888#14#0*"
      "2件:初始士气+5 士气+3#888888#14#0*"
      "4件:生命+100#888888#14#0*"
      "6件:#888888#14#0*"
      "^5*可出售: 80银币#ffff00#16#0*";
  EXPECT_EQ(detail->getEquipMessageWithItemID(501), head + tail) << "level 0: no strengthening rows";
  EXPECT_EQ(detail->getEquipMessageWithItemID(502), head + "3级强化:攻击 +12#00ff00#16#0*" + tail);
  // Without a set row: quality 0's colour and empty set rows.
  EXPECT_EQ(detail->getEquipMessageWithItemID(503),
            "布鞋#ffffff#20#0*^8*"
            "可以交易#eeeeee#16#0*"
            "使用等级: 1#eeeeee#16#0*^8*"
            "装备类型: 脚部#eeeeee#16#0*"
            "^10*套装属性(0/6)#888888#14#0*"
            "2件:#888888#14#0*4件:#888888#14#0*6件:#888888#14#0*"
            "^5*可出售: 5银币#ffff00#16#0*");
  EXPECT_EQ(detail->getEquipMessageWithItemID(504), std::nullopt);
  EXPECT_EQ(detail->getEquipMessageWithItemID(999), std::nullopt);
}

TEST_F(PackageBoxTest, NameColoursThatAreNotSixHexDigitsFallBackToTheFixedOnes) {
  struct Case {
    const char* qcolors;
    const char* colour;  // of quality 3, whose fixed colour is (239, 4, 222)
  };
  const Case cases[] = {
      {"3:cc00ff", "cc00ff"},    {"3:CC00FF", "CC00FF"},
      {"3:red", "EF04DE"},       {"3:cc00ff#30", "EF04DE"},
      {"3:cc00f", "EF04DE"},     {"3:cc00ff0", "EF04DE"},
      {"3:#cc00ff", "EF04DE"},   {"3:", "EF04DE"},
      {"1:00ff00|2:0099ff", ""}, {"", ""},
  };
  for (const Case& c : cases) {
    tables.as_object()["setting"] = Dict{{"qcolors", c.qcolors}};
    EXPECT_EQ(PackageBox::qualityColorHex(3), c.colour) << c.qcolors;
  }
  tables.as_object()["setting"] = Dict{{"qcolors", "3:cc*ff|3:ff#*0|2:0099ff"}};
  auto detail = box(false);
  EXPECT_EQ(detail->getFateMessageWithItemID(601)->substr(0, std::string("天罡 1级#EF04DE#20#0*").size()),
            "天罡 1级#EF04DE#20#0*");
}

TEST_F(PackageBoxTest, ButtonsShownAndCentredByWhatTheBoxShows) {
  struct Case {
    bool panelOpen;
    std::int32_t type;
    std::int32_t id;
    // The x of each button as a share of the box's width; < 0: hidden.
    float sell, wear, synthesize;
  };
  const Case cases[] = {
      {true, kItemSystemTypeEquipment, 501, 0.75f, 0.25f, -1},
      {false, kItemSystemTypeEquipment, 501, 0.5f, -1, -1},
      {true, kItemSystemTypeItem, 702, 0.75f, -1, 0.25f},  // fragments
      {true, kItemSystemTypeItem, 701, 0.5f, -1, -1},
      {false, kItemSystemTypeFate, 601, 0.5f, -1, -1},
      {true, 77, 1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    if (c.panelOpen && !panel_) openCharacterPanel();
    if (!c.panelOpen && panel_) {
      CharacterPanelLink::clearShared(panel_.get());
      panel_ = nullptr;
    }
    auto detail = box();
    detail->setMessageBoxWith(c.type, c.id, 1);
    EXPECT_EQ(detail->button(PackageBox::kWearTag) != nullptr, c.panelOpen) << c.id;
    const float width = detail->contentSize().width;
    const std::pair<int, float> wanted[] = {{PackageBox::kSellTag, c.sell},
                                            {PackageBox::kWearTag, c.wear},
                                            {PackageBox::kSynthesizeTag, c.synthesize}};
    for (const auto& [tag, share] : wanted) {
      VxNode* button = detail->button(tag);
      if (share < 0) {
        EXPECT_TRUE(!button || !button->visible()) << c.id << " button " << tag;
        continue;
      }
      ASSERT_NE(button, nullptr) << c.id << " button " << tag;
      EXPECT_TRUE(button->visible()) << c.id << " button " << tag;
      EXPECT_FLOAT_EQ(button->position().x, share * width) << c.id << " button " << tag;
      EXPECT_FLOAT_EQ(button->position().y, 10 + 15) << "the inset plus half the button's height";
    }
    detail->removeFromParentAndCleanup(true);
  }
  // An unknown type shows no text.
  auto detail = box();
  detail->setMessageBoxWith(77, 1, 1);
  EXPECT_EQ(detail->messageBox()->children() ? detail->messageBox()->children()->count() : 0u, 0u);
}

TEST_F(PackageBoxTest, ButtonsStayHiddenWhileTheBoxShowsNone) {
  openCharacterPanel();
  auto detail = box(false);
  detail->setMessageBoxWith(kItemSystemTypeEquipment, 501, 1);
  for (int tag : {PackageBox::kSellTag, PackageBox::kWearTag, PackageBox::kSynthesizeTag}) {
    ASSERT_NE(detail->button(tag), nullptr);
    EXPECT_FALSE(detail->button(tag)->visible()) << tag;
  }
  detail->setIsShowButton(true);
  detail->setMessageBoxWith(kItemSystemTypeEquipment, 501, 1);
  EXPECT_TRUE(detail->button(PackageBox::kWearTag)->visible());
  detail->setIsShowButton(false);
  EXPECT_FALSE(detail->button(PackageBox::kWearTag)->visible());
}

TEST_F(PackageBoxTest, BoxStartsAtItsDeviceSizeAndTakesTheTextsSizeWithMargins) {
  struct Case {
    Idiom idiom;
    CGSize start;
    float margin;
    float nameOver;  // what of the name's row stands above the text
  };
  for (const Case& c : {Case{Idiom::Pad, {200, 300}, 20, 0}, Case{Idiom::Phone, {100, 150}, 10, 0}}) {
    startOn(c.idiom);
    writeButtons(c.idiom == Idiom::Pad);
    auto detail = box();
    EXPECT_EQ(detail->contentSize(), c.start);
    detail->setMessageBoxWith(kItemSystemTypeItem, 701, 3);
    const CGSize text = detail->messageBox()->contentSize();
    ASSERT_GT(text.width, 0);
    EXPECT_EQ(detail->contentSize(), (CGSize{text.width + c.margin, text.height + c.margin + c.nameOver}));
    EXPECT_EQ(detail->cardItemID(), 701);
    EXPECT_EQ(detail->cardItemSysType(), kItemSystemTypeItem);
    EXPECT_EQ(detail->cardCount(), 3);
    detail->removeFromParentAndCleanup(true);
  }
}

// Every letter of every text stands inside the box (on a phone the name rose
// over the top edge), and nothing under the box shows through it.
TEST_F(PackageBoxTest, TheBoxIsOpaqueAndHoldsEveryLetter) {
  openCharacterPanel();
  struct Case {
    Idiom idiom;
    std::int32_t type, id;
  };
  const Case cases[] = {{Idiom::Pad, kItemSystemTypeEquipment, 502},
                        {Idiom::Phone, kItemSystemTypeEquipment, 502},
                        {Idiom::Phone, kItemSystemTypeFate, 601},
                        {Idiom::Phone, kItemSystemTypeItem, 702}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    startOn(c.idiom);
    writeButtons(c.idiom == Idiom::Pad);
    auto detail = box();
    detail->setMessageBoxWith(c.type, c.id, 1);
    detail->setPosition(CGPoint{10, 10});
    scene_->visit();
    cardstest::expectEveryLetterInsideTheBox(*detail);
    EXPECT_EQ(seeThroughPixels(detail.get(), 2), 0);
    detail->removeFromParentAndCleanup(true);
  }
}

TEST_F(PackageBoxTest, WearButtonWearsThroughTheCharacterPanelThenTheBoxCloses) {
  openCharacterPanel();
  auto detail = box();
  detail->setMessageBoxWith(kItemSystemTypeEquipment, 502, 1);
  const CGPoint wear = buttonPoint(*detail, PackageBox::kWearTag);
  send(TouchPhase::Began, wear);
  EXPECT_TRUE(panel_->worn.empty());
  send(TouchPhase::Ended, wear);
  EXPECT_EQ(panel_->worn, std::vector<std::int32_t>{502});
  EXPECT_TRUE(panel_->boxUpWhenWorn) << "the box goes after the action, when the touch is over";
  EXPECT_EQ(detail->parent(), nullptr);

  // Called outside a touch (the panel gone meanwhile: nothing happens).
  auto again = box();
  again->setMessageBoxWith(kItemSystemTypeEquipment, 501, 1);
  VxNode* wearButton = again->button(PackageBox::kWearTag);
  ASSERT_NE(wearButton, nullptr);
  CharacterPanelLink::clearShared(panel_.get());
  again->tapped(wearButton);
  EXPECT_EQ(panel_->worn, std::vector<std::int32_t>{502});
  EXPECT_EQ(again->parent(), scene_.get());
}

TEST_F(PackageBoxTest, AnyTapClosesTheBoxWhenLiftedAndNothingBehindSeesIt) {
  // Behind the box at the card grid's priority.
  auto behind = addBehind(-127);
  ASSERT_NE(behind, nullptr);
  for (CGPoint at : {CGPoint{50, 50}, CGPoint{900, 700}}) {
    auto detail = box();
    detail->setMessageBoxWith(kItemSystemTypeItem, 701, 1);
    send(TouchPhase::Began, at);
    EXPECT_EQ(detail->parent(), scene_.get()) << "still up while the finger is down";
    send(TouchPhase::Ended, at);
    EXPECT_EQ(detail->parent(), nullptr);
  }
  // The sell button acts and the box closes, once; a cancelled touch closes it too.
  auto detail = box();
  detail->setMessageBoxWith(kItemSystemTypeItem, 701, 1);
  tap(buttonPoint(*detail, PackageBox::kSellTag));
  EXPECT_EQ(detail->parent(), nullptr);
  auto cancelled = box();
  send(TouchPhase::Began, CGPoint{60, 60});
  send(TouchPhase::Cancelled, CGPoint{60, 60});
  EXPECT_EQ(cancelled->parent(), nullptr);
  EXPECT_EQ(behind->touches, 0);
  tap(CGPoint{50, 50});
  EXPECT_EQ(behind->touches, 1);
}

TEST_F(PackageBoxTest, SaleAndSynthesisDictionaries) {
  EXPECT_EQ(PackageBox::saleDictionary(kItemSystemTypeEquipment, 501), (Dict{{"equip", List{501}}}));
  EXPECT_EQ(PackageBox::saleDictionary(kItemSystemTypeItem, 701), (Dict{{"item", List{701}}}));
  EXPECT_EQ(PackageBox::saleDictionary(kItemSystemTypeFate, 601), (Dict{{"fate", List{601}}}));
  EXPECT_EQ(PackageBox::saleDictionary(77, 1), std::nullopt);
  // A card of 10 from a stack of 25: the synthesis counts the whole stack.
  EXPECT_EQ(PackageBox::synthesizeDictionary(702, 10), (Dict{{"id", 702}, {"iid", 42}, {"count", 25}}));
  EXPECT_EQ(PackageBox::synthesizeDictionary(999, 10), (Dict{{"id", 999}, {"iid", 0}, {"count", 10}}));
}

// The box on the bag window (type 3 on the window host), as a tap on a card opens it.
class PackageBoxOnBagWindowTest : public itemstest::ItemsFixture {
 protected:
  void SetUp() override {
    ItemsFixture::SetUp();
    if (HasFatalFailure()) return;
    // Fragments of 10 a card.
    tables().as_object()["item"].as_object()["52"] =
        Dict{{"id", 52}, {"type", 3}, {"quality", 3}, {"stack", 10}, {"name", "碎片"}, {"price", 1}};
    store().setStaticRows(staticRows());
    writeButtons();
  }
  void TearDown() override {
    if (gameui::Window* host = gameui::Window::existing()) host->removeAllChildrenWithCleanup(true);
    gameui::Window::stopAll();
    gameui::AlertManager::stopAll();
    ItemsFixture::TearDown();
  }
  void writeButtons() {
    for (const char* base : {PackageBox::kSellImage, PackageBox::kWearImage, PackageBox::kSynthesizeImage}) {
      for (const char* look : {"_1.png", "_2.png"})
        writeSolid(std::string(base) + look, 30, 15, {200, 150, 50, 255});
    }
  }
  PackagePanel* open(const datatest::PlayerRecordBuilder& builder) {
    start(Idiom::Phone);
    store().initPlayerData(builder.build());
    gameui::Window::shared()->addChild(PackagePanel::node(), 10, PackagePanel::kWindowType);
    EXPECT_TRUE(platform::RunLoop::main().runUntil([] { return !PackagePanel::isSortingObjects(); }, 10.0));
    advance(kStep);
    return PackagePanel::share();
  }
  static PackageBox* boxOf(PackagePanel* panel) {
    return dynamic_cast<PackageBox*>(panel->getChildByTag(PackagePanel::kBoxTag));
  }
  static CGPoint buttonOf(PackageBox* box, int tag) {
    VxNode* button = box->button(tag);
    return button ? box->convertToWorldSpace(button->position()) : CGPoint{-1, -1};
  }
};

TEST_F(PackageBoxOnBagWindowTest, SellHandsTheWindowTheOneIdAndCloses) {
  PackagePanel* panel = open(record().item(711, 41, 3));
  ASSERT_NE(panel, nullptr);
  panel->setMessageBoxWith(kItemSystemTypeItem, 711, 3);
  PackageBox* box = boxOf(panel);
  ASSERT_NE(box, nullptr);
  tap(buttonOf(box, PackageBox::kSellTag));
  ASSERT_TRUE(panel->pendingSale().has_value());
  EXPECT_EQ(*panel->pendingSale(), (Dict{{"item", List{711}}}));
  EXPECT_EQ(boxOf(panel), nullptr);
}

TEST_F(PackageBoxOnBagWindowTest, SynthesisCountsTheWholeStackNotTheTappedCard) {
  // 12 fragments make cards of 10 and 2; the card of 2 opens the box.
  PackagePanel* panel = open(record().item(712, 52, 12));
  ASSERT_NE(panel, nullptr);
  panel->setMessageBoxWith(kItemSystemTypeItem, 712, 2);
  PackageBox* box = boxOf(panel);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->button(PackageBox::kSynthesizeTag) && box->button(PackageBox::kSynthesizeTag)->visible());
  tap(buttonOf(box, PackageBox::kSynthesizeTag));
  EXPECT_EQ(sentActions(), std::vector<std::string>{"useItem"});
  EXPECT_EQ(boxOf(panel), nullptr);
}

}  // namespace
