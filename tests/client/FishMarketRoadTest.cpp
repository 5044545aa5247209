// The cash cow and the fish market on the road, against the stand-in, by
// taps on the screen: the money changer in town (NPC 142) opens the cash
// cow's window, an exchange is confirmed, and the count of exchanges falls
// while the silver rises by the rate; a fish put in the bag is chosen in the
// fish market's window and its box opened, the reward row's goods arriving
// in the bag. On the pad and on the retina phone; the screens are kept as
// pictures under <build>/test-output/client-road/fish-market-*.png.

#include <string>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

#include "data/GameConfigure.h"
#include "minigames/CashCard.h"
#include "minigames/CashCowManager.h"
#include "minigames/FishItem.h"
#include "minigames/FishReward.h"
#include "quest/MessageNPCAlert.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/Window.h"
#include "world/NPCManager.h"

namespace {

class FishMarketRoadTest : public vxtest::ClientRoadFixture,
                           public ::testing::WithParamInterface<platform::DeviceProfile::Idiom> {
 protected:
  // Set in the constructor because the test framework calls SetUp only after it, so the device is
  // already chosen by then.
  FishMarketRoadTest() { device_ = GetParam(); }
  // Windows go before the base fixture is torn down; existing() may give null when a test stopped
  // before opening one.
  void TearDown() override {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    ClientRoadFixture::TearDown();
  }
  // Keeps the two devices' pictures under different names.
  std::string suffix() const { return device_ == platform::DeviceProfile::Idiom::Pad ? "-pad" : "-phone"; }
  // Taps the middle of the node: a node of 100 by 40 is tapped at its local point (50, 20),
  // converted to world space.
  void tapNode(VxNode* node) {
    const CGSize size = node->contentSize();
    tap(node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  }
  // Gives null when there is no window host, no child under the panel's tag, or a child of another
  // class, so wait conditions can poll it before the panel exists.
  template <class Panel>
  static Panel* shown() {
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<Panel*>(host->getChildByTag(Panel::kWindowType)) : nullptr;
  }
  static gameui::GameAlert* runningAlert() { return gameui::AlertManager::shared()->runningAlert(); }
  static std::int64_t playerInt(const char* key) {
    return platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), key));
  }
  // A character of level 20 with 100 ingots in the town; the client told.
  std::int32_t enterRich(const std::string& name) {
    const std::int32_t id = createAndEnter(name);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(servers_.world().editRecord(id, [](boost::json::object& record) {
      record["player"].as_object()["level"] = 20;
      record["player"].as_object()["coin2"] = 100;
    }));
    GameConfigure::shared().updatePackage(platform::Dict{{"coin2", 100}});
    advance(1.5);
    return id;
  }
};

