// The story on the road, against the stand-in, by taps on the screen: a new
// character's first quest waits in the tracker; its tap walks the player to
// the mayor, whose dialogue plays one message a tap; the quest is done on
// the server, which pushes the next one (the smith's); its walk and dialogue
// lead to the unlock alert of strengthening, whose tap opens the function on
// the server and then its window; after leaving the world and entering again
// the quest resumes at the step the server keeps. The chapter's last quest
// ends the chapter on the server, and the next chapter's first quest opens
// with its banner. From quest 3 the story is played to its end by taps
// alone: the field's chapter opens on the world map, the walk goes over it
// to the field, a traveller is added there with his effect, and his thanks
// pay the reward; quest 4's bandit stage opens with the first bandit's
// dialogue, its three battles and the quest's own are played to their
// results and won, each well under a minute of battle time, the effect on
// the player plays, the escort is taken off the field and the hunter's
// thanks pay the reward and end the chapter; quest 5 opens with the next
// chapter's banner and its cut scene, its battle beside the heroine is won,
// and the mayor's thanks end it. The screens are kept as pictures under
// <build>/test-output/client-road/. The smith's unlock, on every device, with
// and without the hero company: the tutorial points at strengthening, whose
// ring a tap opens.

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "quest/Task.h"
#include "quest/TaskManager.h"
#include "quest/TaskPattern.h"
#include "quest/TaskTalk.h"
#include "quest/UnlockAlert.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/QuestActions.h"
#include "world/GameEffects.h"
#include "world/GameNPC.h"
#include "world/Inbetweening.h"
#include "world/NPCManager.h"
#include "world/StageManager.h"
#include "world/WorldMap.h"
#include "data/GameDB.h"
#include "hud/MainMenu.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "ui/VxSimpleButton.h"
#include "world/Intro.h"

namespace {

class QuestRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    FightPlayer::setSpeedFactor(1.0f);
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
  static bool fightResultShown() {
    FightPlayer* player = FightPlayer::shared();
    return player && player->getChildByTag(FightPlayer::kResultMenuTag) != nullptr;
  }
  // A battle the road played: its fight id (0 for a quest's own line-up),
  // whether it was won, and the battle time from its start to its result.
  struct PlayedBattle {
    int fightId = 0;
    bool won = false;
    double seconds = 0;
  };
  // Plays the battle under way as a player does: its playback runs to the
  // result, whose OK is tapped (a quest's own battle leaves by itself), and
  // the map comes back. False when it has not ended.
  bool playBattleThrough() {
    const double begun = now();
    PlayedBattle played;
    played.fightId = FightManager::currentFightId();
    // A battle that leaves by itself is decided while its manager still is.
    if (!pumpUntil(
            [&played] {
              played.won = played.won || FightManager::isWinFight();
              return fightResultShown() || !FightManager::isFighting();
            },
            600.0)) {
      return false;
    }
    played.seconds = now() - begun;
    if (fightResultShown()) {
      // The reward the server pays shows on the result before the tap.
      pumpUntil([] { return !linkBusy(); }, 10.0);
      advance(0.5);
      saveScreen("quest-battle-" + std::to_string(battles_.size() + 1) + "-result");
      VxNode* menu = FightPlayer::shared()->getChildByTag(FightPlayer::kResultMenuTag);
      VxNode* ok = menu ? menu->getChildByTag(FightPlayer::kOkButtonTag) : nullptr;
      if (!ok) {
        ADD_FAILURE() << "a result without its OK button";
        return false;
      }
      const CGSize size = ok->contentSize();
      tap(ok->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
    }
    battles_.push_back(played);
    return pumpUntil([] { return FightManager::isFighting() == nullptr; }, 120.0);
  }
  std::vector<PlayedBattle> battles_;
  // Plays on as a player would, by taps only, until `done`: a dialogue
  // open is tapped on, a quest whose step waits for the player gets a tap on
  // the tracker, and otherwise the clock goes on. False when `done` has not
  // come after `bound` seconds of virtual time.
  bool playUntil(const std::function<bool()>& done, double bound = 120.0) {
    for (double played = 0; played < bound; played += 0.6) {
      if (done()) return true;
      if (TaskTalk::isTalking()) {
        advance(0.6);
        tap(CGPoint{viewWidth_ / 2.0f, viewHeight_ / 2.0f});
        continue;
      }
      // During a battle the map is away: the battle is played to its end.
      if (FightManager::isFighting()) {
        if (!playBattleThrough()) return false;
        continue;
      }
      // An unlock alert takes a tap once its first seconds have gone.
      if (unlockAlertShown()) {
        advance(3.1);
        tap(CGPoint{viewWidth_ / 2.0f, viewHeight_ / 2.0f});
        continue;
      }
      // A map being loaded takes real time as well (its pictures are read
      // off the main thread).
      MapManager* map = MapManager::existing();
      if (map && !mapShown(map->mapId())) {
        if (!pumpUntil([&] { return done() || mapShown(MapManager::existing()->mapId()); }, 60.0))
          return false;
        continue;
      }
      TaskManager* manager = TaskManager::existing();
      Task* quest = manager ? manager->runingTask() : nullptr;
      const bool waits = manager && !FightManager::isFighting() && !GameEffects::checkIsEffects() &&
                         (manager->checkReadyTask() || (quest && !quest->isDoingStep()));
      TaskPattern* tracker = TaskPattern::shared();
      if (waits && tracker && tracker->parent() && tracker->visible()) {
        advance(0.6);
        const CGSize size = tracker->contentSize();
        tap(tracker->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
        if (!pumpUntil([&] { return done() || !linkBusy(); }, 30.0)) return false;
        continue;
      }
      if (!pumpUntil([&] { return done() || !linkBusy(); }, 30.0)) return false;
      advance(0.6);
    }
    Task* quest = currentQuest();
    const std::string state = roadState() + (WorldMap::isShow() ? "; the world map shown" : "");
    std::fprintf(stderr, "playUntil gave up at quest %d step %d (action %d): %s\n",
                 quest ? quest->taskId() : 0, quest ? quest->step() : 0, quest ? quest->currentAction() : 0,
                 state.c_str());
    return done();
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

  // The tap that starts it walks to the smith at once; the walk ends step
  // 0, the server keeps step 1, and the smith's dialogue opens by itself.
  advance(1.0);
  ASSERT_TRUE(TaskManager::existing()->checkReadyTask()) << "a quest at step 0 waits in the ready slot";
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
  ASSERT_TRUE(pumpUntil(
      [] { return gameui::Window::existing() && gameui::Window::existing()->isHasWindowByType(11); }));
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
    // The level the stage's battles have brought, which quest 5 asks for.
    r["player"].as_object()["level"] = 3;
  }));
  ASSERT_NO_FATAL_FAILURE(enterAgain());
  ASSERT_TRUE(pumpUntil([] { return runs(4, 5); }));
  ASSERT_NO_FATAL_FAILURE(tapTracker());
  // Over to the field and the hunter, whose dialogue ends the quest.
  ASSERT_TRUE(pumpUntil([] { return TaskTalk::isTalking(); }));
  EXPECT_EQ(MapManager::existing()->mapId(), 2);
  ASSERT_TRUE(talkThrough());

