// The star-gazing room: the draws left from "enterHitFate" and the prices
// by the day's ordinal, the buttons by VIP level and batch mode, refusals
// made before anything is sent, a draw's effect and its results flying into
// the strip, effects without frames and draws without records, collecting
// one entry or all, one request of each kind at a time (a card tapped while
// a draw is out sends nothing), an entry collected while its results fly,
// money after a reply, the ingot confirmation the player may turn off for
// good, and the window within both phones.

#include "heroes/GuanXingRoom.h"

#include <gtest/gtest.h>

#include "engine/input/VxMenuItemToggle.h"
#include "engine/support/VxArray.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/heroes/StarGazingFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/LayoutSettled.h"
#include "tests/support/WorldBox.h"
#include "ui/GameMoney.h"
#include "ui/MessageAlert.h"

namespace stargazetest {
namespace {

class GuanXingRoomTest : public StarGazingFixture {
 protected:
  static std::string drawReply(const List& wait, const Dict& extra = {}) {
    Dict d = extra;
    d["wait"] = wait;
    return platform::toJson(Value(Dict{{"s", 1}, {"d", d}}));
  }
  static bool shown(GuanXingRoom* r, int tag) {
    VxMenuItem* item = r->menuItem(tag);
    return item && item->visible();
  }
  static bool enabled(GuanXingRoom* r, int tag) {
    VxMenuItem* item = r->menuItem(tag);
    return item && item->isEnabled();
  }
  static float xOf(GuanXingRoom* r, int tag) { return r->menuItem(tag)->position().x; }
  void tick(GuanXingRoom* r, bool on) {
    auto* toggle = dynamic_cast<VxMenuItemToggle*>(r->menuItem(GuanXingRoom::kBatchToggleTag));
    ASSERT_NE(toggle, nullptr);
    toggle->setSelectedIndex(on ? 1 : 0);
    r->menuCallbackBack(toggle);
  }
  // Cards of the strip by wait entry id, in strip order.
  static std::vector<int> stripIds(GuanXingRoom* r) {
    std::vector<int> ids;
    for (const Ref<GXRCard>& card : r->strip()->cards()) ids.push_back(card->getItemID());
    return ids;
  }
};

TEST_F(GuanXingRoomTest, TheDrawsLeftComeOnEntryAndPricesFollowTheDaysOrdinal) {
  GuanXingRoom* r = open();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(sentOf("enterHitFate").size(), 1u);
  // Until the reply nothing is left: draws closed, no free button.
  EXPECT_FALSE(enabled(r, GuanXingRoom::kSilverTag));
  EXPECT_FALSE(enabled(r, GuanXingRoom::kIngotTag));
  EXPECT_FALSE(shown(r, GuanXingRoom::kFreeTag));
  EXPECT_EQ(r->hitFateCoin1Max(), 20);  // VIP 2: "0:20|3:30"
  EXPECT_EQ(r->hitFateCoin2Max(), 10);

  // Silver: 100 x ordinal; ingots: 10 + ordinal; ordinal = max - left + 1.
  const struct {
    int silverLeft, ingotLeft;
    int silverPrice, ingotPrice;
  } cases[] = {{20, 10, 100, 11}, {18, 7, 300, 14}, {1, 1, 2000, 20}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    r->enterHitFate();
    answerTo("enterHitFate",
             fmt::format(R"({{"s":1,"d":{{"num1":{},"num2":{},"num3":0}}}})", c.silverLeft, c.ingotLeft));
    step();
    EXPECT_EQ(r->priceShown(GuanXingRoom::kSilverPriceTag), c.silverPrice) << c.silverLeft;
    EXPECT_EQ(r->priceShown(GuanXingRoom::kIngotPriceTag), c.ingotPrice) << c.ingotLeft;
    EXPECT_EQ(r->leftText(GuanXingRoom::kSilverLeftTag), std::to_string(c.silverLeft));
    EXPECT_EQ(r->leftText(GuanXingRoom::kIngotLeftTag), std::to_string(c.ingotLeft));
    EXPECT_EQ(enabled(r, GuanXingRoom::kSilverTag), c.silverLeft >= 1);
    EXPECT_EQ(enabled(r, GuanXingRoom::kIngotTag), c.ingotLeft >= 1);
  }

  // A free draw on offer stands in for the single silver draw, whose price
  // reads 0; batch mode hides it and prices one draw.
  r->enterHitFate();
  answerTo("enterHitFate", R"({"s":1,"d":{"num1":18,"num2":7,"num3":2}})");
  step();
  EXPECT_TRUE(shown(r, GuanXingRoom::kFreeTag));
  EXPECT_FALSE(shown(r, GuanXingRoom::kSilverTag));
  EXPECT_FLOAT_EQ(xOf(r, GuanXingRoom::kFreeTag), xOf(r, GuanXingRoom::kSilverTag));
  EXPECT_EQ(r->priceShown(GuanXingRoom::kSilverPriceTag), 0);
  tick(r, true);
  EXPECT_FALSE(shown(r, GuanXingRoom::kFreeTag));
  EXPECT_TRUE(shown(r, GuanXingRoom::kBatchSilverTag));
  EXPECT_TRUE(shown(r, GuanXingRoom::kBatchIngotTag));
  EXPECT_FALSE(shown(r, GuanXingRoom::kIngotTag));
  EXPECT_EQ(r->priceShown(GuanXingRoom::kSilverPriceTag), 300);

  // A failed entry reply keeps the counts and still rebuilds the strip.
  r->enterHitFate();
  answerTo("enterHitFate", R"({"s":0,"m":3})");
  step();
  EXPECT_EQ(r->yinBiCount(), 18);
}

TEST_F(GuanXingRoomTest, VipLevelsPickTheButtonsAndTheirSlots) {
  const struct {
    int vip;
    int free;
    bool ingots, batch;
  } cases[] = {{0, 0, false, false},
               {0, 1, false, false},
               {1, 0, false, true},
               {2, 0, true, true},
               {2, 3, true, true}};
  for (const auto& c : cases) {
    datatest::PlayerRecordBuilder record = starRecord();
    record.player("vip", c.vip);
    GuanXingRoom* r = openWithCounts(10, 10, c.free, Idiom::Pad, record);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(shown(r, GuanXingRoom::kIngotTag), c.ingots) << c.vip;
    EXPECT_EQ(shown(r, GuanXingRoom::kBatchToggleTag), c.batch) << c.vip;
    EXPECT_FALSE(shown(r, GuanXingRoom::kBatchIngotTag));
    EXPECT_FALSE(shown(r, GuanXingRoom::kBatchSilverTag));
    const int single = c.free >= 1 ? GuanXingRoom::kFreeTag : GuanXingRoom::kSilverTag;
    EXPECT_TRUE(shown(r, single));
    // Pad slots: 362, 437, 512, 587, 662.
    if (c.ingots) {
      EXPECT_FLOAT_EQ(xOf(r, GuanXingRoom::kIngotTag), 362);
      EXPECT_FLOAT_EQ(xOf(r, single), 512);
      EXPECT_FLOAT_EQ(xOf(r, GuanXingRoom::kGetAllTag), 662);
    } else {
      EXPECT_FLOAT_EQ(xOf(r, single), 437);
      EXPECT_FLOAT_EQ(xOf(r, GuanXingRoom::kGetAllTag), 587);
    }
    gameui::Window::shared()->removeWindow(GuanXingRoom::kWindowType);
    advance(0.1);
  }
}

TEST_F(GuanXingRoomTest, RefusalsAreToldAndSendNothing) {
  const struct {
    const char* name;
    int silverLeft, ingotLeft;
    int coin1;
    int tag;
    bool batch;
  } cases[] = {
      {"no silver draw left", 0, 5, 50000, GuanXingRoom::kSilverTag, false},
      {"5 left for a batch", 5, 5, 50000, GuanXingRoom::kBatchSilverTag, true},
      {"silver short of one draw", 20, 5, 99, GuanXingRoom::kSilverTag, false},
      {"silver short of ten draws", 20, 5, 999, GuanXingRoom::kBatchSilverTag, true},
      {"no ingot draw left", 5, 0, 50000, GuanXingRoom::kIngotTag, false},
      {"5 ingot draws for a batch", 5, 5, 50000, GuanXingRoom::kBatchIngotTag, true},
  };
  for (const auto& c : cases) {
    datatest::PlayerRecordBuilder record = starRecord();
    record.player("coin1", c.coin1);
    GuanXingRoom* r = openWithCounts(c.silverLeft, c.ingotLeft, 0, Idiom::Pad, record);
    tick(r, c.batch);
    gameui::ShowItem::stopAll();
    gameui::ShowItem::removeAllTips();
    const std::size_t before = toastCount();
    r->menuCallbackBack(r->menuItem(c.tag));
    EXPECT_TRUE(sentOf("hitFate").empty()) << c.name;
    EXPECT_EQ(toastCount(), before + 1) << c.name;
    EXPECT_EQ(r->state(), GuanXingRoom::kStateIdle);
    gameui::Window::shared()->removeWindow(GuanXingRoom::kWindowType);
    advance(0.1);
  }

  // Ten silver draws left: the batch goes out, and afterwards none is left.
  GuanXingRoom* r = openWithCounts(10, 10, 0);
  tick(r, true);
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kBatchSilverTag));
  ASSERT_EQ(sentOf("hitFate").size(), 1u);
  EXPECT_EQ(sentOf("hitFate")[0], Value(Dict{{"type", 1}, {"isBatch", 1}}));
  answerTo("hitFate", drawReply({}));
  EXPECT_TRUE(settle());
  EXPECT_EQ(r->yinBiCount(), 0);
  EXPECT_EQ(r->leftText(GuanXingRoom::kSilverLeftTag), "0");
  EXPECT_FALSE(enabled(r, GuanXingRoom::kBatchSilverTag));
}

