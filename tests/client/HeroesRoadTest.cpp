// The hero windows on the road, against the stand-in, by taps on the screen:
// a character of the hero company opens the hero panel from the HUD's
// portrait, its fate button opens the fates window on the hero shown, whose
// star-gazing button opens the star-gazing room; a draw there puts its result
// on the server's wait list and the collect-all button takes the list into
// the bag. The screens are kept as pictures under
// <build>/test-output/client-road/heroes-*.png.

#include <cstdint>
#include <string>

#include <boost/json/object.hpp>

#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItem.h"
#include "heroes/FunctionButton.h"
#include "heroes/GuanXing.h"
#include "heroes/GuanXingRoom.h"
#include "heroes/PlayerPanel.h"
#include "hud/GameUI.h"
#include "hud/GameUIRoleHead.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/Window.h"
#include "world/Intro.h"

namespace {

class HeroesRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    Intro::stopAll();
    ClientRoadFixture::TearDown();
  }

  static CGPoint heroesRoadCentre(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  static VxNode* heroesRoadWindow(int type) {
    gameui::Window* windows = gameui::Window::existing();
    if (!windows || !windows->isHasWindowByType(type)) return nullptr;
    return windows->getChildByTag(type);
  }
  // The number of wait-list entries the stand-in keeps for the character.
  std::size_t storedWaiting(std::int64_t characterId) {
    std::size_t count = 0;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) {
      if (const auto* wait = r.if_contains("iwait"); wait && wait->is_array())
        count = wait->as_array().size();
    }));
    return count;
  }
};

TEST_F(HeroesRoadTest, ThePortraitLeadsToTheFatesAndTheStarGazingRoomWhereADrawIsMadeAndCollected) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  servers_.world().setHeroCompany(true);
  const std::int32_t characterId = createAndEnter("观星少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);  // the world layer takes touches

  GameUI* hud = GameUI::existing();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->roleHead(), nullptr);
  VxNode* portrait = hud->roleHead()->roleHeadUIMenu()->getChildByTag(GameUIRoleHead::kPortraitItemTag);
  ASSERT_NE(portrait, nullptr);
  tap(heroesRoadCentre(portrait));
  ASSERT_TRUE(pumpUntil([] { return heroesRoadWindow(PlayerPanel::kWindowType) != nullptr; }));
  advance(1.0);
  PlayerPanel* panel = PlayerPanel::shared();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->fateButton(), nullptr);
  const std::int32_t shown = panel->roleId();
  saveScreen("heroes-1-hero-panel");

  // The fate button: the fates window, on the hero the panel showed.
  tap(heroesRoadCentre(panel->fateButton()));
  ASSERT_TRUE(pumpUntil([] { return heroesRoadWindow(GuanXing::kWindowType) != nullptr; }));
  EXPECT_EQ(GuanXing::preselectedRoleID(), shown);
  advance(1.0);
  auto* fates = dynamic_cast<GuanXing*>(heroesRoadWindow(GuanXing::kWindowType));
  ASSERT_NE(fates, nullptr);
  saveScreen("heroes-2-fates");

  // Its star-gazing button: the room, once its loading screen has gone.
  ASSERT_NE(fates->menu(), nullptr);
  VxNode* starGazing = fates->menu()->getChildByTag(GuanXing::kStarGazingTag);
  ASSERT_NE(starGazing, nullptr);
  tap(heroesRoadCentre(starGazing));
  ASSERT_TRUE(pumpUntil([] { return heroesRoadWindow(GuanXingRoom::kWindowType) != nullptr; }));
  advance(3.0);
  auto* room = dynamic_cast<GuanXingRoom*>(heroesRoadWindow(GuanXingRoom::kWindowType));
  ASSERT_NE(room, nullptr);
  saveScreen("heroes-3-star-gazing");

  // A draw (free while the day allows, else silver): one more entry waits.
  const std::size_t before = storedWaiting(characterId);
  VxMenuItem* draw = room->menuItem(GuanXingRoom::kFreeTag);
  if (!draw || !draw->visible()) draw = room->menuItem(GuanXingRoom::kSilverTag);
  ASSERT_NE(draw, nullptr);
  ASSERT_TRUE(draw->visible());
  tap(heroesRoadCentre(draw));
  ASSERT_TRUE(pumpUntil([&] { return storedWaiting(characterId) == before + 1 && !linkBusy(); }));
  advance(4.0);  // the effect plays and the card flies into the strip
  saveScreen("heroes-4-drawn");

  // Collect all: the wait list goes into the bag.
  VxMenuItem* all = room->menuItem(GuanXingRoom::kGetAllTag);
  ASSERT_NE(all, nullptr);
  tap(heroesRoadCentre(all));
  ASSERT_TRUE(pumpUntil([&] { return storedWaiting(characterId) == 0 && !linkBusy(); }));
  advance(1.0);
  saveScreen("heroes-5-collected");
}

}  // namespace
