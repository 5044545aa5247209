// The top-up on the road, on the pad against the stand-in: a new character
// opens the top-up window, picks a package and presses buy; the stand-in
// opens the order ("gorder", "price"), the channel SDK hands it to the
// stand-in's channel site, whose pay page the player's browser would show.
// Until the page is paid nothing is credited, whatever the channel says;
// paying it makes the game server push "goodsGive" once, which brings the
// ingots and the VIP level into the client's record, and the open window
// announces the gain. The same order is never credited twice. Under the
// site's auto-pay the buy press alone finishes the top-up. The screens are
// kept as pictures under <build>/test-output/client-road/.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "data/GameConfigure.h"
#include "events/ExchangeDetail.h"
#include "events/ExchangeItem.h"
#include "events/ExchangeManager.h"
#include "events/ExchangePanel.h"
#include "platform/app/SystemBrowser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/ChannelSdk.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/tools/standin/StandinTestSupport.h"
#include "tools/standin/ChannelSite.h"
#include "tools/standin/RecordJson.h"
#include "ui/MessageAlert.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"

namespace {

class TopUpRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void SetUp() override {
    ClientRoadFixture::SetUp();
    GameConnection::addPost(kConnPost_goodsGive, notes_.get(), VX_SEL(vxtest::Notes::onNote));
  }

  static ExchangePanel* topUpRoadWindow() {
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<ExchangePanel*>(host->getChildByTag(ExchangePanel::kWindowType)) : nullptr;
  }
  static ExchangeManager* topUpRoadList() {
    ExchangePanel* panel = topUpRoadWindow();
    return panel ? dynamic_cast<ExchangeManager*>(panel->getChildByTag(ExchangeManager::kListTag)) : nullptr;
  }
  static CGPoint topUpRoadCentre(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  // The stand-in's orders of the character's record.
  boost::json::object topUpRoadOrders(std::int32_t characterId) {
    boost::json::object orders;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&orders](boost::json::object& r) {
      orders = standin::jsonObject(standin::jsonObject(r, "topup"), "orders");
    }));
    return orders;
  }
  // Opens the window and waits for the sample world's six packages.
  void openTopUp() {
    ASSERT_EQ(gameui::Window::shared()->showWindow(ExchangePanel::kWindowType), 1);
    ASSERT_TRUE(pumpUntil([] { return topUpRoadList() && topUpRoadList()->cells().size() == 6; }));
    advance(1.0);
  }
  // Taps the cell of the package, then the buy button.
  void buyPackage(std::int32_t gid) {
    ExchangeItem* cell = nullptr;
    for (ExchangeItem* each : topUpRoadList()->cells())
      if (each->gid() == gid) cell = each;
    ASSERT_NE(cell, nullptr) << gid;
    tap(topUpRoadCentre(cell));
    advance(0.2);
    ASSERT_EQ(topUpRoadWindow()->selectGoodsId(), gid);
    tap(topUpRoadCentre(topUpRoadWindow()->buyButton()));
  }
  // Turns of the loop and seconds of the virtual clock with no reply owed.
  void topUpRoadIdle(double seconds) {
    for (int step = 0; step < 10; ++step) {
      ASSERT_TRUE(pumpUntil([] { return !realWorkOutstanding(); }));
      advance(seconds / 10);
    }
  }
  bool topUpRoadAlertWith(const std::string& text) {
    for (gameui::MessageAlert* alert : onScene<gameui::MessageAlert>())
      if (alert->message().find(text) != std::string::npos) return true;
    return false;
  }

  std::mutex openedMutex_;
  std::vector<std::string> opened_;  // what the desktop browser was asked to open
  platform::ScopedBrowserLauncher browser_{[this](const std::string& url) {
    std::lock_guard lock(openedMutex_);
    opened_.push_back(url);
    return true;
  }};
  std::size_t openedCount() {
    std::lock_guard lock(openedMutex_);
    return opened_.size();
  }
};

