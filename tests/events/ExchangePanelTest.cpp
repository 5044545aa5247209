// The top-up window against fake replies: one "goodsBuy" for two quick
// presses, the order's values from the reply handed to the channel's
// payment, the button back when nothing matches, and the gain announced by
// "goodsGive" only when there is one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SNSHelper.h"
#include "events/ExchangePanel.h"
#include "net/GameConnection.h"
#include "platform/sdk/ChannelSdk.h"
#include "tests/events/MerchantFixture.h"

namespace eventstest {
namespace {

// The channel SDK that only records payments.
class ExchangeRecordingSdk final : public platform::ChannelSdk {
 public:
  // One entry for each pay call, in call order and held as a copy, so a test can count payments
  // and read their values after the reply has been handled.
  std::vector<platform::Dict> payments;
  void setDebugMode(bool) override {}
  void setCpId(std::int64_t) override {}
  void setGameId(std::int64_t) override {}
  void setServerId(std::int64_t) override {}
  void setLogLevel(int) override {}
  void setGameName(const std::string&) override {}
  void setOrientation(int) override {}
  void initialise() override {}
  void login() override {}
  void setHidePaymentHistory(bool) override {}
  void setAllowChangeAccount(bool) override {}
  void enterUserCenter() override {}
  std::string sessionId() const override { return {}; }
  bool isDebugMode() const override { return false; }
  void pay(const platform::Dict& payment) override { payments.push_back(payment); }
};

// Puts the recording SDK in place of the channel's for one test. The shared pointer refers to a
// member of this fixture, so it must be cleared before the fixture is destroyed.
class ExchangePanelTest : public MerchantFixture {
 protected:
  void SetUp() override {
    MerchantFixture::SetUp();
    platform::ChannelSdk::setShared(&sdk_);
    SNSHelper::resetShared();
  }
  void TearDown() override {
    // The base fixture is taken down first, while the recording SDK is still registered; only then
    // is the shared pointer set to null.
    MerchantFixture::TearDown();
    SNSHelper::resetShared();
    platform::ChannelSdk::setShared(nullptr);
  }
  // Returns null when there is no window host or its child with this tag is not the top-up panel,
  // so callers assert on the result before using it.
  ExchangePanel* openTopup() {
    start(Idiom::Pad, false);
    gameui::Window::shared()->showWindow(ExchangePanel::kWindowType, true);
    advance(0.5);
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<ExchangePanel*>(host->getChildByTag(ExchangePanel::kWindowType)) : nullptr;
  }
  static constexpr const char* kGoods =
      R"({"s":1,"f":"goodsList","d":[{"id":1,"coin":60,"freeCoin":0,"name":"小"},)"
      R"({"id":2,"coin":300,"freeCoin":30,"name":"中"}]})";
  ExchangeRecordingSdk sdk_;
};

TEST_F(ExchangePanelTest, TwoQuickPressesSendOneOrderAndTheReplysValuesWin) {
  ExchangePanel* panel = openTopup();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(sentOf("goodsList").size(), 1u);
  answer("goodsList", kGoods);
  ASSERT_EQ(panel->goodsList().size(), 2u);
  EXPECT_EQ(panel->selectGoodsId(), 1) << "the first package is selected";
  // Package 2 replaces the default 1, so the gid in the order shows that the current selection is
  // what gets sent.
  panel->setSelectGoodsId(2);

  // No time passes and no reply arrives between the two calls, so the second one meets an order
  // still waiting for its answer.
  panel->doBuyGoods();
  panel->doBuyGoods();
  const std::vector<platform::Value> orders = sentOf("goodsBuy");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0], platform::Value(platform::Dict{{"t", 8}, {"gid", 2}}));
  ASSERT_NE(panel->buyButton(), nullptr);
  EXPECT_FALSE(panel->buyButton()->isEnabled());

  // The listed package 2 has no gorder and 300 coins, while the reply brings "7-3" and 999, so the
  // order number in the payment can only come from the reply.
  answer("goodsBuy", R"({"s":1,"f":"goodsBuy","d":{"gorder":"7-3","price":30,"coin":999}})");
  EXPECT_TRUE(panel->buyButton()->isEnabled());
  ASSERT_EQ(sdk_.payments.size(), 1u);
  EXPECT_EQ(platform::get(sdk_.payments[0], "customInfo"), "7-3");
  EXPECT_EQ(platform::get(sdk_.payments[0], "payAmount"), 30);

  // A refused order: the button comes back, nothing is paid.
  panel->doBuyGoods();
  answer("goodsBuy", R"({"s":0,"f":"goodsBuy","m":281})");
  EXPECT_TRUE(panel->buyButton()->isEnabled());
  // Still the one payment of the accepted order; the refusal adds none.
  EXPECT_EQ(sdk_.payments.size(), 1u);
  EXPECT_TRUE(sentOf("goodsPay").empty());
}

TEST_F(ExchangePanelTest, WithoutAMatchingPackageNothingIsSentAndTheButtonComesBack) {
  ExchangePanel* panel = openTopup();
  ASSERT_NE(panel, nullptr);
  // This test never answers goodsList, so neither 0 nor 5 has a package to match.
  for (std::int64_t selected : {0, 5}) {
    panel->setSelectGoodsId(selected);
    panel->doBuyGoods();
    EXPECT_TRUE(sentOf("goodsBuy").empty()) << selected;
    EXPECT_TRUE(panel->buyButton()->isEnabled()) << selected;
  }
}

TEST_F(ExchangePanelTest, AGoodsGivePushWhileOpenAnnouncesTheGainOnlyWhenThereIsOne) {
  ExchangePanel* panel = openTopup();
  ASSERT_NE(panel, nullptr);
  // No new total, then the same total: no gain, no alert.
  for (const char* data :
       {R"({"data":{},"player":{"coin2":50}})", R"({"data":{"coin2":50},"player":{"coin2":50}})"}) {
    GameConnection::share().didReceivePush(
        platform::Value(platform::Dict{{"s", 1}, {"f", "goodsGive"}, {"d", *platform::parseJson(data)}}), {});
    // The wait gives an alert time to appear, so finding none is not just a matter of looking too
    // early.
    advance(0.2);
    EXPECT_EQ(alertShown(), nullptr) << data;
  }
  // Both totals are now 350, which is 300 above the 50 that the earlier pushes gave the player.
  GameConnection::share().didReceivePush(
      platform::Value(platform::Dict{
          {"s", 1},
          {"f", "goodsGive"},
          {"d", *platform::parseJson(R"({"data":{"coin2":350},"player":{"coin2":350,"Payed":1}})")}}),
      {});
  advance(0.2);
  ASSERT_NE(alertShown(), nullptr);
  EXPECT_EQ(GameConfigure::shared().getPlayerCoin2(), 350);
  // A notice: its OK alone, nothing to cancel.
  EXPECT_NE(alertShown()->okButton(), nullptr);
  EXPECT_EQ(alertShown()->cancelButton(), nullptr) << "the top-up notice offers a cancel";
}

}  // namespace
}  // namespace eventstest
