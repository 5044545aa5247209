// The combatant: builders and loading by type, buffs, rates, the
// formation-cell effect, totals and speed, the member text, and the HP and
// power bookkeeping with the entries it writes.

#include <gtest/gtest.h>

#include "tests/battle/FightModelFixture.h"

namespace fighttest {
namespace {

using Fld = BaseAttribute::Field;

// Members here are built two ways: through the static builders, which read the tables a test has
// written, or through fighter(), which starts from a bare attribute set. The second way keeps
// table loading out of the arithmetic tests. Tests that compare entries first place() the member,
// because the entry texts carry its side and cell.
class FightMemberTest : public FightModelTest {
 protected:
  // Run this before building a member, as the builders read these rows. Monster 5 has level rows
  // for 12, 23, 1 and 7, while monster 6 deliberately has none, so that the test of a missing
  // level row can use it.
  void monsterTables() {
    table("monster", Dict{{"5", Dict{{"type", 2},
                                     {"sk1", 101},
                                     {"sk2", 102},
                                     {"offset", 15},
                                     {"quality", 3},
                                     {"body", 1.5},
                                     {"name", "石怪"},
                                     {"act", ""}}},
                          {"6", Dict{{"type", 1},
                                     {"sk1", 0},
                                     {"sk2", 0},
                                     {"act", "m7"},
                                     {"boffset", "10,20"},
                                     {"name", ""},
                                     {"body", 1}}}});
    // The row keys are the levels the cell test expects to reach. The fractional SPD and HIT and
    // the odd STK and CBE let the loading test tell values kept as they are from values truncated
    // or cleared.
    table("monster_level_5", Dict{{"12", Dict{{"HP", 1000},
                                              {"MP", 100},
                                              {"MPS", 40},
                                              {"SPD", 55.7},
                                              {"ATK", 200},
                                              {"STK", 999},
                                              {"HIT", 90.5},
                                              {"CBE", 7}}},
                                  {"23", Dict{{"HP", 2300}}},
                                  {"1", Dict{{"HP", 100}}},
                                  {"7", Dict{{"HP", 700}}}});
    table("skill", Dict{{"101", Dict{{"far", 0},
                                     {"range", 0},
                                     {"rHurt1", 100},
                                     {"rHurt2", 50},
                                     {"effect", "7@30"},
                                     {"effectRG", 1},
                                     {"effectDIS", 1}}},
                        {"102", Dict{{"far", 1},
                                     {"range", 12},
                                     {"rHurt1", 150},
                                     {"rHurt2", 0},
                                     {"effect", "9"},
                                     {"effectRG", 2},
                                     {"shock", 1}}}});
  }
};

// A cell reads as id:level, with an optional third part that says how to read the level. With 2
// the number is added to the player's level, so "5:3:2" gives 20 + 3 = 23. With 3 it is subtracted
// and the result is held at 1 or more, so "5:30:3" gives 20 - 30 = -10 and then 1. The other third
// parts tried, 9 and 1, leave the level as written. A zero id or level, a single part, four parts
// or text that is no number gives no member.
TEST_F(FightMemberTest, FightRowCellsBuildMonstersAtTheirLevels) {
  monsterTables();
  struct Case {
    const char* cell;
    std::int32_t level;  // 0: no member
  };
  // The player is at level 20.
  const Case cases[] = {{"5:12", 12}, {"0:12", 0},    {"5:0", 0},    {"5", 0},
                        {"", 0},      {"5:1:2:3", 0}, {"5:3:2", 23}, {"5:30:3", 1},
                        {"5:7:9", 7}, {"5:7:1", 7},   {"0:3:2", 0},  {"x:y", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    Ref<FightMember> member = FightMember::memberOfFightData(c.cell);
    if (c.level == 0) {
      EXPECT_EQ(member, nullptr);
      continue;
    }
    // A fatal assertion, because the lines below dereference the member; a failure here ends the
    // whole table of cases.
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->targetId(), 5);
    EXPECT_EQ(member->level(), c.level);
  }
}

TEST_F(FightMemberTest, AMonsterLoadsItsRowsAndWritesItsMemberText) {
  monsterTables();
  Ref<FightMember> boss = FightMember::memberOfMonsterId(5, 12);
  // Row "type" 2 makes a boss; the figure is "m1" without an "act".
  EXPECT_EQ(boss->type(), FightMember::kTypeBoss);
  EXPECT_EQ(boss->animation(), "m1");
  EXPECT_EQ(boss->name(), "石怪");
  EXPECT_EQ(boss->attribute().STK, 999) << "a monster's level row is taken as it stands";
  // The level row says 7, yet CBE comes out as 0, unlike STK, which keeps its odd 999.
  EXPECT_EQ(boss->attribute().CBE, 0);
  // SPD 55.7 loses its fraction. The two power values come from different columns: MPS 40 is the
  // power at the start and MP 100 the full amount.
  EXPECT_EQ(boss->base_spd(), 55);
  EXPECT_EQ(boss->currentPower(), 40);
  EXPECT_EQ(boss->totalPower(), 100);
  // The attack: range 0 reads as mode 1, "7@30" is effect 7 raised by 30.
  EXPECT_EQ(boss->mode_atk(), 1);
  EXPECT_FALSE(boss->is_far_atk());
  // The skill row holds whole percentages and the member holds shares: rHurt1 100 becomes 1.0 and
  // rHurt2 50 becomes 0.5.
  EXPECT_FLOAT_EQ(boss->hart_main_percent_atk(), 1.0f);
  EXPECT_FLOAT_EQ(boss->hart_other_percent_atk(), 0.5f);
  EXPECT_EQ(boss->eff_offset_atk(), 30);
  EXPECT_TRUE(boss->eff_dis_atk());
  EXPECT_EQ(boss->mode_skl(), 12);
  EXPECT_TRUE(boss->is_far_skl());
  // The effect "9" has no "@" part, so its offset is 0.
  EXPECT_EQ(boss->eff_offset_skl(), 0);
  EXPECT_EQ(boss->eff_rg_skl(), 2);
  EXPECT_FLOAT_EQ(boss->hart_main_percent_skl(), 1.5f);
  // Body 1.5 with six decimals; no bar offset leaves the last field empty.
  EXPECT_EQ(boss->getMemberInfo(), "0:m1:1000:101:102:石怪:40:100:5:3:15:1.500000:102:3:1:0:7:9:1000:");
  EXPECT_EQ(boss->description(), boss->getMemberInfo());

  // Without a level row the member has nothing and is dead from the start;
  // its own figure and bar offset are written.
  Ref<FightMember> plain = FightMember::memberOfMonsterId(6, 3);
  EXPECT_EQ(plain->type(), FightMember::kTypeMonster);
  EXPECT_TRUE(plain->isDie());
  plain->setIndex(4);
  // The field after the id 6 is the member's own type, 2 for a monster, and not the 1 of its table
  // row. The empty name leaves two colons in a row, and the index set just before comes first.
  EXPECT_EQ(plain->getMemberInfo(), "4:m7:0:0:0::0:0:6:2:0:1.000000:0:0:0:0:0:0:0:10,20");
}

// The same two roles are loaded through each builder, so the differences come from the member type
// and the data source: whose name is used, whether a learned skill replaces the row's "sk2", and
// which weapon row applies.
TEST_F(FightMemberTest, RolesLoadTheirSkillWeaponNameAndSuitByType) {
  table("role",
        Dict{{"1", Dict{{"name", "剑客"},
                        {"sk1", 201},
                        {"sk2", 202},
                        {"armId", 71},
                        {"offset", 5},
                        {"quality", 2},
                        {"body", 1}}},
             {"3", Dict{{"name", "弓手"}, {"sk1", 301}, {"sk2", 302}, {"armId", 73}, {"boffset", "0,40"}}}});
  table("skill", Dict{{"201", Dict{{"range", 1}}},
                      {"202", Dict{{"range", 13}}},
                      {"205", Dict{{"range", 14}}},
                      {"302", Dict{{"range", 11}}}});
  // Weapon tables are named by the role's "armId" and their rows are keyed by weapon level. The
  // level used can thus be read from the result: for weapon 73, 0.2 means row 2 and a regeneration
  // of 9 means row 0.
  table("arm_level_71", Dict{{"1", Dict{{"hurt_p", 15}, {"addHp", 30}, {"addHp_p", 5}}}});
  table("arm_level_73", Dict{{"2", Dict{{"hurt_p", 20}}}, {"0", Dict{{"addHp", 9}}}});
  // This replaces the player record that SetUp stored, so the level has to be given again. Role 1
  // is the main character because "rid" is 1; role 3 is owned as well, but has no learned skill
  // and wears nothing.
  GameConfigure::shared().initPlayerData(datatest::PlayerRecordBuilder()
                                             .player("rid", 1)
                                             .player("name", "主角")
                                             .player("level", 20)
                                             .hero(1, 1)
                                             .heroField(1, "sk", 205)
                                             .hero(2, 3)
                                             .equipment(501, 3001)
                                             .wear(1, 2, 501)
                                             .build());

  // The main character: the player's name, the worn body armour's row as
  // suit, the learned skill, the role row's "sk2" shown.
  Ref<FightMember> own = FightMember::memberOfRoleId(1, 20);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->type(), FightMember::kTypeRole);
  EXPECT_EQ(own->name(), "主角");
  // The suit is the equipment's table id 3001, reached through the worn item 501, and not the
  // item's own id.
  EXPECT_EQ(own->suit_id(), 3001);
  EXPECT_EQ(own->animation(), "r1");
  EXPECT_EQ(own->id_atk(), 201);
  EXPECT_EQ(own->id_skl(), 205);
  EXPECT_EQ(own->mode_skl(), 14);
  EXPECT_EQ(own->show_skl_id(), 202);
  EXPECT_FLOAT_EQ(own->arm_hurt_percent(), 0.15f);
  EXPECT_FLOAT_EQ(own->arm_round_add_hp(), 30);
  EXPECT_FLOAT_EQ(own->arm_round_add_hp_percent(), 0.05f);
  // Another own role: its row's name, no suit, the row's skill (none learned).
  Ref<FightMember> second = FightMember::memberOfRoleId(3, 20);
  EXPECT_EQ(second->name(), "弓手");
  EXPECT_EQ(second->suit_id(), 0);
  EXPECT_EQ(second->id_skl(), 302);
  EXPECT_EQ(second->barOffset(), "0,40");
  EXPECT_EQ(FightMember::memberOfRoleId(0, 20), nullptr);