TEST_F(GuanXingRoomTest, ADrawPlaysOneEffectThenEachResultFliesIntoTheStrip) {
  List waiting;
  for (int id = 1; id <= 9; ++id) waiting.push_back(starEntry(id, {{"f", 1, 1, 0}}));
  GuanXingRoom* r = openWithCounts(10, 10, 0, Idiom::Pad, starRecord(waiting));
  ASSERT_EQ(r->strip()->getCardsCount(), 9u);
  EXPECT_FALSE(shown(r, GuanXingRoom::kLeftTag));

  r->menuCallbackBack(r->menuItem(GuanXingRoom::kSilverTag));
  EXPECT_TRUE(r->isDrawPending());
  // The room goes idle while the request is out, its menu closed.
  for (int i = 0; i < 4; ++i) step();
  EXPECT_EQ(r->state(), GuanXingRoom::kStateIdle);
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kSilverTag));
  EXPECT_EQ(sentOf("hitFate").size(), 1u);

  // One entry of two results, the best of quality 2: the blue effect.
  answerTo("hitFate",
           drawReply({starEntry(40, {{"f", 21, 1, 0}, {"i", 3, 500, 1}})}, Dict{{"coin1", 49900}}));
  EXPECT_FALSE(r->isDrawPending());
  EXPECT_FALSE(enabled(r, GuanXingRoom::kGetAllTag));
  for (int i = 0; i < 4 && !r->getChildByTag(GuanXingRoom::kEffectTag); ++i) step();
  EXPECT_NE(r->getChildByTag(GuanXingRoom::kEffectTag), nullptr);
  EXPECT_FALSE(r->isFinished());
  EXPECT_TRUE(r->isDisplay());
  advance(0.3);  // the effect's two frames
  EXPECT_EQ(r->state(), GuanXingRoom::kStateFlying);
  EXPECT_TRUE(r->flyingCard()->visible());
  EXPECT_EQ(r->flyingCard()->cardID(), 21);
  ASSERT_TRUE(settle());
  EXPECT_EQ(r->getChildByTag(GuanXingRoom::kEffectTag), nullptr);
  EXPECT_FALSE(r->flyingCard()->visible());
  EXPECT_TRUE(enabled(r, GuanXingRoom::kGetAllTag));
  // Eleven cards: the newest at the start, the arrows out.
  ASSERT_EQ(r->strip()->getCardsCount(), 11u);
  EXPECT_EQ(r->strip()->cards().back()->cardID(), 3);
  EXPECT_EQ(r->strip()->cards()[9]->cardID(), 21);
  EXPECT_TRUE(shown(r, GuanXingRoom::kLeftTag));
  EXPECT_TRUE(shown(r, GuanXingRoom::kRightTag));
  EXPECT_EQ(r->yinBiCount(), 9);

  // Collecting the entry of one card: ten left, the arrows go.
  advance(0.6);
  r->removeCard({r->strip()->cards()[0]});
  ASSERT_EQ(sentOf("waitFetch").size(), 1u);
  EXPECT_EQ(sentOf("waitFetch")[0], Value(Dict{{"type", 1}, {"id", 1}}));
  answerTo("waitFetch", R"({"s":1,"d":{"delWids":[1]}})");
  EXPECT_EQ(r->strip()->getCardsCount(), 10u);
  EXPECT_FALSE(shown(r, GuanXingRoom::kLeftTag));
}

