#pragma once
// What the combatant, damage and status tests share: a temporary home with
// the static tables a test writes, the player record, the battle's record
// writer with its two sides (class 0 the targets, class 1 the user's side),
// members made straight from an attribute set, and the draws scripted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/FightAction.h"
#include "battle/FightMember.h"
#include "battle/FightStatus.h"
#include "battle/FightTeam.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "tests/battle/FightScript.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/support/TempDir.h"

namespace fighttest {

using platform::Dict;
using platform::List;
using platform::Value;

class FightModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FightStatus::resetStatusIndexCounterForTesting();
    GameConfigure::shared().initPlayerData(datatest::PlayerRecordBuilder().player("level", 20).build());
    targets->setClassIndex(0);
    users->setClassIndex(1);
  }
  void TearDown() override {
    GameConfigure::stopAll();
    GameDB::stopAll();
  }

  // Stores a table (or a level group, "monster_level_5") of rows keyed by id.
  static void table(const std::string& name, Dict rows) {
    ASSERT_TRUE(GameDB::shared()->writeDB(rows, name)) << name;
  }

  // A member with the attribute set `attribute` (HP, power and speed from
  // it), of type 2 at `level`, not yet on a side.
  static Ref<FightMember> fighter(const BaseAttribute& attribute, std::int32_t level = 50) {
    Ref<FightMember> member = make<FightMember>();
    member->setType(FightMember::kTypeMonster);
    member->setLevel(level);
    member->setAttribute(attribute);
    member->loadBaseValue();
    return member;
  }

  // Puts `member` in cell `index` of `team`, facing the other side, writing
  // into the battle's record.
  Ref<FightMember> place(const Ref<FightMember>& member, FightTeam* team, std::int32_t index) {
    member->setIndex(index);
    member->setSelfTeam(team);
    member->setTargetTeam(team == users.get() ? targets.get() : users.get());
    member->setFightAction(action.get());
    team->addMember(member);
    return member;
  }

  // The entries written so far, and those written since the last call.
  std::vector<std::string> entries() const { return action->allActionInfo(); }
  std::vector<std::string> newEntries() {
    const std::vector<std::string>& all = action->allActionInfo();
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return out;
  }

  vxtest::ScopedHome home;
  FightScript script;
  Ref<FightAction> action = make<FightAction>();
  Ref<FightTeam> targets = make<FightTeam>();
  Ref<FightTeam> users = make<FightTeam>();

 private:
  std::size_t seen_ = 0;
};

// An attribute set from a few named values: attributes({{kATK, 1000}, {kDEF, 500}}).
inline BaseAttribute attributes(std::initializer_list<std::pair<BaseAttribute::Field, float>> values) {
  BaseAttribute a;
  for (const auto& [field, value] : values) a[field] = value;
  return a;
}

}  // namespace fighttest
