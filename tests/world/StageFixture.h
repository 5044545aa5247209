#pragma once
// What the stage tests share: the roles fixture's open map (20 x 20 tiles,
// map 1001, start tile (10, 10)) with the own player, the "stage" and
// "monster" rows of the tests in the static data, the stage in the player
// record, the battle and quest hooks recorded (a battle is decided by the
// test), and the monsters' random numbers scripted.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/playerRecord.h"
#include "tests/world/RolesFixture.h"
#include "world/Monster.h"
#include "world/StageManager.h"
#include "world/WorldHooks.h"

namespace worldtest {

class StageFixture : public RolesFixture {
 protected:
  static constexpr std::int32_t kStageId = 1;

  // A battle asked for through the hooks; `finish` brings the map back and
  // calls the starter, as the battle manager does.
  struct AskedBattle {
    int fightId;
    platform::WeakRef<platform::Object> target;
    platform::Selector<> call;
  };
  struct AskedScript {
    platform::Value script;
    platform::WeakRef<platform::Object> target;
    platform::Selector<> call;
  };

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    StageManager::stopAll();
    worldHooks_->checkStageMonsterInit = [this] { return stageStepRuns_; };
    worldHooks_->isWinFight = [this] { return won_; };
    worldHooks_->startFightByIdWithCall = [this](int fightId, platform::Object* target, const platform::Selector<>& call) {
      battles_.push_back(AskedBattle{fightId, platform::WeakRef<platform::Object>(target), call});
    };
    worldHooks_->endStageStep = [this](int stageId) {
      endedSteps_.push_back(stageId);
      return questAtStageStep_;
    };
    worldHooks_->showStageTask = [this](const platform::Value& script, platform::Object* target,
                                   const platform::Selector<>& call) {
      scripts_.push_back(AskedScript{script, platform::WeakRef<platform::Object>(target), call});
    };
    Monster::setRandomSource([this]() -> std::uint32_t {
      if (draws_.empty()) return 0;
      const std::uint32_t next = draws_.front();
      draws_.pop_front();
      return next;
    });
    monsterRows({{301, 1}, {302, 1}, {303, 2}, {304, 1}, {305, 2}});
  }

  void TearDown() override {
    StageManager::stopAll();
    Monster::setRandomSource(nullptr);
    RolesFixture::TearDown();
  }

  // "monster" rows of (id, type).
  static void monsterRows(const std::vector<std::pair<int, int>>& rows) {
    platform::Dict table;
    for (const auto& [id, type] : rows) {
      table[std::to_string(id)] = platform::Dict{{"id", id}, {"type", type}, {"offset", 10}, {"body", 1}};
    }
    ASSERT_TRUE(GameDB::shared()->writeDB(table, "monster"));
  }
  // The "stage" row of stage 1 on the test map.
  static void stageRow(const std::string& monsters, std::int32_t mapId = kMapId) {
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{{std::to_string(kStageId),
                        platform::Dict{{"id", kStageId}, {"mapId", mapId}, {"monster", monsters}}}},
        "stage"));
  }
  // The player record with its stage text.
  void recordStage(const std::string& stageText) {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", "Own")
        .player(playerrecord::player::kMapId, kMapId)
        .player("pos", "{3, 3}")
        .player(playerrecord::player::kStage, platform::Value(stageText.c_str()));
    GameConfigure::shared().initPlayerData(record.build());
  }

  // The stage restored from the record with `killCount` kills and its
  // monsters placed on the shown map, their checks running.
  StageManager* placeStage(const std::string& monsters, int killCount, Idiom idiom = Idiom::Pad,
                           const Tiles& closed = {}) {
    stageRow(monsters);
    recordStage("1:" + std::to_string(killCount) + ":1");
    showPlayer(idiom, closed);
    StageManager* stage = StageManager::shared();
    stage->checkStageOnInit();
    stage->checkStageRunOnMap();
    advance(Monster::kCheckStartDelay + 2 * kStep);
    return stage;
  }

  // The indices of the monsters on the map, in list order.
  static std::vector<int> placedIndices() {
    std::vector<int> out;
    if (const auto* list = StageManager::shared()->monsters()) {
      for (const Ref<Monster>& monster : *list) out.push_back(monster->index());
    }
    return out;
  }
  static Monster* monsterAt(int index) {
    if (const auto* list = StageManager::shared()->monsters()) {
      for (const Ref<Monster>& monster : *list) {
        if (monster->index() == index) return monster.get();
      }
    }
    return nullptr;
  }
  static RolePlayer* player() { return RoleManager::shared()->player(); }

  // The map comes back after the battle: the world layer places the
  // monsters again, then the battle's starter is called.
  void finishBattle(bool won) {
    ASSERT_FALSE(battles_.empty());
    won_ = won;
    StageManager::shared()->checkStageRunOnMap();
    const AskedBattle battle = battles_.back();
    if (Ref<platform::Object> target = battle.target.lock()) battle.call(target.get());
  }
  void finishScript() {
    ASSERT_FALSE(scripts_.empty());
    const AskedScript script = scripts_.back();
    if (Ref<platform::Object> target = script.target.lock()) script.call(target.get());
  }

  // The record's current stage entry ("" without one).
  static std::string stageText() { return GameConfigure::shared().getUserStage().value_or(""); }

  gameworld::ScopedWorldHooks worldHooks_;
  bool stageStepRuns_ = true;
  bool questAtStageStep_ = true;
  bool won_ = false;
  std::vector<AskedBattle> battles_;
  std::vector<AskedScript> scripts_;
  std::vector<int> endedSteps_;
  std::deque<std::uint32_t> draws_;
};

}  // namespace worldtest