TEST_F(GuanXingRoomTest, AnEffectWithoutFramesOrADrawWithoutRecordsReturnsToIdle) {
  GuanXingRoom* r = openWithCounts(10, 10, 0);
  // Quality 3 picks the red effect, which has no frames here.
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kSilverTag));
  answerTo("hitFate", drawReply({starEntry(50, {{"f", 31, 1, 0}})}));
  step();
  EXPECT_EQ(r->getChildByTag(GuanXingRoom::kEffectTag), nullptr);
  ASSERT_TRUE(settle());
  EXPECT_EQ(stripIds(r), std::vector<int>{50});
  EXPECT_TRUE(enabled(r, GuanXingRoom::kGetAllTag));

  // Success without records, and a refusal: idle again, counts as told.
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kSilverTag));
  answerTo("hitFate", drawReply({starEntry(51, {})}));
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(r->state(), GuanXingRoom::kStateIdle);
  EXPECT_TRUE(enabled(r, GuanXingRoom::kGetAllTag));
  EXPECT_EQ(r->yinBiCount(), 8);
  const std::size_t before = toastCount();
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kSilverTag));
  answerTo("hitFate", R"({"s":0,"m":5})");
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(r->state(), GuanXingRoom::kStateIdle);
  EXPECT_EQ(toastCount(), before + 1);
  EXPECT_EQ(r->yinBiCount(), 8);
  EXPECT_EQ(sentOf("hitFate").size(), 3u);
}

