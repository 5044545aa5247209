// A meal on the road, on the pad: a tap on the innkeeper walks the player to
// him, his message box's OK opens the food hall over the town, the first dish
// is paid with a food ticket ("foodEat" to the stand-in), a tap on the dish
// reveals its bonus, the bowl and the summary follow, and the leave button
// brings the town back; the same dish paid with ingots, its price as the
// hall shows it and the currency box afterwards as the stand-in left it.
// Nothing but injected touches drives it. The screens are kept as pictures
// under <build>/test-output/client-road/.

#include <string>

#include "app/GameLoading.h"
#include "app/GameStart.h"
#include "data/GameConfigure.h"
#include "minigames/EatFoot.h"
#include "quest/MessageNPCAlert.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/AlertManager.h"
#include "ui/GameMoney.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/NPCManager.h"

namespace {

class FoodHallRoadTest : public vxtest::ClientRoadFixture {
 protected:
  static MessageNPCAlert* innkeeperMessage() {
    gameui::AlertManager* alerts = gameui::AlertManager::shared();
    return alerts ? dynamic_cast<MessageNPCAlert*>(alerts->runningAlert()) : nullptr;
  }
  static CGPoint middleOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  // A finger's tap: down for a few frames, then up.
  void fingerTap(CGPoint at) {
    send(platform::TouchPhase::Began, at);
    advance(0.05);
    send(platform::TouchPhase::Ended, at);
  }
  // Opens the food hall through the innkeeper's message, as a player does.
  EatFoot* openHallAtTheInnkeeper() {
    GameNPC* innkeeper = NPCManager::shared()->getNPCById(104);
    EXPECT_TRUE(innkeeper);
    if (!innkeeper) return nullptr;
    VxNode* content = GameLayer::shared()->content();
    tap(CGPoint{innkeeper->position().x + content->position().x,
                innkeeper->position().y + content->position().y + 40});
    if (!pumpUntil([] { return innkeeperMessage() != nullptr && innkeeperMessage()->parent() != nullptr; }))
      return nullptr;
    if (!innkeeperMessage()->okButton()) return nullptr;
    tap(middleOf(innkeeperMessage()->okButton()));
    if (!pumpUntil([] { return EatFoot::existing() != nullptr && EatFoot::existing()->pager() != nullptr; }))
      return nullptr;
    if (!pumpUntil([] { return GameLoading::existing() == nullptr; })) return nullptr;
    advance(0.5);
    return EatFoot::existing();
  }
  // The tickets the stand-in keeps for the character.
  std::int64_t storedTickets(std::int64_t characterId) {
    std::int64_t count = 0;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) {
      for (const auto& stack : r.at("ilist").at("item").as_array())
        if (stack.at("iid") == EatFoot::kTicketItemId) count += stack.at("count").to_number<std::int64_t>();
    }));
    return count;
  }
};

