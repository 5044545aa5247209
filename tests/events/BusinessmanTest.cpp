// The merchant's window against fake replies: the grid the offer makes (a
// fate named by "fids" wins over the row's item, missing goods are bought-
// look cells), the purchase lock on every path a press can take, the
// "shopBuy" replies, and the purchases list's lines. Screenshots and the
// layout probe's judgement on every device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "tests/events/MerchantFixture.h"
#include "tests/quest/questIcons.h"
#include "tests/support/BakedWords.h"
#include "tests/support/EveryDevice.h"
#include "tests/ui/WindowContentBox.h"
#include "ui/MessageBox.h"
#include "ui/RichTextLayout.h"
#include "ui/VxPanel.h"
#include "ui/iconLoaderSupport.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"

namespace eventstest {
namespace {

using platform::Value;

// The rich texts anywhere under a node.
std::vector<gameui::StringSprite*> merchantTextsUnder(VxNode* node) {
  std::vector<gameui::StringSprite*> found;
  if (auto* text = dynamic_cast<gameui::StringSprite*>(node)) found.push_back(text);
  for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
    for (gameui::StringSprite* inner :
         merchantTextsUnder(static_cast<VxNode*>(node->children()->objectAtIndex(i))))
      found.push_back(inner);
  }
  return found;
}

class BusinessmanTest : public MerchantFixture {
 protected:
  // The window with goods 1-4 on offer (cells 4 and 5 empty).
  Businessman* openOffer() {
    Businessman* shop = openMerchant();
    if (!shop) return nullptr;
    answer("shop", shopReply(R"({"sids":[1,2,3,4]})"));
    return shop;
  }
  static GoodsItem* cell(Businessman* shop, std::size_t index) {
    return index < shop->goodsArray().size() ? shop->goodsArray()[index].get() : nullptr;
  }
  static int buttonTag(GoodsItem* goods) { return goods->button() ? goods->button()->tag() : -1; }
};

TEST_F(BusinessmanTest, TheOfferFillsSixCellsLowerRowFirstAndAFateWinsOverTheRowsItem) {
  Businessman* shop = openMerchant();
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(sentOf("shop").size(), 1u);
  EXPECT_TRUE(shop->goodsArray().empty()) << "nothing before the reply";
  answer("shop", shopReply(R"({"sids":[1,2,99],"fids":{"2":8,"1":0}})"));
  ASSERT_EQ(shop->goodsArray().size(), Businessman::kGoodsCells);

  struct Expected {
    int tag;
    int cost;
    int type;
    const char* name;  // "" for a cell without a name line
  };
  const Expected expected[] = {{1, 300, GoodsItem::kSilver, "铁矿"}, {2, 30, GoodsItem::kIngots, "天罡"},
                               {99, 0, GoodsItem::kNoCurrency, ""},  {0, 0, GoodsItem::kNoCurrency, ""},
                               {0, 0, GoodsItem::kNoCurrency, ""},   {0, 0, GoodsItem::kNoCurrency, ""}};
  for (std::size_t i = 0; i < Businessman::kGoodsCells; ++i) {
    SCOPED_TRACE(i);
    GoodsItem* goods = cell(shop, i);
    EXPECT_EQ(buttonTag(goods), expected[i].tag);
    EXPECT_EQ(goods->cost(), expected[i].cost);
    EXPECT_EQ(goods->type(), expected[i].type);
    EXPECT_EQ(goods->getChildByTag(GoodsItem::kPriceTag) != nullptr, *expected[i].name != '\0');
    if (*expected[i].name) {
      EXPECT_NE(goods->nameMarkup().find(expected[i].name), std::string::npos);
    }
  }
  EXPECT_EQ(cell(shop, 1)->fateId(), 8);
  EXPECT_EQ(cell(shop, 1)->nameMarkup().find("铁矿"), std::string::npos);
  // Quality 1's green, lifted off the cell's dark wood further than a
  // plain dark board's lift: the name's thin strokes read on it.
  const std::string markup = cell(shop, 0)->nameMarkup();
  ASSERT_EQ(markup.rfind("|铁矿#", 0), 0u) << markup;
  ASSERT_EQ(markup.substr(markup.size() - 3), "|x2") << markup;
  const std::string hex = markup.substr(std::string("|铁矿#").size(), 6);
  const _vxColor3B board = onDarkBoard(itemQualityColor(1));
  const int shown[3] = {std::stoi(hex.substr(0, 2), nullptr, 16), std::stoi(hex.substr(2, 2), nullptr, 16),
                        std::stoi(hex.substr(4, 2), nullptr, 16)};
  const int lifted[3] = {board.r, board.g, board.b};
  for (int c = 0; c < 3; ++c) EXPECT_GE(shown[c], lifted[c]) << markup;
  EXPECT_GT(shown[0] + shown[1] + shown[2], lifted[0] + lifted[1] + lifted[2]) << markup;
  EXPECT_LT(shown[0], shown[1]) << "still green: " << markup;
  EXPECT_LT(cell(shop, 0)->position().x, cell(shop, 1)->position().x);
  EXPECT_EQ(cell(shop, 0)->position().y, cell(shop, 2)->position().y);
  EXPECT_LT(cell(shop, 2)->position().y, cell(shop, 3)->position().y) << "the first three form the lower row";

  // A new offer replaces the cells.
  shop->setGoodsWithDictionary(Value(platform::Dict{{"sids", platform::List{4}}}));
  EXPECT_EQ(shop->goodsArray().size(), Businessman::kGoodsCells);
  EXPECT_EQ(buttonTag(cell(shop, 0)), 4);
  EXPECT_EQ(buttonTag(cell(shop, 1)), 0);
}

TEST_F(BusinessmanTest, AFailedOfferShowsNothingAndFreesTheLock) {
  Businessman* shop = openMerchant();
  ASSERT_NE(shop, nullptr);
  Businessman::setButtonTouch(true);
  answer("shop", R"({"s":0,"f":"shop","m":"busy"})");
  EXPECT_TRUE(shop->goodsArray().empty());
  EXPECT_EQ(shop->latelyPanel(), nullptr);
  EXPECT_FALSE(Businessman::isButtonTouchLocked());
}

// Every path a press can take, and whether the lock is still held after it
// (only while a request is on its way).
TEST_F(BusinessmanTest, EveryPressPathEndsWithTheLockFreeUnlessARequestIsOnItsWay) {
  enum class Then { Nothing, Confirm, Cancel };
  const struct {
    const char* name;
    std::size_t cell;
    bool remembered;
    Then then;
    bool asks;
    bool sends;
    bool toast;
  } cases[] = {
      {"silver enough", 0, false, Then::Nothing, false, true, false},
      {"silver short", 3, false, Then::Nothing, false, false, true},
      {"ingots short", 2, true, Then::Nothing, false, false, true},
      {"ingots confirmed", 1, false, Then::Confirm, true, true, false},
      {"ingots declined", 1, false, Then::Cancel, true, false, false},
      {"ingots without asking", 1, true, Then::Nothing, false, true, false},
      {"empty cell", 4, false, Then::Nothing, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Businessman* shop = openOffer();
    ASSERT_NE(shop, nullptr);
    GameConfigure::shared().recordPlayerSetting(GoodsItem::kRemindKey, Value(c.remembered));
    const std::size_t toastsBefore = toastTexts().size();
    cell(shop, c.cell)->buyTapped(nullptr);
    ASSERT_EQ(alertShown() != nullptr, c.asks);
    EXPECT_TRUE(sentOf("shopBuy").empty() || !c.asks) << "nothing sent before the confirmation";
    if (c.then == Then::Confirm) alertShown()->selectOK(nullptr);
    if (c.then == Then::Cancel) alertShown()->selectN0(nullptr);
    const std::vector<Value> buys = sentOf("shopBuy");
    ASSERT_EQ(buys.size(), c.sends ? 1u : 0u);
    if (c.sends) {
      EXPECT_EQ(buys[0], Value(platform::Dict{{"sid", buttonTag(cell(shop, c.cell))}}));
    }
    EXPECT_EQ(Businessman::isButtonTouchLocked(), c.sends);
    EXPECT_EQ(toastTexts().size() > toastsBefore, c.toast);
    // A second press while the first waits sends nothing more.
    if (c.sends) {
      cell(shop, 0)->buyTapped(nullptr);
      EXPECT_EQ(sentOf("shopBuy").size(), 1u);
    }
    gameui::Window::shared()->removeWindow(Businessman::kWindowType);
    advance(0.5);
    EXPECT_FALSE(Businessman::isButtonTouchLocked()) << "leaving frees the lock";
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    GameConnectionRequest::removeAll();
    socket_.writes.clear();
  }
}

TEST_F(BusinessmanTest, TheBuyRepliesFreeTheLockAndOnlyASuccessTurnsTheCellBought) {
  GameConnectionHelper::shared().start();
  Businessman* shop = openOffer();
  ASSERT_NE(shop, nullptr);
  // A tap on the button goes through the button.
  tapNode(cell(shop, 0)->button());
  ASSERT_EQ(sentOf("shopBuy").size(), 1u);
  answer("shopBuy", R"({"s":0,"f":"shopBuy","m":"卖完了"})");
  EXPECT_FALSE(Businessman::isButtonTouchLocked());
  EXPECT_EQ(buttonTag(cell(shop, 0)), 1) << "a refusal keeps the cell buyable";
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 1000);

  cell(shop, 0)->buyTapped(nullptr);
  ASSERT_EQ(sentOf("shopBuy").size(), 2u);
  answer("shopBuy", R"({"s":1,"f":"shopBuy","d":{"coin1":700}})");
  EXPECT_FALSE(Businessman::isButtonTouchLocked());
  EXPECT_EQ(buttonTag(cell(shop, 0)), 0) << "the bought look";
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 700);
  cell(shop, 0)->buyTapped(nullptr);
  EXPECT_EQ(sentOf("shopBuy").size(), 2u) << "a bought cell sends nothing";
  EXPECT_FALSE(Businessman::isButtonTouchLocked());