TEST_F(GuanXingRoomTest, ACardTappedWhileADrawIsOutSendsNothingAndOneCollectionGoesAtATime) {
  GuanXingRoom* r = openWithCounts(
      10, 10, 0, Idiom::Pad, starRecord({starEntry(30, {{"f", 1, 1, 0}}), starEntry(31, {{"f", 21, 1, 0}})}));
  ASSERT_EQ(stripIds(r), (std::vector<int>{30, 31}));
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kSilverTag));
  ASSERT_TRUE(r->isDrawPending());
  // A tap through the strip on the newest card.
  const CGPoint newest = r->strip()->cards().back()->position();
  tapRoom(newest);
  r->removeCard({r->strip()->cards()[0]});
  EXPECT_TRUE(sentOf("waitFetch").empty());

  // The reply in: while its result flies, a tap collects at once.
  answerTo("hitFate", drawReply({starEntry(32, {{"f", 1, 1, 0}})}));
  step();
  step();
  ASSERT_NE(r->state(), GuanXingRoom::kStateIdle);
  tapRoom(newest);
  ASSERT_EQ(sentOf("waitFetch").size(), 1u);
  EXPECT_EQ(sentOf("waitFetch")[0], Value(Dict{{"type", 1}, {"id", 31}}));
  EXPECT_EQ(r->waitFetchID(), 31);
  // A second tap and collect-all wait for that reply.
  r->removeCard({r->strip()->cards()[0]});
  ASSERT_TRUE(settle());
  r->buttonGetAllTapped();
  EXPECT_EQ(sentOf("waitFetch").size(), 1u);
  // A collection's reply leaves a later draw's lock alone.
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kSilverTag));
  ASSERT_TRUE(r->isDrawPending());
  answerTo("waitFetch", R"({"s":1,"d":{"delWids":[31]}})");
  EXPECT_TRUE(r->isSend());
  EXPECT_EQ(stripIds(r), (std::vector<int>{30, 32}));
}

