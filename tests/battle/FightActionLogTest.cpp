/*
 * Drives the battle writer by hand and compares the text entries it collects, then the record it
 * builds from them. Each log call appends one text whose fields are joined by colons, a numeric
 * code first, and most name a fighter as side.cell. `logTeamInfo` takes the two sides as they
 * stand at that moment, while `fightRecord` adds the entries logged so far, joined by bars, under
 * "f". A test that needs the record therefore has to give the writer its teams and log the team
 * info before it reads the record.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/FightAction.h"
#include "battle/FightMember.h"
#include "battle/FightRecord.h"
#include "battle/FightStatus.h"
#include "battle/FightTeam.h"
#include "data/GameDB.h"
#include "tests/support/TempDir.h"

namespace {

// A battle of one monster (target side, cell 4) against one hero (user's
// side, cell 7), wired to the writer as the driver wires its members.
class FightActionLogTest : public ::testing::Test {
 protected:
  // The class index is the side's number in every position text: target 0 and user 1, so the
  // monster in cell 4 is written as 0.4 and the hero in cell 7 as 1.7.
  void SetUp() override {
    target_->setClassIndex(0);
    user_->setClassIndex(1);
    monster_ = member(target_.get(), 4, FightMember::kTypeMonster, "m1", "Slime");
    hero_ = member(user_.get(), 7, FightMember::kTypeRole, "r35", "Hero");
  }

  // Total, starting and current HP all begin at 500, so a test that needs another value sets it on
  // the returned member, which is the same object the team holds.
  Ref<FightMember> member(FightTeam* team, int index, int type, const char* animation, const char* name) {
    Ref<FightMember> m = make<FightMember>();
    m->setIndex(index);
    m->setType(type);
    m->setAnimation(animation);
    m->setName(name);
    m->setBody(1.0f);
    m->setTotalHP(500);
    m->setBeginHp(500);
    m->setCurrentHP(500);
    m->setSelfTeam(team);
    m->setFightAction(action_.get());
    team->addMember(m);
    return m;
  }

  // The writer with the two sides as its own (the driver's loaders set them).
  class Writer : public FightAction {
   public:
    // The references are taken by value and moved in, so the fixture's own `target_` and `user_`
    // stay valid and point at the same teams the writer reads.
    void setTeams(Ref<FightTeam> target, Ref<FightTeam> user) {
      targetTeam_ = std::move(target);
      userTeam_ = std::move(user);
    }
  };

  // Declared first, so the fixture lets go of its writer last, after the teams and members that
  // were handed a pointer to it.
  Ref<Writer> action_ = make<Writer>();
  Ref<FightTeam> target_ = make<FightTeam>();
  Ref<FightTeam> user_ = make<FightTeam>();
  Ref<FightMember> monster_;
  Ref<FightMember> hero_;
};

TEST_F(FightActionLogTest, EachCodeWritesItsEntry) {
  // Two statuses that fire on the member's turn: numbers 1 and 2, one with
  // an effect to show.
  FightStatus::resetStatusIndexCounterForTesting();
  // Made straight after the counter's reset, so this status gets number 1 and the next one 2.
  // Those numbers show up as the fourth field of the 31, 32 and 33 entries.
  Ref<FightStatus> status = FightStatus::getStatusbyInfo(
      platform::parseJson(R"({"id":9,"action":1,"round":2,"eff":"burn"})").value(), monster_.get(), 0);
  Ref<FightStatus> plain =
      FightStatus::getStatusbyInfo(platform::parseJson(R"({"id":10,"action":1,"round":2})").value(), monster_.get(), 0);
  ASSERT_TRUE(action_->allActionInfo().empty());

  // The writer doesn't apply the change of -380; it copies the member's current HP into the entry.
  // Setting 120 (500 - 380) first is what yields 1:1.7:-380:120:1:0:1.
  hero_->setCurrentHP(120);
  action_->logActionChangeHP(hero_.get(), -380, true, false, true);
  action_->logActionChangePower(hero_.get(), 80);
  action_->logActionDie(monster_.get());
  action_->logActionReadySkill(hero_.get());
  action_->logActionRemoveSkill(hero_.get());
  action_->logActionMove(hero_.get(), monster_.get());
  action_->logActionBack(hero_.get());
  action_->logActionAttack(monster_.get());
  action_->logActionSkill(hero_.get());
  action_->logActionAddStatus(monster_.get(), status.get());
  action_->logActionAddStatus(monster_.get(), plain.get());
  action_->logActionUpdateStatus(monster_.get(), status.get());
  action_->logActionRemoveStatus(monster_.get(), status.get());
  action_->logActionEffectSingle(monster_.get(), 12, -30);
  // Takes a team and not a member, so the place is the bare side number: 42:0:13:0 has no cell.
  action_->logActionEffectAll(target_.get(), 13, 0);
  // These seven calls differ only in their code, which rises from 51 to 57 in the order called
  // here.
  action_->logActionEffectAdd(hero_.get());
  action_->logActionEffectBok(hero_.get());
  action_->logActionEffectCob(hero_.get());
  action_->logActionEffectCot(hero_.get());
  action_->logActionEffectCpr(hero_.get());
  action_->logActionEffectMis(hero_.get());
  action_->logActionEffectPen(hero_.get());
  // Raw text goes in unchanged, with no position or further field.
  action_->logAction("98");
  // The second field is the class index of the team passed in, so the user's side gives 99:1:1.
  action_->logActionEnd(user_.get());

  const std::vector<std::string> expected = {
      "1:1.7:-380:120:1:0:1", "2:1.7:80", "3:0.4", "4:1.7", "5:1.7", "11:1.7:0.4", "12:1.7", "21:0.4", "22:1.7",
      "31:0.4:9:1:burn", "31:0.4:10:2:", "32:0.4:9:1", "33:0.4:9:1", "41:0.4:12:-30", "42:0:13:0", "51:1.7",
      "52:1.7", "53:1.7", "54:1.7", "55:1.7", "56:1.7", "57:1.7", "98", "99:1:1"};
  EXPECT_EQ(action_->allActionInfo(), expected);

  // Each entry reads back as the playback takes it.
  const FightEntry hit = FightRecord::readEntry(action_->allActionInfo()[0]);
  // Field 0 is the code, so the position is field 1, the change field 2, the HP left field 3 and
  // the three flags fields 4 to 6.
  EXPECT_EQ(FightRecord::readPosition(hit.text(1)), (FightPosition{1, 7}));
  EXPECT_EQ(hit.intAt(2), -380);
  EXPECT_TRUE(hit.boolAt(4));
  EXPECT_FALSE(hit.boolAt(5));
  EXPECT_TRUE(hit.boolAt(6));
  for (const std::string& entry : action_->allActionInfo()) {
    EXPECT_TRUE(isKnownFightActionCode(FightRecord::readEntry(entry).code())) << entry;
  }
}

TEST_F(FightActionLogTest, PausesHaveOneDecimal) {
  // Extra decimals are dropped to one place, and whole numbers keep theirs: 0.25 is written as
  // 0.2, 12.04 as 12.0 and 1.0 as 1.0.
  for (float seconds : {0.1f, 0.3f, 1.5f, 1.0f, 0.25f, 0.0f, 12.04f}) action_->logActionDelay(seconds);
  EXPECT_EQ(action_->allActionInfo(),
            (std::vector<std::string>{"70:0.1", "70:0.3", "70:1.5", "70:1.0", "70:0.2", "70:0.0", "70:12.0"}));
}

TEST_F(FightActionLogTest, TheRecordHoldsTheKeysAndTheEntriesJoined) {
  action_->setTeams(target_, user_);
  target_->setLevel(12);
  target_->setIcon_type(2);
  target_->setIcon(43);
  user_->setPlayerId(1001);
  user_->setLevel(30);
  user_->setIcon_type(1);
  user_->setIcon(35);
  // Joins the slime on the target side, which is why "c" below holds the boss type although the
  // side's first member is a plain monster.
  Ref<FightMember> boss = member(target_.get(), 1, FightMember::kTypeBoss, "m2", "Boss");
  platform::Dict buff;
  buff["ATK"] = 5;
  user_->logTeamBuff(buff, 2);

  // Before any entry: the keys, and "f" as empty text.
  action_->logTeamInfo(platform::Value("fstage03"));
  platform::Dict record = action_->fightRecord();
  EXPECT_EQ(FightRecord::textOf(record, "a"), "fstage03");
  EXPECT_EQ(platform::intValue(platform::get(record, "b")), 0);
  EXPECT_FALSE(record.contains("p"));  // no fight row without a fight id
  EXPECT_EQ(platform::intValue(platform::get(record, "c")), FightMember::kTypeBoss);
  EXPECT_EQ(FightRecord::textOf(record, "1"), target_->getTeamInfoSting());
  EXPECT_EQ(FightRecord::textOf(record, "2"), user_->getTeamInfoSting());
  EXPECT_EQ(FightRecord::textOf(record, "f"), "");

  // The member texts keep the values at the start of the battle.
  const std::string userText = FightRecord::textOf(record, "2");
  // Changed after the team info was logged: the team's own text now differs, but the record's "2"
  // must not.
  hero_->setCurrentHP(1);
  action_->logActionDelay(0.1f);
  action_->logActionAttack(monster_.get());
  action_->logActionEnd(target_.get());
  // Fetched again because the earlier `record` is a separate copy that doesn't grow with new
  // entries.
  record = action_->fightRecord();
  EXPECT_EQ(FightRecord::textOf(record, "f"), "70:0.1|21:0.4|99:0:1");
  EXPECT_EQ(FightRecord::textOf(record, "2"), userText);
  EXPECT_NE(user_->getTeamInfoSting(), userText);
  // The joined entries belong to the result of `fightRecord`; the stored team info stays without
  // them.
  EXPECT_FALSE(action_->allTeamInfo().contains("f"));

  // A second key set replaces the first; a number stays a number.
  action_->setFightId(0);
  // A numeric background must come out as 7 without quotes; the 13 characters compared end just
  // after the comma behind "b".
  action_->logTeamInfo(platform::Value(7));
  EXPECT_EQ(FightRecord::toJson(action_->fightRecord()).substr(0, 13), R"({"a":7,"b":0,)");
  const auto team = FightRecord::readTeamText(FightRecord::textOf(action_->fightRecord(), "2"));
  ASSERT_TRUE(team);
  EXPECT_EQ(team->playerIds, (std::vector<int>{1001}));
  EXPECT_EQ(team->buffs.size(), 1u);
  (void)boss;
}

TEST_F(FightActionLogTest, ParticlesComeFromTheFightRowOfAFightIdOnly) {
  vxtest::ScopedHome home;
  // The tables go with the temporary home, even when an assertion stops the test.
  struct TablesGone {
    // Declared after `home`, so it is destroyed before it, and the tables are closed while their
    // directory still exists.
    ~TablesGone() { GameDB::stopAll(); }
  } tablesGone;
  platform::Dict rows;
  rows["5"] = platform::parseJson(R"({"BG":"b1","par":"snow"})").value();
  rows["6"] = platform::parseJson(R"({"BG":"b1"})").value();
  rows["7"] = platform::parseJson(R"({"BG":"b1","par":""})").value();
  ASSERT_TRUE(GameDB::shared()->writeDB(rows, "fight"));
  action_->setTeams(target_, user_);

  struct Case {
    int fightId;
    const char* particle;  // null: no "p"
  };
  // Only row 5 has a particle to give. Row 6 lacks the field, row 7 has it empty, row 8 doesn't
  // exist and 0 means no fight id.
  for (const Case& c : {Case{5, "snow"}, Case{6, nullptr}, Case{7, nullptr}, Case{8, nullptr}, Case{0, nullptr}}) {
    SCOPED_TRACE(c.fightId);
    action_->setFightId(c.fightId);
    action_->logTeamInfo(platform::Value("b1"));
    const platform::Dict record = action_->fightRecord();
    EXPECT_EQ(platform::intValue(platform::get(record, "b")), c.fightId);
    // One writer serves all cases, so this also proves that the "p" logged for fight 5 doesn't
    // linger in the record of fight 6.
    ASSERT_EQ(record.contains("p"), c.particle != nullptr);
    if (c.particle) {
      EXPECT_EQ(FightRecord::textOf(record, "p"), c.particle);
    }
  }
}

}  // namespace