  // Closing holds the lock until the window has gone; a reply that comes
  // after it still reaches the player state.
  cell(shop, 1)->buyTapped(nullptr);
  alertShown()->selectOK(nullptr);
  ASSERT_EQ(sentOf("shopBuy").size(), 3u);
  shop->closeWindow();
  EXPECT_TRUE(Businessman::isButtonTouchLocked()) << "held while the window closes";
  advance(0.5);
  EXPECT_FALSE(Businessman::isButtonTouchLocked());
  EXPECT_EQ(gameui::Window::existing()->getChildByTag(Businessman::kWindowType), nullptr);
  answer("shopBuy", R"({"s":1,"f":"shopBuy","d":{"coin2":20}})");
  EXPECT_EQ(GameConfigure::shared().getPlayerCoin2(), 20);
}

TEST_F(BusinessmanTest, ThePurchasesListReadsEighteenEntriesAndSkipsOtherKindsAndMissingRows) {
  // The names in their quality's colour lifted halfway toward white, which
  // reads on the list's grey (the plain blues and purples hardly did, nor
  // the purple lifted a third of the way).
  const std::string item = gameui::localizedFormat("businessman_buying", {"甲", "铁矿", "#98DAA8"});
  const std::string fate = gameui::localizedFormat("businessman_buying", {"乙", "天罡", "#F781EE"});
  auto entry = [](const char* name, int id, int kind) {
    return Value(platform::Dict{{"name", name}, {"iid", id}, {"t", kind}});
  };
  platform::List eighteenThenMore;
  for (int i = 0; i < 17; ++i) eighteenThenMore.push_back(entry("甲", 9, 3));
  eighteenThenMore.push_back(entry("乙", 8, 2));
  eighteenThenMore.push_back(entry("甲", 9, 1));
  const struct {
    const char* name;
    platform::List lately;
    std::vector<std::string> lines;
  } cases[] = {
      {"item and fate", {entry("甲", 9, 1), entry("乙", 8, 2)}, {item, fate}},
      {"other kinds and missing rows",
       {entry("甲", 9, 3), entry("甲", 9, 0), entry("甲", 77, 1), entry("乙", 8, 2)},
       {fate}},
      {"the nineteenth is not read", eighteenThenMore, {fate}},
      {"not a list", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Businessman::latelyLines(Value(c.lately)), c.lines);
  }
  // A buyer's name cannot bring markup of its own.
  const std::vector<std::string> escaped =
      Businessman::latelyLines(Value(platform::List{entry("A|B#ff0000", 9, 1)}));
  ASSERT_EQ(escaped.size(), 1u);
  EXPECT_EQ(escaped[0], gameui::localizedFormat("businessman_buying",
                                                {gameui::markupEscape("A|B#ff0000"), "铁矿", "#98DAA8"}));
  EXPECT_EQ(escaped[0].find("A|B"), std::string::npos);
}