TEST_F(GuanXingRoomTest, AnEntryCollectedWhileItsResultsFlyStopsLandingThem) {
  GuanXingRoom* r = openWithCounts(20, 10, 0);
  tick(r, true);
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kBatchSilverTag));
  answerTo("hitFate", drawReply({starEntry(41, {{"f", 1, 1, 0}, {"f", 21, 1, 0}, {"f", 1, 2, 0}})}));
  // The first result lands.
  for (int i = 0; i < 200 && r->strip()->getCardsCount() == 0; ++i) step();
  ASSERT_EQ(stripIds(r), std::vector<int>{41});
  ASSERT_NE(r->state(), GuanXingRoom::kStateIdle);
  r->removeCard({r->strip()->cards()[0]});
  ASSERT_EQ(sentOf("waitFetch").size(), 1u);
  answerTo("waitFetch", R"({"s":1,"d":{"delWids":[41]}})");
  ASSERT_TRUE(settle());
  EXPECT_TRUE(stripIds(r).empty());
  EXPECT_FALSE(r->flyingCard()->visible());
  EXPECT_TRUE(enabled(r, GuanXingRoom::kGetAllTag));
}

TEST_F(GuanXingRoomTest, CollectAllChecksTheBagThenTakesEveryEntry) {
  List waiting;
  for (int id = 1; id <= 4; ++id) waiting.push_back(starEntry(id, {{"f", 21, 15, 0}}));
  // 60 fates waiting in a bag of 60 holding 1: one short.
  datatest::PlayerRecordBuilder record = starRecord(waiting);
  record.item(901, 41, 1);
  GuanXingRoom* r = openWithCounts(10, 10, 0, Idiom::Pad, record);
  const std::size_t before = toastCount();
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kGetAllTag));
  EXPECT_EQ(toastCount(), before + 1);
  EXPECT_TRUE(sentOf("waitFetch").empty());
  r->removeCard({r->strip()->cards()[0]});  // 15 fates fit
  ASSERT_EQ(sentOf("waitFetch").size(), 1u);
  answerTo("waitFetch", R"({"s":1,"d":{"delWids":[1]}})");
  advance(1.0);

  r->menuCallbackBack(r->menuItem(GuanXingRoom::kGetAllTag));
  ASSERT_EQ(sentOf("waitFetch").size(), 2u);
  EXPECT_EQ(sentOf("waitFetch")[1], Value(Dict{{"type", 1}}));
  EXPECT_FALSE(enabled(r, GuanXingRoom::kGetAllTag));
  EXPECT_TRUE(r->isSend());
  answerTo("waitFetch", R"({"s":1,"d":{"delWids":[2,3,4]}})");
  EXPECT_EQ(r->strip()->getCardsCount(), 0u);
  EXPECT_TRUE(enabled(r, GuanXingRoom::kGetAllTag));
  EXPECT_FALSE(r->isSend());
  // Each collected card flies to the star-gazer's feet and goes.
  const auto flying = [r] {
    int n = 0;
    for (std::uint32_t i = 0; i < r->children()->count(); ++i) {
      auto* card = dynamic_cast<GXRCard*>(r->children()->objectAtIndex(i));
      n += card != nullptr && card != r->flyingCard();
    }
    return n;
  };
  EXPECT_EQ(flying(), 3);
  advance(1.5);
  EXPECT_EQ(flying(), 0);
  EXPECT_TRUE(GameConfigure::shared().getPlayerWaitItemListByType(1)->empty());
}

TEST_F(GuanXingRoomTest, MoneyShowsTheRecordAfterTheMerge) {
  GuanXingRoom* r = openWithCounts(10, 10, 0);
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kSilverTag));
  // The reply names the new silver total only.
  answerTo("hitFate", drawReply({starEntry(60, {{"f", 1, 1, 0}})}, Dict{{"coin1", 49900}}));
  auto money = [r](int tag) { return dynamic_cast<gameui::GameMoney*>(r->getChildByTag(tag))->moneyValue(); };
  EXPECT_EQ(money(GuanXingRoom::kCoin1Tag), 49900);
  EXPECT_EQ(money(GuanXingRoom::kCoin2Tag), 500);
  EXPECT_EQ(money(GuanXingRoom::kCoin3Tag), 200);
}

