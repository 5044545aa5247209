// The story's battles against what the story has given by then: a new
// character of each starting role plays chapter 1 in order on the stand-in's
// record (the quests' rewards, the won battles' rewards, the levels their
// experience reaches by the level rows), and each battle the story puts
// before him is computed by the battle code over the sample world's tables,
// bare and wearing what he may wear, on many seeds. Every one is won, in few
// rounds and few blows, so that its playback ends well under a minute.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "battle/FightAction.h"
#include "battle/FightManager.h"
#include "battle/FightRecord.h"
#include "battle/fightRoll.h"
#include "platform/foundation/Bytes.h"
#include "platform/foundation/Value.h"
#include "tests/battle/FightStartFixture.h"
#include "tools/standin/PlayerLevel.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/WebSite.h"

namespace battletest {
namespace {

using boost::json::array;
using boost::json::object;

// Playback seconds a blow takes at the slowest speed (walk up, strike, the
// numbers, walk back), and what a round and the battle's start and end add:
// measured on the road, rounded up.
constexpr double kStoryBlowSeconds = 2.0;
constexpr double kStoryRoundSeconds = 0.5;
constexpr double kStoryFrameSeconds = 6.0;
// What a story battle may take at the most.
constexpr double kStoryBattleBound = 45.0;
constexpr int kStorySeeds = 12;

// One step of chapter 1 as a character who plays the quests in order meets it.
struct StoryStep {
  enum Kind { kQuestDone, kBattle, kQuestBattle };
  Kind kind;
  std::int64_t id;  // the quest done, the fight id, or the quest whose customised battle it is
  const char* what;
};

const StoryStep kStory[] = {
    {StoryStep::kQuestDone, 1, "quest 1"},
    {StoryStep::kQuestDone, 2, "quest 2"},
    {StoryStep::kQuestDone, 3, "quest 3"},
    {StoryStep::kBattle, 1, "quest 4, the stage: two wolves"},
    {StoryStep::kBattle, 2, "quest 4, the stage: a bandit and a wolf"},
    {StoryStep::kBattle, 4, "quest 4, the stage: the bandit chief"},
    {StoryStep::kBattle, 2, "quest 4, its own battle"},
    {StoryStep::kQuestDone, 4, "quest 4"},
    {StoryStep::kQuestBattle, 5, "quest 5, with the heroine"},
    // The branch quest that quest 3 opens may come before quest 4 or after
    // it; its battle is quest 4's first, met here at the higher level.
    {StoryStep::kBattle, 1, "branch quest 21: two wolves"},
};

const standin::SampleWorld& storyWorld() {
  static const standin::SampleWorld world = *standin::SampleWorld::load();
  return world;
}

const object* storyQuestRow(std::int64_t questId) {
  const boost::json::value* groups = storyWorld().table("task");
  for (const auto& [group, rows] : groups->as_object()) {
    for (const boost::json::value& row : rows.as_array()) {
      if (standin::jsonField(row.as_object(), "id") == questId) return &row.as_object();
    }
  }
  return nullptr;
}

// The record with every piece of equipment the level allows and every fate
// worn by the main character.
object wearingWhatHeMay(object record) {
  object& player = record["player"].as_object();
  object& hero = record["roles"].as_array()[0].as_object();
  const std::int64_t level = standin::jsonField(player, "level");
  const boost::json::value* equipment = storyWorld().table("equip");
  const boost::json::value* sets = storyWorld().table("eq_set");
  auto rowOf = [](const boost::json::value* rows, std::int64_t id) -> const object* {
    for (const boost::json::value& row : rows->as_array()) {
      if (standin::jsonField(row.as_object(), "id") == id) return &row.as_object();
    }
    return nullptr;
  };
  for (boost::json::value& piece : record["ilist"].as_object()["equip"].as_array()) {
    const object* row = rowOf(equipment, standin::jsonField(piece.as_object(), "eid"));
    if (!row) continue;
    const object* set = rowOf(sets, standin::jsonField(*row, "sid"));
    if (set && standin::jsonField(*set, "cond") == 1 && level < standin::jsonField(*row, "limit")) continue;
    hero["eq" + std::to_string(standin::jsonField(*row, "part"))] = piece.at("id");
    piece.as_object()["used"] = 1;
  }
  int slot = 1;
  for (boost::json::value& fate : record["ilist"].as_object()["fate"].as_array()) {
    if (slot > 6) break;
    hero["fate" + std::to_string(slot++)] = fate.at("id");
    fate.as_object()["used"] = 1;
  }
  return record;
}

struct StoryOutcome {
  bool won = false;
  int rounds = 0;
  int blows = 0;
  double seconds() const {
    return kStoryFrameSeconds + kStoryRoundSeconds * rounds + kStoryBlowSeconds * blows;
  }
};

class StoryBattlesTest : public FightStartFixture {
 protected:
  void SetUp() override {
    FightStartFixture::SetUp();
    if (HasFatalFailure()) return;
    // Every table as the client stores it once downloaded.
    for (const standin::TableInfo& info : standin::sampleTables()) {
      const boost::json::value* json = storyWorld().table(info.name);
      ASSERT_TRUE(json) << info.name;
      const std::string body = standin::encipherTable(boost::json::serialize(*json));
      const auto records = GameDB::decodeTable(platform::asView(body), info.name, standin::kTableKey);
      ASSERT_TRUE(records) << info.name;
      for (const auto& [name, record] : *records)
        ASSERT_TRUE(GameDB::shared()->writeDB(record, name)) << name;
    }
  }
  void TearDown() override {
    setFightRandomSource({});
    FightAction::stopAll();
    FightStartFixture::TearDown();
  }

