// A character's level by experience on the stand-in: the "role_exp" rows
// raise it, the character is told ("upLevel"), the other players on its map
// see it ("mapChange" "up"), the player list shows it, and the quests' level
// clauses read it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/AllFeatures.h"
#include "tools/standin/PlayerLevel.h"
#include "tools/standin/QuestActions.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace {

using boost::json::array;
using boost::json::object;

TEST(StandinPlayerLevelTest, ExperienceRaisesTheLevelByTheRowsUpToTheTopLevel) {
  const standin::SampleWorld world = *standin::SampleWorld::load();
  // The rows: 100 to reach level 2, 300 more to reach 3, 600 more to reach 4;
  // the world stops at level 10.
  ASSERT_EQ(standin::topPlayerLevel(&world), 10);
  struct Case {
    std::int64_t level, exp;
    std::int64_t wantLevel, wantExp;
    bool rose;
  };
  const Case cases[] = {
      {1, 0, 1, 0, false},           {1, 99, 1, 99, false},   {1, 100, 2, 0, true},
      {1, 450, 3, 50, true},         {2, 1000, 4, 100, true}, {0, 100, 2, 0, true},  // no level reads as 1
      {10, 99999, 10, 99999, false},  // the top: the experience is kept
      {9, 99999, 10, 95499, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", experience " << c.exp);
    object record{{"player", object{{"level", c.level}, {"exp", c.exp}}}};
    EXPECT_EQ(standin::raiseLevelByExperience(record, &world), c.rose);
    EXPECT_EQ(standin::jsonField(record.at("player").as_object(), "level"), c.wantLevel);
    EXPECT_EQ(standin::jsonField(record.at("player").as_object(), "exp"), c.wantExp);
  }
  // Without tables nothing rises.
  object record{{"player", object{{"level", 1}, {"exp", 5000}}}};
  EXPECT_FALSE(standin::raiseLevelByExperience(record, nullptr));
}

// The experience bar reads "exp / what the next level asks" from the row of
// the level above the character's: every level a character of this world
// stands at has that row, the top level too (its experience is capped just
// below the next row's), and so has every level a feature opens at (the
// abyss at 20, the mine at 15), which characters are given to try them. A
// level without it reads "n/0".
TEST(StandinPlayerLevelTest, EveryLevelACharacterStandsAtHasTheNextLevelsRow) {
  const standin::SampleWorld world = *standin::SampleWorld::load();
  const boost::json::value* rows = world.table("role_exp");
  ASSERT_TRUE(rows && rows->is_array());
  std::vector<std::int64_t> levels;
  for (const boost::json::value& row : rows->as_array()) {
    ASSERT_TRUE(row.is_object());
    levels.push_back(standin::jsonField(row.as_object(), "level"));
    if (levels.size() > 1) {
      EXPECT_GT(standin::jsonField(row.as_object(), "exp"), 0) << "level " << levels.back();
    }
  }
  // Level 1 on, one row a level, in order.
  for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], static_cast<std::int64_t>(i) + 1);
  const std::int64_t highest = std::max(standin::topPlayerLevel(&world), standin::allFeaturesLevel(world));
  EXPECT_GT(static_cast<std::int64_t>(levels.size()), highest) << "the row of level " << highest + 1;
}

// A hero's attributes come from the "role_level" row of his role at the
// player's level: every role has a row for every level a character of this
// world stands at and every level a feature opens at (the characters given to
// try the mine or the abyss stand there), one a level from 1 on, and no
// attribute falls from one level to the next. A missing row leaves the hero
// without attributes.
TEST(StandinPlayerLevelTest, EveryRoleHasItsAttributesAtEveryLevelACharacterStandsAt) {
  const standin::SampleWorld world = *standin::SampleWorld::load();
  const std::int64_t highest = std::max(standin::topPlayerLevel(&world), standin::allFeaturesLevel(world));
  const boost::json::value* roles = world.table("role");
  const boost::json::value* levels = world.table("role_level");
  ASSERT_TRUE(roles && roles->is_array());
  ASSERT_TRUE(levels && levels->is_object());
  for (const boost::json::value& role : roles->as_array()) {
    const std::string id = std::to_string(standin::jsonField(role.as_object(), "id"));
    SCOPED_TRACE("role " + id);
    const boost::json::value* rows = levels->as_object().if_contains(id);
    ASSERT_TRUE(rows && rows->is_array());
    ASSERT_GE(static_cast<std::int64_t>(rows->as_array().size()), highest);
    const object* before = nullptr;
    for (std::size_t i = 0; i < rows->as_array().size(); ++i) {
      const object& row = rows->as_array()[i].as_object();
      EXPECT_EQ(standin::jsonField(row, "level"), static_cast<std::int64_t>(i) + 1);
      for (const char* attribute : {"STR", "INT", "VIT", "DEX"}) {
        if (before) {
          EXPECT_GE(standin::jsonField(row, attribute), standin::jsonField(*before, attribute))
              << attribute << " at level " << i + 1;
        }
      }
      before = &row;
    }
  }
}