TEST_F(BusinessmanTest, TheFirstPurchaseLiesAtTheBottomOfTheList) {
  Businessman* shop = openMerchant();
  ASSERT_NE(shop, nullptr);
  answer("shop",
         shopReply(R"({"sids":[1]})", R"([{"name":"甲","iid":9,"t":1},{"name":"乙","iid":8,"t":2}])"));
  VxPanel* panel = shop->latelyPanel();
  ASSERT_NE(panel, nullptr);
  std::vector<gameui::StringSprite*> lines(2);
  for (gameui::StringSprite* line : merchantTextsUnder(panel)) {
    const std::optional<std::string>& text = line->contentStr();
    if (!text || (text->find("甲") == std::string::npos && text->find("乙") == std::string::npos)) continue;
    lines[text->find("甲") == std::string::npos ? 1 : 0] = line;
  }
  ASSERT_TRUE(lines[0] && lines[1]);
  EXPECT_EQ(lines[0]->position().y, 0);
  EXPECT_EQ(lines[1]->position().y, std::trunc(lines[0]->contentSize().height));
}

// Without a purchase the list tells so; the first purchase takes the note's
// place.
TEST_F(BusinessmanTest, AnEmptyPurchasesListSaysSo) {
  const struct {
    const char* lately;
    bool note;
  } cases[] = {{"[]", true}, {R"([{"name":"甲","iid":9,"t":1}])", false}, {R"([{"name":"甲","iid":404,"t":1}])", true}};
  Businessman* shop = openOffer();
  ASSERT_NE(shop, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lately);
    shop->setLately(platform::parseJson(c.lately).value());
    VxPanel* panel = shop->latelyPanel();
    ASSERT_NE(panel, nullptr);
    VxNode* note = nullptr;
    std::vector<VxNode*> pending{panel};
    while (!pending.empty() && !note) {
      VxNode* node = pending.back();
      pending.pop_back();
      if (node->tag() == Businessman::kLatelyEmptyTag) note = node;
      for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i)
        pending.push_back(static_cast<VxNode*>(node->children()->objectAtIndex(i)));
    }
    EXPECT_EQ(note != nullptr, c.note);
    if (auto* label = dynamic_cast<VxLabelTTF*>(note)) {
      EXPECT_EQ(label->string(), gameui::localizedText("businessman_lately_empty"));
    }
  }
}

