/*
 * Checks how a side of a battle chooses targets, sorts and counts its members, and describes
 * itself as text and as a dictionary. Tests put members into numbered cells, three to a row from
 * the front, so cell 7 is row 2, column 1, and then compare the cells the side answers with.
 * Tables of cases build a new side for each case, because members stay on a side until they are
 * removed. The random picks come from one generator shared by the whole process, so the test that
 * checks them seeds it first.
 */
#include "battle/FightTeam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "battle/FightMember.h"
#include "battle/FightRecord.h"
#include "battle/FightStatus.h"
#include "platform/foundation/Random.h"

namespace {

// A side whose members sit in the given cells, alive with 100 of 100 HP
// unless added as dead.
class FightTeamTest : public ::testing::Test {
 protected:
  // The member is bound to whatever side team_ holds at this moment, so a test that replaces team_
  // has to do so before adding. Begin HP is set apart from current HP because the damage log
  // compares the two. The returned reference lets a test go on changing the member after it has
  // joined.
  Ref<FightMember> addAt(int index, int currentHP = 100) {
    Ref<FightMember> member = make<FightMember>();
    member->setIndex(index);
    member->setTotalHP(100);
    member->setBeginHp(100);
    member->setCurrentHP(currentHP);
    member->setType(FightMember::kTypeMonster);
    member->setSelfTeam(team_.get());
    team_->addMember(member);
    return member;
  }

  // Adds in the order given, the living before the dead. That order matters to callers: mode 22
  // and members() answer in order of addition, not by cell.
  void fill(const std::vector<int>& living, const std::vector<int>& dead = {}) {
    for (int index : living) addAt(index);
    for (int index : dead) addAt(index, 0);
  }

  // Keeps the order of the list, so a comparison with expected cells checks the sequence as well
  // as the membership.
  static std::vector<int> indexes(const std::vector<Ref<FightMember>>& members) {
    std::vector<int> found;
    for (const Ref<FightMember>& member : members) found.push_back(member->index());
    return found;
  }

