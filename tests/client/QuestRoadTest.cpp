// The story on the road, against the stand-in, by taps on the screen: a new
// character's first quest waits in the tracker; its tap walks the player to
// the mayor, whose dialogue plays one message a tap; the quest is done on
// the server, which pushes the next one (the smith's); its walk and dialogue
// lead to the unlock alert of strengthening, whose tap opens the function on
// the server and then its window; after leaving the world and entering again
// the quest resumes at the step the server keeps. The chapter's last quest
// ends the chapter on the server, and the next chapter's first quest opens
// with its banner. The screens are kept as pictures under
// <build>/test-output/client-road/.

#include <cmath>
#include <set>
#include <string>

#include <boost/json/object.hpp>

#include "quest/Task.h"
#include "quest/TaskManager.h"
#include "quest/TaskPattern.h"
#include "quest/TaskTalk.h"
#include "quest/UnlockAlert.h"
#include "world/GameEffects.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/QuestActions.h"
#include "world/GameNPC.h"
#include "world/NPCManager.h"

namespace {

class QuestRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    UnlockAlert::removeAlert();
    GameEffects::stopAll();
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
  // A tap on the HUD's quest tracker, once it is on screen (taps within
  // half a second of the last are its own to ignore).
  void tapTracker() {
    ASSERT_TRUE(pumpUntil([] {
      TaskPattern* tracker = TaskPattern::shared();
      return tracker && tracker->parent() && tracker->visible();
    }));
    advance(0.6);
    TaskPattern* tracker = TaskPattern::shared();
    const CGSize size = tracker->contentSize();
    tap(tracker->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  }
  static bool unlockAlertShown() {
    UnlockAlert* alert = UnlockAlert::shared();
    return alert && alert->parent() && alert->visible();
  }
  // Leaves the world for the start screen and enters the same character again.
  void enterAgain() {
    TaskTalk::stopAll();
    Game::quitGame();
    ASSERT_TRUE(GameStart::isOpen());
    const int entersBefore = notes_->count(kConnPost_enter);
    GameConnection::post(kConnPost_passStart);
    ASSERT_TRUE(pumpUntil([&] { return notes_->count(kConnPost_enter) > entersBefore && mapShown(1); }));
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

TEST_F(QuestRoadTest, TheFirstQuestsWalkToTheMayorAndTheSmithTheUnlockAlertAndResumingAfterEnteringAgain) {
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
  ASSERT_TRUE(talkThrough());

  // Step 2: the unlock alert of strengthening (function 3); taps in its
  // first three seconds do nothing.
  ASSERT_TRUE(pumpUntil([] { return unlockAlertShown(); }));
  EXPECT_EQ(UnlockAlert::shared()->unlockId(), 3);
  advance(0.5);
  saveScreen("quest-4-unlock-alert");
  tap(CGPoint{viewWidth_ / 2.0f, viewHeight_ / 2.0f});
  advance(0.2);
  EXPECT_TRUE(unlockAlertShown());
  advance(3.0);
  tap(CGPoint{viewWidth_ / 2.0f, viewHeight_ / 2.0f});
  ASSERT_TRUE(pumpUntil([] { return !UnlockAlert::isUnlocking(); }));
  // The server has the function's bit, granted by the step it is at.
  ASSERT_TRUE(pumpUntil([&] {
    const boost::json::object held = storedRecord(characterId);
    return (held.at("player").at("funcs").to_number<std::int64_t>() & 1 << 3) != 0;
  }));
  saveScreen("quest-5-strengthening-button");
  // The tap after the alert has gone opens the function's window; closing it
  // ends the step.
  advance(0.5);
  tap(CGPoint{viewWidth_ / 2.0f, viewHeight_ / 2.0f});
  ASSERT_TRUE(pumpUntil([] { return gameui::Window::existing() && gameui::Window::existing()->isHasWindowByType(11); }));
  gameui::Window::existing()->removeWindow(11);
  ASSERT_TRUE(pumpUntil([] { return runs(2, 3); }));
  // "taskUpdate" has no reply: the server has it once it has read it.
  auto storedStep = [&] {
    const boost::json::object kept = storedRecord(characterId);
    const boost::json::array& quests = kept.at("task").at("tasks").as_array();
    return quests.size() == 1 ? quests[0].at("step").to_number<std::int64_t>() : -1;
  };
  ASSERT_TRUE(pumpUntil([&] { return storedStep() == 3; }, 10.0));
  const boost::json::object held = storedRecord(characterId);
  ASSERT_EQ(held.at("task").at("tasks").as_array().size(), 1u);
  EXPECT_EQ(held.at("task").at("tasks").as_array()[0].at("tid"), 2);
  EXPECT_EQ(held.at("task").at("tasks").as_array()[0].at("step"), 3);
  EXPECT_EQ(held.at("task").at("tasks").as_array()[0].at("isRun"), true);

  // Out of the world and in again: quest 2 resumes at step 3.
  ASSERT_NO_FATAL_FAILURE(enterAgain());
  ASSERT_TRUE(pumpUntil([] {
    Task* again = currentQuest();
    return again && again->taskId() == 2;
  }));
  EXPECT_EQ(currentQuest()->step(), 3);
  advance(1.0);
  saveScreen("quest-6-resumed");
}

TEST_F(QuestRoadTest, TheChaptersLastQuestEndsItOnTheServerAndTheNextOpensWithItsBanner) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("章末人");
  ASSERT_GT(characterId, 0);
  ASSERT_TRUE(pumpUntil([] { return runs(1, 0); }));

  // The character has come as far as quest 4's last step: the hunter's thanks.
  ASSERT_TRUE(servers_.world().editRecord(characterId, [](boost::json::object& r) {
    r["task"] = boost::json::object{
        {"tasks", boost::json::array{boost::json::object{
                      {"id", 7}, {"tid", 4}, {"step", 5}, {"status", 0}, {"isRun", true}}}},
        {"taskIds", standin::completedQuestsText({1, 2, 3})}};
  }));
  ASSERT_NO_FATAL_FAILURE(enterAgain());
  ASSERT_TRUE(pumpUntil([] { return runs(4, 5); }));
  ASSERT_NO_FATAL_FAILURE(tapTracker());
  // Over to the field and the hunter, whose dialogue ends the quest.
  ASSERT_TRUE(pumpUntil([] { return TaskTalk::isTalking(); }));
  EXPECT_EQ(MapManager::existing()->mapId(), 2);
  ASSERT_TRUE(talkThrough());

  // The server moves the character to chapter 2 and pushes its first quest,
  // which opens with the chapter banner by itself.
  ASSERT_TRUE(pumpUntil([] {
    GameEffects* effects = GameEffects::existing();
    return GameEffects::checkIsEffects() && effects->targetEffectId() == 10;
  }));
  advance(1.5);
  saveScreen("quest-7-chapter-banner");
  const boost::json::object held = storedRecord(characterId);
  EXPECT_EQ(held.at("player").at("chapter"), 2);
  EXPECT_EQ(standin::completedQuests(held), (std::set<std::int64_t>{1, 2, 3, 4}));
  ASSERT_TRUE(currentQuest());
  EXPECT_EQ(currentQuest()->taskId(), 5);
}

}  // namespace
