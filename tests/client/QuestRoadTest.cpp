// The story's first steps on the road, against the stand-in: a new
// character's first quest waits in the tracker; its tap walks the player to
// the mayor, whose dialogue plays one message a tap; the quest is done on
// the server, which pushes the next one (the smith's); that quest's walk and
// dialogue move it on a step, and after leaving the world and entering again
// it resumes at the step the server keeps. The screens are kept as pictures
// under <build>/test-output/client-road/.

#include <cmath>
#include <set>
#include <string>

#include <boost/json/object.hpp>

#include "quest/Task.h"
#include "quest/TaskManager.h"
#include "quest/TaskTalk.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/QuestActions.h"
#include "world/GameNPC.h"
#include "world/NPCManager.h"

namespace {

class QuestRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    TaskTalk::stopAll();
    TaskManager::stopAll();
    ClientRoadFixture::TearDown();
  }

  // The quest the manager runs (or holds ready), null when none.
  static Task* currentQuest() {
    TaskManager* manager = TaskManager::existing();
    if (!manager) return nullptr;
    return manager->runingTask() ? manager->runingTask() : manager->readyTask();
  }
  static bool runs(std::int32_t questId, std::int32_t step) {
    TaskManager* manager = TaskManager::existing();
    Task* quest = manager ? manager->runingTask() : nullptr;
    return quest && quest->taskId() == questId && quest->step() == step;
  }
  // What the tracker's tap does: it starts the quest waiting in the ready
  // slot, or goes on with the running one.
  static void tapTracker() {
    TaskManager* manager = TaskManager::existing();
    ASSERT_TRUE(manager);
    if (manager->checkReadyTask()) {
      manager->startUserReadyTask();
    } else {
      manager->executeTask();
    }
  }
  // Taps the dialogue on until it has gone (each tap after its half-second
  // pause); false when it is still there after `taps` taps.
  bool talkThrough(int taps = 10) {
    for (int n = 0; n < taps && TaskTalk::isTalking(); ++n) {
      advance(0.6);
      tap(CGPoint{viewWidth_ / 2.0f, viewHeight_ / 2.0f});
      advance(0.1);
    }
    return pumpUntil([] { return !TaskTalk::isTalking(); }, 10.0);
  }
  // The character's record as the stand-in keeps it.
  boost::json::object storedRecord(std::int64_t characterId) {
    boost::json::object copy;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) { copy = r; }));
    return copy;
  }
  static float distanceToStandPoint(std::int32_t npcId) {
    RolePlayer* player = RoleManager::shared()->player();
    GameNPC* npc = NPCManager::shared()->getNPCById(npcId);
    if (!player || !npc) return 1e9f;
    const CGPoint a = player->position();
    const CGPoint b = npc->getPlayerPoint();
    return std::hypot(a.x - b.x, a.y - b.y);
  }
};

TEST_F(QuestRoadTest, TheFirstQuestWalksToTheMayorTalksAndTheNextResumesAfterEnteringAgain) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("问路人");
  ASSERT_GT(characterId, 0);

  // The chapter's first quest starts by itself and waits for the tap.
  ASSERT_TRUE(pumpUntil([] { return runs(1, 0); }));
  advance(1.0);
  EXPECT_EQ(TaskManager::existing()->runingTask()->currentAction(), Task::kActionTalk);
  EXPECT_FALSE(TaskTalk::isTalking());
  saveScreen("quest-1-tracker");

  // The tap walks to the mayor; his dialogue opens where the player stands by him.
  ASSERT_NO_FATAL_FAILURE(tapTracker());
  ASSERT_TRUE(pumpUntil([] { return TaskTalk::isTalking(); }));
  EXPECT_LT(distanceToStandPoint(101), 40.0f);
  advance(0.6);
  saveScreen("quest-2-mayor-dialogue");
  ASSERT_TRUE(talkThrough());

  // Done on the server, which pushes quest 2; it waits for the tap at step 0.
  ASSERT_TRUE(pumpUntil([] {
    Task* next = currentQuest();
    return next && next->taskId() == 2;
  }));
  EXPECT_EQ(standin::completedQuests(storedRecord(characterId)), (std::set<std::int64_t>{1}));

  // The walk to the smith ends step 0; the server keeps step 1, and the
  // smith's dialogue opens by itself.
  advance(1.0);
  ASSERT_TRUE(TaskManager::existing()->checkReadyTask()) << "a quest at step 0 waits in the ready slot";
  ASSERT_NO_FATAL_FAILURE(tapTracker());
  ASSERT_TRUE(pumpUntil([] { return runs(2, 0); }));
  advance(1.0);
  EXPECT_FALSE(TaskManager::existing()->runingTask()->isDoingStep()) << "the walk waits for the tap";
  ASSERT_NO_FATAL_FAILURE(tapTracker());
  ASSERT_TRUE(pumpUntil([] { return runs(2, 1) && TaskTalk::isTalking(); }));
  EXPECT_LT(distanceToStandPoint(102), 40.0f);
  advance(0.6);
  saveScreen("quest-3-smith-dialogue");
  const boost::json::object held = storedRecord(characterId);
  ASSERT_EQ(held.at("task").at("tasks").as_array().size(), 1u);
  EXPECT_EQ(held.at("task").at("tasks").as_array()[0].at("tid"), 2);
  EXPECT_EQ(held.at("task").at("tasks").as_array()[0].at("step"), 1);
  EXPECT_EQ(held.at("task").at("tasks").as_array()[0].at("isRun"), true);

  // Out of the world in the middle of the dialogue and in again: quest 2
  // resumes at step 1.
  TaskTalk::stopAll();
  Game::quitGame();
  ASSERT_TRUE(GameStart::isOpen());
  const int entersBefore = notes_->count(kConnPost_enter);
  GameConnection::post(kConnPost_passStart);
  ASSERT_TRUE(pumpUntil([&] { return notes_->count(kConnPost_enter) > entersBefore && mapShown(1); }));
  ASSERT_TRUE(pumpUntil([] {
    Task* again = currentQuest();
    return again && again->taskId() == 2;
  }));
  EXPECT_EQ(currentQuest()->step(), 1);
  advance(1.0);
  saveScreen("quest-4-resumed");
}

}  // namespace