// ---- The layout on every device ----

class BusinessmanLayoutTest : public MerchantFixture,
                              public ::testing::WithParamInterface<vxtest::DeviceCase> {};

// The sample world's offer as the stand-in serves it: its goods, their
// names and the pictures the stand-in's resources hold, and buyers' names
// as players have them.
TEST_P(BusinessmanLayoutTest, TheGoodsAndThePurchasesFitTheWindow) {
  watchEventsPictures();
  const auto items = questtest::copySampleResources("images/ui/item", "sample-item-icons");
  const auto fates = questtest::copySampleResources("images/ui/fate", "sample-fate-icons");
  hooks_->resourcePath = [items, fates](int type, const std::string& name) -> std::string {
    if (type == gameui::iconloader::kItemType) return (items / name).string();
    return type == gameui::iconloader::kFateType ? (fates / name).string() : std::string();
  };
  auto named = [](const char* name, int quality) {
    return platform::Dict{{"name", name}, {"quality", quality}};
  };
  GameDB& db = *GameDB::shared();
  ASSERT_TRUE(db.writeDB(platform::Dict{{"101", named("金疮药", 1)},
                                        {"102", named("大还丹", 3)},
                                        {"203", named("强化石", 2)},
                                        {"311", named("铜宝箱", 2)}},
                         "item"));
  ASSERT_TRUE(db.writeDB(platform::Dict{{"3", named("天玑星魂", 3)}, {"5", named("开阳星魂", 3)}}, "fate"));
  auto row = [](int iid, int count, int silver, int ingots) {
    return platform::Dict{{"iid", iid}, {"c", count}, {"coin1", silver}, {"coin3", ingots}};
  };
  ASSERT_TRUE(db.writeDB(platform::Dict{{"1", row(101, 1, 100, 0)},
                                        {"2", row(102, 1, 0, 10)},
                                        {"3", row(203, 5, 200, 0)},
                                        {"4", row(0, 1, 0, 50)},
                                        {"5", row(311, 2, 500, 0)},
                                        {"6", row(0, 1, 3000, 0)}},
                         "shop"));
  Businessman* shop = openMerchant(GetParam().idiom, GetParam().tall);
  ASSERT_NE(shop, nullptr);
  const char* buyers[] = {"李长风", "王云起", "萧红袖", "苏若雪", "李长风", "王云起"};
  std::string lately = "[";
  for (int i = 0; i < 18; ++i) {
    lately += std::string(i ? "," : "") + R"({"name":")" + buyers[i % 6] + R"(","iid":)" +
              (i % 3 == 0   ? "3,\"t\":2}"
               : i % 3 == 1 ? "102,\"t\":1}"
                            : "311,\"t\":1}");
  }
  lately += "]";
  answer("shop", shopReply(R"({"sids":[1,2,3,4,5,6],"fids":{"4":3,"6":5}})", lately));
  advance(2.0);
  // Every cell shows its goods' picture, and its price clear of its button.
  ASSERT_EQ(shop->goodsArray().size(), Businessman::kGoodsCells);
  for (const Ref<GoodsItem>& cell : shop->goodsArray()) {
    SCOPED_TRACE(cell->goodsId());
    VxNode* icon = cell->getChildByTag(GoodsItem::kIconTag);
    EXPECT_NE(icon, nullptr);
    VxNode* price = cell->getChildByTag(GoodsItem::kPriceTag);
    VxNode* button = cell->button();
    VxNode* name = cell->getChildByTag(GoodsItem::kNameTag);
    ASSERT_NE(price, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(name, nullptr);
    const CGRect p = price->boundingBox(), b = button->boundingBox(), n = name->boundingBox();
    EXPECT_GE(p.origin.y, b.origin.y + b.size.height) << "the price under the button";
    EXPECT_GE(n.origin.y, p.origin.y + p.size.height - 1) << "the name over the price";
    // The button's word is drawn into its picture, out of the layout check's
    // reach: on a phone it reads at least as large as a 9-point label.
    if (GetParam().idiom == Idiom::Phone) {
      const bool buyable = button->tag() != 0;
      const CGRect shown = vxtest::worldBox(button);
      const float letters = vxtest::bakedLetterPoints(
          buyable ? "images/ui/wback/bts_buy_1.png" : "images/ui/wback/bts_buy_3.png",
          buyable ? "购买" : "已购买", "STHeitiTC-Medium", {}, shown.size.height / button->contentSize().height);
      EXPECT_GE(letters, vxlayout::kMinPhonePoints) << "the buy button's word";
    }
  }
  judgeEventsScreen("merchant", shop, GetParam().profile);
  // The two boxes stand in the middle of the frame (they stood low, with a
  // wide field over them).
  const std::vector<VxNode*> boxes = vxtest::childrenOfType<gameui::MessageBox>(*shop);
  EXPECT_EQ(boxes.size(), 2u);
  vxtest::expectContentCentredInFrame(*shop, boxes);
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, BusinessmanLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace eventstest
