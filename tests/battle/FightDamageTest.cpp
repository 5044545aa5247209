// A combatant's turn: the rolls of a blow and its damage, the entries of a
// normal attack, counter-attack and combo in their order, the formation-cell
// heal and the effect entries. The draws are scripted: kPass gives a roll of
// 0, kFail a roll of 10000.

#include <gtest/gtest.h>

#include "tests/battle/FightModelFixture.h"

namespace fighttest {
namespace {

using Fld = BaseAttribute::Field;
using Strings = std::vector<std::string>;

class FightDamageTest : public FightModelTest {
 protected:
  void SetUp() override {
    FightModelTest::SetUp();
    // 101: the plain attack; 102: ranged, effect 7 raised by 30 on each
    // target hit; 103: effect 8 over the whole side.
    table("skill", Dict{{"101", Dict{{"range", 1}, {"rHurt1", 100}}},
                        {"102", Dict{{"far", 1},
                                     {"range", 1},
                                     {"rHurt1", 100},
                                     {"effect", "7@30"},
                                     {"effectRG", 1},
                                     {"effectDIS", 1}}},
                        {"103", Dict{{"range", 1}, {"rHurt1", 100}, {"effect", "8@5"}, {"effectRG", 2}}}});
  }

  // The attacker: ATK 1000 at level 50, sure to hit (HIT 100 still draws).
  Ref<FightMember> attacker(BaseAttribute a = {}) {
    a.HP = a.HP ? a.HP : 3000;
    a.ATK = a.ATK ? a.ATK : 1000;
    a.HIT = a.HIT ? a.HIT : 100;
    a.MP = 100;
    Ref<FightMember> member = place(fighter(a, 50), users.get(), 0);
    member->setAttackSkill(101);
    return member;
  }
  // The defender in the attacker's mirror cell: DEF 500, HP 5000.
  Ref<FightMember> defender(BaseAttribute a = {}, std::int32_t level = 25) {
    a.HP = a.HP ? a.HP : 5000;
    a.DEF = a.DEF ? a.DEF : 500;
    a.MP = 100;
    Ref<FightMember> member = place(fighter(a, level), targets.get(), 2);
    member->setAttackSkill(101);
    return member;
  }
};

TEST_F(FightDamageTest, ABlowRollsHitPenetrationCriticalAndBlockAndDealsItsDamage) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> draws;
    BaseAttribute target;
    std::int32_t attackerLevel;
    float share;
    bool hit, pen, cpr, bok;
    float cut;
    std::int32_t mpSelf, mpTarg;
  };
  using FS = FightScript;
  const Case cases[] = {
      // ATK 1000, DEF 500, L 50: 1000 x (1 - 500 x sqrt(5000) / (450000 + 25000)).
      {"plain",
       {FS::kPass, FS::kFail, FS::kFail, FS::kFail},
       {},
       50,
       1,
       true,
       false,
       false,
       false,
       925.568f,
       30,
       20},
      // Blocked by a level-25 target: x (70 - sqrt(100)) / 100, toughness ignored.
      {"blocked",
       {FS::kPass, FS::kFail, FS::kFail, FS::kPass},
       attributes({{Fld::kTUF, 50}}),
       50,
       1,
       true,
       false,
       false,
       true,
       555.341f,
       30,
       40},
      // Critical with CPR 0: x 1.5 before the block.
      {"critical and blocked",
       {FS::kPass, FS::kFail, FS::kPass, FS::kPass},
       {},
       50,
       1,
       true,
       false,
       true,
       true,
       833.011f,
       50,
       40},
      {"critical, toughness 20",
       {FS::kPass, FS::kFail, FS::kPass, FS::kFail},
       attributes({{Fld::kTUF, 20}}),
       50,
       1,
       true,
       false,
       true,
       false,
       1110.682f,
       50,
       20},
      // Penetration adds DEF x L x 3.14 / 270 and draws no critical or block.
      {"penetrating", {FS::kPass, FS::kPass}, {}, 50, 1, true, true, false, false, 1216.309f, 50, 20},
      {"missed", {FS::kFail}, attributes({{Fld::kMIS, 50}}), 50, 1, false, false, false, false, 0, 30, 20},
      // At level 0 the formula is 0 / 0: a twentieth of the attack instead.
      {"level 0",
       {FS::kPass, FS::kFail, FS::kFail, FS::kFail},
       {},
       0,
       1,
       true,
       false,
       false,
       false,
       50,
       30,
       20},
      {"half share",
       {FS::kPass, FS::kFail, FS::kFail, FS::kFail},
       {},
       50,
       0.5f,
       true,
       false,
       false,
       false,
       462.784f,
       30,
       20},
      {"negative share",
       {FS::kPass, FS::kFail, FS::kFail, FS::kFail},
       {},
       50,
       -0.5f,
       true,
       false,
       false,
       false,
       0,
       30,
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = script.taken();
    for (std::uint32_t draw : c.draws) script.then({draw});
    Ref<FightMember> a =
        fighter(attributes({{Fld::kATK, 1000}, {Fld::kHIT, 100}, {Fld::kHP, 10}}), c.attackerLevel);
    BaseAttribute targetSet = c.target;
    targetSet.DEF = 500;
    targetSet.HP = 5000;
    targetSet.BOK = 10;
    Ref<FightMember> t = fighter(targetSet, 25);
    const std::optional<FightMember::Blow> blow = a->attackTarget(t.get(), c.share);
    ASSERT_TRUE(blow.has_value());
    EXPECT_EQ(script.taken() - before, c.draws.size());
    EXPECT_EQ(blow->isHit, c.hit);
    EXPECT_EQ(blow->isTargetPen, c.pen);
    EXPECT_EQ(blow->isTargetCpr, c.cpr);
    EXPECT_EQ(blow->isTargetBok, c.bok);
    EXPECT_NEAR(blow->cut, c.cut, 0.005f);
    EXPECT_EQ(blow->mp_self, c.mpSelf);
    EXPECT_EQ(blow->mp_targ, c.mpTarg);
    EXPECT_EQ(blow->target, t);
  }
}

TEST_F(FightDamageTest, ASkillBlowAddsIntelligenceTwiceWhenCritical) {
  using FS = FightScript;
  Ref<FightMember> a =
      fighter(attributes({{Fld::kATK, 1000}, {Fld::kINT, 100}, {Fld::kHIT, 100}, {Fld::kHP, 10}}), 50);
  Ref<FightMember> t = fighter(attributes({{Fld::kDEF, 500}, {Fld::kHP, 5000}}), 25);
  script.then({FS::kPass, FS::kFail, FS::kFail, FS::kFail, FS::kPass, FS::kFail, FS::kPass, FS::kFail});
  std::optional<FightMember::Blow> blow = a->skillTarget(t.get(), 1);
  EXPECT_NEAR(blow->cut, 1025.568f, 0.005f);
  EXPECT_EQ(blow->mp_self, 0);
  blow = a->skillTarget(t.get(), 1);
  EXPECT_NEAR(blow->cut, 1688.352f, 0.005f);
  EXPECT_TRUE(blow->isTargetCpr);
  EXPECT_EQ(script.left(), 0u);
  // A dead or missing target gives no blow and draws nothing.
  t->setCurrentHP(0);
  EXPECT_FALSE(a->skillTarget(t.get(), 1).has_value());
  EXPECT_FALSE(a->attackTarget(nullptr, 1).has_value());
}

TEST_F(FightDamageTest, AChanceAbove100HitsWithoutADrawAndANoDodgeStatusMakesAMissAHit) {
  table("state", Dict{{"9", Dict{{"id", 9},
                                 {"type", 1},
                                 {"action", 3},
                                 {"round", 2},
                                 {"target", 2},
                                 {"rate", 101},
                                 {"nomis", 1}}}});
  Ref<FightMember> a = fighter(attributes({{Fld::kATK, 1000}, {Fld::kHIT, 100.5f}, {Fld::kHP, 10}}), 50);
  Ref<FightMember> t = fighter(attributes({{Fld::kDEF, 500}, {Fld::kHP, 5000}}), 25);
  script.fail(3);
  EXPECT_TRUE(a->attackTarget(t.get(), 1)->isHit);
  EXPECT_EQ(script.taken(), 3u) << "penetration, critical and block only";

  Ref<FightMember> sure = fighter(attributes({{Fld::kATK, 1000}, {Fld::kHP, 10}}), 50);
  FightStatus::member(t.get(), 9, nullptr, {}, 0, false);
  script.fail(4);
  EXPECT_TRUE(sure->attackTarget(t.get(), 1)->isHit);
}

TEST_F(FightDamageTest, StatusesForbidBlockingAfterTheRollAndCounterAttackingBeforeIt) {
  table("state", Dict{{"10", Dict{{"id", 10},
                                  {"type", 1},
                                  {"action", 3},
                                  {"round", 2},
                                  {"target", 2},
                                  {"rate", 101},
                                  {"nobok", 1},
                                  {"nocot", 1}}}});
  Ref<FightMember> a = attacker();
  Ref<FightMember> t = defender(attributes({{Fld::kBOK, 50}, {Fld::kCOT, 100.5f}}));
  FightStatus::member(t.get(), 10, nullptr, {}, 0, false);
  script.pass().fail(2).pass();
  const std::optional<FightMember::Blow> blow = a->attackTarget(t.get(), 1);
  EXPECT_EQ(script.taken(), 4u) << "the block roll is still drawn";
  EXPECT_FALSE(blow->isTargetBok);
  EXPECT_EQ(blow->mp_targ, 20);
  newEntries();
  a->targetCounterAttack(t.get());
  EXPECT_TRUE(newEntries().empty());
  EXPECT_EQ(script.taken(), 4u);
}

TEST_F(FightDamageTest, ANormalAttackWritesItsEntriesInOrder) {
  Ref<FightMember> a = attacker();
  Ref<FightMember> t = defender();
  // Hit; no penetration, critical or block; no heal back; no counter; no combo.
  script.pass().fail(6);
  a->fight();
  EXPECT_EQ(script.left(), 0u);
  EXPECT_EQ(newEntries(), (Strings{"11:1.0:0.2", "21:1.0", "1:0.2:-925:4075:0:0:0", "2:0.2:20", "2:1.0:30",
                                   "12:1.0", "2:1.0:30"}));
  EXPECT_EQ(t->currentHP(), 4075);
}

TEST_F(FightDamageTest, AMissedBlowFiresTheTargetsAttackedStatusesBeforeTheAttackEntry) {
  table("state",
        Dict{{"4", Dict{{"id", 4}, {"type", 1}, {"action", 2}, {"round", 3}, {"target", 2}, {"rate", 101}}}});
  Ref<FightMember> a = attacker(attributes({{Fld::kHIT, 50}}));
  Ref<FightMember> t = defender();
  FightStatus::member(t.get(), 4, nullptr, {}, 0, false);
  newEntries();
  // Missed; no counter-attack; no combo after a miss.
  script.fail(2);
  a->fight();
  EXPECT_EQ(script.left(), 0u);
  EXPECT_EQ(newEntries(), (Strings{"11:1.0:0.2", "32:0.2:4:1", "21:1.0", "56:0.2", "2:0.2:20", "2:1.0:30",
                                   "12:1.0", "2:1.0:30"}));
}

TEST_F(FightDamageTest, AKilledTargetGetsNoPowerNoCounterAndNoCombo) {
  Ref<FightMember> a = attacker(attributes({{Fld::kCOB, 100.5f}}));
  Ref<FightMember> t = defender(attributes({{Fld::kHP, 900}, {Fld::kCOT, 100.5f}}));
  script.pass().fail(3);
  a->fight();
  EXPECT_EQ(script.left(), 0u);
  EXPECT_EQ(newEntries(), (Strings{"11:1.0:0.2", "21:1.0", "1:0.2:-925:0:0:0:0", "3:0.2", "2:1.0:30",
                                   "12:1.0", "2:1.0:30"}));
}

TEST_F(FightDamageTest, TheTargetCounterAttacksAndTheAttackerCombos) {
  // The target strikes back at once (COT above 100), at ATK 1000 against the
  // attacker's DEF 500 at its own level 50: 35% of 925.57. The attacker's
  // combo (COB above 100) deals half, blocked half again.
  Ref<FightMember> a = attacker(attributes({{Fld::kDEF, 500}, {Fld::kCOB, 100.5f}, {Fld::kMPT, 7}}));
  Ref<FightMember> t =
      defender(attributes({{Fld::kATK, 1000}, {Fld::kHIT, 100}, {Fld::kCOT, 100.5f}, {Fld::kBOK, 50}}), 50);
  script.pass().fail(4);  // the blow: hit; no penetration, critical, block; no heal back
  script.pass().fail();   // the counter: hit; the attacker's heal back
  script.fail().pass();   // the combo: not dodged; blocked
  script.fail();          // the target's heal back
  script.pass().fail();   // the counter to the combo: hit; heal back
  a->fight();
  EXPECT_EQ(script.left(), 0u);
  EXPECT_EQ(newEntries(), (Strings{"11:1.0:0.2",
                                   "21:1.0",
                                   "1:0.2:-925:4075:0:0:0",
                                   "2:0.2:20",
                                   "2:1.0:30",
                                   "54:0.2",
                                   "11:0.2:1.0",
                                   "21:0.2",
                                   "1:1.0:-323:2677:0:0:0",
                                   "12:0.2",
                                   "12:1.0",
                                   "2:1.0:37",
                                   "53:1.0",
                                   "11:1.0:0.2",
                                   "21:1.0",
                                   "52:0.2",
                                   "1:0.2:-231:3844:1:0:0",
                                   "2:1.0:77",
                                   "2:0.2:60",
                                   "54:0.2",
                                   "11:0.2:1.0",
                                   "21:0.2",
                                   "1:1.0:-323:2354:0:0:0",
                                   "12:0.2",
                                   "12:1.0"}));
}

TEST_F(FightDamageTest, ACounterAttackStrikesAtTheCounterAttackersOwnLevel) {
  // The level-25 target strikes back at ATK 1000 against the level-50
  // attacker's DEF 500: 35% of 1000 x (1 - 500 x sqrt(2500) / (112500 +
  // 12500)) = 280; at the attacker's level it would be 323.
  Ref<FightMember> a = attacker(attributes({{Fld::kDEF, 500}}));
  Ref<FightMember> t = defender(attributes({{Fld::kATK, 1000}, {Fld::kHIT, 100}, {Fld::kCOT, 100.5f}}), 25);
  script.pass().fail(4);  // the blow: hit; no penetration, critical, block; no heal back
  script.pass().fail();   // the counter: hit; the attacker's heal back
  script.fail();          // no combo
  a->fight();
  EXPECT_EQ(script.left(), 0u);
  EXPECT_EQ(newEntries(),
            (Strings{"11:1.0:0.2", "21:1.0", "1:0.2:-925:4075:0:0:0", "2:0.2:20", "2:1.0:30", "54:0.2",
                     "11:0.2:1.0", "21:0.2", "1:1.0:-280:2720:0:0:0", "12:0.2", "12:1.0", "2:1.0:30"}));
}

TEST_F(FightDamageTest, TheFormationCellHealsBackAShareOfTheDamageByItsChance) {
  Ref<FightMember> t = defender();
  t->addPosition("ADD_HURT_HP_P:50:30");
  script.pass();
  t->cutHP(925, false, true, false);
  script.fail();
  t->cutHP(100, true, false, false);
  // No damage: the roll is still drawn, but nothing is healed.
  script.pass();
  t->cutHP(-5, false, false, false);
  EXPECT_EQ(script.left(), 0u);
  EXPECT_EQ(newEntries(), (Strings{"1:0.2:-925:4075:0:1:0", "1:0.2:462:4537:0:0:0", "1:0.2:-100:4437:1:0:0",
                                   "1:0.2:0:4437:0:0:0"}));
  // Without an effect a lucky roll writes a heal of 0.
  Ref<FightMember> plain = place(fighter(attributes({{Fld::kHP, 100}})), targets.get(), 5);
  script.pass();
  plain->cutHP(10, false, false, false);
  EXPECT_EQ(newEntries(), (Strings{"1:0.5:-10:90:0:0:0", "1:0.5:0:90:0:0:0"}));
}

TEST_F(FightDamageTest, ARangedAttackerPausesInsteadOfWalkingAndShowsItsEffects) {
  Ref<FightMember> a = attacker();
  a->setAttackSkill(102);
  Ref<FightMember> t = defender();
  script.pass().fail(6);
  a->fight();
  EXPECT_EQ(newEntries(), (Strings{"21:1.0", "41:0.2:7:30", "1:0.2:-925:4075:0:0:0", "2:0.2:20", "2:1.0:30",
                                   "70:0.3", "2:1.0:30"}));
  // The per-target effect is shown only on a hit; the side-wide one once,
  // after the attack entry. The target now dodges half the blows.
  BaseAttribute dodging = t->attribute();
  dodging.MIS = 50;
  t->setAttribute(dodging);
  script.fail(2);
  a->fight();
  EXPECT_EQ(newEntries(), (Strings{"21:1.0", "56:0.2", "2:0.2:40", "2:1.0:60", "70:0.3", "2:1.0:60"}));
  a->setAttackSkill(103);
  script.fail(2);
  a->fight();
  EXPECT_EQ(newEntries(), (Strings{"11:1.0:0.2", "21:1.0", "42:0:8:5", "56:0.2", "2:0.2:60", "2:1.0:90",
                                   "12:1.0", "2:1.0:90"}));
}

TEST_F(FightDamageTest, ARandomPickOfTheMainTargetTakesItsNumberFromTheSameScript) {
  // From cell 1 the mirror cell 1 is empty: one of cells 0 and 2 is picked
  // by the first draw of the turn (u mod 100: below 50 the first).
  Ref<FightMember> a = attacker();
  a->setIndex(1);
  Ref<FightMember> left = defender();
  left->setIndex(0);
  Ref<FightMember> right =
      place(fighter(attributes({{Fld::kHP, 5000}, {Fld::kDEF, 500}}), 25), targets.get(), 2);
  for (std::uint32_t pick : {49u, 50u}) {
    SCOPED_TRACE(pick);
    script.then({pick}).then({FightScript::kFail}).fail(6);
    a->fight();
    EXPECT_EQ(newEntries().front(), pick == 49 ? "11:1.1:0.0" : "11:1.1:0.2");
  }
  EXPECT_EQ(script.left(), 0u);
}

TEST_F(FightDamageTest, NothingHappensAgainstAWipedOutSide) {
  Ref<FightMember> a = attacker();
  Ref<FightMember> t = defender();
  t->setCurrentHP(0);
  a->fight();
  a->skill();
  EXPECT_TRUE(newEntries().empty());
  EXPECT_EQ(script.taken(), 0u);
}

}  // namespace
}  // namespace fighttest
