// The stand-in's "rankEnter": pages of ten of the level, battle-power and
// arena rankings of the characters and the generated players, every player
// once across the pages, the asker's own rank and value, "next" until the
// tenth page; unknown kinds and pages, and an asker not entered, refused.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/RankActions.h"
#include "tools/standin/World.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;

class StandinRankActionsTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  // The page's data; fails the test when refused.
  object rankPage(std::uint64_t connection, value t, value p) {
    const Reply reply = world.rankEnter(connection, object{{"t", t}, {"p", p}});
    EXPECT_EQ(reply.status, 1) << "t " << t << " p " << p;
    return reply.status == 1 ? reply.data.as_object() : object{};
  }
  static std::int64_t field(const value& row, const char* key) {
    const value* v = row.as_object().if_contains(key);
    return v && v->is_int64() ? v->as_int64() : -1;
  }
};

TEST_F(StandinRankActionsTest, TenPagesOfTenRankEveryPlayerOnceInTheKindsOrder) {
  const std::int64_t me = enter("a", "阿甲", 1, 1);
  ASSERT_GT(me, 0);
  struct Kind {
    int t;
    bool byPower;
  };
  for (const Kind kind : {Kind{0, false}, Kind{1, false}, Kind{2, true}, Kind{3, false}}) {
    SCOPED_TRACE(kind.t);
    std::set<std::int64_t> seen;
    const value* before = nullptr;
    object last;
    array all;
    for (int p = 1; p <= standin::kRankMostPages; ++p) {
      last = rankPage(1, kind.t, p);
      ASSERT_TRUE(last.contains("ret"));
      const array& rows = last.at("ret").as_array();
      EXPECT_EQ(rows.size(), 10u) << p;
      EXPECT_EQ(last.at("next"), value(p < standin::kRankMostPages ? 1 : 0)) << p;
      for (const value& row : rows) all.push_back(row);
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
      const value& row = all[i];
      EXPECT_EQ(field(row, "r"), static_cast<std::int64_t>(i + 1));
      EXPECT_TRUE(seen.insert(field(row, "pid")).second) << "listed twice: " << field(row, "pid");
      // The value column: the role's title for the level rankings, else the power.
      EXPECT_EQ(row.as_object().contains("office"), kind.t <= 1);
      EXPECT_EQ(row.as_object().contains("CBE"), kind.t >= 2);
      if (before) {
        const std::int64_t levelA = field(*before, "level"), levelB = field(row, "level");
        if (kind.byPower) {
          EXPECT_GE(field(*before, "CBE"), field(row, "CBE"));
        } else {
          EXPECT_GE(levelA, levelB);
        }
      }
      before = &row;
    }
    EXPECT_EQ(seen.size(), 100u);
  }
}

TEST_F(StandinRankActionsTest, MineIsTheAskersRankAndValueAndFollowsTheReportedPower) {
  const std::int64_t me = enter("a", "阿甲", 1, 1);
  ASSERT_TRUE(world.editRecord(me, [](object& r) { r["player"].as_object()["level"] = 61; }));
  // Above every generated player by level: first in the level and arena rankings.
  for (int t : {1, 3}) {
    const object page = rankPage(1, t, 1);
    EXPECT_EQ(page.at("mine"), value(object{{"r", 1}, {"value", t == 1 ? 61 : 0}})) << t;
    EXPECT_EQ(field(page.at("ret").as_array()[0], "pid"), me);
    EXPECT_EQ(page.at("ret").as_array()[0].at("name"), value("阿甲"));
  }
  EXPECT_EQ(rankPage(1, 1, 1).at("ret").as_array()[0].at("office"), value("剑客"));
  // No power reported yet: last in the battle-power ranking, beyond page 10.
  EXPECT_EQ(rankPage(1, 2, 1).at("mine"), value(object{{"r", 121}, {"value", 0}}));
  ASSERT_EQ(world.updateCBE(1, object{{"CBE", 999999}, {"cbes", object{}}}).status, 1);
  const object strongest = rankPage(1, 2, 1);
  EXPECT_EQ(strongest.at("mine"), value(object{{"r", 1}, {"value", 999999}}));
  EXPECT_EQ(field(strongest.at("ret").as_array()[0], "CBE"), 999999);

  // Another character is ranked too, and sees its own rank.
  const std::int64_t other = enter("b", "阿乙", 2, 3);
  ASSERT_GT(other, 0);
  const object seen = rankPage(2, 2, 1);
  EXPECT_EQ(field(seen.at("ret").as_array()[0], "pid"), me);
  EXPECT_NE(seen.at("mine").at("r"), value(1));
}

TEST_F(StandinRankActionsTest, UnknownKindsAndPagesAndAskersAreRefused) {
  // Not entered: signed in only.
  standintest::signIn(world, "z", 9);
  EXPECT_EQ(world.rankEnter(9, object{{"t", 1}, {"p", 1}}).message, value(standin::kErrorNotEntered));
  enter("a", "阿甲", 1, 1);
  const std::vector<object> refused = {
      object{{"t", 4}, {"p", 1}},
      object{{"t", -1}, {"p", 1}},
      object{{"t", "x"}, {"p", 1}},
      object{{"t", 1.5}, {"p", 1}},
      object{{"t", 1}, {"p", 0}},
      object{{"t", 1}, {"p", 11}},
      object{{"t", 1}},
      object{{"p", 1}},
      object{{"t", 1}, {"p", array{1}}},
  };
  for (const object& data : refused) {
    const Reply reply = world.rankEnter(1, data);
    EXPECT_EQ(reply.status, 0) << boost::json::serialize(data);
    EXPECT_EQ(reply.message, value(standin::kErrorBadRequest)) << boost::json::serialize(data);
  }
  // Numbers written as text are read as the client's other requests are.
  EXPECT_EQ(world.rankEnter(1, object{{"t", "2"}, {"p", "3"}}).status, 1);
}

TEST_F(StandinRankActionsTest, TheGeneratedPlayersAreTheSameEveryTimeAndNamedAsCharactersAre) {
  const auto& players = standin::generatedRankPlayers();
  ASSERT_EQ(players.size(), static_cast<std::size_t>(standin::kRankGeneratedPlayers));
  std::set<std::string> names;
  for (const standin::RankedPlayer& p : players) {
    EXPECT_GE(p.id, standin::kFirstGeneratedRankId);
    EXPECT_GE(p.level, 1);
    EXPECT_GE(p.roleId, 1);
    EXPECT_LE(p.roleId, 6);
    names.insert(p.name);
  }
  EXPECT_EQ(names.size(), players.size()) << "two generated players share a name";
  EXPECT_EQ(&players, &standin::generatedRankPlayers());
}

}  // namespace