class StandinLevelUpTest : public ::testing::Test, public standintest::WorldBench {};

TEST_F(StandinLevelUpTest, ALevelUpByExperienceIsToldToTheCharacterSeenByTheOthersAndListed) {
  const std::int64_t a = enter("a", "阿甲", 1);
  const std::int64_t b = enter("b", "阿乙", 2);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  // Both on the field, where the stage's battles are.
  goToMap(1, 2);
  goToMap(2, 2);
  taken();

  // The bandit chief's battle brings 200 experience: level 2, 100 left.
  const standin::Reply won = winFight(1, 4);
  ASSERT_EQ(won.status, 1);
  EXPECT_EQ(standin::jsonField(won.data.as_object(), "exp"), 200) << "the reply reports the total gained";
  const object player = world.enteredRecord(1)->at("player").as_object();
  EXPECT_EQ(standin::jsonField(player, "level"), 2);
  EXPECT_EQ(standin::jsonField(player, "exp"), 100);

  bool told = false;
  bool seen = false;
  for (const standintest::Pushed& push : taken()) {
    if (push.connection == 1 && push.name == "upLevel") {
      told = true;
      EXPECT_EQ(push.data.at("player"), player) << "the whole player, as the client stores it";
    }
    if (push.connection == 2 && push.name == "mapChange") {
      const array& up = push.data.at("up").as_array();
      ASSERT_EQ(up.size(), 1u);
      EXPECT_EQ(up[0].at(0), a);
      EXPECT_EQ(up[0].at(2), 2) << "the level the other players see";
      seen = true;
    }
    EXPECT_FALSE(push.connection == 2 && push.name == "upLevel") << "only the character is told";
  }
  EXPECT_TRUE(told);
  EXPECT_TRUE(seen);

  // The player lists (the game link's and the web's) show the new level.
  const standin::Reply list = world.players(1);
  ASSERT_EQ(list.status, 1);
  ASSERT_EQ(list.data.as_array().size(), 1u);
  EXPECT_EQ(list.data.as_array()[0].at("level"), 2);
  const array listed = world.playersOf("8", "a");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].at("level"), 2);

  // A battle that brings less than the next level asks changes no level and
  // tells nobody of one.
  ASSERT_EQ(winFight(1, 1).status, 1);
  EXPECT_EQ(standin::jsonField(world.enteredRecord(1)->at("player").as_object(), "level"), 2);
  for (const standintest::Pushed& push : taken()) EXPECT_NE(push.name, "upLevel");
}

TEST_F(StandinLevelUpTest, AQuestsLevelClauseOpensWhenExperienceHasRaisedTheLevel) {
  enter("a", "阿甲", 1);
  // Quest 3 asks for level 2 ("task:2|level:2:99"), held by a character of level 1.
  ASSERT_TRUE(world.editRecord(world.enteredRecord(1)->at("player").at("id").as_int64(), [](object& r) {
    r["task"] =
        object{{"tasks", array{object{{"id", 9}, {"tid", 3}, {"step", 0}, {"status", 0}, {"isRun", false}}}},
               {"taskIds", standin::completedQuestsText({1, 2})}};
  }));
  const standin::Reply locked = *world.act(1, "taskActive", object{{"id", 9}});
  ASSERT_EQ(locked.status, 0);
  EXPECT_EQ(locked.message, boost::json::value(standin::kErrorQuestLocked));
  goToMap(1, 2);
  ASSERT_EQ(winFight(1, 2).status, 1);  // 80: still level 1
  EXPECT_EQ(world.act(1, "taskActive", object{{"id", 9}})->status, 0);
  ASSERT_EQ(winFight(1, 1).status, 1);  // 50 more: level 2
  EXPECT_EQ(world.act(1, "taskActive", object{{"id", 9}})->status, 1);
}

}  // namespace