  // The battle of `step` computed for the character of `record`, its draws
  // from a generator seeded with `seed`.
  StoryOutcome fight(const StoryStep& step, const object& record, std::uint32_t seed) {
    std::mt19937 generator(seed);
    setFightRandomSource([&generator] { return static_cast<std::uint32_t>(generator()); });
    GameConfigure::shared().initPlayerData(record);
    if (step.kind == StoryStep::kBattle) {
      FightAction::startFight(static_cast<std::int32_t>(step.id));
    } else {
      const object* row = storyQuestRow(step.id);
      const boost::json::value steps = boost::json::parse(row->at("step").as_string());
      const boost::json::value* battle = nullptr;  // the step of the customised battle
      for (const boost::json::value& s : steps.at("step").as_array()) {
        if (standin::jsonField(s.as_object(), "action") == 11) battle = &s.at("data");
      }
      EXPECT_TRUE(battle) << step.what;
      if (!battle) return {};
      FightAction::startCustomizeFight(battle->as_object());
    }
    computeBattle();
    StoryOutcome outcome;
    const bool finished = FightAction::existing() && FightAction::existing()->isFinished();
    EXPECT_TRUE(finished) << step.what;
    if (finished) {
      const std::string list = platform::stringValue(platform::get(FightManager::shared()->fightData(), "f"));
      for (const std::string& text : FightRecord::readEntries(list)) {
        const FightEntry entry = FightRecord::readEntry(text);
        if (entry.code() == 98) ++outcome.rounds;
        if (entry.code() == 21 || entry.code() == 22) ++outcome.blows;
        if (entry.code() == 99) outcome.won = entry.intAt(1) == 1;
      }
      ++outcome.rounds;  // the last round ends with the result, not with a round's end
    }
    FightAction::stopAll();
    FightManager::stopAll();
    setFightRandomSource({});
    return outcome;
  }
};

TEST_F(StoryBattlesTest, EveryStoryBattleIsWonQuicklyByEveryStartingRoleWithWhatTheStoryHasGiven) {
  const standin::SampleWorld* tables = &storyWorld();
  for (std::int64_t roleId = 1; roleId <= 6; ++roleId) {
    standin::Character character;
    character.id = 101;
    character.name = "闯关人";
    character.roleId = roleId;
    object record = standin::playerRecord(character, 10001);
    // The chapter's battles are the field's (its stage's monsters and the
    // bandit scout), where he fights them, each a battle's playback after
    // the one before.
    record["player"].as_object()["mapId"] = 2;
    standin::ActionGround field;
    field.milliseconds = std::int64_t{1'800'000'000'000};
    for (const StoryStep& step : kStory) {
      SCOPED_TRACE("role " + std::to_string(roleId) + ", " + step.what + " at level " +
                   std::to_string(standin::jsonField(record.at("player").as_object(), "level")));
      if (step.kind == StoryStep::kQuestDone) {
        // The quest's reward row, paid as the stand-in pays it.
        const object* row = storyQuestRow(step.id);
        ASSERT_TRUE(row);
        if (const std::int64_t rewardId = standin::jsonField(*row, "rid"); rewardId > 0) {
          const boost::json::value* rewards = tables->table("reward");
          for (const boost::json::value& reward : rewards->as_array()) {
            if (standin::jsonField(reward.as_object(), "id") != rewardId) continue;
            const boost::json::value goods = boost::json::parse(reward.at("reward").as_string());
            object delta;
            object paid = record;
            // A hero ("r") is no bag's: quest 5's heroine joins by her unlock step.
            boost::json::array bagGoods;
            for (const boost::json::value& good : goods.as_array()) {
              if (good.at("t") != "r") bagGoods.push_back(good);
            }
            ASSERT_TRUE(standin::grantRewardGoods(paid, tables, bagGoods, delta)) << rewardId;
            record = std::move(paid);
          }
        }
        standin::raiseLevelByExperience(record, tables);
        continue;
      }
      for (const bool worn : {false, true}) {
        const object fighter = worn ? wearingWhatHeMay(record) : record;
        for (std::uint32_t seed = 1; seed <= kStorySeeds; ++seed) {
          const StoryOutcome outcome = fight(step, fighter, seed);
          EXPECT_TRUE(outcome.won) << (worn ? "worn" : "bare") << ", seed " << seed;
          EXPECT_LE(outcome.seconds(), kStoryBattleBound)
              << (worn ? "worn" : "bare") << ", seed " << seed << ": " << outcome.rounds << " rounds, "
              << outcome.blows << " blows";
        }
      }
      if (step.kind == StoryStep::kBattle) {
        // Its reward, as "fightWin" pays it (the level rises with it).
        *field.milliseconds += standin::kShortestBattleMilliseconds;
        const std::optional<standin::Reply> paid = standin::answerActionOnRecord(
            "fightWin", object{{"fid", step.id}}, record, tables, nullptr, field);
        ASSERT_TRUE(paid && paid->status == 1) << step.what;
      }
    }
    // Chapter 1 brings the character to the level quest 5's rule asks for.
    EXPECT_GE(standin::jsonField(record.at("player").as_object(), "level"), 3) << "role " << roleId;
  }
}

}  // namespace
}  // namespace battletest
