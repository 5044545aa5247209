// The jewel shop on the virtual clock, its static rows and settings written
// to the game data and its requests read back from a fake socket: the grid
// the settings and the offer make, locked cells and their unlocking, the
// cells' looks, purchases in silver and in ingots with their checks and
// confirmations, tiered refresh prices, the countdown to the server's own
// renewal, replies that fail, and replies that come after the shop went.
// Screenshots on both devices.

#include "items/JewelBuy.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxArray.h"
#include "items/JewelBuyItem.h"
#include "items/JewelBuyItemDisable.h"
#include "items/jewelShopSettings.h"
#include "items/jewelShopState.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/image/PngCodec.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/BakedWords.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Contrast.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/LayoutSettled.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/standin/GemActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/World.h"
#include "ui/AlertManager.h"
#include "ui/JewlIconViewerContent.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// Rows 101-105 cost ingots except 102 (500 silver), 106 costs 5000 silver;
// gem 2's name carries the
// markup's separators and an unknown quality.
const Value& jewelShopTables() {
  static const Value tables = gamelinktest::json(R"({
    "gem_shop": {
      "101": {"id": 101, "gid": 1, "lv": 3, "coin3": 30, "coin1": 0},
      "102": {"id": 102, "gid": 2, "lv": 0, "coin3": 0, "coin1": 500},
      "103": {"id": 103, "gid": 3, "lv": 12, "coin3": 5, "coin1": 900},
      "104": {"id": 104, "gid": 1, "lv": 1, "coin3": 10, "coin1": 0},
      "105": {"id": 105, "gid": 3, "lv": 2, "coin3": 10, "coin1": 0},
      "106": {"id": 106, "gid": 3, "lv": 1, "coin3": 0, "coin1": 5000}
    },
    "gem": {
      "1": {"id": 1, "name": "红宝石", "quality": 2, "parts": "1|2"},
      "2": {"id": 2, "name": "翡|翠#石*^", "quality": 9, "parts": "3"},
      "3": {"id": 3, "name": "蓝宝石", "quality": 5, "parts": "4"}
    },
    "error": {
      "77": {"id": 77, "info": "珠宝已售出"}
    },
    "setting": {
      "gemShopMaxIndex": "12",
      "gemShopDefaultIndex": "5",
      "gemShopIndexCost": "1:20|2:40|3:80",
      "gemShopResetCost": "10:1:3|20:4:99"
    }
  })");
  return tables;
}

using vxtest::overlap;
using vxtest::worldBox;

class JewelBuyTest : public vxtest::OverlayFixture {
 protected:
  JewelBuyTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    GameDB& db = *GameDB::shared();
    for (const char* table : {"gem_shop", "gem", "error", "setting"}) {
      ASSERT_TRUE(db.writeDB(jewelShopTables().at(table).as_object(), table));
    }
    hooks_->errorText = [](int code) { return GameDB::shared()->getErrorMsg(code); };
    record_ = standin::playerRecord(standin::Character{7, "侠客", 2, 3, 0, 0}, 70001);
    setPlayer("coin1", 1000);
    setPlayer("coin2", 40);
    setPlayer("coin3", 0);
  }

  void TearDown() override {
    closeShop();
    // A sample store the pictures' test made belongs to this test's home.
    GameResourceLoader::purgeShared();
    for (const char* key :
         {"no.remind.gem.shop.gold", "no.remind.gem.shop.refresh", "no.remind.gem.shop.unlock"}) {
      store().recordPlayerSetting(key, Value(false));
    }
    setJewelShopTouchInPanel(false);
    GameConnectionHelper::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  static GameConnection& link() { return GameConnection::share(); }
  static GameConfigure& store() { return GameConfigure::shared(); }
  void setPlayer(const char* key, std::int64_t value) { record_["player"].as_object()[key] = value; }
  static std::int64_t playerInt(const char* key) {
    return platform::int64Value(platform::get(store().getPlayerInfo(), key));
  }

  // The client enters with the record; the shop opens as the window host
  // opens it (type 39, z 10, tag 39), at `scale` (as a frame larger than
  // the screen shrinks it before it is built).
  JewelBuy* openShop(Idiom idiom = Idiom::Pad, bool tall = false, float scale = 1) {
    store().initPlayerData(record_);
    start(idiom, tall);
    shop_ = JewelBuy::node();
    shop_->setWindowType(JewelBuy::kWindowType);
    shop_->setScale(scale);
    scene_->addChild(shop_, 10, JewelBuy::kWindowType);
    return shop_.get();
  }
  // openShop, then the offer arrives.
  JewelBuy* showOffer(const List& sids, std::int64_t rc = 0, std::int64_t t = 600, Idiom idiom = Idiom::Pad,
                      bool tall = false, float scale = 1) {
    openShop(idiom, tall, scale);
    reply(offer("gemShop", sids, rc, t));
    return shop_.get();
  }
  void closeShop() {
    if (shop_) shop_->removeFromParentAndCleanup(true);
    shop_ = nullptr;
  }

  static Value offer(const char* action, const List& sids, std::int64_t rc, std::int64_t t, Value data = {}) {
    Dict d{{"sids", sids}, {"rc", rc}, {"t", t}};
    if (!data.is_null()) d["data"] = std::move(data);
    return Dict{{"s", 1}, {"f", action}, {"d", std::move(d)}};
  }

  struct Sent {
    std::string action;
    Value data;
  };
  std::vector<Sent> sent() const {
    std::vector<Sent> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      const Value request = gamelinktest::writtenRequest(bytes);
      out.push_back({platform::stringValue(platform::get(request, "f")), platform::get(request, "d")});
    }
    return out;
  }
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const Sent& s : sent()) out.push_back(s.action);
    return out;
  }
  // Feeds a reply to the newest request still live.
  void reply(const Value& json) {
    const auto& live = GameConnectionRequest::liveRequests();
    ASSERT_FALSE(live.empty()) << "no request waits for a reply";
    link().socket(
        &socket_,
        gamelinktest::replyFrame(static_cast<std::uint16_t>(live.back()->tag()), platform::toJson(json)), 0);
  }

  // The cells in grid order.
  std::vector<VxNode*> cells() const {
    std::vector<VxNode*> out;
    VxNode* content = shop_ ? shop_->panelContent() : nullptr;
    if (!content || !content->children()) return out;
    for (std::uint32_t i = 0; i < content->children()->count(); ++i) {
      out.push_back(static_cast<VxNode*>(content->children()->objectAtIndex(i)));
    }
    return out;
  }
  JewelBuyItem* item(std::size_t index) const {
    const std::vector<VxNode*> all = cells();
    return index < all.size() ? dynamic_cast<JewelBuyItem*>(all[index]) : nullptr;
  }
  // "o" offered, "b" bought (no icon), "x" locked.
  std::string looks() const {
    std::string out;
    for (VxNode* cell : cells()) {
      if (auto* offered = dynamic_cast<JewelBuyItem*>(cell)) {
        out += offered->getChildByTag(JewelBuyItem::kIconTag) ? 'o' : 'b';
      } else {
        out += dynamic_cast<JewelBuyItemDisable*>(cell) ? 'x' : '?';
      }
    }
    return out;
  }

  static gameui::MessageAlert* alertShown() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }
  static CGPoint worldCentre(VxNode* node) {
    return node->convertToWorldSpace(CGPoint{node->contentSize().width / 2, node->contentSize().height / 2});
  }

  gamelinktest::FakeSocket socket_;
  Dict record_;
  Ref<JewelBuy> shop_;
};

