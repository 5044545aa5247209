// The hero windows on the road, against the stand-in, by taps on the screen:
// a character of the hero company opens the hero panel from the HUD's
// portrait, its fate button opens the fates window on the hero shown, whose
// star-gazing button opens the star-gazing room; a draw there puts its result
// on the server's wait list and the collect-all button takes the list into
// the bag. From the main menu the recruitment window recruits the free hero,
// its get-seal button leads to the sacrifice window, where a free sacrifice
// is made, and its recruit button leads back. The screens are kept as
// pictures under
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
#include "heroes/RecruitPanel.h"
#include "heroes/RecruitRoleInfo.h"
#include "heroes/SacrificePanel.h"
#include "hud/GameUI.h"
#include "hud/GameUIRoleHead.h"
#include "hud/MainMenu.h"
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
  // What the stand-in keeps for the character: whether a hero of that role
  // is in its company, and how many of an item its stacks hold.
  bool storedHero(std::int64_t characterId, std::int64_t roleId) {
    bool found = false;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) {
      for (const auto& hero : r["roles"].as_array()) {
        if (hero.is_object() && hero.as_object().contains("rid") &&
            hero.as_object().at("rid").to_number<std::int64_t>() == roleId)
          found = true;
      }
    }));
    return found;
  }
  std::int64_t storedItems(std::int64_t characterId, std::int64_t itemId) {
    std::int64_t count = 0;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) {
      const auto* stacks = r["ilist"].as_object().if_contains("item");
      if (!stacks || !stacks->is_array()) return;
      for (const auto& stack : stacks->as_array()) {
        if (!stack.is_object()) continue;
        const auto& entry = stack.as_object();
        if (entry.contains("iid") && entry.at("iid").to_number<std::int64_t>() == itemId &&
            entry.contains("count"))
          count += entry.at("count").to_number<std::int64_t>();
      }
    }));
    return count;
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

TEST_F(HeroesRoadTest, TheMainMenuLeadsToRecruitmentWhereAHeroJoinsAndOnToAFreeSacrifice) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  servers_.world().setHeroCompany(true);
  const std::int32_t characterId = createAndEnter("招贤少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);
  constexpr std::int32_t kFreeHero = 21;  // recruited without seals
  ASSERT_FALSE(storedHero(characterId, kFreeHero));

  // The recruitment button of the main menu, unfolded first when folded.
  GameUI* hud = GameUI::existing();
  ASSERT_NE(hud, nullptr);
  MainMenu* menu = hud->mainMenu();
  ASSERT_NE(menu, nullptr);
  if (!menu->OpenMenu()) {
    ASSERT_NE(menu->controlButton(), nullptr);
    tap(heroesRoadCentre(menu->controlButton()));
    ASSERT_TRUE(pumpUntil([menu] { return menu->OpenMenu(); }));
    advance(1.0);
  }
  VxNode* recruitment = menu->getButtonWithTag(MainMenu::kRecruitment);
  ASSERT_NE(recruitment, nullptr);
  tap(heroesRoadCentre(recruitment));
  ASSERT_TRUE(pumpUntil([] { return heroesRoadWindow(RecruitPanel::kWindowType) != nullptr; }));
  advance(1.0);
  auto* panel = dynamic_cast<RecruitPanel*>(heroesRoadWindow(RecruitPanel::kWindowType));
  ASSERT_NE(panel, nullptr);
  // The cards' faces and the detail's figure come from the stand-in's
  // downloads: the picture shows them, not their placeholders.
  EXPECT_TRUE(pumpUntilDownloaded());
  saveScreen("heroes-6-recruitment");

  // The free hero's card, then the detail's recruit button: it joins.
  RecruitRoleInfo* card = panel->recruitRoleList()->cardOf(kFreeHero);
  ASSERT_NE(card, nullptr);
  tap(heroesRoadCentre(card));
  ASSERT_TRUE(pumpUntil([panel] { return panel->recruitRoleDetail()->currentRoleId() == kFreeHero; }));
  advance(0.5);
  VxSimpleButton* recruit = panel->recruitRoleDetail()->button(RecruitRoleDetail::kRecruitTag);
  ASSERT_NE(recruit, nullptr);
  tap(heroesRoadCentre(recruit));
  ASSERT_TRUE(pumpUntil([&] { return storedHero(characterId, kFreeHero) && !linkBusy(); }));
  advance(1.5);
  EXPECT_TRUE(pumpUntilDownloaded());
  saveScreen("heroes-7-recruited");

  // Get seals: the sacrifice window in its place; a free sacrifice is made
  // (it may win a seal, or nothing), and the seals never fall.
  VxSimpleButton* getSeal = panel->recruitRoleDetail()->button(RecruitRoleDetail::kGetSealTag);
  ASSERT_NE(getSeal, nullptr);
  tap(heroesRoadCentre(getSeal));
  ASSERT_TRUE(pumpUntil([] { return heroesRoadWindow(SacrificePanel::kWindowType) != nullptr; }));
  ASSERT_TRUE(pumpUntil([] { return !linkBusy(); }));
  advance(1.0);
  auto* sacrifice = dynamic_cast<SacrificePanel*>(heroesRoadWindow(SacrificePanel::kWindowType));
  ASSERT_NE(sacrifice, nullptr);
  const std::int32_t free = sacrifice->freeCount();
  ASSERT_GT(free, 0);
  const auto storedSeals = [&] {
    return storedItems(characterId, SacrificePanel::tigerSealId()) +
           storedItems(characterId, SacrificePanel::dragonSealId());
  };
  const std::int64_t seals = storedSeals();
  tap(heroesRoadCentre(sacrifice->freeItem()));
  ASSERT_TRUE(pumpUntil([&] { return sacrifice->freeCount() == free - 1 && !linkBusy(); }));
  EXPECT_GE(storedSeals(), seals);
  advance(2.0);
  saveScreen("heroes-8-sacrifice");

  // Its recruit button leads back to recruitment.
  tap(heroesRoadCentre(sacrifice->recruitButton()));
  ASSERT_TRUE(pumpUntil([] { return heroesRoadWindow(RecruitPanel::kWindowType) != nullptr; }));
}

}  // namespace