TEST_F(GuanXingRoomTest, IngotDrawsAreConfirmedUntilThePlayerTicksTheBox) {
  GuanXingRoom* r = openWithCounts(10, 7, 0);
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kIngotTag));
  EXPECT_TRUE(sentOf("hitFate").empty());
  auto* alert = dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  ASSERT_NE(alert, nullptr);
  EXPECT_NE(alert->message().find("14"), std::string::npos) << alert->message();  // 10 + ordinal 4
  ASSERT_NE(alert->toggle(), nullptr);
  alert->toggle()->setSelectedIndex(1);
  alert->updateRecord(alert->toggle());
  alert->selectOK(nullptr);
  ASSERT_EQ(sentOf("hitFate").size(), 1u);
  EXPECT_EQ(sentOf("hitFate")[0], Value(Dict{{"type", 2}, {"isBatch", 0}}));
  answerTo("hitFate", drawReply({}));
  ASSERT_TRUE(settle());
  advance(1.5);

  // Kept on disk for this player: a new start reads it.
  platform::UserDefaults reread(platform::UserDefaults::standard().file());
  EXPECT_TRUE(
      platform::boolValue(reread.objectForKey(fmt::format("{}+{}", GuanXingRoom::kRemindKey, kOwnId))));
  r->enterHitFate();
  answerTo("enterHitFate", R"({"s":1,"d":{"num1":10,"num2":10,"num3":0}})");
  step();
  tick(r, true);
  r->menuCallbackBack(r->menuItem(GuanXingRoom::kBatchIngotTag));
  ASSERT_EQ(sentOf("hitFate").size(), 2u);
  EXPECT_EQ(sentOf("hitFate")[1], Value(Dict{{"type", 2}, {"isBatch", 1}}));
}

TEST_F(GuanXingRoomTest, TheWindowLiesWithinBothPhones) {
  for (const bool tall : {false, true}) {
    GuanXingRoom* r = open(Idiom::Phone, starRecord(), tall);
    ASSERT_NE(r, nullptr);
    const CGRect box = vxtest::worldBox(r);
    EXPECT_GE(box.origin.x, -0.01f);
    EXPECT_GE(box.origin.y, -0.01f);
    EXPECT_LE(box.origin.x + box.size.width, (tall ? 568 : 480) + 0.01f);
    EXPECT_LE(box.origin.y + box.size.height, 320.01f);
    // Laid out for the 568-point screen and fitted to the shorter one.
    EXPECT_FLOAT_EQ(stargazing::stage().stripStart.x, 145);
    EXPECT_FLOAT_EQ(stargazing::stage().cardOrigin.x, 163);
    EXPECT_FLOAT_EQ(r->getChildByTag(GuanXingRoom::kSilverCaptionTag)->position().x, 425);
    EXPECT_FLOAT_EQ(r->getChildByTag(GuanXingRoom::kSilverCaptionTag)->position().y, 280);
    gameui::Window::shared()->removeWindow(GuanXingRoom::kWindowType);
    advance(0.1);
  }
}

// The star scene fills the whole screen on both phones: where the room is
// fitted to the shorter one, its frame stretches upright to the screen's
// height, and the sky and the floor's foot carry the scene on over the
// frame's bands above and below the room, drawn over the frame (under it
// they would leave the frame's stars showing past the floor and the sky).
TEST_F(GuanXingRoomTest, TheSceneFillsTheScreenOnBothPhones) {
  for (const bool tall : {false, true}) {
    SCOPED_TRACE(tall ? "568-point phone" : "480-point phone");
    GuanXingRoom* r = open(Idiom::Phone, starRecord(), tall);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->background(), nullptr);
    const float screenWidth = tall ? 568.0f : 480.0f;
    const auto span = [](VxNode* node) {
      const CGSize size = node->contentSize();
      const CGPoint a = node->convertToWorldSpace(CGPoint{0, 0});
      const CGPoint b = node->convertToWorldSpace(CGPoint{size.width, size.height});
      return std::pair{CGPoint{std::min(a.x, b.x), std::min(a.y, b.y)},
                       CGPoint{std::max(a.x, b.x), std::max(a.y, b.y)}};
    };
    auto [bottom, top] = span(r);
    for (const int tag : {GuanXingRoom::kSkyBandTag, GuanXingRoom::kFloorBandTag, GuanXingRoom::kFloorLipTag}) {
      VxNode* band = r->getChildByTag(tag);
      if (tall) {
        EXPECT_EQ(band, nullptr) << "the room fills the screen itself " << tag;
        continue;
      }
      ASSERT_NE(band, nullptr) << tag;
      EXPECT_GT(band->zOrder(), r->background()->zOrder()) << "over the frame " << tag;
      const auto [low, high] = span(band);
      EXPECT_LE(low.x, 0.01f) << tag;
      EXPECT_GE(high.x, screenWidth - 0.01f) << tag;
      EXPECT_TRUE(low.y <= top.y + 0.01f && high.y >= bottom.y - 0.01f) << "touches the room " << tag;
      bottom.y = std::min(bottom.y, low.y);
      top.y = std::max(top.y, high.y);
    }
    EXPECT_LE(bottom.y, 0.01f);
    EXPECT_GE(top.y, 319.99f);
    gameui::Window::shared()->removeWindow(GuanXingRoom::kWindowType);
    advance(0.1);
  }
}