TEST_F(JewelBuyTest, TheSettingsAndTheOfferMakeRowsOfFiveWithTheCellsBeyondTheOfferLocked) {
  JewelBuy* shop = openShop();
  EXPECT_EQ(shop->windowMaxCount(), 12);
  EXPECT_EQ(shop->windowDefaultCount(), 5);
  ASSERT_EQ(actions(), std::vector<std::string>{"gemShop"});
  EXPECT_TRUE(sent()[0].data.is_null() || sent()[0].data == Value(Dict{})) << "an empty dictionary";
  EXPECT_EQ(shop->panel(), jewelShopPanel());
  EXPECT_EQ(shop->getChildByTag(JewelBuy::kPanelTag), shop->panel());

  reply(offer("gemShop", List{101, 102, 103, 104, 105}, 0, 600));
  EXPECT_EQ(looks(), "oooooxxxxxxx");
  // Three rows of 166 points, 5 apart, and 10 more.
  const float h = shop->panelContent()->contentSize().height;
  EXPECT_EQ(h, 3 * 166 + 10 + 2 * 5);
  std::vector<int> perRow(3, 0);
  const std::vector<VxNode*> all = cells();
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    const CGPoint at = all[i]->position();
    EXPECT_EQ(at, shop->getItemPoint(static_cast<std::int32_t>(i)));
    EXPECT_EQ(at.x, static_cast<float>(i % 5) * 155 + 15);
    const int row = static_cast<int>((h - 171 - at.y) / 171);
    EXPECT_EQ(at.y, h - 171 - static_cast<float>(row) * 171);
    ASSERT_LT(row, 3);
    ++perRow[static_cast<std::size_t>(row)];
  }
  EXPECT_EQ(perRow, (std::vector<int>{5, 5, 2}));
  EXPECT_EQ(item(0)->jewelShopId(), 101);
  EXPECT_EQ(item(4)->jewelShopId(), 105);
}

TEST_F(JewelBuyTest, AShopThatEntersAgainBuildsOneGridAndAsksForTheOfferAgain) {
  JewelBuy* shop = showOffer(List{101, 0});
  const Ref<JewelBuy> keep(shop);
  shop->removeFromParentAndCleanup(false);
  EXPECT_EQ(jewelShopPanel(), nullptr) << "forgotten on leaving";
  scene_->addChild(shop_, 10, JewelBuy::kWindowType);
  EXPECT_EQ(actions(), (std::vector<std::string>{"gemShop", "gemShop"}));
  reply(offer("gemShop", List{101, 0}, 0, 600));
  int panels = 0;
  for (std::uint32_t i = 0; i < shop->children()->count(); ++i) {
    if (dynamic_cast<VxPanel*>(shop->children()->objectAtIndex(i))) ++panels;
  }
  EXPECT_EQ(panels, 1);
  EXPECT_EQ(jewelShopPanel(), shop->panel());
  EXPECT_EQ(looks(), "ob" + std::string(10, 'x'));
}

TEST_F(JewelBuyTest, ATappedLockedCellAsksForTheFirstUnlockAndTheReplyUnlocksItAndMergesItsData) {
  setPlayer("coin2", 25);
  JewelBuy* shop = showOffer(List{101, 102, 103, 104, 105});
  // Held: the reply below rebuilds the grid, and the last tap is on this cell.
  Ref<JewelBuyItemDisable> locked(dynamic_cast<JewelBuyItemDisable*>(cells()[11]));
  ASSERT_NE(locked, nullptr);

  // A touch that began outside the panel does nothing.
  setJewelShopTouchInPanel(false);
  locked->unlockTapped(nullptr);
  EXPECT_EQ(alertShown(), nullptr);

  // Any locked cell asks for ordinal 1 of the table: 20 ingots.
  setJewelShopTouchInPanel(true);
  locked->unlockTapped(nullptr);
  ASSERT_NE(alertShown(), nullptr);
  EXPECT_EQ(alertShown()->message(), gameui::localizedFormat("jewel_buy_unlock_item", {20LL}));
  EXPECT_EQ(alertShown()->recordKey(), "no.remind.gem.shop.unlock");
  EXPECT_EQ(actions().size(), 1u) << "nothing sent before the confirmation";
  alertShown()->selectOK(nullptr);
  ASSERT_EQ(actions().back(), "gemShopAdd");
  shop->doUnlockItem();
  EXPECT_EQ(actions().size(), 2u) << "one unlock waits at a time";

  reply(offer("gemShopAdd", List{101, 102, 103, 104, 105, 101}, 0, 500, Dict{{"coin2", 5}}));
  EXPECT_EQ(looks(), "ooooooxxxxxx");
  EXPECT_EQ(playerInt("coin2"), 5) << "the reply's data is merged";
  EXPECT_EQ(shop->countDown(), 501);

  // The next cell costs 40; with 5 ingots left the toast shows and nothing goes.
  EXPECT_EQ(shop->nextUnlockCost(), 40);
  const std::size_t before = toastCount();
  locked->unlockTapped(nullptr);
  EXPECT_EQ(toastCount(), before + 1);
  EXPECT_EQ(actions().size(), 2u);
}

