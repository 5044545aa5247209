// The upgrade tips: what counts as an upgradable weapon, an upgradable or
// activatable formation and a recruitable hero, and that each bag update
// leads to its own check and notification, in order, with its own counts.

#include <gtest/gtest.h>

#include <vector>

#include "data/playerRecord.h"
#include "net/gameNotifications.h"
#include "tests/world/RolesFixture.h"
#include "world/GameTipsHelper.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

class TipsNotes : public platform::Object {
 public:
  void onNote(const platform::Notification& note) { values.push_back(note.value); }
  std::vector<Value> values;
};

class GameTipsHelperTest : public worldtest::RolesFixture {
 protected:
  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    GameTipsHelper::stopAll();
    GameConnection::addPost(GameTipsHelper::kMessage, notes_.get(), VX_SEL(TipsNotes::onNote));
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(Dict{{"2", Dict{{"exp", 100}}}, {"3", Dict{{"exp", 99}}}}, "arm_exp"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{}}, {"2", Dict{}}, {"3", Dict{}}}, "position"));
    // Formation 1 at level 2 needs level 5: its own level 2 does not reach it,
    // though the player's 20 would.
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"lockLevel", 1}}}, {"2", Dict{{"lockLevel", 5}}}}, "pos_level_1"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"lockLevel", 20}, {"lockTask", 40}}}}, "pos_level_2"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"lockLevel", 1}, {"lockTask", 50}}}}, "pos_level_3"));
    const auto role = [](int invLevel, const char* invs) {
      Dict row{{"invLV", invLevel}};
      if (invs) row["invs"] = invs;
      return Value(row);
    };
    ASSERT_TRUE(db.writeDB(Dict{{"1", role(1, nullptr)},
                                {"2", role(1, nullptr)},
                                {"6", role(1, nullptr)},          // below 7: never
                                {"7", role(0, nullptr)},          // "invLV" 0: never
                                {"8", role(21, nullptr)},         // above the player's level
                                {"9", role(20, "tid:50")},        // quest not complete
                                {"10", role(5, "TID:40")},        // complete, any case
                                {"11", role(5, "rid:2")},         // owned
                                {"12", role(5, "rid:77")},        // not owned
                                {"13", role(5, "")},              // nothing asked
                                {"14", role(5, "gold:9|tid:40")}, // other kinds ignored
                                {"15", role(5, "tid:40|rid:3")}}, // one item fails
                           "role"));
    enter(100);
  }
  void TearDown() override {
    GameTipsHelper::stopAll();
    GameConnection::removePostTarget(notes_.get());
    // Checks still on their way are waited for, so that none outlives the test.
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    RolesFixture::TearDown();
  }

  // Player at level 20 with this train, heroes of rows 1 (weapon level 1)
  // and 2 (weapon level 2) and formation 1 at level 2; quest 40 is complete.
  void enter(int train, List formations = List{Dict{{"posId", 1}, {"level", 2}}}) {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId).player("level", 20).player("train", train);
    record.hero(1, 1).hero(2, 2).heroField(2, "armLevel", 2);
    record.set(playerrecord::kFormations, std::move(formations));
    record.set(playerrecord::kTask,
               Dict{{"tasks", List()}, {"taskIds", playerrecord::completedQuestsText({0, 1u << 8})}});
    GameConfigure::shared().initPlayerData(record.build());
  }

  static Dict counts(const GameTipsHelper::Counts& c) {
    return Dict{{"arm_count", c.arm}, {"pos_count", c.pos}, {"role_count", c.role}};
  }
  bool waitForChecks() {
    return platform::RunLoop::main().runUntil(
        [] { return GameTipsHelper::existing() && GameTipsHelper::existing()->pendingChecks() == 0; }, 10.0);
  }

  Ref<TipsNotes> notes_ = make<TipsNotes>();
};

TEST_F(GameTipsHelperTest, CountsWeaponsFormationsAndHeroesByTheirRules) {
  // Weapon: requirement 100 equal to the train does not count, 99 does.
  // Formations: 1 (owned, own level too low) no, 2 (level 1 row unlocked) yes, 3 (quest 50 open) no.
  // Heroes: 10, 11, 13, 14.
  EXPECT_EQ(counts(GameTipsHelper::count(GameTipsHelper::takeSnapshot())),
            (Dict{{"arm_count", 1}, {"pos_count", 1}, {"role_count", 4}}));
  // One step more train counts the first weapon too.
  enter(101);
  EXPECT_EQ(GameTipsHelper::count(GameTipsHelper::takeSnapshot()).arm, 2);
  // With no formation owned every unlocked level-1 row counts: 1 and 2.
  enter(100, List());
  EXPECT_EQ(GameTipsHelper::count(GameTipsHelper::takeSnapshot()).pos, 2);
}

TEST_F(GameTipsHelperTest, EachBagUpdateLeadsToItsOwnCheckInOrder) {
  GameTipsHelper::start();
  GameTipsHelper::start();  // a second start makes no second checker
  advance(2.9);
  EXPECT_TRUE(notes_->values.empty());
  advance(0.1);
  ASSERT_TRUE(waitForChecks());
  ASSERT_EQ(notes_->values.size(), 1u);
  notes_->values.clear();

  // Three updates within a second, the train rising between them: three
  // notifications, each with the counts of its own snapshot.
  for (int train : {100, 101, 50}) {
    enter(train);
    GameConnection::post(kConnPost_updatePackage, Value(Dict{}));
    advance(0.3);
  }
  advance(1.0);
  ASSERT_TRUE(waitForChecks());
  std::vector<std::int64_t> arms;
  for (const Value& note : notes_->values) arms.push_back(platform::int64Value(platform::get(note, "arm_count")));
  // Each check reads the player as he was when it ran (1 s after its update):
  // all three ran after the last change.
  EXPECT_EQ(arms, (std::vector<std::int64_t>{0, 0, 0}));
  EXPECT_EQ(GameTipsHelper::existing()->totalCanUpArm(), 0);
  EXPECT_EQ(GameTipsHelper::existing()->totalCanAddRole(), 4);

  // Game end: a check still scheduled and later bag updates count nothing.
  notes_->values.clear();
  GameConnection::post(kConnPost_updatePackage, Value(Dict{}));
  GameTipsHelper::stopAll();
  GameConnection::post(kConnPost_updatePackage, Value(Dict{}));
  advance(4.0);
  platform::RunLoop::main().runUntil([] { return false; }, 0.05);
  EXPECT_TRUE(notes_->values.empty());
}

TEST_F(GameTipsHelperTest, ChecksQueuedTogetherKeepTheirOwnCounts) {
  GameTipsHelper::start();
  GameTipsHelper* helper = GameTipsHelper::existing();
  ASSERT_NE(helper, nullptr);
  std::vector<std::int64_t> expected;
  for (int train : {100, 101, 50, 101, 100}) {
    enter(train);
    helper->startCheck();
    expected.push_back(train == 101 ? 2 : train == 100 ? 1 : 0);
  }
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return notes_->values.size() == expected.size(); }, 10.0));
  std::vector<std::int64_t> arms;
  for (const Value& note : notes_->values) arms.push_back(platform::int64Value(platform::get(note, "arm_count")));
  EXPECT_EQ(arms, expected);
  EXPECT_EQ(helper->totalCanUpArm(), 1);
}

}  // namespace
