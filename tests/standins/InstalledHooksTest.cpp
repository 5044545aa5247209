// What the installers put into the UI toolkit's hooks: each hook answers
// from the stand-in it names once installed (the game scene and its map
// layer, the player's walk, the flags of battle, dialogue, loading, start
// screen, arena and guild practice), and the map layer is made only by the
// setter of its touches.

#include <gtest/gtest.h>

#include <functional>

#include "app/GameLoading.h"
#include "app/GameStart.h"
#include "app/installAppUiHooks.h"
#include "battle/FightManager.h"
#include "battle/installBattleUiHooks.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "dungeons/installDungeonsUiHooks.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "guild/installGuildUiHooks.h"
#include "hud/GameUI.h"
#include "quest/TaskManager.h"
#include "quest/TaskTalk.h"
#include "quest/installQuestUiHooks.h"
#include "tests/engine/input/MenuFixture.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"
#include "world/AnimationViewer.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/RoleManager.h"
#include "world/installWorldUiHooks.h"

namespace {

class InstalledHooksTest : public vxtest::MenuFixture {
 protected:
  void TearDown() override {
    GameLoading::urgentHide();
    GameLayer::stopAll();
    Game::stopAll();
    RoleManager::stopAll();
    TaskManager::stopAll();
    TaskTalk::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    gameui::Window::clearPanelMakers();
    MenuFixture::TearDown();
  }

  gameui::ScopedGameHooks hooks;
};

TEST_F(InstalledHooksTest, TheWorldHooksAnswerFromTheGameSceneAndItsMap) {
  installWorldUiHooks();
  EXPECT_FALSE(hooks->isInGame());  // no game scene yet
  EXPECT_FALSE(hooks->mapExists());
  EXPECT_FALSE(hooks->mapTouchEnabled());
  EXPECT_FALSE(GameLayer::isShowing());  // asking made nothing

  // The first call to shared() makes the scene. A scene alone is not enough for isInGame: the flag
  // set below is needed too.
  Game* game = Game::shared();
  EXPECT_EQ(hooks->gameScene(), game);
  EXPECT_FALSE(hooks->isInGame());
  game->setInGame(true);
  EXPECT_TRUE(hooks->isInGame());

  // Without a map layer, switching its touches makes none.
  hooks->setMapTouchEnabled(true);
  EXPECT_FALSE(GameLayer::isShowing());
  // GameLayer::shared() makes the layer here, and the game scene holds it as a child from then on.
  game->addChild(Ref<VxNode>(GameLayer::shared()), 0);
  ASSERT_TRUE(GameLayer::isShowing());
  EXPECT_NE(GameLayer::shared()->content(), nullptr);
  EXPECT_TRUE(hooks->mapExists());
  // Both values are set and read back, so a hook with a fixed answer would fail one of the two
  // checks.
  hooks->setMapTouchEnabled(true);
  EXPECT_TRUE(hooks->mapTouchEnabled());
  hooks->setMapTouchEnabled(false);
  EXPECT_FALSE(hooks->mapTouchEnabled());

  // A player whose walk is under way.
  RoleManager::shared()->setPlayer(RolePlayer::node());
  RolePlayer* player = RoleManager::shared()->player();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->isMoving());
  // The walk is built by hand from a move action marked as moving. The ASSERT below proves the
  // set-up, so the later false can only come from stopPlayerMove.
  player->setActionMove(ActionMove::create());
  player->actionMove()->setIsMove(true);
  ASSERT_TRUE(player->isMoving());
  hooks->stopPlayerMove();
  EXPECT_FALSE(player->isMoving());
  hooks->stopPlayerMove();  // standing still: nothing
  EXPECT_FALSE(player->isMoving());
}