// On the 480-point retina phone the room is drawn at 0.845 of its size, so
// its labels' fonts are raised when it is shrunk, after the money and the
// counters were laid out from the smaller sizes. The rows follow the raised
// labels at once, before any frame is drawn: the second ingot display starts
// past the first one's amount, each count past its caption, each caption
// under the one above.
TEST_F(GuanXingRoomTest, TheRowsFollowTheirLabelsRaisedOnAPhone) {
  retinaPhone_ = true;
  GuanXingRoom* r = open(Idiom::Phone, starRecord());
  ASSERT_NE(r, nullptr);
  answerTo("enterHitFate", R"({"s":1,"d":{"num1":12,"num2":8,"num3":2}})");
  advance(0.6);
  auto* first = dynamic_cast<gameui::GameMoney*>(r->getChildByTag(GuanXingRoom::kCoin2Tag));
  auto* second = dynamic_cast<gameui::GameMoney*>(r->getChildByTag(GuanXingRoom::kCoin3Tag));
  ASSERT_TRUE(first && second);
  const float before = first->txt()->fontSize();
  // The test's frame picture is small: the room is shrunk as the game's
  // full-screen frame shrinks it on this phone.
  r->setScale(480.0f / 568);
  ASSERT_GT(first->txt()->fontSize(), before) << "raised as the room is shrunk";

  const auto left = [](VxNode* node) { return node->convertToWorldSpace(CGPoint{0, 0}).x; };
  const auto right = [](VxNode* node) {
    return node->convertToWorldSpace(CGPoint{node->contentSize().width, 0}).x;
  };
  const auto bottom = [](VxNode* node) { return node->convertToWorldSpace(CGPoint{0, 0}).y; };
  const auto top = [](VxNode* node) {
    return node->convertToWorldSpace(CGPoint{0, node->contentSize().height}).y;
  };
  EXPECT_LE(right(first->txt()), left(second)) << "the second display covers the first amount";
  for (const auto& [caption, count] :
       {std::pair{GuanXingRoom::kSilverCaptionTag, GuanXingRoom::kSilverLeftTag},
        std::pair{GuanXingRoom::kIngotCaptionTag, GuanXingRoom::kIngotLeftTag}}) {
    VxNode* c = r->getChildByTag(caption);
    VxNode* n = r->getChildByTag(count);
    ASSERT_TRUE(c && n) << caption;
    EXPECT_LE(right(c), left(n) + 0.01f) << caption;
  }
  EXPECT_GE(bottom(r->getChildByTag(GuanXingRoom::kSilverCaptionTag)),
            top(r->getChildByTag(GuanXingRoom::kIngotCaptionTag)) - 0.01f);

  // A new amount, wider, moves the second display along at once.
  r->updateMoneyWithYuanBao01(123456789, 5, 5);
  EXPECT_LE(right(first->txt()), left(second));
}

// On every device, with its counts answered and then changed by a draw's
// reply, the room is laid out before its next frame: drawing moves, scales
// or resizes nothing under it.
TEST_F(GuanXingRoomTest, TheRoomsLayoutIsFinalBeforeItIsDrawn) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    retinaPhone_ = device.idiom == Idiom::Phone;
    GuanXingRoom* r = open(device.idiom, starRecord(), device.tall);
    ASSERT_NE(r, nullptr);
    answerTo("enterHitFate", R"({"s":1,"d":{"num1":12,"num2":8,"num3":2}})");
    advance(0.6);
    r->updateMoneyWithYuanBao01(123456789, 98765, 5);
    const std::vector<vxtest::NodeLayout> before = vxtest::layoutOf(r);
    director_->drawScene();
    director_->drawScene();
    EXPECT_EQ(vxtest::layoutChanges(before), std::vector<std::string>{});
    gameui::Window::shared()->removeWindow(GuanXingRoom::kWindowType);
    advance(0.1);
  }
}

}  // namespace
}  // namespace stargazetest