TEST_F(JewelBuyTest, CellsShowTheirRowAndABoughtSidShowsTheGreyFrameAndAnInactiveButton) {
  showOffer(List{101, 0, 102, 103});
  EXPECT_EQ(looks(), "obooxxxxxxxx");
  JewelBuyItem* ruby = item(0);
  EXPECT_EQ(ruby->gid(), 1);
  EXPECT_EQ(ruby->level(), 3);
  EXPECT_EQ(ruby->cost(), 30);
  EXPECT_EQ(ruby->moneyType(), JewelBuyItem::kIngots);
  EXPECT_EQ(ruby->name(), "红宝石");
  EXPECT_EQ(ruby->quality(), 2);
  for (int tag = JewelBuyItem::kFrameTag; tag <= JewelBuyItem::kLevelDigitsTag; ++tag) {
    EXPECT_NE(ruby->getChildByTag(tag), nullptr) << tag;
  }
  auto* buy = dynamic_cast<VxSimpleButton*>(ruby->getChildByTag(JewelBuyItem::kBuyTag));
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->call().name(), VX_SEL(JewelBuyItem::buyTapped).name());

  // Bought: the grey frame and a button that calls nothing.
  JewelBuyItem* bought = item(1);
  EXPECT_EQ(bought->jewelShopId(), 0);
  for (int tag : {JewelBuyItem::kIconTag, JewelBuyItem::kNameTag, JewelBuyItem::kPriceTag}) {
    EXPECT_EQ(bought->getChildByTag(tag), nullptr) << tag;
  }
  ASSERT_NE(bought->getChildByTag(JewelBuyItem::kFrameTag), nullptr);
  auto* inactive = dynamic_cast<VxSimpleButton*>(bought->getChildByTag(JewelBuyItem::kBuyTag));
  ASSERT_NE(inactive, nullptr);
  EXPECT_TRUE(inactive->call().name().empty());

  // A silver row: 500 silver, the silver icon; its name escaped, in the
  // colour of an unknown quality.
  JewelBuyItem* silver = item(2);
  EXPECT_EQ(silver->moneyType(), JewelBuyItem::kSilver);
  EXPECT_EQ(silver->cost(), 500);
  EXPECT_EQ(JewelBuyItem::moneyIcon(silver->moneyType()), "images/ui/object-icon/1.png");
  EXPECT_EQ(JewelBuyItem::moneyIcon(JewelBuyItem::kIngots), "images/ui/object-icon/2.png");
  EXPECT_EQ(JewelBuyItem::moneyIcon(7), "images/ui/object-icon/1.png");
  EXPECT_EQ(JewelBuyItem::nameMarkup(silver->name(), silver->quality()), "|翡翠石#FEEC82|");
  EXPECT_EQ(JewelBuyItem::nameMarkup("红宝石", 2), "|红宝石#0694D8|");
  const char* colours[] = {"EEE4D0", "31B652", "0694D8", "EF04DE", "F74900", "F70000", "FEEC82"};
  for (int quality = 0; quality <= 6; ++quality) {
    EXPECT_EQ(JewelBuyItem::nameMarkup("x", quality), fmt::format("|x#{}|", colours[quality]));
  }

  // Level 0 still shows its digit; level 12 two digits (cells of 15 x 20).
  for (const auto& [index, width] : {std::pair<std::size_t, float>{2, 15}, {3, 30}}) {
    VxNode* digits = item(index)->getChildByTag(JewelBuyItem::kLevelDigitsTag);
    ASSERT_NE(digits, nullptr) << index;
    EXPECT_EQ(digits->contentSize(), (CGSize{width, 20})) << index;
  }
}

struct JewelBuyCase {
  const char* what;
  std::size_t cell;    // 0: 30 ingots; 2: 500 silver
  std::int64_t money;  // silver or ingots, by the cell
  bool remembered;     // "no.remind.gem.shop.gold"
  bool touchInPanel;
  bool sends;  // at once
  bool asks;
  bool toast;
  std::int64_t gift = 0;  // gift ingots ("coin3") besides `money`
};

// Every quality's name colour on the name's strip: the strip is opaque and
// lies under the whole name, so the name reads whatever the cell shows.
TEST_F(JewelBuyTest, TheNameReadsOnAnOpaqueStripOnEveryDevice) {
  const _vxColor4B strip = JewelBuyItem::kNameStripColor;
  EXPECT_EQ(strip.a, 255);
  const double under = vxtest::luminance(strip);
  for (int quality = 0; quality <= 6; ++quality) {
    EXPECT_GE((vxtest::luminance(itemQualityColor(quality)) + 0.05) / (under + 0.05), 4.5) << quality;
  }
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    showOffer(List{101, 102}, 0, 600, idiom);
    for (std::size_t index = 0; index < 2; ++index) {
      VxNode* name = item(index)->getChildByTag(JewelBuyItem::kNameTag);
      ASSERT_NE(name, nullptr) << index;
      VxNode* back = name->getChildByTag(JewelBuyItem::kNameStripTag);
      ASSERT_NE(back, nullptr) << index;
      const CGRect text = worldBox(name);
      const CGRect covered = worldBox(back);
      EXPECT_LE(covered.origin.x, text.origin.x) << index;
      EXPECT_LE(covered.origin.y, text.origin.y) << index;
      EXPECT_GE(covered.origin.x + covered.size.width, text.origin.x + text.size.width) << index;
      EXPECT_GE(covered.origin.y + covered.size.height, text.origin.y + text.size.height) << index;
      // Inside its cell.
      const CGRect cell = worldBox(item(index));
      EXPECT_GE(covered.origin.x, cell.origin.x) << index;
      EXPECT_LE(covered.origin.x + covered.size.width, cell.origin.x + cell.size.width) << index;
    }
    closeShop();
    GameConnectionRequest::removeAll();
  }
}

// On every device the name's strip stands under the jewel's frame, not
// across the picture, and above the price and the buy button; its letters
// (blue, the pale colour of an unknown quality, red) stand out from the
// strip by 7 to 1 or more and are drawn large enough to read at a glance.
TEST_F(JewelBuyTest, TheNameStandsUnderThePictureInLettersThatStandOutFromItsStrip) {
  const _vxColor4B strip = JewelBuyItem::kNameStripColor;
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    showOffer(List{101, 102, 106}, 0, 600, device.idiom, device.tall);
    for (std::size_t index = 0; index < 3; ++index) {
      SCOPED_TRACE(index);
      JewelBuyItem* cell = item(index);
      ASSERT_NE(cell, nullptr);
      auto* name = dynamic_cast<gameui::StringSprite*>(cell->getChildByTag(JewelBuyItem::kNameTag));
      VxNode* frame = cell->getChildByTag(JewelBuyItem::kFrameTag);
      VxNode* price = cell->getChildByTag(JewelBuyItem::kPriceTag);
      VxNode* buy = cell->getChildByTag(JewelBuyItem::kBuyTag);
      ASSERT_TRUE(name && price && buy);
      VxNode* back = name->getChildByTag(JewelBuyItem::kNameStripTag);
      ASSERT_NE(back, nullptr);
      const CGRect under = worldBox(back);
      // An unknown quality has no frame of its own; the jewel stands alone.
      VxNode* picture = frame ? frame : cell->getChildByTag(JewelBuyItem::kIconTag);
      ASSERT_NE(picture, nullptr);
      EXPECT_LE(under.origin.y + under.size.height, worldBox(picture).origin.y + 0.01f)
          << "the strip across the picture";
      EXPECT_FALSE(overlap(under, worldBox(price))) << "the strip over the price";
      EXPECT_FALSE(overlap(under, worldBox(buy))) << "the strip over the buy button";
      ASSERT_FALSE(name->layout().glyphs.empty());
      for (const auto& glyph : name->layout().glyphs) {
        EXPECT_GE(vxtest::contrast(glyph.color, strip), 7.0) << glyph.glyph;
        // Letters as drawn: at least 9 points on a phone, 16 on the pad.
        const float drawn = glyph.fontSize * worldBox(name).size.height / name->contentSize().height;
        EXPECT_GE(drawn, device.idiom == Idiom::Pad ? 16.0f : 9.0f) << glyph.glyph;
      }
    }
    closeShop();
    GameConnectionRequest::removeAll();
  }
}