TEST_F(InstalledHooksTest, TheWorldMakesItsViewersAndAnswersThePlayersHeroAndTheMapContent) {
  // The cast gives null for a null node as well as for a node of another class, so this holds
  // whichever the hook returns before installing.
  EXPECT_EQ(dynamic_cast<AnimationViewer*>(hooks->makeAnimationViewer().get()), nullptr);
  EXPECT_EQ(hooks->mapContent(), nullptr);
  installWorldUiHooks();
  auto viewer = hooks->makeAnimationViewer();
  EXPECT_NE(dynamic_cast<AnimationViewer*>(viewer.get()), nullptr);
  EXPECT_EQ(hooks->playerRoleId(), 0) << "no player on a map";
  RoleManager::shared()->setPlayer(RolePlayer::node());
  RoleManager::shared()->player()->setRole_id(12);
  EXPECT_EQ(hooks->playerRoleId(), 12);
  EXPECT_EQ(hooks->mapContent(), nullptr);  // no map layer: none, and none made
  EXPECT_FALSE(GameLayer::isShowing());
  // This layer is made but added to no scene; the hook must find it all the same.
  VxNode* content = GameLayer::shared()->content();
  EXPECT_EQ(hooks->mapContent(), content);
}

TEST_F(InstalledHooksTest, TheViewersReadStaticRowsFromTheGameTables) {
  EXPECT_TRUE(hooks->staticRow("car", 2).empty());
  installWorldUiHooks();
  // Rows are stored under their id as text, here "2", while the hook is asked with the number 2.
  ASSERT_TRUE(GameDB::shared()->writeDB(
      platform::Dict{{"2", platform::Dict{{"id", 2}, {"high", 30}, {"isDir", 1}}}}, "car"));
  const platform::Dict row = hooks->staticRow("car", 2);
  EXPECT_EQ(platform::intValue(platform::get(row, "high")), 30);
  EXPECT_EQ(platform::intValue(platform::get(row, "isDir")), 1);
  // A missing row and a missing table both give an empty row, so a caller tests for empty() in
  // either case.
  EXPECT_TRUE(hooks->staticRow("car", 3).empty());
  EXPECT_TRUE(hooks->staticRow("nosuchtable", 1).empty());
  GameDB::stopAll();
}

TEST_F(InstalledHooksTest, TheFlagsOfTheOtherPartsComeThroughTheirHooks) {
  installAppUiHooks();
  installBattleUiHooks();
  installQuestUiHooks();
  installDungeonsUiHooks();
  installGuildUiHooks();
  // Pairs a way of switching a state on and off with the hook that has to follow it.
  struct Flag {
    const char* name;
    std::function<void(bool)> set;
    std::function<bool()> hook;
  };
  // Both arms of a conditional must have the same type, so the result of FightManager::shared() is
  // cast to void to match stopAll().
  const Flag flags[] = {
      {"battle", [](bool on) { on ? static_cast<void>(FightManager::shared()) : FightManager::stopAll(); },
       [this] { return hooks->isFighting(); }},
      {"dialogue",
       [this](bool on) {
         if (!on) return TaskTalk::stopAll();
         // The world installer is not run in this test, so the gameScene hook is pointed at the
         // fixture's scene before the dialogue is shown.
         hooks->gameScene = [this]() -> VxNode* { return scene_.get(); };
         TaskTalk::show(platform::List{platform::Dict{{"msg", "hi"}}}, nullptr, {});
       },
       [this] { return hooks->isQuestTalking(); }},
      {"start screen", GameStart::setOpen, [this] { return hooks->isStartScreenOpen(); }},
      {"practice set-up",
       [](bool on) {
         if (on) return UnionPracticeConfigTeam::startWithMosterId(1, 1);
         UnionPracticeConfigTeam::stopAll();
         GameUI::stopAll();
       },
       [this] { return hooks->isUnionPracticeSetupOpen(); }},
      {"loading",
       [](bool on) { on ? GameLoading::showMessage("", nullptr, {}, false) : GameLoading::urgentHide(); },
       [this] { return hooks->isLoadingShowing(); }},
  };
  // Off, on, off: the first check shows that no earlier row left the state on, the last that the
  // hook reads the state afresh and does not keep its earlier answer.
  for (const Flag& flag : flags) {
    SCOPED_TRACE(flag.name);
    EXPECT_FALSE(flag.hook());
    flag.set(true);
    EXPECT_TRUE(flag.hook());
    flag.set(false);
    EXPECT_FALSE(flag.hook());
  }
  EXPECT_FALSE(hooks->isArenaOpen());

  // The quest hooks reach a running quest manager only: without one they
  // make none.
  hooks->stopQuest();
  hooks->checkQuestStepOnWindowClose();
  // existing() only looks; asking through shared() would make the manager whose absence is being
  // checked.
  EXPECT_EQ(TaskManager::existing(), nullptr);
}

}  // namespace
