// The players the stand-in plays itself, turn by turn under the test's
// control.

#include "tools/standin/SimulatedPlayers.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/Servers.h"
#include "tools/standin/World.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::SimulatedPlayer;
using standin::SimulatedPlayers;
using standin::Tile;
using standin::World;

// A world with the sample maps and one character entered on the town, on
// connection 1, whose pushes it keeps.
struct Town : standintest::WorldBench {
  // Connection 1 is the only one entered, so each change on the map is recorded once, as this
  // onlooker hears it.
  Town() { enter("w", "看客", 1, 1); }
  const standin::MapGrid& grid() const { return *world.mapGrid(1); }
  // The "mapChange" pushes so far.
  std::vector<object> changes() const {
    // Copies the pushes without clearing them, so a later call returns the whole history again. A
    // push of any other name fails the test, but is still collected.
    std::vector<object> found;
    for (const standintest::Pushed& p : pushes) {
      EXPECT_EQ(p.name, "mapChange");
      found.push_back(p.data.as_object());
    }
    return found;
  }
};

// Each call has its own world, so two runs share nothing but their arguments. The result is built
// before the locals are destroyed, and the pushes of the players leaving at the end are therefore
// not in it.
std::vector<object> play(std::uint32_t seed, int turns) {
  Town town;
  SimulatedPlayers players(town.world, 1, 4, seed);
  for (int i = 0; i < turns; ++i) players.turn();
  return town.changes();
}

TEST(StandinSimulatedPlayersTest, TheSameSeedPlaysTheSameTurns) {
  const std::vector<object> first = play(7, 200);
  EXPECT_EQ(play(7, 200), first);
  EXPECT_NE(play(8, 200), first);
}

TEST(StandinSimulatedPlayersTest, TheyEnterWalkSitMountAndLeaveWithinTheRules) {
  Town town;
  constexpr int kCount = 5;
  SimulatedPlayers players(town.world, 1, kCount, 3);
  std::map<std::string, int> seen;
  // The last tile seen for each id. Entries stay when a player leaves, so an id that came back
  // would be measured from its old tile.
  std::map<std::int64_t, Tile> where;
  for (int turn = 0; turn < 600; ++turn) {
    players.turn();
    const std::vector<SimulatedPlayer> now = players.players();
    ASSERT_LE(now.size(), static_cast<std::size_t>(kCount));
    array expected;
    for (const SimulatedPlayer& p : now) {
      ASSERT_TRUE(town.grid().open(p.tile)) << standin::tileText(p.tile);
      ASSERT_FALSE(p.state == 1 && p.carId > 0) << "sitting on a mount";
      ASSERT_GE(p.id, SimulatedPlayers::kFirstId);
      if (auto before = where.find(p.id); before != where.end()) {
        // The reach bounds each axis by itself; a diagonal walk may use it fully on both.
        ASSERT_LE(std::abs(p.tile.x - before->second.x), SimulatedPlayers::kWalkReach);
        ASSERT_LE(std::abs(p.tile.y - before->second.y), SimulatedPlayers::kWalkReach);
      }
      where[p.id] = p.tile;
      expected.push_back(World::entryOf(p));
    }
    // The town's list is theirs, by id.
    array listed = town.world.mapPlayers(1).data.as_array();
    // Only the expected entries are sorted, by the id at index 0. The world's list is compared as
    // it comes, which also checks that it is ordered by id and does not name the onlooker.
    std::sort(expected.begin(), expected.end(), [](const value& a, const value& b) {
      return a.as_array()[0].as_int64() < b.as_array()[0].as_int64();
    });
    ASSERT_EQ(listed, expected) << "turn " << turn;
  }
  for (const object& push : town.changes()) {
    EXPECT_EQ(push.at("mid"), 1);
    // Counts the pushes whose list is not empty, not the entries in it: a push with three moves
    // adds 1.
    for (const char* key : {"enters", "leaves", "moves"}) seen[key] += push.at(key).as_array().empty() ? 0 : 1;
    for (const value& entry : push.at("up").as_array()) {
      if (entry.as_array()[7] == 1) ++seen["sat down"];
      if (entry.as_array()[5].as_int64() > 0) ++seen["mounted"];
      // An entry tells only the state after the change, so standing up and dismounting look alike
      // and share one count. An entry with 3 at index 5 and 0 at index 7 counts as mounted alone.
      if (entry.as_array()[7] == 0 && entry.as_array()[5] == 0) ++seen["stood or dismounted"];
    }
  }
  // A kind that never occurred is created here with 0 by the map's operator[], and so fails the
  // check under its own name.
  for (const char* kind : {"enters", "leaves", "moves", "sat down", "mounted", "stood or dismounted"}) {
    EXPECT_GT(seen[kind], 0) << kind;
  }
}

TEST(StandinSimulatedPlayersTest, TheyLeaveWhenTheyGoAndNeedAMapWithAGrid) {
  Town town;
  {
    // The end of this scope destroys the players while the town lives on, and that must take them
    // off the map. Clearing the pushes just before leaves only those departures to be read.
    SimulatedPlayers players(town.world, 1, 3, 1);
    for (int i = 0; i < 3; ++i) players.turn();
    ASSERT_EQ(town.world.mapPlayers(1).data.as_array().size(), 3u);
    town.pushes.clear();
  }
  EXPECT_TRUE(town.world.mapPlayers(1).data.as_array().empty());
  // Ids are gathered in a set, so it does not matter whether the players leave in one push or in
  // several.
  std::set<std::int64_t> left;
  for (const object& push : town.changes()) {
    for (const value& id : push.at("leaves").as_array()) left.insert(id.as_int64());
  }
  EXPECT_EQ(left.size(), 3u);
  EXPECT_THROW(SimulatedPlayers(town.world, 99, 3, 1), std::invalid_argument);
}

}  // namespace
