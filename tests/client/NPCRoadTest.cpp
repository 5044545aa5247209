// An NPC on the road: in the town a tap on the coachman walks the player to
// the talk point beside him, his line shows in the NPC message box only once
// the player stands there, and its OK takes the player to the field map. A
// walk to him that a tap beside the player interrupts opens nothing. The same for the quest tracker's walk to the mayor and his
// dialogue. Nothing but injected touches drives it, on the pad and on both
// retina phones. The screens are kept as pictures under
// <build>/test-output/client-road/.

#include <string>
#include <vector>

#include "quest/MessageNPCAlert.h"
#include "quest/Task.h"
#include "quest/TaskManager.h"
#include "quest/TaskPattern.h"
#include "quest/TaskTalk.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/support/EveryDevice.h"
#include "ui/AlertManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

namespace {

class NPCRoadTest : public vxtest::ClientRoadFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  NPCRoadTest() {
    device_ = GetParam().idiom;
    tallPhone_ = GetParam().tall;
  }
  std::string suffix() const {
    return GetParam().idiom == platform::DeviceProfile::Idiom::Pad ? "" : std::string("-") + GetParam().picture;
  }
  static bool messageShown() { return npcMessage() != nullptr && npcMessage()->parent() != nullptr; }
  void TearDown() override {
    TaskTalk::stopAll();
    TaskManager::stopAll();
    ClientRoadFixture::TearDown();
  }
  // A tap on the ground at the own player's feet.
  void tapBesideThePlayer() {
    RolePlayer* player = RoleManager::shared()->player();
    const CGPoint content = GameLayer::shared()->content()->position();
    tap(CGPoint{player->position().x + content.x, player->position().y + content.y + 5});
  }
  static MessageNPCAlert* npcMessage() {
    gameui::AlertManager* alerts = gameui::AlertManager::shared();
    return alerts ? dynamic_cast<MessageNPCAlert*>(alerts->runningAlert()) : nullptr;
  }
};

TEST_P(NPCRoadTest, TappingTheCoachmanWalksToHimShowsHisLineAndOkGoesToTheField) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("马夫的客人");
  advance(1.5);  // the world layer takes touches

  // The coachman's function is the jump to the field map (2).
  GameNPC* coachman = NPCManager::shared()->getNPCById(103);
  ASSERT_TRUE(coachman);
  ASSERT_EQ(coachman->funcString(), "1:2");
  RolePlayer* player = RoleManager::shared()->player();
  ASSERT_TRUE(player);
  VxNode* content = GameLayer::shared()->content();
  const CGPoint talk = coachman->getPlayerPoint();
  ASSERT_FALSE(RoleManager::shared()->playerIsOnPoint(talk)) << "the coachman stands far from the start";
  const auto tapCoachman = [&] {
    tap(CGPoint{coachman->position().x + content->position().x,
                coachman->position().y + content->position().y + 40});
  };

  // Set off towards him, then a tap on the ground beside the player: the
  // coachman says nothing.
  tapCoachman();
  ASSERT_TRUE(pumpUntil([player] { return player->isMoving(); }));
  advance(0.3);
  ASSERT_TRUE(player->isMoving());
  tapBesideThePlayer();
  advance(5.0);
  EXPECT_FALSE(messageShown()) << "the coachman talked though the walk to him was interrupted";

  // Again: his line shows once the player stands by him, never on the way.
  advance(1.0);
  tapCoachman();
  EXPECT_TRUE(coachman->isSelected());
  ASSERT_TRUE(pumpUntil([&] {
    EXPECT_FALSE(messageShown() && !RoleManager::shared()->playerIsOnPoint(talk)) << "his line showed on the way";
    return messageShown();
  }));
  EXPECT_FALSE(player->isMoving());
  MapManager* map = MapManager::existing();
  EXPECT_TRUE(RoleManager::pointIsOnPoint(player->position(), talk))
      << "the player stands by the talk point: " << map->getPositionToTile(player->position()).x << ", "
      << map->getPositionToTile(player->position()).y;
  EXPECT_EQ(npcMessage()->npcId(), 103);
  advance(0.5);
  saveScreen("6-npc-message" + suffix());

  // OK (the coachman has a function, so the box has OK and cancel): to the
  // field.
  VxNode* ok = npcMessage()->okButton();
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(npcMessage()->cancelButton(), nullptr);
  const CGSize size = ok->contentSize();
  tap(ok->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  ASSERT_TRUE(pumpUntil([this] { return mapShown(2); }));
  advance(1.5);
  saveScreen("7-field-by-the-coachman" + suffix());
}

TEST_P(NPCRoadTest, TheTrackersWalkToTheMayorOpensHisDialogueOnlyWhereThePlayerStandsByHim) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("问路的客人");
  // The chapter's first quest, a talk with the mayor, waits for the tap.
  ASSERT_TRUE(pumpUntil([] {
    TaskManager* manager = TaskManager::existing();
    Task* quest = manager ? manager->runingTask() : nullptr;
    return quest && quest->taskId() == 1 && quest->currentAction() == Task::kActionTalk;
  }));
  advance(1.0);
  GameNPC* mayor = NPCManager::shared()->getNPCById(101);
  ASSERT_TRUE(mayor);
  const CGPoint standPoint = mayor->getPlayerPoint();
  RolePlayer* player = RoleManager::shared()->player();
  ASSERT_FALSE(RoleManager::shared()->playerIsOnPoint(standPoint)) << "the mayor stands far from the start";

  // The tracker's walk interrupted by a tap beside the player: no dialogue.
  ASSERT_NO_FATAL_FAILURE(tapTracker());
  ASSERT_TRUE(pumpUntil([player] { return player->isMoving(); }));
  advance(0.3);
  ASSERT_TRUE(player->isMoving());
  tapBesideThePlayer();
  advance(5.0);
  EXPECT_FALSE(TaskTalk::isTalking()) << "the mayor's dialogue opened though the walk to him was interrupted";

  // The tracker again: the dialogue opens once the player stands by him.
  ASSERT_NO_FATAL_FAILURE(tapTracker());
  ASSERT_TRUE(pumpUntil([&] {
    EXPECT_FALSE(TaskTalk::isTalking() && !RoleManager::shared()->playerIsOnPoint(standPoint))
        << "the dialogue opened on the way";
    return TaskTalk::isTalking();
  }));
  EXPECT_FALSE(player->isMoving());
  advance(0.6);
  saveScreen("6-mayor-dialogue" + suffix());
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, NPCRoadTest, ::testing::ValuesIn(vxtest::kEveryDevice), vxtest::DeviceTestName());

}  // namespace