// A phone's cell in a window drawn at 0.85 (as the smaller phone draws
// it): the name's and the price's letters and the buy button's word stay at
// 9 points or more; the name's strip, the price's letters and icon and the
// buy button stack inside the cell without covering one another, and the
// strip stays below the stone, for a short and a long price.
TEST_F(JewelBuyTest, APhonesCellKeepsItsWordsReadableAndApartInAShrunkWindow) {
  // A text's letters: their size in world points and the band they fill
  // (a line's letters stand in the middle of its box).
  struct Letters {
    float points = 0;
    CGRect band{};
  };
  const auto lettersOf = [](gameui::StringSprite* text) {
    float smallest = 1000;
    for (const auto& glyph : text->layout().glyphs) {
      if (glyph.glyph != " ") smallest = std::min(smallest, glyph.fontSize);
    }
    const CGRect box = worldBox(text);
    const float points = smallest * box.size.height / text->contentSize().height;
    const float middle = box.origin.y + box.size.height / 2;
    return Letters{points, CGRect{{box.origin.x, middle - points / 2}, {box.size.width, points}}};
  };
  const auto inside = [](const CGRect& part, const CGRect& whole) {
    return part.origin.x >= whole.origin.x - 0.01f && part.origin.y >= whole.origin.y - 0.01f &&
           part.origin.x + part.size.width <= whole.origin.x + whole.size.width + 0.01f &&
           part.origin.y + part.size.height <= whole.origin.y + whole.size.height + 0.01f;
  };
  for (const bool tall : {false, true}) {
    SCOPED_TRACE(tall ? "tall phone" : "phone");
    JewelBuy* shop = showOffer(List{101, 106}, 0, 600, Idiom::Phone, tall);
    shop->setScale(0.85f);
    for (std::size_t index = 0; index < 2; ++index) {
      SCOPED_TRACE(index == 0 ? "30 ingots" : "5000 silver");
      JewelBuyItem* cell = item(index);
      ASSERT_NE(cell, nullptr);
      auto* name = dynamic_cast<gameui::StringSprite*>(cell->getChildByTag(JewelBuyItem::kNameTag));
      VxNode* price = cell->getChildByTag(JewelBuyItem::kPriceTag);
      VxNode* buy = cell->getChildByTag(JewelBuyItem::kBuyTag);
      VxNode* jewel = cell->getChildByTag(JewelBuyItem::kIconTag);
      ASSERT_TRUE(name && price && buy && jewel);
      ASSERT_EQ(price->children()->count(), 2u);
      auto* icon = static_cast<VxNode*>(price->children()->objectAtIndex(0));
      auto* amount = dynamic_cast<gameui::StringSprite*>(price->children()->objectAtIndex(1));
      ASSERT_NE(amount, nullptr);
      const Letters named = lettersOf(name), priced = lettersOf(amount);
      EXPECT_GE(named.points, 9.0f);
      EXPECT_GE(priced.points, 9.0f);

      const CGRect box = worldBox(cell);
      const CGRect strip = worldBox(name->getChildByTag(JewelBuyItem::kNameStripTag));
      const CGRect money = worldBox(icon), button = worldBox(buy), stone = worldBox(jewel);
      // The buy button's word is drawn into its picture, as large as those.
      EXPECT_GE(vxtest::bakedLetterPoints(JewelBuyItem::kBuyImage, "购买", "STHeitiTC-Medium", {},
                                          button.size.height / buy->contentSize().height),
                9.0f)
          << "the buy button's word";
      for (const CGRect& part : {strip, money, worldBox(amount), button, stone})
        EXPECT_TRUE(inside(part, box));
      EXPECT_FALSE(overlap(strip, money));
      EXPECT_FALSE(overlap(strip, priced.band));
      EXPECT_FALSE(overlap(money, priced.band));
      EXPECT_FALSE(overlap(money, button));
      EXPECT_FALSE(overlap(priced.band, button));
      EXPECT_FALSE(overlap(named.band, stone));
      // The strip may hide the frame's lower edge but not the stone: it
      // stays in the icon's lowest tenth (the stone's margin).
      EXPECT_LE(strip.origin.y + strip.size.height, stone.origin.y + stone.size.height / 10);
    }
    closeShop();
    GameConnectionRequest::removeAll();
  }
}

// Cells scrolled out of the panel's view are not drawn and their buttons
// take no touch (a locked cell's button would otherwise claim touches below
// the panel); they come back as they scroll in. Each shows or hides as the
// list is made and as it scrolls, before anything is drawn.
TEST_F(JewelBuyTest, OnlyTheCellsInThePanelsViewAreShown) {
  showOffer(List{101, 102, 103, 104, 105});
  const auto shownRows = [this] {
    std::string out;
    for (VxNode* cell : cells()) out += cell->visible() ? 's' : '-';
    return out;
  };
  EXPECT_EQ(shownRows(), "ssssssssss--");
  shop_->panel()->updateContentToBottom();
  EXPECT_EQ(shownRows(), "-----sssssss");
  shop_->panel()->updateContentToTop();
  EXPECT_EQ(shownRows(), "ssssssssss--");
  scene_->visit();
  EXPECT_EQ(shownRows(), "ssssssssss--") << "drawing changes nothing";
}

// The countdown starts right of its caption, also once a phone has raised
// the caption's letters for a window drawn smaller than its size.
TEST_F(JewelBuyTest, TheCountdownStaysRightOfItsCaption) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    JewelBuy* shop = showOffer(List{101}, 0, 7200, idiom, false, 0.8f);
    VxLabelTTF* caption = nullptr;
    for (std::uint32_t i = 0; i < shop->children()->count(); ++i) {
      auto* label = dynamic_cast<VxLabelTTF*>(shop->children()->objectAtIndex(i));
      if (label && label->string() == gameui::localizedText("jewel_buy_refresh_time")) caption = label;
    }
    ASSERT_NE(caption, nullptr);
    // No frame drawn: the phone raised the caption's letters as it was built.
    if (idiom == Idiom::Phone) {
      float drawn = 1;
      for (VxNode* node = caption; node; node = node->parent()) drawn *= node->scaleY();
      EXPECT_GE(caption->fontSize() * drawn, VxLabelTTF::kMinPhoneFontPoints - 0.01f);
    }
    const CGRect title = worldBox(caption);
    const CGRect time = worldBox(shop->refreshTimeLabel());
    EXPECT_GE(time.origin.x, title.origin.x + title.size.width);
    EXPECT_FALSE(overlap(title, time));
    closeShop();
    GameConnectionRequest::removeAll();
  }
}

// On every device (a phone's shop shrunk as a larger frame shrinks it) the
// shop is laid out before its first frame: drawing moves, scales or resizes
// nothing in it.
TEST_F(JewelBuyTest, TheShopsLayoutIsFinalBeforeItIsDrawn) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    JewelBuy* shop = showOffer(List{101, 106}, 0, 7200, device.idiom, device.tall,
                               device.idiom == Idiom::Pad ? 1.0f : 0.8f);
    const std::vector<vxtest::NodeLayout> before = vxtest::layoutOf(shop);
    director_->drawScene();
    director_->drawScene();
    EXPECT_EQ(vxtest::layoutChanges(before), std::vector<std::string>{});
    closeShop();
    GameConnectionRequest::removeAll();
  }
}

