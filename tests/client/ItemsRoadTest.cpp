// The items on the road, against the stand-in, by taps on the screen: a new
// character made with the stand-in's showcase bag meets, in town, the
// jeweller, the jewel merchant and the forger: a tap walks to each, his
// line shows, and its OK opens his window. The screens are kept as pictures under
// <build>/test-output/client-road/items-*.png.

#include <cstdint>
#include <string>

#include <boost/json/object.hpp>

#include "quest/MessageNPCAlert.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/AlertManager.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"
#include "world/GameNPC.h"
#include "world/Intro.h"
#include "world/NPCManager.h"

namespace {

class ItemsRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    Intro::stopAll();
    ClientRoadFixture::TearDown();
  }

  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  // The open window of a type, null when none is.
  static gameui::WindowComponent* windowOpen(int type) {
    gameui::Window* windows = gameui::Window::existing();
    if (!windows || !windows->isHasWindowByType(type)) return nullptr;
    return dynamic_cast<gameui::WindowComponent*>(windows->getChildByTag(type));
  }
  static MessageNPCAlert* npcMessage() {
    gameui::AlertManager* alerts = gameui::AlertManager::shared();
    return alerts ? dynamic_cast<MessageNPCAlert*>(alerts->runningAlert()) : nullptr;
  }
};

// The item NPCs in town: a tap walks to each, his line shows, and its OK
// opens his window (the jeweller the jewel window, the jewel merchant the
// jewel shop, whose offer the stand-in then keeps, the forger
// strengthening); the window's close button closes it.
TEST_F(ItemsRoadTest, TheForgerJewellerAndJewelMerchantOpenTheirWindows) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  servers_.world().setShowcaseBag(true);
  const std::int32_t characterId = createAndEnter("访客少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);  // the world layer takes touches
  struct Stop {
    std::int32_t npcId;
    const char* func;
    int windowType;
    const char* picture;
  };
  for (const Stop& stop : {Stop{108, "2:35", 35, "items-5-jeweller-jewels"},
                           Stop{109, "2:39", 39, "items-6-merchant-jewel-shop"},
                           Stop{107, "2:11", 11, "items-7-forger-strengthening"}}) {
    SCOPED_TRACE(stop.npcId);
    GameNPC* npc = NPCManager::shared()->getNPCById(stop.npcId);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->funcString(), stop.func);
    VxNode* content = GameLayer::shared()->content();
    tap(CGPoint{npc->position().x + content->position().x, npc->position().y + content->position().y + 40});
    ASSERT_TRUE(pumpUntil([] { return npcMessage() != nullptr && npcMessage()->parent() != nullptr; }));
    EXPECT_EQ(npcMessage()->npcId(), stop.npcId);
    advance(0.6);
    VxNode* ok = npcMessage()->okButton();
    ASSERT_NE(ok, nullptr);
    tap(centreOf(ok));
    const int type = stop.windowType;
    ASSERT_TRUE(pumpUntil([type] { return windowOpen(type) != nullptr; }));
    // Its requests answered and its pictures in.
    ASSERT_TRUE(pumpUntil([] { return !linkBusy(); }));
    advance(1.5);
    saveScreen(stop.picture);
    if (type == 39) {
      // The shop asked the stand-in for the character's offer: the free cells.
      boost::json::object record;
      ASSERT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) { record = r; }));
      EXPECT_EQ(record.at("gemShop").at("sids").as_array().size(), 5u);
    }
    if (type == 11) {
      // Strengthening opens on the tutorial's first step for a new
      // character, whose tip takes every touch but its target's: the road
      // ends there.
      EXPECT_TRUE(Intro::isIntroOpen());
      break;
    }
    gameui::WindowComponent* window = windowOpen(type);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->closeButton(), nullptr);
    tap(centreOf(window->closeButton()));
    ASSERT_TRUE(pumpUntil([type] { return windowOpen(type) == nullptr; }));
    advance(1.5);
  }
}

}  // namespace