TEST_P(FishMarketRoadTest, TheMoneyChangerOpensTheCashCowAndAnExchangeCountsDown) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  enterRich("钱庄常客");
  GameNPC* changer = NPCManager::shared()->getNPCById(142);
  ASSERT_TRUE(changer);
  ASSERT_EQ(changer->funcString(), "2:38");
  VxNode* content = GameLayer::shared()->content();
  // The NPC's position is relative to the map content, so the content's offset is added; the tap
  // lands 40 above that point.
  tap(CGPoint{changer->position().x + content->position().x,
              changer->position().y + content->position().y + 40});
  // Waits for the button as well as the alert, because the tap below uses it unchecked.
  ASSERT_TRUE(pumpUntil([] {
    auto* message = dynamic_cast<MessageNPCAlert*>(runningAlert());
    return message && message->parent() && message->okButton();
  }));
  advance(0.5);
  tapNode(dynamic_cast<MessageNPCAlert*>(runningAlert())->okButton());
  // The cards must be there too: the exchange below taps the first one.
  ASSERT_TRUE(pumpUntil([] { return shown<CashCowManager>() && !shown<CashCowManager>()->cards().empty(); }));
  CashCowManager* cow = shown<CashCowManager>();
  EXPECT_EQ(cow->redeemTimes(), 5);
  EXPECT_EQ(cow->redeemCoin2(), 10);
  EXPECT_EQ(cow->redeemCoin1(), 5000);
  advance(1.0);
  saveScreen("fish-market-1-cash-cow" + suffix());

  const std::int64_t silver = playerInt("coin1");
  tapNode(cow->cards().front().get());
  ASSERT_TRUE(pumpUntil([] {
    auto* alert = dynamic_cast<gameui::MessageAlert*>(runningAlert());
    return alert && alert->parent() && alert->okButton();
  }));
  advance(0.5);
  saveScreen("fish-market-2-confirm" + suffix());
  tapNode(dynamic_cast<gameui::MessageAlert*>(runningAlert())->okButton());
  // Waits for both the end of the request and the silver, 5000 more than before the tap.
  ASSERT_TRUE(
      pumpUntil([&] { return !shown<CashCowManager>()->isSender() && playerInt("coin1") == silver + 5000; }));
  cow = shown<CashCowManager>();
  // One exchange used: 5 - 1 = 4 left, and 100 - 10 = 90 ingots, paid at the old price.
  EXPECT_EQ(cow->redeemTimes(), 4);
  EXPECT_EQ(cow->redeemCoin2(), 20) << "the next exchange costs twice the first";
  EXPECT_EQ(playerInt("coin2"), 90);
  advance(2.0);
  saveScreen("fish-market-3-exchanged" + suffix());
}

TEST_P(FishMarketRoadTest, AFishIsOpenedInTheFishMarket) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t id = enterRich("鱼市常客");
  // Two 鲤鱼 (343, reward row 53: 2 强化石 and 500 silver).
  const boost::json::value fish = boost::json::parse(R"({"id": 9001, "iid": 343, "count": 2})");
  ASSERT_TRUE(servers_.world().editRecord(id, [&](boost::json::object& record) {
    record["ilist"].as_object()["item"].as_array().push_back(fish);
  }));
  GameConfigure::shared().updatePackage(
      platform::Dict{{"item", platform::List{platform::Dict{{"id", 9001}, {"iid", 343}, {"count", 2}}}}});
  ASSERT_EQ(gameui::Window::shared()->showWindow(FishReward::kWindowType), 1);
  ASSERT_TRUE(pumpUntil([] { return shown<FishReward>() && shown<FishReward>()->cellOf(9001); }));
  advance(1.0);
  FishReward* market = shown<FishReward>();
  tapNode(market->cellOf(9001));
  ASSERT_EQ(market->playerItemId(), 9001);
  // Choosing the fish already takes one off the cell's count, 2 - 1 = 1, before the box is opened.
  EXPECT_EQ(market->cellOf(9001)->count(), 1);
  advance(0.5);
  saveScreen("fish-market-4-fish-in-the-box" + suffix());

  const std::int64_t silver = playerInt("coin1");
  tapNode(market->getChildByTag(FishReward::kBoxTag));
  ASSERT_TRUE(pumpUntil([&] { return playerInt("coin1") == silver + 500; }));
  EXPECT_EQ(market->boxState(), 2);
  advance(0.5);
  saveScreen("fish-market-5-opened" + suffix());
  // The box returns to state 0 by itself, and the count must still be 1, so opening did not take a
  // second fish.
  ASSERT_TRUE(pumpUntil([] { return shown<FishReward>()->boxState() == 0; }, 30.0));
  EXPECT_EQ(market->cellOf(9001)->count(), 1) << "one fish is left";
}

INSTANTIATE_TEST_SUITE_P(OnThePadAndThePhone, FishMarketRoadTest,
                         ::testing::Values(platform::DeviceProfile::Idiom::Pad,
                                           platform::DeviceProfile::Idiom::Phone),
                         [](const ::testing::TestParamInfo<platform::DeviceProfile::Idiom>& device) {
                           // Test names allow only letters, digits and underscores, so the dashed
                           // picture suffixes would not do here.
                           return device.param == platform::DeviceProfile::Idiom::Pad ? "Pad" : "Phone";
                         });

}  // namespace