TEST_F(JewelBuyTest, BuyingChecksTheFundsAndAsksOnlyForIngotsNotRemembered) {
  const std::vector<JewelBuyCase> cases{
      {"silver, enough", 2, 500, false, true, true, false, false},
      {"silver, short", 2, 499, false, true, false, false, true},
      {"ingots, asked", 0, 30, false, true, false, true, false},
      {"ingots, remembered", 0, 30, true, true, true, false, false},
      {"ingots, short", 0, 29, true, true, false, false, true},
      // Gift ingots count with the bought ones.
      {"ingots, 10 bought and 20 gift", 0, 10, true, true, true, false, false, 20},
      {"ingots, all 30 gift", 0, 0, true, true, true, false, false, 30},
      {"ingots, 9 bought and 20 gift", 0, 9, true, true, false, false, true, 20},
      {"touch began outside the panel", 2, 500, false, false, false, false, false},
  };
  for (const JewelBuyCase& c : cases) {
    SCOPED_TRACE(c.what);
    setPlayer("coin1", c.cell == 2 ? c.money : 0);
    setPlayer("coin2", c.cell == 0 ? c.money : 0);
    setPlayer("coin3", c.gift);
    showOffer(List{101, 102, 102});
    store().recordPlayerSetting("no.remind.gem.shop.gold", Value(c.remembered));
    socket_.writes.clear();
    const std::size_t before = toastCount();
    setJewelShopTouchInPanel(c.touchInPanel);
    item(c.cell)->buyTapped(nullptr);
    if (c.sends) {
      ASSERT_EQ(actions(), std::vector<std::string>{"gemShopBuy"});
      EXPECT_EQ(sent()[0].data, (Value(Dict{{"sid", c.cell == 2 ? 102 : 101}})));
    } else {
      EXPECT_TRUE(actions().empty());
    }
    EXPECT_EQ(alertShown() != nullptr, c.asks);
    if (c.asks) {
      EXPECT_EQ(alertShown()->message(), gameui::localizedFormat("jewel_buy_yuanbao_buy", {30LL}));
      alertShown()->selectOK(nullptr);
      EXPECT_EQ(actions(), std::vector<std::string>{"gemShopBuy"}) << "sent on the confirmation";
    }
    EXPECT_EQ(toastCount() > before, c.toast);
    closeShop();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    GameConnectionRequest::removeAll();
    store().recordPlayerSetting("no.remind.gem.shop.gold", Value(false));
  }
}

TEST_F(JewelBuyTest, ATapOnABuyButtonInViewBuysOnceAndTheReplyTurnsTheCellBought) {
  setPlayer("coin1", 1000);
  showOffer(List{102, 102});
  advance(0.1);
  auto* buy = dynamic_cast<VxSimpleButton*>(item(0)->getChildByTag(JewelBuyItem::kBuyTag));
  ASSERT_NE(buy, nullptr);
  tap(worldCentre(buy));
  ASSERT_EQ(actions(), (std::vector<std::string>{"gemShop", "gemShopBuy"}));
  // Another cell's purchase waits for the first.
  setJewelShopTouchInPanel(true);
  item(1)->buyTapped(nullptr);
  EXPECT_EQ(actions().size(), 2u);

  const Value jewel = Dict{{"id", 9001}, {"gid", 2}, {"level", 0}, {"used", 0}, {"isTrade", 0}};
  std::size_t before = toastCount();
  reply(
      Dict{{"s", 1}, {"f", "gemShopBuy"}, {"d", Dict{{"data", Dict{{"coin1", 500}, {"gem", List{jewel}}}}}}});
  EXPECT_EQ(looks(), "bo" + std::string(10, 'x'));
  EXPECT_EQ(item(0)->getChildByTag(JewelBuyItem::kNameTag), nullptr);
  EXPECT_EQ(item(0)->jewelShopId(), 102);
  EXPECT_EQ(playerInt("coin1"), 500);
  EXPECT_FALSE(store().getPlayerJewelInfoById(9001).is_null()) << "the jewel is in the bag";
  EXPECT_EQ(toastCount(), before + 1) << "the jewel that came is shown, not the silver spent";

  // The second cell may buy now; a refusal shows the error text and keeps
  // the cell.
  before = toastCount();
  item(1)->buyTapped(nullptr);
  ASSERT_EQ(actions().back(), "gemShopBuy");
  reply(Dict{{"s", 0}, {"f", "gemShopBuy"}, {"m", 77}});
  EXPECT_EQ(toastCount(), before + 1);
  EXPECT_EQ(looks(), "bo" + std::string(10, 'x'));
}

TEST_F(JewelBuyTest, RefreshPricesAreTieredTotalsAndARefreshReplacesTheOffer) {
  // Tiers (10, 1, 3) and (20, 4, 99): refresh 2 costs 20, refresh 4 costs 50.
  struct Price {
    std::int64_t rc;
    std::int64_t price;
  };
  for (const Price& p : {Price{0, 10}, Price{1, 20}, Price{2, 30}, Price{3, 50}, Price{98, 30 + 96 * 20},
                         Price{500, 30 + 96 * 20}}) {
    SCOPED_TRACE(p.rc);
    setPlayer("coin2", 5000);
    JewelBuy* shop = showOffer(List{101}, p.rc);
    EXPECT_EQ(shop->getRefreshCost(p.rc + 1), p.price);
    shop->refreshTapped(nullptr);
    ASSERT_NE(alertShown(), nullptr);
    EXPECT_EQ(alertShown()->message(), gameui::localizedFormat("jewel_buy_refresh_tips", {p.price}));
    EXPECT_EQ(alertShown()->recordKey(), "no.remind.gem.shop.refresh");
    closeShop();
    gameui::AlertManager::stopAll();
    GameConnectionRequest::removeAll();
  }

  // Too few ingots: a toast, nothing sent.
  setPlayer("coin2", 49);
  JewelBuy* shop = showOffer(List{101}, 3);
  socket_.writes.clear();
  shop->refreshTapped(nullptr);
  EXPECT_EQ(alertShown(), nullptr);
  EXPECT_TRUE(actions().empty());
  EXPECT_GT(toastCount(), 0u);
  closeShop();

  // Remembered: sent at once, once; the reply's data and offer replace the old.
  setPlayer("coin2", 100);
  shop = showOffer(List{101}, 3);
  store().recordPlayerSetting("no.remind.gem.shop.refresh", Value(true));
  socket_.writes.clear();
  shop->refreshTapped(nullptr);
  shop->refreshTapped(nullptr);
  EXPECT_EQ(actions(), std::vector<std::string>{"gemShopReset"}) << "one refresh waits at a time";
  reply(offer("gemShopReset", List{103, 104, 105, 101, 102, 101}, 4, 3600, Dict{{"coin2", 50}}));
  EXPECT_EQ(looks(), "ooooooxxxxxx");
  EXPECT_EQ(item(0)->jewelShopId(), 103);
  EXPECT_EQ(shop->refreshCount(), 4);
  EXPECT_EQ(playerInt("coin2"), 50);
  EXPECT_EQ(shop->refreshTimeLabel()->string(), "01:00:01");
}