  Ref<FightTeam> team_ = make<FightTeam>();
};

TEST_F(FightTeamTest, MainTargetFacesTheAttackerOrComesFromTheFrontMostLivingRow) {
  struct Case {
    std::vector<int> living;
    std::vector<int> dead;
    int attacker;
    int target;  // -1: none
  };
  // Columns are mirrored: the attacker's column is its cell mod 3, and it faces column 2 minus
  // that in the front-most row with a living member. Attacker 5 is in column 2 and faces column 0,
  // which in row 1 is cell 3; attacker 13 is in column 1 and faces column 1.
  const Case cases[] = {
      {{2, 4}, {}, 0, 2},        // column 0 faces column 2 of row 0
      {{2, 4}, {}, 1, 2},        // cell 1 empty: the only living member of row 0
      {{0, 1, 2}, {}, 1, 1},     // column 1 always faces the middle
      {{0, 1, 2}, {}, 13, 1},
      {{0, 1, 2}, {}, 2, 0},
      {{3, 5}, {}, 5, 3},        // front row empty: the mirror cell of row 1
      {{14}, {0, 1, 2}, 0, 14},  // dead members are passed over
      {{}, {0, 4}, 0, -1},       // nobody alive: no target
      {{}, {}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attacker " << c.attacker << ", target " << c.target);
    team_ = make<FightTeam>();
    fill(c.living, c.dead);
    // The facing cell or a lone survivor leaves nothing to chance, so the answer must be the same
    // on each repeat; a stray random pick would show up here.
    for (int repeat = 0; repeat < 20; ++repeat) {
      Ref<FightMember> target = team_->getTargetByIndex(c.attacker);
      if (c.target < 0) {
        EXPECT_FALSE(target);
      } else {
        ASSERT_TRUE(target);
        EXPECT_EQ(target->index(), c.target);
      }
    }
  }
}

// The pick among k living members of a row follows the generator's next
// number u: of two, u mod 100 below 50 picks the first; of three, u mod 200
// below 50 picks the first and from 150 the last. A copy of the seeded
// generator tells the test which u comes next.
TEST_F(FightTeamTest, RandomPicksSplitHalvesAndQuarters) {
  // The fixed seed makes the run repeatable, so the shares checked below don't vary from one run
  // to the next.
  constexpr std::uint32_t kSeed = 2718;
  constexpr int kDraws = 4000;
  struct Case {
    std::size_t count;
    std::uint32_t modulus;
    // The bounds are cumulative and the last equals the modulus, which is what ends the search
    // loop. For three members, u mod 200 = 120 is past 50 but below 150, so it gives pick 1.
    std::vector<std::uint32_t> ends;  // pick i while u mod modulus < ends[i]
  };
  const Case cases[] = {{1, 1, {1}}, {2, 100, {50, 100}}, {3, 200, {50, 150, 200}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Both generators start from the same seed and must stay in step: a pick among two or three
    // has to take exactly one number, or the later comparisons drift apart.
    platform::Random::shared().seed(kSeed);
    std::mt19937 next(kSeed);
    std::vector<int> picked(c.count, 0);
    for (int draw = 0; draw < kDraws; ++draw) {
      const std::size_t pick = FightTeam::pickInRow(c.count);
      ASSERT_LT(pick, c.count);
      ++picked[pick];
      if (c.count == 1) continue;  // no draw for a single member
      const std::uint32_t u = static_cast<std::uint32_t>(next()) % c.modulus;
      std::size_t expected = 0;
      while (u >= c.ends[expected]) ++expected;
      ASSERT_EQ(pick, expected) << "u mod " << c.modulus << " = " << u;
    }
    if (c.count == 1) {
      // A lone member takes no number from the generator.
      EXPECT_EQ(platform::Random::shared().uniform32(), static_cast<std::uint32_t>(std::mt19937(kSeed)()));
    }
    for (std::size_t i = 0; i < c.count; ++i) {
      const double share = static_cast<double>(picked[i]) / kDraws;
      // For three members the ranges are 50, 100 and 50 out of 200, hence a quarter, a half and a
      // quarter.
      const double expected = c.count == 3 ? (i == 1 ? 0.5 : 0.25) : 1.0 / static_cast<double>(c.count);
      EXPECT_NEAR(share, expected, 0.03) << "member " << i;
    }
  }

  // Through the side: attacker 1 faces the empty cell 4 of row 1, whose
  // living members 3 and 5 are picked half of the time each.
  fill({3, 5});
  platform::Random::shared().seed(kSeed);
  int third = 0;
  // The result is used without a null check because cells 3 and 5 are both alive, so there is
  // always a target.
  for (int draw = 0; draw < kDraws; ++draw) third += team_->getTargetByIndex(1)->index() == 3 ? 1 : 0;
  EXPECT_NEAR(static_cast<double>(third) / kDraws, 0.5, 0.03);
}

TEST_F(FightTeamTest, FurtherTargetsByMode) {
  struct Case {
    const char* what;
    std::vector<int> living;
    std::vector<int> dead;
    int mode;
    int main;
    // Expected in this exact order, and without the main target itself.
    std::vector<int> targets;
  };
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  // Mode 12 passes over gaps: with 7 dead it still reaches 10 and 13. Mode 15 from an outer column
  // steps into the middle column and ends at a gap: from 0 it takes 4 and 7, finds 10 empty and
  // never reaches 13. From the middle it takes both outer columns and does go past a gap, reaching
  // 11 although 8 is empty. Mode 21 goes by the front-most living row even if the main target
  // stands elsewhere: on 9 it gives 4 and 5.
  const Case cases[] = {
      {"modes without further targets", all, {}, 1, 4, {}},
      {"", all, {}, 0, 4, {}},
      {"", all, {}, 10, 4, {}},
      {"", all, {}, 16, 4, {}},
      {"", all, {}, 20, 4, {}},
      {"", all, {}, 23, 4, {}},
      {"11: the cell behind", all, {}, 11, 4, {7}},
      {"", {4}, {7}, 11, 4, {}},
      {"12: the column behind", {1, 4, 10, 13}, {7}, 12, 1, {4, 10, 13}},
      {"12 on the last row", all, {}, 12, 13, {}},
      {"13 on column 0", all, {}, 13, 0, {1, 3}},
      {"13 on column 1", all, {}, 13, 1, {2, 0, 4}},
      {"13 on column 2", all, {}, 13, 2, {1, 5}},
      {"14 on column 0", all, {}, 14, 0, {4, 3, 6}},
      {"14 on column 1", all, {}, 14, 1, {5, 3, 4, 7}},
      {"14 on column 2", all, {}, 14, 2, {4, 5, 8}},
      {"15 on column 0 stops at the first empty cell", {0, 4, 7, 13}, {}, 15, 0, {4, 7}},
      {"15 on column 2", {2, 4, 7, 10}, {}, 15, 2, {4, 7, 10}},
      {"15 on column 1: both outer columns", {1, 3, 5, 11}, {}, 15, 1, {3, 5, 11}},
      {"21: the rest of the front-most living row", {1, 2, 4, 5}, {0}, 21, 2, {1}},
      {"", {4, 5, 9}, {0, 1, 2}, 21, 9, {4, 5}},
      {"", {4, 9}, {}, 21, 4, {}},
      {"22: every other member in order of addition", {7, 2, 12, 0}, {5}, 22, 12, {7, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " mode " << c.mode << " on " << c.main);
    team_ = make<FightTeam>();
    fill(c.living, c.dead);
    EXPECT_EQ(indexes(team_->getMembersByMode(c.mode, c.main)), c.targets);
  }
}

// The argument is the most members wanted: 9 gives just the three living ones, and 0 or less gives
// none. All have 100 HP in total, so the lowest HP is also the lowest share. Power sorts the same
// way, lowest first: 10 in cell 2, then 40 in cell 0.
TEST_F(FightTeamTest, NeediestMembersFirst) {
  Ref<FightMember> half = addAt(0, 50);
  Ref<FightMember> most = addAt(1, 10);
  Ref<FightMember> least = addAt(2, 90);
  addAt(3, 0);  // dead: never among them
  half->setCurrentPower(40);
  most->setCurrentPower(70);
  least->setCurrentPower(10);

  EXPECT_EQ(indexes(team_->getMembersSortDownHP(2)), (std::vector<int>{1, 0}));
  EXPECT_EQ(indexes(team_->getMembersSortDownHP(9)), (std::vector<int>{1, 0, 2}));
  EXPECT_TRUE(team_->getMembersSortDownHP(0).empty());
  EXPECT_TRUE(team_->getMembersSortDownHP(-1).empty());
  EXPECT_EQ(indexes(team_->getMembersSortDownMP(2)), (std::vector<int>{2, 0}));
  // The side keeps its own order.
  EXPECT_EQ(indexes(team_->members()), (std::vector<int>{0, 1, 2, 3}));
}

// A side without members counts as wiped out as well as empty, while one holding only dead members
// is wiped out but not empty.
TEST_F(FightTeamTest, WipedOutAndSurvivors) {
  EXPECT_TRUE(team_->isEmpty());
  EXPECT_TRUE(team_->isKillAll());
  EXPECT_EQ(team_->getDieLeftkindCount(), 0);
  EXPECT_EQ(team_->getTeamTopType(), 0);

  Ref<FightMember> dead = addAt(0, 0);
  EXPECT_FALSE(team_->isEmpty());
  EXPECT_TRUE(team_->isKillAll());
  Ref<FightMember> boss = addAt(4);
  boss->setType(FightMember::kTypeBoss);
  addAt(5);
  EXPECT_FALSE(team_->isKillAll());
  // One dead and two living members give 2, so the dead one is left out.
  EXPECT_EQ(team_->getDieLeftkindCount(), 2);
  EXPECT_EQ(team_->getTeamTopType(), FightMember::kTypeBoss);
  EXPECT_EQ(indexes(team_->getMembersByRow(1)), (std::vector<int>{4, 5}));
  // Cell 0 still holds the dead member at this point, yet the lookup by cell finds nobody.
  EXPECT_FALSE(team_->getMebmerByIndex(0));

  team_->removeMember(dead.get());
  team_->removeMember(boss.get());
  EXPECT_EQ(indexes(team_->members()), (std::vector<int>{5}));
}

// Setting the main player also lists its id, so adding 1001 again changes nothing. Ids below 1 are
// dropped on both ways in, and the list holds text in order of addition.
TEST_F(FightTeamTest, PlayerIdsAreListedOnceAndOnlyFromOne) {
  team_->setPlayerId(0);
  team_->addPlayer(-3);
  EXPECT_TRUE(team_->playerIds().empty());
  team_->setPlayerId(1001);
  team_->addPlayer(1002);
  team_->addPlayer(1001);
  EXPECT_EQ(team_->playerId(), 1001);
  EXPECT_EQ(team_->playerIds(), (std::vector<std::string>{"1001", "1002"}));
}

// Damage is begin HP minus current HP. The shared entry holds the last member's value, not the
// sum: 100 - 40 = 60 is replaced by 100 - 75 = 25. Logging again overwrites the entry, giving 90.
// getMembersDamages() keeps one line per member, so both 100 and 90 appear for id 12.
TEST_F(FightTeamTest, TwoMembersOfOneIdShareOneDamageEntry) {
  Ref<FightMember> first = addAt(0, 40);
  Ref<FightMember> second = addAt(1, 75);
  Ref<FightMember> other = addAt(2, 100);
  first->setTargetId(12);
  second->setTargetId(12);
  other->setTargetId(13);
  team_->logMemberDamages();
  EXPECT_EQ(platform::toJson(team_->damages()), R"({"12":"25","13":"0"})");
  first->setCurrentHP(0);
  second->setCurrentHP(10);
  team_->logMemberDamages();
  EXPECT_EQ(platform::toJson(team_->damages()), R"({"12":"90","13":"0"})");
  EXPECT_EQ(team_->getMembersDamages(), (std::vector<std::string>{"12|100", "12|90", "13|0"}));
}

TEST_F(FightTeamTest, TeamTextOfAPlayersSideWithBuffs) {
  team_->setClassIndex(1);
  team_->setPlayerId(1001);
  team_->addPlayer(1002);
  team_->setLevel(150);
  team_->setIcon_type(1);
  team_->setIcon(35);
  Ref<FightMember> hero = addAt(7, 80);
  hero->setAnimation("r35");
  hero->setName("Hero");
  hero->setTargetId(35);
  hero->setType(FightMember::kTypeRole);
  hero->setBody(1.5f);
  hero->setBarOffset("10,-20");
  Ref<FightMember> fallen = addAt(10, 0);  // dead members are still listed
  fallen->setAnimation("r1");
  fallen->setName("Own");
  fallen->setBody(1.0f);

  // An empty dictionary, a null value and a plain string each add no buff, so only the fourth call
  // shows up in the text.
  platform::Dict noKeys;
  team_->logTeamBuff(noKeys, 1);
  team_->logTeamBuff(platform::Value(), 1);
  team_->logTeamBuff(platform::Value("ATK:5"), 1);
  platform::Dict buff;
  buff["ATK"] = 10;
  buff["HP_P"] = "5";
  team_->logTeamBuff(buff, 2);

  // The text has three parts split by "=": the side's header, its members joined by "|", and the
  // buffs as JSON. The level of 150 is written as 99, and a member without a bar offset ends in a
  // bare colon.
  const std::string text = team_->getTeamInfoSting();
  EXPECT_EQ(text,
            "1:1001:99:1:35:1001|1002="
            "7:r35:100:0:0:Hero:0:0:35:1:0:1.500000:0:0:0:0:0:0:80:10,-20|"
            "10:r1:100:0:0:Own:0:0:0:2:0:1.000000:0:0:0:0:0:0:0:"
            R"(=[{"type":2,"d":{"ATK":10,"HP_P":"5"}}])");

  // The readers take it back apart.
  const auto read = FightRecord::readTeamText(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->level, 99);
  EXPECT_EQ(read->playerIds, (std::vector<int>{1001, 1002}));
  // Stops the test here on a wrong count, since the lines below index into the list.
  ASSERT_EQ(read->members.size(), 2u);
  const auto member = FightRecord::readMemberText(read->members[0]);
  ASSERT_TRUE(member);
  EXPECT_FLOAT_EQ(member->body, 1.5f);
  EXPECT_EQ(member->currentHP, 80);
  const auto dead = FightRecord::readMemberText(read->members[1]);
  ASSERT_TRUE(dead);
  EXPECT_EQ(dead->currentHP, 100);  // HP 0 reads as a full bar
  EXPECT_FALSE(dead->barOffset);
  EXPECT_EQ(read->buffs.size(), 1u);

  // The dictionary form carries the same side: the fallen member is included and the one accepted
  // buff is there.
  const platform::Dict info = team_->getTeamInfo();
  EXPECT_EQ(platform::intValue(platform::get(info, "ci")), 1);
  EXPECT_EQ(platform::intValue(platform::get(info, "ui")), 1001);
  EXPECT_EQ(platform::listValue(platform::get(info, "tm")).size(), 2u);
  EXPECT_EQ(platform::listValue(platform::get(info, "buffs")).size(), 1u);
}

TEST_F(FightTeamTest, TeamTextOfMonstersWithoutBuffs) {
  team_->setLevel(99);
  team_->setIcon_type(2);
  team_->setIcon(43);
  Ref<FightMember> monster = addAt(4);
  monster->setAnimation("m1");
  monster->setName("Slime");
  monster->setTargetId(43);
  monster->setBody(1.0f);
  EXPECT_EQ(team_->getTeamInfoSting(), "0:0:99:2:43:=4:m1:100:0:0:Slime:0:0:43:2:0:1.000000:0:0:0:0:0:0:100:=[]");

  // A side with no members leaves nothing between the two "=" signs. The level limit works only at
  // the top, so -2 is written unchanged.
  team_ = make<FightTeam>();
  team_->setLevel(-2);
  EXPECT_EQ(team_->getTeamInfoSting(), "0:0:-2:0:0:==[]");
}

}  // namespace