TEST_F(FoodHallRoadTest, TheInnkeeperServesADishForATicketAndItsBonusIsEaten) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("食客");
  advance(1.5);  // the world layer takes touches
  // Three food tickets, in the stand-in's record and in the one the client
  // holds, as a gift both sides know of.
  const boost::json::object stack{{"id", 9001}, {"iid", EatFoot::kTicketItemId}, {"count", 3}};
  ASSERT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) {
    r["ilist"].as_object()["item"].as_array().push_back(stack);
  }));
  GameConfigure::shared().updatePackage(platform::Value(
      platform::Dict{{"item", platform::List{platform::Dict{{"id", 9001}, {"iid", 10001}, {"count", 3}}}}}));
  ASSERT_EQ(GameConfigure::shared().getPlayerItemCountByIid(EatFoot::kTicketItemId), 3);

  GameNPC* innkeeper = NPCManager::shared()->getNPCById(104);
  ASSERT_TRUE(innkeeper);
  VxNode* content = GameLayer::shared()->content();
  tap(CGPoint{innkeeper->position().x + content->position().x,
              innkeeper->position().y + content->position().y + 40});
  ASSERT_TRUE(
      pumpUntil([] { return innkeeperMessage() != nullptr && innkeeperMessage()->parent() != nullptr; }));
  ASSERT_NE(innkeeperMessage()->okButton(), nullptr);
  tap(middleOf(innkeeperMessage()->okButton()));
  ASSERT_TRUE(
      pumpUntil([] { return EatFoot::existing() != nullptr && EatFoot::existing()->pager() != nullptr; }));
  EatFoot* hall = EatFoot::existing();
  EXPECT_FALSE(GameLayer::shared()->isTouchEnabled());
  // The loading screen in front of the hall takes the touches until it is gone.
  ASSERT_TRUE(pumpUntil([] { return GameLoading::existing() == nullptr; }));
  advance(0.5);
  saveScreen("foodhall-1-choosing");

  // The sample world's first dish costs one ticket.
  ASSERT_EQ(platform::intValue(platform::get(hall->foots().front(), "id")), 1);
  VxNode* payTickets = hall->getChildByTag(EatFoot::kPayTicketsTag);
  ASSERT_NE(payTickets, nullptr);
  fingerTap(middleOf(payTickets));
  ASSERT_TRUE(pumpUntil([hall] { return hall->stage() == EatFoot::Stage::Eating; }));
  EXPECT_EQ(storedTickets(characterId), 2);
  EXPECT_EQ(GameConfigure::shared().getPlayerItemCountByIid(EatFoot::kTicketItemId), 2);
  const platform::Value buff = GameConfigure::shared().getPlayerBuffByType(1);
  ASSERT_FALSE(buff.is_null()) << "the buff's end time lies ahead";
  EXPECT_EQ(platform::stringValue(platform::get(buff, "buff")), "ATK_P:5");

  ASSERT_NE(hall->dishButton(), nullptr);
  fingerTap(middleOf(hall->dishButton()));
  EXPECT_EQ(hall->touchCount(), 1);
  advance(0.3);
  saveScreen("foodhall-2-eating");
  ASSERT_TRUE(pumpUntil([hall] { return hall->stage() == EatFoot::Stage::Full; }));
  advance(0.5);
  saveScreen("foodhall-3-full");

  // The leave button: the hall goes, the town takes touches again.
  VxNode* leave = nullptr;
  for (std::uint32_t i = 0; i < hall->children()->count(); ++i) {
    auto* button = dynamic_cast<VxSimpleButton*>(hall->children()->objectAtIndex(i));
    if (button && button->visible() && button != hall->dishButton()) leave = button;
  }
  ASSERT_NE(leave, nullptr);
  fingerTap(middleOf(leave));
  ASSERT_TRUE(pumpUntil([] { return EatFoot::existing() == nullptr; }));
  EXPECT_TRUE(GameLayer::shared()->isTouchEnabled());
}

// The sample world's first dish is sold for ingots too: its price shows, the
// stand-in takes it, and the hall's box shows the ingots left.
TEST_F(FoodHallRoadTest, TheFirstDishIsPaidWithIngotsAtThePriceShownAndTheBoxShowsWhatIsLeft) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("面客");
  advance(1.5);
  ASSERT_TRUE(servers_.world().editRecord(
      characterId, [](boost::json::object& r) { r["player"].as_object()["coin2"] = 100; }));
  GameConfigure::shared().updatePackage(platform::Value(platform::Dict{{"coin2", 100}}));

  EatFoot* hall = openHallAtTheInnkeeper();
  ASSERT_NE(hall, nullptr);
  ASSERT_EQ(platform::intValue(platform::get(hall->foots().front(), "id")), 1);
  const std::int64_t price = EatFoot::ingotPrice(hall->foots().front());
  EXPECT_GE(price, 1) << "a dish on sale has an ingot price";
  fingerTap(middleOf(hall->getChildByTag(EatFoot::kPayIngotsTag)));
  ASSERT_TRUE(pumpUntil([hall] { return hall->stage() != EatFoot::Stage::Ordered; }));
  ASSERT_EQ(hall->stage(), EatFoot::Stage::Eating) << "the stand-in took the ingots";
  std::int64_t stored = -1;
  ASSERT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) {
    stored = r.at("player").at("coin2").to_number<std::int64_t>();
  }));
  EXPECT_EQ(stored, 100 - price);
  auto* box = dynamic_cast<gameui::GameMoney*>(hall->getChildByTag(EatFoot::kIngotTag));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->moneyValue(), 100 - price);
  advance(0.3);
  saveScreen("foodhall-4-paid-with-ingots");

  // Leaving the world with the hall open (a lost connection does) takes the
  // hall away with it: nothing of it stays over the start screen.
  Game::quitGame();
  ASSERT_TRUE(GameStart::isOpen());
  EXPECT_EQ(EatFoot::existing(), nullptr);
  VxArray* onScene = Game::shared()->children();
  for (std::uint32_t i = 0; onScene && i < onScene->count(); ++i)
    EXPECT_EQ(dynamic_cast<EatFoot*>(onScene->objectAtIndex(i)), nullptr) << "the hall stays on the game scene";
}

}  // namespace