TEST_F(JewelBuyTest, TheCountdownShowsTheSecondsLeftAndReloadsTheOfferWhenItRunsOut) {
  JewelBuy* shop = showOffer(List{101}, 0, 59);
  EXPECT_EQ(shop->countDown(), 60);
  EXPECT_EQ(shop->refreshTimeLabel()->string(), "00:01:00");
  advance(59.5);
  EXPECT_EQ(shop->refreshTimeLabel()->string(), "00:00:01");
  EXPECT_EQ(actions(), std::vector<std::string>{"gemShop"});
  advance(1.0);
  EXPECT_EQ(shop->refreshTimeLabel()->string(), "00:00:00");
  EXPECT_EQ(actions(), (std::vector<std::string>{"gemShop", "gemShop"})) << "60 ticks later";
  EXPECT_FALSE(shop->isCountingDown());
  advance(3);
  EXPECT_EQ(actions().size(), 2u) << "the timer stopped at 0";

  // Hours beyond a day; a negative count as 0 (one tick to the reload).
  reply(offer("gemShop", List{101}, 0, 90000));
  EXPECT_EQ(shop->refreshTimeLabel()->string(), "25:00:01");
  EXPECT_TRUE(shop->isCountingDown());
  shop->loadDataByServer();
  reply(offer("gemShop", List{101}, 0, -40));
  EXPECT_EQ(shop->refreshTimeLabel()->string(), "00:00:01");
  EXPECT_EQ(actions().size(), 3u);
  advance(1.05);
  EXPECT_EQ(actions().size(), 4u);
}

TEST_F(JewelBuyTest, RepliesThatFailOrLackTheirDataChangeNothing) {
  JewelBuy* shop = showOffer(List{101, 102}, 2, 100);
  const std::string before = looks();
  VxNode* first = cells()[0];
  shop->loadDataByServer();
  for (const Value& failed :
       {Value(Dict{{"s", 0}, {"f", "gemShop"}, {"m", 77}}), Value(Dict{{"s", 1}, {"f", "gemShop"}}),
        Value(Dict{{"s", 1}, {"f", "gemShop"}, {"d", "x"}})}) {
    const std::size_t toastsBefore = toastCount();
    shop->loadDataByServer();
    reply(failed);
    EXPECT_EQ(looks(), before);
    EXPECT_EQ(cells()[0], first);
    EXPECT_EQ(shop->refreshCount(), 2);
    EXPECT_EQ(toastCount(), toastsBefore) << "nothing shows";
  }
}

TEST_F(JewelBuyTest, RepliesThatArriveAfterTheShopWentAreMergedIntoTheRecord) {
  GameConnectionHelper::shared().start();
  setPlayer("coin2", 100);
  JewelBuy* shop = showOffer(List{101, 102});
  store().recordPlayerSetting("no.remind.gem.shop.refresh", Value(true));
  shop->refreshTapped(nullptr);
  ASSERT_EQ(actions().back(), "gemShopReset");
  closeShop();
  reply(offer("gemShopReset", List{103}, 1, 60, Dict{{"coin2", 90}}));
  EXPECT_EQ(playerInt("coin2"), 90);

  shop = showOffer(List{102});
  setJewelShopTouchInPanel(true);
  item(0)->buyTapped(nullptr);
  ASSERT_EQ(actions().back(), "gemShopBuy");
  // The offer is rebuilt while the purchase waits: the old cell goes.
  shop->loadDataByServer();
  reply(offer("gemShop", List{101}, 0, 60));
  const Value jewel = Dict{{"id", 9002}, {"gid", 2}, {"level", 0}, {"used", 0}, {"isTrade", 0}};
  reply(
      Dict{{"s", 1}, {"f", "gemShopBuy"}, {"d", Dict{{"data", Dict{{"coin1", 500}, {"gem", List{jewel}}}}}}});
  EXPECT_EQ(playerInt("coin1"), 500);
  EXPECT_FALSE(store().getPlayerJewelInfoById(9002).is_null());
  EXPECT_EQ(looks(), "o" + std::string(11, 'x')) << "the new cell keeps its offer";
}

// The same shop answered by the stand-in's own jewel-shop actions over a
// stand-in record that the client holds too (as after "init"), with the
// sample world's tables.
const standin::SampleWorld& jewelShopWorld() {
  static const standin::SampleWorld world = *standin::SampleWorld::load();
  return world;
}

constexpr std::int64_t kJewelShopNow = 1'780'000'000;

// Every jewel and mount of the sample world shows one colour: its name's
// (its quality's colour), its quality frame's rim and its served icon share
// a hue within 8 degrees, closer than the 18 between orange and red
// (quality 0: all without one).
TEST(JewelLooksTest, EverySampleJewelAndMountShowsItsQualitysColourOnNameFrameAndIcon) {
  struct Hue {
    float degrees = 0, saturation = 0;
  };
  const auto hueOf = [](double r, double g, double b) {
    const double high = std::max({r, g, b}), low = std::min({r, g, b}), span = high - low;
    Hue hue{0, high > 0 ? static_cast<float>(span / high) : 0};
    if (span <= 0) return hue;
    double h = high == r   ? std::fmod((g - b) / span, 6.0)
               : high == g ? (b - r) / span + 2
                           : (r - g) / span + 4;
    hue.degrees = static_cast<float>(std::fmod(h * 60 + 360, 360));
    return hue;
  };
  const auto agree = [](const Hue& shown, const Hue& named) {
    if (named.saturation < 0.25f) return shown.saturation < 0.25f;
    const float apart = std::abs(shown.degrees - named.degrees);
    return shown.saturation >= 0.25f && std::min(apart, 360 - apart) <= 8;
  };
  // The hue of the mean colour of a picture's opaque pixels (a frame: of its rim only).
  const auto meanHue = [&](const std::filesystem::path& file, bool rimOnly) -> std::optional<Hue> {
    const std::string bytes = vxtest::readFile(file);
    const auto png = platform::decodePng(
        platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!png) return std::nullopt;
    double sum[3] = {0, 0, 0};
    double count = 0;
    for (int y = 0; y < png->height; ++y) {
      for (int x = 0; x < png->width; ++x) {
        // A frame's rim: its outer sixteenth.
        const int edge = std::min({x, y, png->width - 1 - x, png->height - 1 - y});
        if (rimOnly && (edge < 1 || edge > png->width / 16)) continue;
        const std::uint8_t* p = &png->rgba[(static_cast<std::size_t>(y) * png->width + x) * 4];
        if (p[3] < 200) continue;
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
        ++count;
      }
    }
    if (count == 0) return std::nullopt;
    return hueOf(sum[0] / count, sum[1] / count, sum[2] / count);
  };
  const std::filesystem::path source = vxtest::sourceDir();
  for (const auto& [table, icons] :
       {std::pair<const char*, const char*>{"gem", "jewel/jewel"}, {"car", "carIcons/car"}}) {
    const Value* rows = jewelShopWorld().table(table);
    ASSERT_NE(rows, nullptr) << table;
    ASSERT_FALSE(rows->as_array().empty()) << table;
    for (const Value& row : rows->as_array()) {
      const int id = platform::intValue(platform::get(row, "id"));
      const int quality = platform::intValue(platform::get(row, "quality"));
      SCOPED_TRACE(fmt::format("{} {} of quality {}", table, id, quality));
      const _vxColor3B colour = itemQualityColor(quality);
      const Hue named = hueOf(colour.r, colour.g, colour.b);
      const auto frame =
          meanHue(source / fmt::format("resources/images/ui/common/quality{}.png", quality), true);
      ASSERT_TRUE(frame);
      EXPECT_TRUE(agree(*frame, named))
          << "frame hue " << frame->degrees << " saturation " << frame->saturation;
      const auto icon =
          meanHue(source / fmt::format("tools/standin/resources/images/ui/{}{}.png", icons, id), false);
      ASSERT_TRUE(icon);
      EXPECT_TRUE(agree(*icon, named)) << "icon hue " << icon->degrees << " saturation " << icon->saturation;
    }
  }
}