  // Another player's main character, from that player's data.
  const Value data =
      Dict{{"player", Dict{{"rid", 3}, {"name", "对手"}, {"level", 40}}},
           {"roles", List{Dict{{"rid", 1}, {"sk", 0}, {"armLevel", 1}},
                          Dict{{"rid", 3}, {"sk", 0}, {"armLevel", 2}, {"eq2", 9}}}},
           {"ilist", Dict{{"equip", List{Dict{{"id", 8}, {"eid", 4000}}, Dict{{"id", 9}, {"eid", 4004}}}},
                          {"fate", List()}}}};
  Ref<FightMember> rival = FightMember::memberOfRoleId(3, data);
  ASSERT_NE(rival, nullptr);
  EXPECT_EQ(rival->type(), FightMember::kTypeOtherRole);
  EXPECT_EQ(rival->level(), 40);
  EXPECT_EQ(rival->name(), "对手");
  // "eq2" names item 9, which the equipment list resolves to 4004. Item 8 is there so that simply
  // taking the first item would fail.
  EXPECT_EQ(rival->suit_id(), 4004);
  EXPECT_EQ(rival->id_skl(), 302);
  EXPECT_EQ(rival->show_skl_id(), 0);
  EXPECT_FLOAT_EQ(rival->arm_hurt_percent(), 0.2f);
  Ref<FightMember> rivalsOther = FightMember::memberOfRoleId(1, data);
  EXPECT_EQ(rivalsOther->name(), "剑客");
  // A learned skill of 0 counts as none, so the role row's "sk2" is used.
  EXPECT_EQ(rivalsOther->id_skl(), 202);
  EXPECT_FLOAT_EQ(rivalsOther->arm_hurt_percent(), 0.15f);