  // The quest opens the formations: their unlock alert shows at once, and
  // its tap (after its pause) adds their button. Its end has opened the
  // chapter challenge too, whose alert follows and takes its own tap.
  ASSERT_TRUE(pumpUntil([] { return unlockAlertShown(); }));
  EXPECT_EQ(UnlockAlert::shared()->unlockId(), 1);
  advance(3.1);
  tap(CGPoint{viewWidth_ / 2.0f, viewHeight_ / 2.0f});
  ASSERT_TRUE(pumpUntil([] { return unlockAlertShown() && UnlockAlert::shared()->unlockId() == 8; }));
  advance(3.1);
  tap(CGPoint{viewWidth_ / 2.0f, viewHeight_ / 2.0f});
  ASSERT_TRUE(pumpUntil([] { return !UnlockAlert::isUnlocking(); }));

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

TEST_F(QuestRoadTest, FromQuestThreeToTheEndOfTheStoryByTapsAloneEveryBattleWonQuickly) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("出镇人");
  ASSERT_GT(characterId, 0);
  ASSERT_TRUE(pumpUntil([] { return runs(1, 0); }));

  // The character has done the town's quests (which brought level 2) and
  // holds quest 3 at its start; the world map shows the town's chapter only.
  ASSERT_TRUE(servers_.world().editRecord(characterId, [](boost::json::object& r) {
    r["task"] = boost::json::object{
        {"tasks", boost::json::array{boost::json::object{
                      {"id", 5}, {"tid", 3}, {"step", 0}, {"status", 0}, {"isRun", false}}}},
        {"taskIds", standin::completedQuestsText({1, 2})}};
    r["player"].as_object()["wMap"] = "1:1";
    r["player"].as_object()["level"] = 2;
  }));
  ASSERT_NO_FATAL_FAILURE(enterAgain());
  ASSERT_TRUE(pumpUntil([] {
    Task* quest = currentQuest();
    return quest && quest->taskId() == 3;
  }));
  const boost::json::object before = storedRecord(characterId);

