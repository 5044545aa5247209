// Stages and their monsters: which monsters a kill count places, a lost and
// a won battle (with a script after it), the end of the stage, the watch
// line and the chase, the type-2 attack, the patrol around home, the trace
// point, and the rule that only the next monster in the count fights.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/foundation/Random.h"
#include "tests/world/StageFixture.h"
#include "world/stageMonsterText.h"

namespace {

using namespace worldtest;

// Five monsters: 301 and 302 patrol, 303 and 305 attack when approached.
constexpr const char* kFiveMonsters = "301:{15, 15}:1|302:{17, 5}:2|303:{15, 15}:4|304:{5, 17}:6|305:{17, 17}:7";

class StageManagerTest : public StageFixture {
 protected:
  // The player stands `offset` points from the monster of `index`.
  void standBeside(int index, CGPoint offset) {
    Monster* monster = monsterAt(index);
    ASSERT_NE(monster, nullptr);
    player()->setPosition(CGPoint{monster->position().x + offset.x, monster->position().y + offset.y});
  }
  // Steps until the battle is asked for (the catch, 0.05 s, 0.01 s and a few checks).
  void letTheCheckRun() { advance(0.25); }
  std::vector<std::string> stageUpdates() const {
    std::vector<std::string> out;
    for (const platform::Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) == "stageUpdate") {
        out.push_back(platform::stringValue(platform::get(platform::get(request, "d"), "stage")));
      }
    }
    return out;
  }
};