// The sample world's shop rows, gems, errors and settings in the game data,
// in place of the tests' own.
void writeJewelShopWorld() {
  GameDB& db = *GameDB::shared();
  for (const char* table : {"gem_shop", "gem", "error"}) {
    Dict rows;
    for (const Value& row : jewelShopWorld().table(table)->as_array()) {
      rows[std::to_string(platform::intValue(platform::get(row, "id")))] = row;
    }
    ASSERT_TRUE(db.writeDB(rows, table));
  }
  Dict settings;
  for (const Value& row : jewelShopWorld().table("setting")->as_array()) {
    settings[platform::stringValue(platform::get(row, "key"))] = platform::get(row, "value");
  }
  ASSERT_TRUE(db.writeDB(settings, "setting"));
}

class JewelBuyStandInTest : public JewelBuyTest {
 protected:
  void SetUp() override {
    JewelBuyTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(writeJewelShopWorld());
  }

  // The stand-in answers the newest live request from its record.
  void answer() {
    const auto& live = GameConnectionRequest::liveRequests();
    ASSERT_FALSE(live.empty()) << "no request waits for a reply";
    const std::vector<Sent> all = sent();
    ASSERT_FALSE(all.empty());
    const Sent& request = all.back();
    const Dict data = request.data.is_object() ? request.data.get_object() : Dict();
    std::optional<standin::Reply> answered =
        standin::answerGemAction(request.action, data, record_, &jewelShopWorld(), kJewelShopNow);
    ASSERT_TRUE(answered) << request.action;
    Dict json{{"s", answered->status}, {"f", request.action}, {"d", answered->data}};
    if (answered->message) json["m"] = *answered->message;
    reply(json);
  }
  // What the client holds is what the next "init" would give: the coins and
  // the jewels of the stand-in's record.
  void expectClientMatchesRecord() {
    for (const char* key : {"coin1", "coin2", "coin3"}) {
      EXPECT_EQ(playerInt(key), platform::int64Value(record_["player"].at(key))) << key;
    }
    std::vector<std::int64_t> clientJewels, recordJewels;
    for (const Value& jewel : store().getPlayerJewels())
      clientJewels.push_back(platform::int64Value(platform::get(jewel, "id")));
    const Value record(record_);
    for (const Value& jewel : platform::listValue(platform::get(platform::get(record, "ilist"), "gem"))) {
      recordJewels.push_back(platform::int64Value(platform::get(jewel, "id")));
    }
    EXPECT_EQ(clientJewels, recordJewels);
  }
  std::int64_t firstOffered() const {
    const std::vector<VxNode*> all = cells();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (auto* offered = dynamic_cast<JewelBuyItem*>(all[i]); offered && offered->jewelShopId() >= 1) {
        return static_cast<std::int64_t>(i);
      }
    }
    return -1;
  }
};

TEST_F(JewelBuyStandInTest, TheShopUnlocksRefreshesAndBuysAgainstTheStandIn) {
  setPlayer("coin1", 100000);
  setPlayer("coin2", 500);
  setPlayer("coin3", 15);
  JewelBuy* shop = openShop();
  answer();
  EXPECT_EQ(looks(), std::string(5, 'o') + std::string(7, 'x'));
  EXPECT_EQ(shop->countDown(), standin::kGemShopOfferSeconds + 1);

  store().recordPlayerSetting("no.remind.gem.shop.unlock", Value(true));
  setJewelShopTouchInPanel(true);
  dynamic_cast<JewelBuyItemDisable*>(cells()[8])->unlockTapped(nullptr);
  ASSERT_EQ(actions().back(), "gemShopAdd");
  answer();
  EXPECT_EQ(looks(), std::string(6, 'o') + std::string(6, 'x'));
  expectClientMatchesRecord();

  store().recordPlayerSetting("no.remind.gem.shop.refresh", Value(true));
  shop->refreshTapped(nullptr);
  ASSERT_EQ(actions().back(), "gemShopReset");
  answer();
  EXPECT_EQ(shop->refreshCount(), 1);
  EXPECT_EQ(looks(), std::string(6, 'o') + std::string(6, 'x'));
  expectClientMatchesRecord();

  store().recordPlayerSetting("no.remind.gem.shop.gold", Value(true));
  const std::int64_t index = firstOffered();
  ASSERT_GE(index, 0);
  item(static_cast<std::size_t>(index))->buyTapped(nullptr);
  ASSERT_EQ(actions().back(), "gemShopBuy");
  answer();
  EXPECT_EQ(looks()[static_cast<std::size_t>(index)], 'b');
  expectClientMatchesRecord();

  // Shown again, the stand-in's offer has the cell bought (sid 0).
  shop->loadDataByServer();
  answer();
  EXPECT_EQ(looks()[static_cast<std::size_t>(index)], 'b');
  EXPECT_EQ(shop->jewelIdArray()[static_cast<std::size_t>(index)], 0);
}