  // The first two steps open the field's chapter on the world map.
  auto storedWorldMap = [&] {
    return std::string(storedRecord(characterId).at("player").at("wMap").as_string());
  };
  ASSERT_TRUE(playUntil([] { return runs(3, 2); }));
  EXPECT_NE(storedWorldMap().find("2:2"), std::string::npos) << storedWorldMap();

  // The walk goes to the field; the wounded traveller is added there and
  // kept on the server.
  ASSERT_TRUE(playUntil([] { return runs(3, 4); }));
  EXPECT_EQ(MapManager::existing()->mapId(), 2);
  EXPECT_NE(NPCManager::shared()->getNPCById(205), nullptr);
  auto storedFieldNpcs = [&] {
    const boost::json::object held = storedRecord(characterId);
    const auto maps = held.find("map");
    if (maps == held.end()) return std::string();
    for (const boost::json::value& entry : maps->value().as_array()) {
      if (entry.at("mid").to_number<std::int64_t>() == 2) return std::string(entry.at("data").as_string());
    }
    return std::string();
  };
  ASSERT_TRUE(pumpUntil([&] { return storedFieldNpcs().find("205") != std::string::npos; }, 10.0))
      << storedFieldNpcs();

  // Its effect plays by itself.
  ASSERT_TRUE(playUntil(
      [] { return GameEffects::checkIsEffects() && GameEffects::existing()->targetEffectId() == 13; }));
  advance(0.5);
  saveScreen("quest-8-effect");