// Without a browser (the opener cannot start) the order's pay page is named
// in an alert, with how to pay it; the order waits there, and paying it on
// that page credits it. A browser that opened the page brings no alert.
TEST_F(TopUpRoadTest, APayPageNoBrowserOpensIsNamedInAnAlertWithHowToPayIt) {
  std::vector<std::string> tried;
  std::mutex triedMutex;
  platform::ScopedBrowserLauncher noBrowser{[&](const std::string& url) {
    std::lock_guard lock(triedMutex);
    tried.push_back(url);
    return false;
  }};
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("无浏览器");
  ASSERT_GT(characterId, 0);
  advance(1.5);
  ASSERT_NO_FATAL_FAILURE(openTopUp());
  ASSERT_NO_FATAL_FAILURE(buyPackage(1));
  ASSERT_TRUE(pumpUntil([&] {
    std::lock_guard lock(triedMutex);
    return tried.size() == 1;
  }));
  const std::string order = std::to_string(characterId) + "-1";
  const std::string page = std::string(standin::kChannelPayPagePath) + "?order=" + order;
  const std::string address =
      std::string(servers_.clientSettings().at("ChannelSdkServer").as_string()) + page;
  EXPECT_EQ(tried.front(), address);
  ASSERT_TRUE(pumpUntil([&] { return topUpRoadAlertWith(address); })) << "the page's address is named";
  EXPECT_TRUE(topUpRoadAlertWith("./run.sh --auto-pay"));
  advance(0.5);
  saveScreen("topup-no-browser");

  // The page at that address pays the order.
  const std::int32_t coin2 = GameConfigure::shared().getPlayerCoin2();
  EXPECT_EQ(standintest::httpPostForm(servers_.web().port(), std::string(standin::kChannelPayPagePath),
                                      "order=" + order)
                .status,
            200);
  ASSERT_TRUE(pumpUntil([&] { return GameConfigure::shared().getPlayerCoin2() > coin2; }));
}

TEST_F(TopUpRoadTest, AnOrderPaidOnItsPageIsCreditedOnceByThePush) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("充值少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);
  GameConfigure& record = GameConfigure::shared();
  const std::int32_t coin2 = record.getPlayerCoin2();
  const std::int32_t coin3 = record.getPlayerCoin3();
  ASSERT_EQ(record.getPlayerVipLevel(), 0);
  ASSERT_NO_FATAL_FAILURE(openTopUp());
  saveScreen("topup-1-window");

  // The fourth package: 1980 ingots and 300 free for 198, past VIP 1's 100.
  ASSERT_NO_FATAL_FAILURE(buyPackage(4));
  ASSERT_TRUE(pumpUntil([this] { return openedCount() == 1; }));
  const std::string order = std::to_string(characterId) + "-1";
  EXPECT_EQ(opened_.front(), std::string(servers_.clientSettings().at("ChannelSdkServer").as_string()) +
                                 std::string(standin::kChannelPayPagePath) + "?order=" + order);
  const boost::json::object orders = topUpRoadOrders(characterId);
  ASSERT_TRUE(orders.contains(order));
  EXPECT_EQ(standin::jsonField(orders.at(order).as_object(), "price"), 198);
  EXPECT_FALSE(orders.at(order).as_object().contains("paid"));
  EXPECT_TRUE(topUpRoadWindow()->buyButton()->isEnabled());

  // Unpaid, nothing is credited: not in time, not on the channel's word.
  ASSERT_NO_FATAL_FAILURE(topUpRoadIdle(5));
  platform::NotificationCenter::shared().post(platform::kChannelSdkPayFinished, platform::Value(true));
  ASSERT_NO_FATAL_FAILURE(topUpRoadIdle(2));
  EXPECT_EQ(record.getPlayerCoin2(), coin2);
  EXPECT_EQ(record.getPlayerCoin3(), coin3);
  EXPECT_EQ(record.getPlayerVipLevel(), 0);
  EXPECT_EQ(notes_->count(kConnPost_goodsGive), 0);
  EXPECT_FALSE(topUpRoadAlertWith("--auto-pay")) << "the browser showed the page";
  saveScreen("topup-2-ordered");

  // The player's browser shows the page and sends its form.
  const std::uint16_t port = servers_.web().port();
  const std::string page = std::string(standin::kChannelPayPagePath) + "?order=" + order;
  const standintest::HttpReply shown = standintest::httpGet(port, page);
  EXPECT_EQ(shown.status, 200);
  EXPECT_NE(shown.body.find("198"), std::string::npos);
  EXPECT_EQ(
      standintest::httpPostForm(port, std::string(standin::kChannelPayPagePath), "order=" + order).status,
      200);
  ASSERT_TRUE(pumpUntil([&] { return record.getPlayerCoin2() == coin2 + 1980; }));
  EXPECT_EQ(record.getPlayerCoin3(), coin3 + 300);
  EXPECT_EQ(record.getPlayerVipLevel(), 1);
  EXPECT_EQ(platform::int64Value(platform::get(record.getPlayerInfo(), "vipCoin")), 198);
  EXPECT_FALSE(record.checkPlayerIsFirstRecharge());
  EXPECT_EQ(platform::stringValue(platform::get(record.getPlayerInfo(), "name")), "充值少侠")
      << "the rest of the player stays";
  EXPECT_EQ(notes_->count(kConnPost_goodsGive), 1);
  const std::string announced = gameui::localizedFormat("exchange_get_yuanbao", {1980LL});
  EXPECT_NE(announced, "exchange_get_yuanbao") << "the announcement has its wording";
  ASSERT_TRUE(pumpUntil([&] { return topUpRoadAlertWith(announced); }));
  advance(0.5);
  auto* detail = dynamic_cast<ExchangeDetail*>(topUpRoadWindow()->exchangeDetail());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->currentLevel(), 1);
  EXPECT_EQ(detail->amountMarkup(), "|198/500#FEF46F|");
  for (ExchangeItem* cell : topUpRoadList()->cells()) EXPECT_FALSE(cell->isFirstExchange()) << cell->gid();
  saveScreen("topup-3-credited");

  // The same order again, on the page and at the site's payment: refused,
  // nothing more credited or pushed.
  EXPECT_EQ(
      standintest::httpPostForm(port, std::string(standin::kChannelPayPagePath), "order=" + order).status,
      404);
  servers_.channel().setAutoPay(true);
  const standintest::HttpReply again =
      standintest::httpGet(port, std::string(standin::kChannelPayPath) + "?order=" + order + "&amount=198");
  EXPECT_EQ(boost::json::parse(again.body).at("code"), 0);
  EXPECT_FALSE(servers_.world().payTopupOrder(order, 198));
  ASSERT_NO_FATAL_FAILURE(topUpRoadIdle(3));
  EXPECT_EQ(record.getPlayerCoin2(), coin2 + 1980);
  EXPECT_EQ(notes_->count(kConnPost_goodsGive), 1);
  std::int64_t storedCoin2 = -1;
  ASSERT_TRUE(servers_.world().editRecord(characterId, [&storedCoin2](boost::json::object& r) {
    storedCoin2 = standin::jsonField(standin::jsonObject(r, "player"), "coin2");
  }));
  EXPECT_EQ(storedCoin2, coin2 + 1980);
  gameui::Window::shared()->removeWindow(ExchangePanel::kWindowType);
  advance(0.5);
}

