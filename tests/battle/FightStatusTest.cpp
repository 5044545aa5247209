// Statuses: receivers by target, the rate roll, immunity, each trigger and
// kind, counting down and running out, and the entries they write, in order.

#include <gtest/gtest.h>

#include "tests/battle/FightModelFixture.h"

namespace fighttest {
namespace {

using Fld = BaseAttribute::Field;
using Strings = std::vector<std::string>;

Value state(std::int32_t id, std::int32_t type, std::int32_t action, std::int32_t round, std::int32_t target,
            std::int32_t rate, Dict more = {}) {
  Dict row{{"id", id},         {"type", type}, {"action", action}, {"round", round},
           {"target", target}, {"rate", rate}, {"eff", ""}};
  for (const auto& entry : more) row[entry.key()] = entry.value();
  return row;
}

class FightStatusTest : public FightModelTest {
 protected:
  void SetUp() override {
    FightModelTest::SetUp();
    table("state",
          Dict{// Damage over time: 20% of the main blow at each own turn, three turns.
               {"20", state(20, 2, 1, 3, 4, 101, {{"bhp", 20}, {"eff", "burn"}})},
               // A share of 50% more damage, counted at the turns.
               {"21", state(21, 1, 1, 2, 2, 101, {{"ahp", 50}})},
               {"22", state(22, 1, 1, 1, 2, 101, {{"noatk", 1}})},
               {"23", state(23, 1, 1, 1, 2, 101, {{"ahp", 50}})},
               // Healing 30% of the main blow at the caster's round ends.
               {"24", state(24, 3, 3, 2, 2, 101, {{"ahp", 30}})},
               {"25", state(25, 1, 1, 2, 4, 100)},
               {"26", state(26, 1, 1, 2, 2, 60)},
               // Counting down each time the member is attacked.
               {"27", state(27, 1, 2, 2, 4, 101)},
               // The caster's side, the neediest first.
               {"28", state(28, 1, 3, 2, 3, 101, {{"num", 5}})},
               // At once, on the main target.
               {"29", state(29, 2, 0, 1, 4, 101, {{"bhp", 10}})},
               {"30", state(30, 2, 0, 2, 4, 101, {{"bhp", 10}})},
               // On everyone the skill hit, one chance in two.
               {"31", state(31, 1, 3, 2, 1, 50)},
               // An HP and power change each time the member is attacked.
               {"32", state(32, 4, 2, 1, 4, 101, {{"hp", -50}, {"hp_p", 10}, {"mp", 20}})}});
    table("skill", Dict{{"101", Dict{{"range", 1}, {"rHurt1", 100}}},
                        {"105", Dict{{"range", 22}, {"rHurt1", 100}, {"rHurt2", 50}}}});
    table("sk_state", Dict{{"1", Dict{{"skid", 105}, {"stid", 31}}}});
  }