  // The traveller's thanks end quest 3: done on the server, its reward paid,
  // quest 4 pushed.
  ASSERT_TRUE(playUntil([] {
    Task* next = currentQuest();
    return next && next->taskId() == 4;
  }));
  const boost::json::object afterThree = storedRecord(characterId);
  EXPECT_EQ(standin::completedQuests(afterThree), (std::set<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(afterThree.at("player").at("coin1").to_number<std::int64_t>(),
            before.at("player").at("coin1").to_number<std::int64_t>() + 500);

  // Quest 4: to the hunter, then the bandits' stage; the first bandit's
  // "before" dialogue opens when he is reached.
  ASSERT_TRUE(playUntil(
      [] { return runs(4, 1) && StageManager::currentStageId() == 1 && TaskTalk::isTalking(); }, 240.0));
  advance(0.6);
  saveScreen("quest-8-stage-dialogue");

  // The stage's three battles and the quest's own are played and won by
  // taps alone, each well under a minute of battle time; then the effect on
  // the player (14).
  ASSERT_TRUE(playUntil(
      [] { return GameEffects::checkIsEffects() && GameEffects::existing()->targetEffectId() == 14; },
      900.0));
  advance(0.5);
  saveScreen("quest-10-effect-on-the-player");
  std::vector<int> fought;
  for (const PlayedBattle& battle : battles_) {
    fought.push_back(battle.fightId);
    EXPECT_TRUE(battle.won) << "fight " << battle.fightId;
    EXPECT_LT(battle.seconds, 50.0) << "fight " << battle.fightId;
    std::fprintf(stderr, "fight %d: %.1f s of battle time\n", battle.fightId, battle.seconds);
  }
  EXPECT_EQ(fought, (std::vector<int>{1, 2, 4, 2}));
  EXPECT_TRUE(StageManager::currentStageId() == 0) << "the stage is over";

  // The escort is taken off the field (on the server too), and the hunter's
  // thanks end quest 4: done, its reward paid, the chapter over and quest 5
  // pushed with the next chapter's banner.
  ASSERT_TRUE(playUntil([] { return runs(4, 5); }, 120.0));
  EXPECT_EQ(NPCManager::shared()->getNPCById(205), nullptr);
  ASSERT_TRUE(pumpUntil([&] { return storedFieldNpcs().find("205") == std::string::npos; }, 10.0))
      << storedFieldNpcs();
  const boost::json::object beforeFour = storedRecord(characterId);
  ASSERT_TRUE(playUntil([] {
    Task* next = currentQuest();
    return next && next->taskId() == 5;
  }));
  const boost::json::object afterFour = storedRecord(characterId);
  EXPECT_EQ(standin::completedQuests(afterFour), (std::set<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(afterFour.at("player").at("chapter"), 2);
  EXPECT_EQ(afterFour.at("player").at("coin2").to_number<std::int64_t>(),
            beforeFour.at("player").at("coin2").to_number<std::int64_t>() + 20);
  auto owns = [](const boost::json::object& record, const char* list, const char* key, std::int64_t id) {
    for (const boost::json::value& entry : record.at("ilist").at(list).as_array()) {
      if (entry.at(key).to_number<std::int64_t>() == id) return true;
    }
    return false;
  };
  EXPECT_TRUE(owns(afterFour, "equip", "eid", 101));
  EXPECT_TRUE(owns(afterFour, "fate", "fid", 1));
  // The battles' experience has raised the character to the level quest 5
  // asks for.
  EXPECT_GE(afterFour.at("player").at("level").to_number<std::int64_t>(), 3);
  EXPECT_EQ(GameConfigure::shared().getPlayerLevel(),
            afterFour.at("player").at("level").to_number<std::int64_t>());

  // Quest 5 by taps alone: the chapter banner, the cut scene, the battle of
  // the heroine, her card and the unlocks, the mayor's thanks.
  ASSERT_TRUE(playUntil(
      [] { return GameEffects::checkIsEffects() && GameEffects::existing()->targetEffectId() == 10; }, 60.0));
  advance(1.5);
  saveScreen("quest-11-chapter-banner");
  ASSERT_TRUE(GameEffects::checkIsEffects());
  EXPECT_EQ(GameEffects::existing()->targetEffectId(), 10) << "the banner still on screen";
  EXPECT_NE(Game::shared()->getChildByTag(GameEffects::kCaptionTag), nullptr) << "the banner's picture";
  EXPECT_EQ(storedRecord(characterId).at("player").at("chapter"), 2);
  // Then, by itself, the quest's cut scene: its picture over the screen (no
  // tap now: a tap on it would skip it).
  ASSERT_TRUE(pumpUntil(
      [] { return GameEffects::checkIsEffects() && GameEffects::existing()->targetEffectId() == 16; }, 60.0));
  EXPECT_EQ(platform::stringValue(GameEffects::existing()->otherMessage()), "cg1");
  ASSERT_TRUE(pumpUntil([] { return Inbetweening::current() != nullptr; }, 10.0));
  EXPECT_EQ(Inbetweening::current()->parent(), Game::shared()) << "the cut scene on the game scene";
  advance(0.5);
  saveScreen("quest-11-cut-scene");
  const std::size_t battlesBefore = battles_.size();
  ASSERT_TRUE(
      playUntil([&] { return standin::completedQuests(storedRecord(characterId)).contains(5); }, 900.0));
  advance(1.5);
  saveScreen("quest-12-chapter-end");
  ASSERT_EQ(battles_.size(), battlesBefore + 1) << "quest 5's own battle";
  EXPECT_TRUE(battles_.back().won);
  EXPECT_LT(battles_.back().seconds, 50.0);
  std::fprintf(stderr, "quest 5's battle: %.1f s of battle time\n", battles_.back().seconds);
}

}  // namespace

namespace {

// Quest 5's own battle (a hero of the quest, 柳飞絮, joins the player's
// side) is played and won; no empty result box stands before the quest's
// own result: the battle leaves by itself, and the partner box follows.
TEST_F(QuestRoadTest, TheMayorsQuestFightsItsOwnBattleAndItsPartnerBoxFollowsWithoutAnEmptyResult) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("护镇人");
  ASSERT_GT(characterId, 0);
  ASSERT_TRUE(pumpUntil([] { return runs(1, 0); }));
  FightPlayer::setSpeedFactor(2.0f);
  ASSERT_TRUE(servers_.world().editRecord(characterId, [](boost::json::object& r) {
    r["task"] = boost::json::object{
        {"tasks", boost::json::array{boost::json::object{
                      {"id", 8}, {"tid", 5}, {"step", 2}, {"status", 0}, {"isRun", true}}}},
        {"taskIds", standin::completedQuestsText({1, 2, 3, 4})}};
    r["player"].as_object()["chapter"] = 2;
    r["player"].as_object()["level"] = 3;
  }));
  ASSERT_NO_FATAL_FAILURE(enterAgain());
  ASSERT_TRUE(pumpUntil([] { return runs(5, 2); }));
  ASSERT_TRUE(playUntil([] { return FightManager::isFighting() != nullptr; }));
  EXPECT_EQ(FightManager::getFightType(), FightTypeCustomize);
  ASSERT_TRUE(pumpUntil(
      [] { return FightPlayer::shared() != nullptr && FightPlayer::shared()->parentAction() != 0; }));
  advance(0.5);
  saveScreen("quest-9-own-battle");
  // To its end: no result box at any moment, and the map comes back.
  bool boxShown = false;
  ASSERT_TRUE(pumpUntil(
      [&] {
        boxShown = boxShown || fightResultShown();
        return FightPlayer::shared() == nullptr;
      },
      240.0));
  EXPECT_FALSE(boxShown);
  ASSERT_TRUE(pumpUntil([this] { return FightManager::isFighting() == nullptr && mapShown(1); }));
  ASSERT_TRUE(pumpUntil(unlockAlertShown));
  advance(0.5);
  saveScreen("quest-9-partner-joins");
}

// The smith's quest opens strengthening, and its unlock goes on into the
// strengthening window at the next tap, wherever it lands: the tutorial's
// bubble, its ring and what the tap opens must agree, with the functions a
// new character has (the hero company's too, as ./run.sh makes him), on
// every device.
class QuestUnlockTutorialTest : public QuestRoadTest,
                                public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  QuestUnlockTutorialTest() {
    device_ = GetParam().idiom;
    tallPhone_ = GetParam().tall;
  }

  // Plays quests 1 and 2 of a new character up to the end of the smith's
  // unlock alert, then checks the tutorial's bubble and the tap on its ring.
  void expectTheSmithsUnlockPointsAtStrengthening(bool company) {
    servers_.world().setHeroCompany(company);
    ASSERT_NO_FATAL_FAILURE(toStartScreen());
    ASSERT_GT(createAndEnter("学艺人"), 0);
    ASSERT_TRUE(pumpUntil([] { return runs(1, 0); }));
    advance(1.0);
    ASSERT_NO_FATAL_FAILURE(tapTracker());
    ASSERT_TRUE(pumpUntil([] { return TaskTalk::isTalking(); }));
    ASSERT_TRUE(talkThrough());
    ASSERT_TRUE(pumpUntil([] {
      Task* next = currentQuest();
      return next && next->taskId() == 2;
    }));
    advance(1.0);
    ASSERT_NO_FATAL_FAILURE(tapTracker());
    ASSERT_TRUE(pumpUntil([] { return runs(2, 1) && TaskTalk::isTalking(); }));
    ASSERT_TRUE(talkThrough());
    ASSERT_TRUE(pumpUntil([] { return unlockAlertShown(); }));
    advance(3.5);
    tap(CGPoint{viewWidth_ / 2.0f, viewHeight_ / 2.0f});
    ASSERT_TRUE(pumpUntil([] { return !UnlockAlert::isUnlocking(); }));

    // The bubble shows beside the strengthening button, with its step's own text.
    ASSERT_TRUE(pumpUntil([] {
      Intro* intro = Intro::existing();
      return intro && intro->visible() && !intro->isShowPending();
    }));
    advance(1.5);  // the menu's buttons at rest
    Intro* intro = Intro::existing();
    ASSERT_NE(intro, nullptr);
    VxSimpleButton* hammer = MainMenu::existing()->getButtonWithTag(MainMenu::kStrengthening);
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(intro->currenTager(), hammer);
    const platform::Value row = GameDB::shared()->getIntro(Intro::getCurrenStep());
    EXPECT_EQ(intro->content(), platform::stringValue(platform::get(row, "content")));
    EXPECT_NE(intro->content().find("强化"), std::string::npos) << intro->content();
    // The ring stands on the button.
    const CGRect box = vxtest::worldBox(hammer);
    const CGPoint ring = intro->point();
    EXPECT_TRUE(ring.x >= box.origin.x && ring.x <= box.origin.x + box.size.width && ring.y >= box.origin.y &&
                ring.y <= box.origin.y + box.size.height)
        << "the ring at " << ring.x << "," << ring.y << ", the button from " << box.origin.x << ","
        << box.origin.y;
    saveScreen(std::string("quest-unlock-tutorial") + (company ? "-company" : "") +
               "-" + GetParam().picture);

    // The tap on the ring opens strengthening, and only it; the button's step is done.
    tap(ring);
    ASSERT_TRUE(pumpUntil(
        [] { return gameui::Window::existing() && gameui::Window::existing()->isHasWindowByType(11); }));
    advance(0.5);
    EXPECT_FALSE(gameui::Window::existing()->isHasWindowByType(10));
    EXPECT_GT(Intro::readCurrenStep(), 9);
  }
};

TEST_P(QuestUnlockTutorialTest, ABareNewCharacter) {
  expectTheSmithsUnlockPointsAtStrengthening(false);
}

TEST_P(QuestUnlockTutorialTest, WithTheHeroCompany) {
  expectTheSmithsUnlockPointsAtStrengthening(true);
}

INSTANTIATE_TEST_SUITE_P(Devices, QuestUnlockTutorialTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