TEST_F(TopUpRoadTest, UnderAutoPayTheBuyPressAloneFinishesTheTopUp) {
  servers_.channel().setAutoPay(true);
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("速充少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);
  GameConfigure& record = GameConfigure::shared();
  const std::int32_t coin2 = record.getPlayerCoin2();
  ASSERT_NO_FATAL_FAILURE(openTopUp());

  ASSERT_NO_FATAL_FAILURE(buyPackage(1));
  ASSERT_TRUE(pumpUntil([&] { return record.getPlayerCoin2() == coin2 + 60; }));
  EXPECT_EQ(notes_->count(kConnPost_goodsGive), 1);
  EXPECT_EQ(record.getPlayerVipLevel(), 0);  // 6 paid, short of VIP 1's 100
  ASSERT_TRUE(pumpUntil(
      [this] { return topUpRoadAlertWith(gameui::localizedFormat("exchange_get_yuanbao", {60LL})); }));
  EXPECT_EQ(openedCount(), 0u) << "no pay page under auto-pay";
  const boost::json::object orders = topUpRoadOrders(characterId);
  const std::string order = std::to_string(characterId) + "-1";
  ASSERT_TRUE(orders.contains(order));
  EXPECT_EQ(standin::jsonField(orders.at(order).as_object(), "paid"), 1);
  ASSERT_NO_FATAL_FAILURE(topUpRoadIdle(3));
  EXPECT_EQ(notes_->count(kConnPost_goodsGive), 1);
  saveScreen("topup-4-auto-paid");
  gameui::Window::shared()->removeWindow(ExchangePanel::kWindowType);
  advance(0.5);
}

}  // namespace