  // The attacker in cell 0 of the user's side: ATK 1000 at level 50.
  Ref<FightMember> attacker() {
    Ref<FightMember> member = place(
        fighter(attributes({{Fld::kHP, 3000}, {Fld::kATK, 1000}, {Fld::kHIT, 100}, {Fld::kMP, 100}}), 50),
        users.get(), 0);
    member->setAttackSkill(101);
    return member;
  }
  // The target in the mirror cell: DEF 500, HP 5000.
  Ref<FightMember> target(std::int32_t index = 2) {
    return place(fighter(attributes({{Fld::kHP, 5000}, {Fld::kDEF, 500}, {Fld::kMP, 100}}), 25),
                 targets.get(), index);
  }
};

TEST_F(FightStatusTest, DamageOverTimeTakesItsShareAtEachOfThreeTurns) {
  Ref<FightMember> a = attacker();
  Ref<FightMember> t = target();
  // The target has nobody to attack: its turns show only the status.
  Ref<FightTeam> nobody = make<FightTeam>();
  t->setTargetTeam(nobody.get());
  FightStatus::member(a.get(), 20, t.get(), {}, 500, true);
  for (int turn = 0; turn < 3; ++turn) t->fight();
  EXPECT_EQ(newEntries(),
            (Strings{"31:0.2:20:1:burn", "1:0.2:-100:4900:0:0:0", "32:0.2:20:1", "1:0.2:-100:4800:0:0:0",
                     "32:0.2:20:1", "1:0.2:-100:4700:0:0:0", "33:0.2:20:1"}));
  ASSERT_EQ(t->allStatus().size(), 1u) << "it leaves the list at the round end";
  EXPECT_FALSE(t->allStatus()[0]->isActive());
  t->roundEnd();
  EXPECT_TRUE(t->allStatus().empty());
  EXPECT_EQ(script.taken(), 0u) << "a rate above 100 draws nothing";
}

TEST_F(FightStatusTest, ATurnStatusOfTwoRoundsCountsForExactlyOneAttack) {
  Ref<FightMember> a = attacker();
  Ref<FightMember> t = target();
  FightStatus::member(a.get(), 21, nullptr, {}, 0, false);
  newEntries();
  script.pass().fail(6);
  a->fight();
  // 925.57 x (1 + 0.5).
  EXPECT_EQ(newEntries(), (Strings{"32:1.0:21:1", "11:1.0:0.2", "21:1.0", "1:0.2:-1388:3612:0:0:0",
                                   "2:0.2:20", "2:1.0:30", "12:1.0", "2:1.0:30", "33:1.0:21:1"}));
  EXPECT_EQ(script.left(), 0u);
}

TEST_F(FightStatusTest, ATurnStatusOfOneRoundRunsOutBeforeTheAttackButItsNoAttackFlagStillStopsIt) {
  Ref<FightMember> a = attacker();
  Ref<FightMember> t = target();
  FightStatus::member(a.get(), 22, nullptr, {}, 0, false);
  newEntries();
  a->fight();
  EXPECT_EQ(newEntries(), (Strings{"33:1.0:22:1"}));

  // The share of a status of one round never reaches an attack; run out
  // but still listed until the round end, it writes its removal again each
  // time its trigger comes.
  a->roundEnd();
  FightStatus::member(a.get(), 23, nullptr, {}, 0, false);
  newEntries();
  script.pass().fail(6);
  a->fight();
  EXPECT_EQ(newEntries(), (Strings{"33:1.0:23:2", "11:1.0:0.2", "21:1.0", "1:0.2:-925:4075:0:0:0", "2:0.2:20",
                                   "2:1.0:30", "12:1.0", "2:1.0:30", "33:1.0:23:2"}));
}

TEST_F(FightStatusTest, AHealingStatusOnTheCasterHealsAShareOfTheMainBlowAtRoundEnds) {
  Ref<FightMember> a = attacker();
  Ref<FightMember> t = target();
  a->setCurrentHP(1000);
  FightStatus::member(a.get(), 24, t.get(), {}, 1000, true);
  a->roundEnd();
  a->roundEnd();
  EXPECT_EQ(newEntries(), (Strings{"31:1.0:24:1:", "1:1.0:300:1300:0:0:0", "32:1.0:24:1",
                                   "1:1.0:300:1600:0:0:0", "33:1.0:24:1"}));
  EXPECT_TRUE(a->allStatus().empty());
}

TEST_F(FightStatusTest, ImmuneMembersTakeNoStatusAimedAtEnemies) {
  Ref<FightMember> a = attacker();
  Ref<FightMember> t = target();
  t->setIsImmunityStatus(true);
  FightStatus::member(a.get(), 25, t.get(), {}, 100, true);
  EXPECT_TRUE(t->allStatus().empty());
  EXPECT_EQ(script.taken(), 0u) << "no roll for an immune member";
  // A status for the caster's own side still reaches an immune caster.
  a->setIsImmunityStatus(true);
  script.pass();
  FightStatus::member(a.get(), 26, t.get(), {}, 100, true);
  EXPECT_EQ(a->allStatus().size(), 1u);
  // A failed rate roll gives nothing.
  script.fail();
  FightStatus::member(a.get(), 26, t.get(), {}, 100, true);
  EXPECT_EQ(a->allStatus().size(), 1u);
  EXPECT_EQ(script.left(), 0u);
}

TEST_F(FightStatusTest, AnAttackedStatusOfTwoRoundsHitThreeTimesUpdatesThenRemovesTwice) {
  Ref<FightMember> a = attacker();
  Ref<FightMember> t = target();
  FightStatus::member(a.get(), 27, t.get(), {}, 10, true);
  newEntries();
  script.fail(3);  // no heal back
  for (int hit = 0; hit < 3; ++hit) t->cutHP(10, false, false, false);
  EXPECT_EQ(newEntries(), (Strings{"32:0.2:27:1", "1:0.2:-10:4990:0:0:0", "33:0.2:27:1",
                                   "1:0.2:-10:4980:0:0:0", "33:0.2:27:1", "1:0.2:-10:4970:0:0:0"}));
  EXPECT_EQ(t->allStatus()[0]->count(), -1);
}

TEST_F(FightStatusTest, AChangeStatusThatRanOutStillAppliesItsFixedPartsWhileListed) {
  Ref<FightMember> a = attacker();
  Ref<FightMember> t = target();
  FightStatus::member(a.get(), 32, t.get(), {}, 0, true);
  script.fail(2);  // no heal back
  t->cutHP(100, false, false, false);
  t->cutHP(100, false, false, false);
  // -50 + 10% of 5000, and 20 power; then, its share cleared, -50 and 20.
  EXPECT_EQ(newEntries(), (Strings{"31:0.2:32:1:", "1:0.2:450:5000:0:0:0", "2:0.2:20", "33:0.2:32:1",
                                   "1:0.2:-100:4900:0:0:0", "1:0.2:-50:4850:0:0:0", "2:0.2:40", "33:0.2:32:1",
                                   "1:0.2:-100:4750:0:0:0"}));
}

TEST_F(FightStatusTest, TheCastersSideReceivesTheNeediestFirst) {
  Ref<FightMember> a = attacker();
  Ref<FightMember> b = place(fighter(attributes({{Fld::kHP, 1000}})), users.get(), 1);
  Ref<FightMember> c = place(fighter(attributes({{Fld::kHP, 1000}})), users.get(), 4);
  a->setCurrentHP(2700);
  b->setCurrentHP(500);
  c->setCurrentHP(700);
  FightStatus::member(a.get(), 28, nullptr, {}, 0, false);
  EXPECT_EQ(newEntries(), (Strings{"31:1.1:28:1:", "31:1.4:28:2:", "31:1.0:28:3:"}));
}

TEST_F(FightStatusTest, AnImmediateStatusActsBeforeItIsListedAndNotAtAllOnTheDead) {
  Ref<FightMember> a = attacker();
  Ref<FightMember> t = target();
  FightStatus::member(a.get(), 30, t.get(), {}, 1000, true);
  EXPECT_EQ(newEntries(), (Strings{"1:0.2:-100:4900:0:0:0", "32:0.2:30:1", "31:0.2:30:1:"}));
  ASSERT_EQ(t->allStatus().size(), 1u);

  // Killed by the blow: the damage still lands (another death entry), but
  // the status is not listed.
  Ref<FightMember> dead = target(5);
  dead->setCurrentHP(0);
  FightStatus::member(a.get(), 29, dead.get(), {}, 1000, true);
  EXPECT_EQ(newEntries(), (Strings{"3:0.5"}));
  EXPECT_TRUE(dead->allStatus().empty());
  // A blow that missed puts nothing on its main target.
  FightStatus::member(a.get(), 30, t.get(), {}, 1000, false);
  EXPECT_TRUE(newEntries().empty());
}

TEST_F(FightStatusTest, ASkillPutsItsStatesOnTheTargetsItHitRollingForEach) {
  Ref<FightMember> a = attacker();
  a->setCurrentPower(100);
  a->setSkill(105);
  Ref<FightMember> t = target();
  Ref<FightMember> t2 = target(5);
  script.pass().fail(3);  // the main blow: hit, no penetration, critical or block
  script.pass().fail(3);  // the further blow
  script.fail(2);         // no heal back
  script.pass().fail();   // the state's rate: the main target, the other
  a->fight();
  EXPECT_EQ(script.left(), 0u);
  EXPECT_EQ(newEntries(), (Strings{"2:1.0:0", "11:1.0:0.2", "22:1.0", "1:0.2:-925:4075:0:0:0",
                                   "1:0.5:-462:4538:0:0:0", "31:0.2:31:1:", "12:1.0"}));
  EXPECT_EQ(t->allStatus().size(), 1u);
  EXPECT_TRUE(t2->allStatus().empty());
}

}  // namespace
}  // namespace fighttest