  // A scripted role (weapon level 2) and a role at a level (weapon level 0).
  Ref<FightMember> npc = FightMember::memberOfNpc(1, 10);
  EXPECT_EQ(npc->type(), FightMember::kTypeNpc);
  // Role 1 is the signed-in player's own role, so even the scripted member carries the player's
  // name. Its skill is still the row's 202, not the learned 205.
  EXPECT_EQ(npc->name(), "主角");
  EXPECT_EQ(npc->id_skl(), 202);
  Ref<FightMember> single = FightMember::memberOfSingleRoleId(3, 10);
  EXPECT_EQ(single->type(), FightMember::kTypeSingleRole);
  EXPECT_EQ(single->level(), 10);
  EXPECT_EQ(single->name(), "弓手");
  EXPECT_FLOAT_EQ(single->arm_round_add_hp(), 9);
  EXPECT_EQ(FightMember::memberOfNpc(-1, 10), nullptr);
  EXPECT_EQ(FightMember::memberOfSingleRoleId(0, 10), nullptr);
}

// Parts are summed per attribute before they are applied, and percentages count from the value
// before the buff. ATK is 200 + 10 + 5 + 50% of 200 = 315; applying the percentage after the
// additions would give 322.5. String keys match in either case, and pieces that are not exactly
// key:value are skipped, such as "nocolon" and "HP:1:2".
TEST_F(FightMemberTest, BuffsAddAbsoluteAndPercentPartsAndNormalise) {
  Ref<FightMember> member = fighter(attributes({{Fld::kATK, 200},
                                                {Fld::kHP, 1000},
                                                {Fld::kSTR, 10},
                                                {Fld::kINT, 3.7f},
                                                {Fld::kSTK, 999},
                                                {Fld::kDEF, 20},
                                                {Fld::kCBE, 5},
                                                {Fld::kHIT, 90.5f}}));
  member->addBuffByString("atk:10|ATK_P:50|atk:5|HP_P:10|STR_P:20|nocolon|HP:1:2||hit:0.25");
  const BaseAttribute& a = member->attribute();
  EXPECT_FLOAT_EQ(a.ATK, 315);
  EXPECT_FLOAT_EQ(a.HP, 1100);
  // STR_P has no effect, otherwise this would be 12. INT drops from 3.7 to 3 in normalising, while
  // HIT below keeps its fraction.
  EXPECT_FLOAT_EQ(a.STR, 10);
  EXPECT_FLOAT_EQ(a.INT, 3);
  EXPECT_FLOAT_EQ(a.STK, 318) << "STK is INT + ATK, whatever it was";
  EXPECT_FLOAT_EQ(a.HIT, 90.75f);
  EXPECT_FLOAT_EQ(a.CBE, 0);
  // A buff sets the HP again from the new attribute, so the member is at its full 1100 afterwards.
  EXPECT_EQ(member->totalHP(), 1100);
  EXPECT_EQ(member->currentHP(), 1100);

  member->addBuffByString("DEF:-50");
  // 20 - 50 would be -30; normalising stops at 0.
  EXPECT_FLOAT_EQ(member->attribute().DEF, 0);

  // A dictionary buff: keys exactly as written.
  member->addBuffByDict(Dict{{"ATK", 10}, {"atk", 99}, {"HP_P", "10"}});
  // Only the "ATK" entry counts: 315 + 10 = 325. A percentage given as text is still read as a
  // number, and it builds on the already buffed HP: 1100 + 10% = 1210.
  EXPECT_FLOAT_EQ(member->attribute().ATK, 325);
  EXPECT_FLOAT_EQ(member->attribute().HP, 1210);
  // An empty dictionary does nothing, not even a restart of the HP.
  member->setCurrentHP(5);
  member->addBuffByDict(Dict());
  EXPECT_EQ(member->currentHP(), 5);
}

TEST_F(FightMemberTest, FightRatesScaleAttackHPAndDefence) {
  const BaseAttribute base = attributes({{Fld::kATK, 100}, {Fld::kHP, 999}, {Fld::kDEF, 40}});
  Ref<FightMember> set = fighter(base);
  set->setFightRate(1.5f);
  EXPECT_FLOAT_EQ(set->attribute().ATK, 150);
  EXPECT_FLOAT_EQ(set->attribute().HP, 1498.5f);
  EXPECT_EQ(set->totalHP(), 1498);
  EXPECT_EQ(set->currentHP(), 1498);
  EXPECT_FLOAT_EQ(set->attribute().DEF, 40);

  Ref<FightMember> grown = fighter(base);
  grown->addFightRate(0.5f);
  EXPECT_FLOAT_EQ(grown->attribute().ATK, 150);
  EXPECT_FLOAT_EQ(grown->attribute().HP, 1498.5f);
  EXPECT_FLOAT_EQ(grown->attribute().DEF, 40);

  Ref<FightMember> boss = fighter(base);
  boss->addFightAbyssBossRate(0.2f);
  EXPECT_FLOAT_EQ(boss->attribute().ATK, 120);
  EXPECT_FLOAT_EQ(boss->attribute().DEF, 48);
  EXPECT_EQ(boss->totalHP(), 1198);
}

TEST_F(FightMemberTest, TheCellEffectGivesTheHealShareAndItsChance) {
  struct Case {
    const char* text;
    float percent;
    float rate;
  };
  // The share and the chance are looked up separately. In the second row the share comes from the
  // first matching entry (10%) and the chance from the later one that has a third part (40). An
  // entry without a value is passed over, as in the third row, and a similar key such as
  // ADD_HURT_HP does not match.
  const Case cases[] = {{"ADD_HURT_HP_P:20:30", 0.2f, 30},
                        {"atk:5|add_hurt_hp_p:10|ADD_HURT_HP_P:50:40", 0.1f, 40},
                        {"ADD_HURT_HP_P|ADD_HURT_HP_P:30", 0.3f, 0},
                        {"ADD_HURT_HP:20:30", 0, 0},
                        {"", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Ref<FightMember> member = fighter({});
    member->addPosition(c.text);
    EXPECT_FLOAT_EQ(member->pos_add_hurt_hp_percent(), c.percent);
    EXPECT_FLOAT_EQ(member->pos_add_hurt_hp_rate(), c.rate);
  }
}

// Each newEntries() call returns only what was written since the previous one, so the order of the
// calls matters. In the entries "1.0" is side 1, cell 0. Code 2 carries the new power, 4 announces
// that the skill is ready and 5 withdraws it.
TEST_F(FightMemberTest, PowerWritesItsValueAndTheSkillReadyAndWithdrawnEntries) {
  Ref<FightMember> member =
      place(fighter(attributes({{Fld::kHP, 500}, {Fld::kMP, 100}, {Fld::kMPS, 80}})), users.get(), 0);
  member->addActionMP(20);
  EXPECT_EQ(newEntries(), (std::vector<std::string>{"2:1.0:100", "4:1.0"}));
  EXPECT_TRUE(member->isShowSkill());
  // Full power takes no more.
  member->addActionMP(30);
  EXPECT_TRUE(newEntries().empty());
  member->addActionMP(-20);
  EXPECT_EQ(newEntries(), (std::vector<std::string>{"2:1.0:80", "5:1.0"}));
  EXPECT_FALSE(member->isShowSkill());
  // A change of 0 still writes the power, unlike addHP(0), which writes nothing.
  member->addActionMP(0);
  EXPECT_EQ(newEntries(), (std::vector<std::string>{"2:1.0:80"}));
  // Power stops at 0. No second "5" entry follows, because the skill was already withdrawn at 80.
  member->addActionMP(-500);
  EXPECT_EQ(member->currentPower(), 0);
  EXPECT_EQ(newEntries(), (std::vector<std::string>{"2:1.0:0"}));
  // A dead member takes no power.
  member->setCurrentHP(0);
  member->addActionMP(50);
  EXPECT_TRUE(newEntries().empty());
}

// isUseSkill() is not a plain query: when it answers true it also pays the cost and writes the new
// power. Here 130 - 100 leaves 30, so the next call is refused and writes nothing. The ready flag
// is cleared without a "5" entry.
TEST_F(FightMemberTest, TheSkillIsCastWhenThePowerIsFull) {
  table("skill", Dict{{"7", Dict{{"range", 1}}}});
  Ref<FightMember> member =
      place(fighter(attributes({{Fld::kHP, 500}, {Fld::kMP, 100}, {Fld::kMPS, 130}})), users.get(), 3);
  EXPECT_FALSE(member->isUseSkill()) << "no skill";
  member->setSkill(7);
  member->setIsShowSkill(true);
  EXPECT_TRUE(member->isUseSkill());
  EXPECT_EQ(member->currentPower(), 30);
  EXPECT_FALSE(member->isShowSkill());
  EXPECT_FALSE(member->isUseSkill());
  EXPECT_EQ(newEntries(), (std::vector<std::string>{"2:1.3:30"}));

  // With a skill cost of 0 the skill comes every turn.
  Ref<FightMember> free = place(fighter(attributes({{Fld::kHP, 500}})), users.get(), 4);
  free->setSkill(7);
  for (int turn = 0; turn < 3; ++turn) EXPECT_TRUE(free->isUseSkill());
}

// An HP entry holds the requested change and then the HP that results. Healing 500 at 700 is
// written as 500 although only 300 fit below the maximum of 1000.
TEST_F(FightMemberTest, HPChangesAndTheRoundEndRegeneration) {
  Ref<FightMember> member = place(fighter(attributes({{Fld::kHP, 1000}, {Fld::kMP, 100}})), targets.get(), 2);
  member->addHP(0);
  member->addHP(-300);
  member->addHP(500);
  EXPECT_EQ(member->currentHP(), 1000);
  EXPECT_EQ(newEntries(), (std::vector<std::string>{"1:0.2:-300:700:0:0:0", "1:0.2:500:1000:0:0:0"}));
  EXPECT_EQ(member->getTotalHurt(), 0);

  // The weapon's regeneration is written even at full HP.
  member->setArm_round_add_hp(10);
  member->setArm_round_add_hp_percent(0.055f);
  // The regeneration is 10 plus 5.5% of the maximum HP of 1000, so 10 + 55 = 65.
  member->roundEnd();
  EXPECT_EQ(newEntries(), (std::vector<std::string>{"1:0.2:65:1000:0:0:0"}));
  member->addHP(-200);
  member->roundEnd();
  EXPECT_EQ(member->currentHP(), 865);
  EXPECT_EQ(member->getTotalHurt(), 135);
  EXPECT_FLOAT_EQ(member->cutPercentHP(), 0.135f);
  // The return value is dropped on purpose; the call moves the mark past the entries of the second
  // round end.
  newEntries();

  // The percentage counts from the current HP: half of 865 is 432.5, and 10 more makes 442.5. The
  // fraction is dropped, so 442 is taken and 423 remains.
  member->addPercentHP(-0.5f, 0, -10, 0);
  EXPECT_EQ(member->currentHP(), 423);
  // A fatal change through addHP writes no "1" entry. The power is set to 0 and then "3" marks the
  // death.
  member->addHP(-5000);
  EXPECT_TRUE(member->isDie());
  EXPECT_FLOAT_EQ(member->cutPercentHP(), 1);
  EXPECT_EQ(newEntries(), (std::vector<std::string>{"1:0.2:-442:423:0:0:0", "2:0.2:0", "3:0.2"}));
  // A dead member is not healed back to life, and has no round end.
  member->addHP(100);
  member->roundEnd();
  EXPECT_EQ(member->currentHP(), 0);
  EXPECT_TRUE(newEntries().empty());
}

// Float values beyond the 32-bit range must end at 2147483647, since converting them directly to
// an integer is undefined in C++. Text that is no number reads as 0, as the body "abc" shows,
// while the negative MP stays -5 in the member text.
TEST_F(FightMemberTest, OutOfRangeValuesSaturateInsteadOfOverflowing) {
  table("monster", Dict{{"9", Dict{{"body", "abc"}, {"sk1", 0}}}});
  table("monster_level_9",
        Dict{{"1", Dict{{"HP", 1e12}, {"ATK", 3e38}, {"DEF", "x"}, {"SPD", 1e10}, {"MP", -5}}}});
  Ref<FightMember> huge = place(FightMember::memberOfMonsterId(9, 1), users.get(), 0);
  EXPECT_EQ(huge->totalHP(), 2147483647);
  EXPECT_EQ(huge->base_spd(), 2147483647);
  EXPECT_EQ(huge->getMemberInfo(), "0:m1:2147483647:0:0::0:-5:9:2:0:0.000000:0:0:0:0:0:0:2147483647:");
  // Speed grows with the round index, so the base speed, already at the limit, would overflow if
  // the sum were made in 32 bits.
  action->setRoundIndex(3);
  EXPECT_EQ(huge->speed(), 2147483647);
  huge->setFightRate(1e30f);
  EXPECT_EQ(huge->currentHP(), 2147483647);
  // Its blow takes everything, as a whole number.
  Ref<FightMember> t = place(fighter(attributes({{Fld::kHP, 100}})), targets.get(), 2);
  // The draws are queued before the blow, one that passes and three that fail, so its outcome does
  // not depend on chance.
  script.pass().fail(3);
  const std::optional<FightMember::Blow> blow = huge->attackTarget(t.get(), 1e30f);
  EXPECT_EQ(fightTruncate(blow->cut), 2147483647);
  // Unlike a fatal addHP, cutHP writes the loss itself, with 0 HP left. The negated limit still
  // fits in 32 bits.
  t->cutHP(fightTruncate(blow->cut), false, false, false);
  EXPECT_EQ(newEntries(), (std::vector<std::string>{"1:0.2:-2147483647:0:0:0:0"}));
}

TEST_F(FightMemberTest, TotalsAndSpeedCountTheActiveStatuses) {
  table("state", Dict{{"1", Dict{{"id", 1},
                                 {"type", 1},
                                 {"action", 3},
                                 {"round", 2},
                                 {"target", 2},
                                 {"rate", 101},
                                 {"value", "SPD:10.5|ATK_P:50|hp:100|def:-30"}}}});
  Ref<FightMember> member =
      place(fighter(attributes({{Fld::kHP, 100}, {Fld::kSPD, 55.9f}, {Fld::kATK, 200}, {Fld::kDEF, 20}})),
            users.get(), 0);
  action->setRoundIndex(2);
  // SPD 55.9 counts as 55, and at round index 2 the speed is three times that: 165.
  EXPECT_EQ(member->speed(), 165);
  FightStatus::member(member.get(), 1, nullptr, {}, 0, false);
  ASSERT_EQ(member->allStatus().size(), 1u);
  // The status adds its 10.5 as 10 on top of the 165, without the round's multiplication. The
  // total attribute below adds first and truncates afterwards: 55.9 + 10.5 = 66.4, so 66.
  EXPECT_EQ(member->speed(), 175);
  const BaseAttribute total = member->getTotalAttribute();
  EXPECT_FLOAT_EQ(total.ATK, 300);
  EXPECT_FLOAT_EQ(total.DEF, 0) << "normalised";
  EXPECT_FLOAT_EQ(total.HP, 100) << "a status never changes the maximum HP";
  EXPECT_FLOAT_EQ(total.SPD, 66);
  // STK is worked out again from the raised ATK, with INT at 0.
  EXPECT_FLOAT_EQ(total.STK, 300);
  // Statuses are added up at each call and never stored in the base attributes, so once this one
  // is cleaned both results fall back without any undoing.
  member->allStatus()[0]->clean();
  EXPECT_EQ(member->speed(), 165);
  EXPECT_FLOAT_EQ(member->getTotalAttribute().ATK, 200);
}

}  // namespace
}  // namespace fighttest