TEST_F(StageManagerTest, AKillCountPlacesOnlyTheMonstersFromItsIndexOn) {
  struct Case {
    const char* what;
    const char* monsters;
    int killCount;
    std::vector<int> placed;
    int total;
  };
  const Case cases[] = {
      {"2 of 5", kFiveMonsters, 2, {2, 3, 4}, 5},
      {"none beaten", kFiveMonsters, 0, {0, 1, 2, 3, 4}, 5},
      {"an entry of two parts and an empty one count but stand nowhere",
       "301:{15, 15}:1|302:{17, 5}||303:{15, 15}:4", 1, {3}, 4},
      {"a home tile out of any map's range", "301:{1e30, 2}:1|303:{15, 15}:4", 0, {1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StageManager* stage = placeStage(c.monsters, c.killCount);
    EXPECT_EQ(placedIndices(), c.placed);
    EXPECT_EQ(stage->totalCount(), c.total);
    EXPECT_EQ(stage->killCount(), c.killCount);
    for (int index : c.placed) {
      Monster* monster = monsterAt(index);
      ASSERT_NE(monster, nullptr);
      EXPECT_TRUE(monster->isChecking());
      EXPECT_EQ(monster->parent(), GameLayer::shared()->content());
    }
    // 0.38 s after placing, the player's pointer shows the first monster.
    EXPECT_EQ(player()->followTarget(), monsterAt(c.placed.front()));
    StageManager::stopAll();
  }
}

TEST_F(StageManagerTest, TheTracePointIsTheFirstMonstersHomeOrMinusOneWithout) {
  EXPECT_EQ(StageManager::shared()->getTracePoint(), (CGPoint{-1, -1}));
  StageManager* stage = placeStage(kFiveMonsters, 3);
  EXPECT_EQ(stage->getTracePoint(), (CGPoint{5, 17}));
  stage->cleanStageMapData();
  EXPECT_EQ(stage->monsters(), nullptr);
  EXPECT_EQ(stage->getTracePoint(), (CGPoint{-1, -1}));
}

TEST_F(StageManagerTest, ALostBattlePutsThePlayerOnTheStartTileWithTheSameMonstersPatrolling) {
  StageManager* stage = placeStage(kFiveMonsters, 2);
  standBeside(2, CGPoint{10, 0});
  letTheCheckRun();
  ASSERT_EQ(battles_.size(), 1u);
  EXPECT_EQ(battles_[0].fightId, 4);
  EXPECT_EQ(stage->monsters(), nullptr) << "the monsters leave the map for the battle";

  finishBattle(false);
  EXPECT_EQ(player()->position(), centre(10, 10));
  EXPECT_EQ(placedIndices(), (std::vector<int>{2, 3, 4}));
  for (int index : {2, 3, 4}) {
    EXPECT_TRUE(monsterAt(index)->isChecking()) << index;
    EXPECT_FALSE(monsterAt(index)->isFollow()) << index;
  }
  EXPECT_EQ(stage->killCount(), 2);
  EXPECT_EQ(stageText(), "1:2:1");
  EXPECT_TRUE(endedSteps_.empty());
}

TEST_F(StageManagerTest, AWonBattleWithABehindScriptRemovesTheMonsterOnlyWhenTheScriptEnds) {
  StageManager* stage = placeStage(kFiveMonsters, 2);
  stage->setOther(platform::List{platform::Dict{{"index", 2}, {"behind", "谢谢少侠"}},
                                 platform::Dict{{"index", 3}, {"before", "看招"}}});
  socket_.writes.clear();
  standBeside(2, CGPoint{0, 10});
  letTheCheckRun();
  ASSERT_EQ(battles_.size(), 1u);
  EXPECT_TRUE(scripts_.empty()) << "monster 2 has no script before its battle";

  finishBattle(true);
  EXPECT_EQ(stage->killCount(), 3);
  EXPECT_EQ(stageText(), "1:3:1");
  EXPECT_EQ(stageUpdates(), (std::vector<std::string>{"", "1:3:1"}));
  ASSERT_EQ(scripts_.size(), 1u);
  EXPECT_EQ(platform::stringValue(scripts_[0].script), "谢谢少侠");
  // The beaten monster stands still until the script ends.
  ASSERT_NE(monsterAt(2), nullptr);
  EXPECT_FALSE(monsterAt(2)->isChecking());
  EXPECT_EQ(player()->followTarget(), nullptr);

  const platform::WeakRef<Monster> beaten(monsterAt(2));
  finishScript();
  EXPECT_EQ(placedIndices(), (std::vector<int>{3, 4}));
  EXPECT_EQ(beaten.lock(), nullptr);
  EXPECT_EQ(stage->chooseFightId(), 0);
  EXPECT_EQ(player()->followTarget(), monsterAt(3));
}

// The next monster reaches the player while the beaten monster's "behind"
// script still plays: no battle starts (and no "before" script) until the
// script is over, the script's end removes the beaten monster only, and
// the next monster then fights.
TEST_F(StageManagerTest, NoBattleStartsWhileAStageScriptPlaysAndItsEndRemovesOnlyTheBeatenMonster) {
  bool playing = false;
  worldHooks_->isTaskTalking = [&playing] { return playing; };
  worldHooks_->showStageTask = [this, &playing](const platform::Value& script, platform::Object* target,
                                                const platform::Selector<>& call) {
    scripts_.push_back(AskedScript{script, platform::WeakRef<platform::Object>(target), call});
    playing = true;
  };
  StageManager* stage = placeStage(kFiveMonsters, 2);
  stage->setOther(platform::List{platform::Dict{{"index", 2}, {"behind", "谢谢少侠"}},
                                 platform::Dict{{"index", 3}, {"before", "看招"}}});
  standBeside(2, CGPoint{0, 10});
  letTheCheckRun();
  ASSERT_EQ(battles_.size(), 1u);
  finishBattle(true);
  ASSERT_EQ(scripts_.size(), 1u);  // monster 2's "behind"

  // Monster 3 (a watcher whose start lies to its right) with the player
  // past it, and asked for its battle outright: neither starts anything.
  standBeside(3, CGPoint{-10, 0});
  advance(2.0);
  stage->startFight(6);
  advance(Monster::kCheckStartDelay + 0.25);
  EXPECT_EQ(battles_.size(), 1u);
  EXPECT_EQ(scripts_.size(), 1u);
  ASSERT_NE(monsterAt(3), nullptr);
  EXPECT_TRUE(monsterAt(3)->isChecking());
  EXPECT_FALSE(monsterAt(3)->isFollow());

  playing = false;
  const AskedScript behind = scripts_[0];
  if (Ref<platform::Object> target = behind.target.lock()) behind.call(target.get());
  EXPECT_EQ(placedIndices(), (std::vector<int>{3, 4}));
  EXPECT_EQ(stage->chooseFightId(), 0);
  standBeside(3, CGPoint{-10, 0});
  letTheCheckRun();
  ASSERT_EQ(scripts_.size(), 2u);
  EXPECT_EQ(platform::stringValue(scripts_[1].script), "看招");
  EXPECT_EQ(stage->chooseFightId(), 6);
}

// Without a way to know that a script plays, a battle chosen meanwhile
// keeps its id when the script ends, and its own monster goes after it.
TEST_F(StageManagerTest, AScriptsEndKeepsTheBattleChosenSinceAndItsMonsterGoesAfterIt) {
  StageManager* stage = placeStage(kFiveMonsters, 2);
  stage->setOther(platform::List{platform::Dict{{"index", 2}, {"behind", "谢谢少侠"}}});
  standBeside(2, CGPoint{0, 10});
  letTheCheckRun();
  finishBattle(true);
  ASSERT_EQ(scripts_.size(), 1u);
  standBeside(3, CGPoint{-10, 0});
  advance(Monster::kCheckStartDelay + 0.25);
  ASSERT_EQ(battles_.size(), 2u);
  EXPECT_EQ(battles_[1].fightId, 6);

  finishScript();
  EXPECT_EQ(stage->chooseFightId(), 6);
  finishBattle(true);
  EXPECT_EQ(stage->killCount(), 4);
  EXPECT_EQ(placedIndices(), (std::vector<int>{4}));
  EXPECT_EQ(stage->chooseFightId(), 0);
  EXPECT_EQ(player()->followTarget(), monsterAt(4));
}

TEST_F(StageManagerTest, TheLastMonsterEndsTheQuestStepAndRemovesTheStage) {
  for (bool atStageStep : {true, false}) {
    SCOPED_TRACE(atStageStep ? "the quest is at the stage step" : "no quest at a stage step");
    questAtStageStep_ = atStageStep;
    endedSteps_.clear();
    battles_.clear();
    StageManager* stage = placeStage(kFiveMonsters, 4);
    standBeside(4, CGPoint{-10, 0});
    letTheCheckRun();
    ASSERT_EQ(battles_.size(), 1u);
    EXPECT_EQ(battles_[0].fightId, 7);
    finishBattle(true);
    EXPECT_EQ(endedSteps_, std::vector<int>{1});
    if (atStageStep) {
      EXPECT_EQ(stageText(), "");
      EXPECT_EQ(stage->stageId(), 0);
      EXPECT_EQ(StageManager::currentStageId(), 0);
    } else {
      EXPECT_EQ(stageText(), "1:5:1");
      EXPECT_EQ(stage->stageId(), 1);
    }
    EXPECT_EQ(stage->getTracePoint(), (CGPoint{-1, -1}));
    StageManager::stopAll();
  }
}

TEST_F(StageManagerTest, AWatchingMonsterChasesOnlyAPlayerPastItsHomeLineAndNear) {
  struct Case {
    const char* what;
    Idiom idiom;
    CGPoint offset;
    bool chases;
  };
  const Case cases[] = {
      {"on the start side, close", Idiom::Pad, {-20, 20}, false},
      {"on the start side, on the phone", Idiom::Phone, {-10, 10}, false},
      {"past it sideways at 200", Idiom::Pad, {200, 0}, true},
      {"past it sideways at 201", Idiom::Pad, {201, 0}, false},
      {"past it downwards at 200", Idiom::Pad, {0, -200}, true},
      {"past it at 100 on the phone", Idiom::Phone, {100, 0}, true},
      {"past it at 101 on the phone", Idiom::Phone, {101, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battles_.clear();
    placeStage("301:{15, 15}:1", 0, c.idiom);
    Monster* monster = monsterAt(0);
    ASSERT_NE(monster, nullptr);
    // The start tile (10, 10) lies left of and above the home tile.
    ASSERT_GT(centre(10, 10).y, centre(15, 15).y);
    EXPECT_EQ(monster->checkTypeX(), 1);
    EXPECT_EQ(monster->checkTypeY(), 4);
    standBeside(0, c.offset);
    advance(0.05);
    EXPECT_EQ(monster->isFollow(), c.chases);
    letTheCheckRun();
    EXPECT_EQ(battles_.size(), c.chases ? 1u : 0u);
    if (c.chases) {
      EXPECT_EQ(battles_[0].fightId, 1);
    }
    StageManager::stopAll();
  }
}

TEST_F(StageManagerTest, ATypeTwoMonsterAttacksFromAnySideBelowItsReach) {
  struct Case {
    Idiom idiom;
    float reach;
  };
  for (const Case& c : {Case{Idiom::Pad, 150}, Case{Idiom::Phone, 75}}) {
    for (CGPoint direction : {CGPoint{1, 0}, CGPoint{-1, 0}, CGPoint{0, 1}, CGPoint{0, -1}}) {
      for (float distance : {c.reach - 1, c.reach}) {
        SCOPED_TRACE(testing::Message() << (c.idiom == Idiom::Pad ? "pad" : "phone") << " at " << distance
                                        << " towards " << direction.x << "," << direction.y);
        battles_.clear();
        placeStage("303:{15, 15}:4", 0, c.idiom);
        standBeside(0, CGPoint{direction.x * distance, direction.y * distance});
        letTheCheckRun();
        EXPECT_EQ(battles_.size(), distance < c.reach ? 1u : 0u);
        StageManager::stopAll();
      }
    }
  }
}

TEST_F(StageManagerTest, OnlyTheMonsterWhoseIndexIsTheKillCountStartsABattle) {
  StageManager* stage = placeStage("303:{15, 15}:4|305:{5, 15}:5|301:{3, 5}:1", 0);
  // The player past monster 2's home line, right beside it, and beside
  // monster 1: neither fights, and a battle asked of another fight id is
  // ignored.
  standBeside(1, CGPoint{10, 0});
  letTheCheckRun();
  stage->startFight(5);
  advance(0.1);
  EXPECT_TRUE(battles_.empty());
  EXPECT_EQ(stage->chooseFightId(), 0);
  EXPECT_TRUE(monsterAt(1)->isChecking());
  standBeside(2, CGPoint{5, -5});
  letTheCheckRun();
  EXPECT_TRUE(battles_.empty());
  EXPECT_FALSE(monsterAt(2)->isFollow());

  standBeside(0, CGPoint{10, 0});
  letTheCheckRun();
  ASSERT_EQ(battles_.size(), 1u);
  EXPECT_EQ(battles_[0].fightId, 4);
}

TEST_F(StageManagerTest, ATapOnAMonsterWalksThePlayerToIt) {
  placeStage("301:{15, 15}:1", 0);
  Monster* monster = monsterAt(0);
  ASSERT_NE(monster, nullptr);
  const CGPoint feet = monster->parent()->convertToWorldSpace(monster->position());
  countSearches();
  socket_.writes.clear();
  GameLayer::shared()->setTouchEnabled(true);
  // Above the monster's tile, on its figure: the walk goes to the monster.
  tap(CGPoint{feet.x, feet.y + 100});
  ASSERT_TRUE(searched(1));
  EXPECT_EQ(moves(), std::vector<std::string>{"{15, 15}"});
}

TEST(StageMonsterPatrol, APatrolTileStaysWithinFiveOfHomeWithHalfAsLikelyEnds) {
  struct Case {
    float home;
    std::uint32_t draw;
    int tile;
  };
  const Case cases[] = {
      {15, 0, 10},    {15, 49, 10},   {15, 50, 11},  {15, 949, 19},  {15, 950, 20},
      {15, 999, 20},  {15, 1000, 10}, {2, 0, 0},     {2, 699, 7},    {2.9f, 650, 7},
      {-6, 12345, 0},  // lo = hi = 0: no draw
      {-4, 99, 1},     // lo 0, hi 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.home << " draw " << c.draw);
    int draws = 0;
    EXPECT_EQ(Monster::patrolTile(c.home, [&] {
      ++draws;
      return c.draw;
    }),
              c.tile);
    EXPECT_EQ(draws, c.home == -6 ? 0 : 1);
  }
}

TEST_F(StageManagerTest, APatrollingMonsterWalksToOpenTilesAroundHomeEachSecond) {
  // Scripted: x 10 + 2, y 10 + 7, drawn on the first beat (1 s); the walk
  // of 231 points at 150 a second ends before the third beat.
  draws_ = {200, 700};
  placeStage("301:{15, 15}:1", 0);
  Monster* monster = monsterAt(0);
  ASSERT_NE(monster, nullptr);
  advance(0.9);
  EXPECT_EQ(draws_.size(), 2u) << "nothing is drawn before the first beat";
  EXPECT_EQ(monster->position(), centre(15, 15));
  advance(1.8);
  EXPECT_TRUE(draws_.empty());
  EXPECT_EQ(monster->position(), centre(12, 17));
  StageManager::stopAll();

  // The same draws on a blocked tile: it stays home until the next beat.
  draws_ = {200, 700};
  placeStage("301:{15, 15}:1", 0, Idiom::Pad, {{12, 17}});
  advance(1.5);
  EXPECT_TRUE(draws_.empty());
  EXPECT_EQ(monsterAt(0)->position(), centre(15, 15));
  StageManager::stopAll();

  // The process generator: every stop lies within home +- 5.
  Monster::setRandomSource(nullptr);
  platform::Random::shared().seed(28);
  placeStage("301:{15, 15}:1", 0);
  monster = monsterAt(0);
  for (int second = 0; second < 30; ++second) {
    advance(1);
    const CGPoint tile = MapManager::shared()->getPositionToTile(monster->position());
    EXPECT_GE(tile.x, 10);
    EXPECT_LE(tile.x, 20);
    EXPECT_GE(tile.y, 10);
    EXPECT_LE(tile.y, 20);
  }
  EXPECT_TRUE(battles_.empty());
}

TEST(StageMonsterText, EntriesReadOnlyWithThreePartsAndATileInRange) {
  struct Case {
    const char* entry;
    bool reads;
    int monsterId;
    CGPoint tile;
    int fightId;
  };
  const Case cases[] = {
      {"301:{12, 8}:1", true, 301, {12, 8}, 1},
      {"302:{3.5,4}:9", true, 302, {3.5f, 4}, 9},
      {"301:{12, 8}", false, 0, {}, 0},
      {"301:{12, 8}:1:4", false, 0, {}, 0},
      {"", false, 0, {}, 0},
      {"301:{1e20, 8}:1", false, 0, {}, 0},
      {"301:{8, -1e9}:1", false, 0, {}, 0},
      {"x:garbage:y", true, 0, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::optional<StageMonsterEntry> entry = readStageMonsterEntry(std::string_view(c.entry));
    ASSERT_EQ(entry.has_value(), c.reads);
    if (!entry) continue;
    EXPECT_EQ(entry->monsterId, c.monsterId);
    EXPECT_EQ(entry->point, c.tile);
    EXPECT_EQ(entry->fightId, c.fightId);
  }
  EXPECT_EQ(stageMonsterEntries("a||b").size(), 3u);
}

}  // namespace