TEST_F(JewelBuyStandInTest, AShopClosedBeforeItsRepliesLeavesTheClientAsTheNextInitWould) {
  GameConnectionHelper::shared().start();
  setPlayer("coin2", 500);
  struct Step {
    const char* action;
    std::function<void(JewelBuy*)> send;
  };
  const std::vector<Step> steps{
      {"gemShopAdd", [](JewelBuy* shop) { shop->unlockItem(platform::Notification{}); }},
      {"gemShopReset", [](JewelBuy* shop) { shop->refreshTapped(nullptr); }},
      {"gemShopBuy",
       [this](JewelBuy*) {
         setJewelShopTouchInPanel(true);
         item(static_cast<std::size_t>(firstOffered()))->buyTapped(nullptr);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    JewelBuy* shop = openShop();
    answer();
    // Settings of the entered player.
    for (const char* key :
         {"no.remind.gem.shop.unlock", "no.remind.gem.shop.refresh", "no.remind.gem.shop.gold"}) {
      store().recordPlayerSetting(key, Value(true));
    }
    step.send(shop);
    ASSERT_EQ(actions().back(), step.action);
    closeShop();
    answer();
    expectClientMatchesRecord();
    socket_.writes.clear();
    GameConnectionRequest::removeAll();
  }
}

TEST(JewelShopSettingsTest, ReadersSkipEntriesThatAreNotWholeNumbers) {
  EXPECT_EQ(jewelShopUnlockCosts("1:20|2:40|3:80"),
            (std::map<std::int64_t, std::int64_t>{{1, 20}, {2, 40}, {3, 80}}));
  EXPECT_EQ(jewelShopUnlockCosts("1:20||x:5|2|3:4:5|4:-1|2:45|2:50"),
            (std::map<std::int64_t, std::int64_t>{{1, 20}, {2, 50}}));
  EXPECT_TRUE(jewelShopUnlockCosts("").empty());
  EXPECT_EQ(jewelShopResetTiers("10:1:3|20:4:99"),
            (std::vector<JewelShopResetTier>{{10, 1, 3}, {20, 4, 99}}));
  EXPECT_EQ(jewelShopResetTiers("10:1|5:1:2:3|a:1:2| 5:1:2|7:3:4|"),
            (std::vector<JewelShopResetTier>{{7, 3, 4}}));
  EXPECT_EQ(jewelShopCellCount(Value("12")), 12);
  EXPECT_EQ(jewelShopCellCount(Value(-3)), 0);
  EXPECT_EQ(jewelShopCellCount(Value(2'000'000'000)), kJewelShopMaxCells);
  EXPECT_EQ(jewelShopRows(0), 0);
  EXPECT_EQ(jewelShopRows(12), 3);
  EXPECT_EQ(jewelShopRows(15), 3);
}

TEST(JewelShopSettingsTest, RefreshPricesAndCountdownTexts) {
  const std::vector<JewelShopResetTier> tiers{{10, 1, 3}, {20, 4, 99}};
  for (const auto& [n, price] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {1, 10}, {2, 20}, {3, 30}, {4, 50}, {99, 30 + 96 * 20}, {1000, 30 + 96 * 20}}) {
    EXPECT_EQ(jewelShopRefreshCost(tiers, n), price) << n;
  }
  EXPECT_EQ(jewelShopRefreshCost({}, 5), 0);
  // A tier that starts past n, or that runs backwards, adds nothing.
  EXPECT_EQ(jewelShopRefreshCost({{10, 1, 3}, {20, 6, 99}}, 4), 30);
  EXPECT_EQ(jewelShopRefreshCost({{10, 5, 3}, {20, 1, 9}}, 2), 0);
  // Huge tables saturate.
  EXPECT_EQ(
      jewelShopRefreshCost({{999'999'999'999'999'999, 0, 999'999'999'999'999'999}}, 999'999'999'999'999'999),
      std::numeric_limits<std::int64_t>::max());
  for (const auto& [seconds, text] : std::vector<std::pair<std::int64_t, const char*>>{
           {60, "00:01:00"}, {90001, "25:00:01"}, {0, "00:00:00"}, {-7, "00:00:00"}, {3599, "00:59:59"}}) {
    EXPECT_EQ(jewelShopCountDownText(seconds), text) << seconds;
  }
}

TEST_F(JewelBuyTest, HeadlessScreenshotsOnPadAndPhone) {
  const auto folder = vxtest::testOutputDir() / "items";
  std::filesystem::create_directories(folder);
  // The sample world's offers and gems, with their pictures as it serves
  // them: three for silver, two for ingots and a cell sold.
  ASSERT_NO_FATAL_FAILURE(writeJewelShopWorld());
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/jewel", {}}}));
  for (const vxtest::DeviceCase& each : vxtest::kEveryDevice) {
    const Idiom idiom = each.idiom;
    const bool tall = each.tall;
    const std::string device = each.picture;
    SCOPED_TRACE(device);
    showOffer(List{15, 0, 17, 3, 20, 1}, 2, 3725, idiom, tall);
    advance(2.5);  // past the scroll bar's fade
    // Every offer shows its gem: no loader left without its picture.
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); }));
    EXPECT_EQ(vxtest::placeholderLines(scene_.get()), "");
    for (gameui::JewlIconViewerContent* gem : vxtest::nodesOf<gameui::JewlIconViewerContent>(scene_.get())) {
      EXPECT_TRUE(vxtest::showsPicture(gem)) << "an empty gem frame, gem " << gem->jewel_id();
    }
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    const std::filesystem::path shot = folder / ("jewel-shop-" + device + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, w * 4));
    // The level glyph is a cell inside its strip on either device.
    auto* glyph = dynamic_cast<VxSprite*>(item(0)->getChildByTag(JewelBuyItem::kLevelGlyphTag));
    ASSERT_NE(glyph, nullptr);
    ASSERT_NE(glyph->texture(), nullptr);
    EXPECT_LE(glyph->textureRect().origin.x + glyph->textureRect().size.width,
              glyph->texture()->contentSize().width);
    EXPECT_GT(glyph->textureRect().size.width, 0);
    // The panel's view lies on the screen.
    VxNode* view = shop_->panel()->content();
    const CGPoint corner = view->convertToWorldSpace(CGPoint{0, 0});
    const CGPoint far =
        view->convertToWorldSpace(CGPoint{view->contentSize().width, view->contentSize().height});
    EXPECT_GE(corner.x, 0);
    EXPECT_GE(corner.y, 0);
    EXPECT_LE(far.x, width_);
    EXPECT_LE(far.y, height_);

    // The view shows the first two rows whole and nothing of the third.
    const CGRect shown = worldBox(shop_->panel());
    for (std::size_t index = 0; index < 12; ++index) {
      const CGRect cell = worldBox(cells()[index]);
      if (index < 10) {
        EXPECT_GE(cell.origin.y, shown.origin.y) << index;
        EXPECT_LE(cell.origin.y + cell.size.height, shown.origin.y + shown.size.height + 0.01f) << index;
      } else {
        EXPECT_LE(cell.origin.y + cell.size.height, shown.origin.y + 0.01f) << index;
      }
    }

    // Three buttons, each with a picture of its own, apart and inside the
    // frame's field (30 points in on the pad) and on the screen.
    std::vector<CGRect> parts = {shown};
    std::set<const VxTexture2D*> looks;
    for (std::size_t index = 0; index < 3; ++index) {
      VxSimpleButton* button = shop_->button(index);
      ASSERT_NE(button, nullptr) << index;
      auto* normal = dynamic_cast<VxSprite*>(button->normalSprite());
      ASSERT_NE(normal, nullptr);
      looks.insert(normal->texture());
      parts.push_back(worldBox(button));
    }
    EXPECT_EQ(looks.size(), 3u);
    parts.push_back(worldBox(shop_->refreshTimeLabel()));
    const CGRect frame = worldBox(shop_.get());
    const float inset = idiom == Idiom::Pad ? 30 : 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const CGRect& box = parts[i];
      EXPECT_GE(box.origin.x, std::max(0.0f, frame.origin.x + inset)) << i;
      EXPECT_GE(box.origin.y, std::max(0.0f, frame.origin.y + inset)) << i;
      EXPECT_LE(box.origin.x + box.size.width, std::min(width_, frame.origin.x + frame.size.width - inset))
          << i;
      EXPECT_LE(box.origin.y + box.size.height, std::min(height_, frame.origin.y + frame.size.height - inset))
          << i;
      for (std::size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(overlap(box, parts[j])) << i << " " << j;
    }
    // The grid and its buttons stand in the middle of the frame's field: no
    // wide empty band above the grid (the pad's frame is much taller than
    // the grid) nor below the buttons.
    float low = height_;
    for (std::size_t index = 0; index < 3; ++index)
      low = std::min(low, worldBox(shop_->button(index)).origin.y);
    const float above = frame.origin.y + frame.size.height - inset - (shown.origin.y + shown.size.height);
    const float below = low - (frame.origin.y + inset);
    EXPECT_NEAR(above, below, idiom == Idiom::Pad ? 12 : 24) << "above " << above << " below " << below;
    closeShop();
    GameConnectionRequest::removeAll();
  }
}

}  // namespace
