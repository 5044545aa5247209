// The players on a map: walks ("move"), the list of the others
// ("mapPlayers") and the pushes that tell them what changed ("mapChange").

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/MapGrid.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::MapGrid;
using standin::Reply;
using standin::SimulatedPlayer;
using standin::Tile;
using standin::World;

using standintest::Pushed;

// Map 1: a room of six open tiles with a pillar; map 2: two rows of three.
std::map<std::int64_t, MapGrid> grids() {
  std::map<std::int64_t, MapGrid> maps;
  // Five wide and four high, '.' being open: {1, 1}, {2, 1}, {3, 1}, {1, 2} and {3, 2}. The pillar
  // is {2, 2}.
  maps.emplace(1, MapGrid::fromRows({"#####", "#...#", "#.#.#", "#####"}, Tile{1, 1}));
  // The start tile differs from map 1's {1, 1}, so an entry shows which map's start it fell back
  // to.
  maps.emplace(2, MapGrid::fromRows({"...", "..."}, Tile{0, 0}));
  return maps;
}

// The lists are taken as lists of values: an array written as the one entry
// of a braced array would be read by some compilers as a copy of that entry.
using Entries = std::initializer_list<value>;
// The data expected of a "mapChange" push. The five keys are there even when a list is empty,
// because the tests compare whole objects.
object push(std::int64_t mid, Entries enters, Entries leaves, Entries moves, Entries up) {
  const auto list = [](Entries entries) { return array(entries.begin(), entries.end()); };
  return object{{"mid", mid}, {"enters", list(enters)}, {"leaves", list(leaves)}, {"moves", list(moves)}, {"up", list(up)}};
}

// Runs each test on a world of its own from WorldBench, which also supplies enter and taken, the
// helpers for bringing a character in and for collecting the pushes.
class StandinMapPlayersTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  // The world judges tiles by the two small maps above instead of the served ones.
  StandinMapPlayersTest() : WorldBench(grids()) {}

  // Puts the character on another map before it enters.
  void placeOn(std::int64_t id, std::int64_t mapId) {
    // Changes the map alone; the stored tile stays as it was. A failed ASSERT leaves only this
    // helper, and the test goes on.
    ASSERT_TRUE(world.editRecord(id, [&](object& r) { r["player"].as_object()["mapId"] = mapId; }));
  }
  // Takes the world as a parameter because the restart test opens worlds of its own. Answers an
  // empty text when no character is entered on the connection.
  std::string posOf(World& w, std::uint64_t connection) {
    std::optional<object> record = w.enteredRecord(connection);
    return record ? std::string(record->at("player").at("pos").as_string()) : "";
  }
  // On a refusal the status check fails and an empty list comes back, so that as_array is not
  // called on a reply without one.
  array listOn(std::uint64_t connection) {
    Reply reply = world.mapPlayers(connection);
    EXPECT_EQ(reply.status, 1);
    return reply.status == 1 ? reply.data.as_array() : array{};
  }
};

TEST_F(StandinMapPlayersTest, AWalkKeepsAnOpenTileOfTheMapAndRefusesAnyOther) {
  EXPECT_EQ(world.move(1, object{{"pos", "{1, 1}"}}).status, 0) << "nobody entered";
  enter("a", "阿甲", 1);
  struct Case {
    value pos;
    bool accepted;
  };
  // {5, 1} and {1, 4} lie just past the right and bottom edges, {2, 2} is the pillar. Null stands
  // for a request without "pos", and 7 for one that is not a text.
  const Case cases[] = {
      {"{3, 1}", true},  {"{1,2}", true},     {"{0, 0}", false},   {"{2, 2}", false}, {"{5, 1}", false},
      {"{1, 4}", false}, {"{-1, 1}", false},  {"{1.5, 1}", false}, {"1, 1", false},   {7, false},
      {nullptr, false},  {"{3.0, 2}", true},
  };
  std::string kept = posOf(world, 1);
  for (const Case& c : cases) {
    object data;
    if (!c.pos.is_null()) data["pos"] = c.pos;
    Reply reply = world.move(1, data);
    EXPECT_EQ(reply.status, c.accepted ? 1 : 0) << c.pos;
    if (c.accepted) {
      // The record keeps the tile in its written form, not the text as sent: "{1,2}" is stored as
      // "{1, 2}" and "{3.0, 2}" as "{3, 2}".
      kept = standin::tileText(*standin::tileFromText(c.pos.as_string()));
    } else {
      ASSERT_TRUE(reply.message && reply.message->is_string()) << c.pos;
      EXPECT_FALSE(reply.message->as_string().empty());
    }
    // Checked after refusals too: the position must still be that of the last accepted walk.
    EXPECT_EQ(posOf(world, 1), kept) << c.pos;
  }
  EXPECT_EQ(kept, "{3, 2}");

  // On a map the stand-in has no grid for, no tile can be judged.
  const std::int64_t other = enter("b", "阿乙", 2);
  // {1, 1} is open on map 1, so the refusal comes from the unknown map and not from the tile.
  ASSERT_TRUE(world.editRecord(other, [](object& r) { r["player"].as_object()["mapId"] = 99; }));
  EXPECT_EQ(world.move(2, object{{"pos", "{1, 1}"}}).status, 0);
}

TEST_F(StandinMapPlayersTest, AnEntryIsNineValuesReadFromTheStoredRecord) {
  EXPECT_EQ(world.mapPlayers(2).status, 0) << "nobody entered";
  const std::int64_t a = enter("a", "阿甲", 1);
  enter("b", "阿乙", 2);
  // A copy of the record as it was on entering; each case starts from it.
  const object original = *world.enteredRecord(1);
  struct Case {
    const char* what;
    std::function<void(object& player, object& record)> edit;
    array entry;
  };
  // Builds an edit that wears a suit. The values are captured by copy because the edit runs after
  // this call has returned. "eq2" names a bag entry by its "id", while the entry sent to others
  // holds that bag entry's "eid".
  auto withSuit = [](std::int64_t worn, array bag) {
    return [worn, bag](object&, object& record) {
      record["roles"].as_array()[0].as_object()["eq2"] = worn;
      record["ilist"].as_object()["equip"] = bag;
    };
  };
  // An entry runs id, name, level, a fourth value that no case changes, suit, "car", tile, "state"
  // and guild name. The stored tile is used only if it is open on the map: {3, 2} stays, while the
  // pillar {2, 2} and "here" both give the start tile {1, 1}.
  const Case cases[] = {
      {"a new record: its start point lies off this small map, so the map's start tile",
       [](object&, object&) {}, array{a, "阿甲", 1, 2, 0, 0, "{1, 1}", 0, ""}},
      {"level, mount and sitting",
       [](object& p, object&) {
         p["level"] = 7;
         p["car"] = 2;
         p["state"] = 1;
       },
       array{a, "阿甲", 7, 2, 0, 2, "{1, 1}", 1, ""}},
      {"an open tile", [](object& p, object&) { p["pos"] = "{3, 2}"; },
       array{a, "阿甲", 1, 2, 0, 0, "{3, 2}", 0, ""}},
      {"a closed tile", [](object& p, object&) { p["pos"] = "{2, 2}"; },
       array{a, "阿甲", 1, 2, 0, 0, "{1, 1}", 0, ""}},
      {"no tile", [](object& p, object&) { p["pos"] = "here"; },
       array{a, "阿甲", 1, 2, 0, 0, "{1, 1}", 0, ""}},
      {"the suit worn is the equipment's id",
       withSuit(5, array{object{{"id", 4}, {"eid", 101}}, object{{"id", 5}, {"eid", 103}}}),
       array{a, "阿甲", 1, 2, 103, 0, "{1, 1}", 0, ""}},
      {"a suit slot naming nothing in the bag", withSuit(9, array{object{{"id", 5}, {"eid", 103}}}),
       array{a, "阿甲", 1, 2, 0, 0, "{1, 1}", 0, ""}},
      {"a guild",
       [](object&, object& r) {
         r["ally"] = object{{"n", "青龙会"}};
       },
       array{a, "阿甲", 1, 2, 0, 0, "{1, 1}", 0, "青龙会"}},
  };
  for (const Case& c : cases) {
    // Putting the original back first keeps one case's edit out of the next.
    ASSERT_TRUE(world.editRecord(a, [&](object& record) {
      record = original;
      c.edit(record["player"].as_object(), record);
    }));
    // Read by the other player, since a player's own list leaves it out.
    EXPECT_EQ(listOn(2), array{value(c.entry)}) << c.what;
  }
}

TEST_F(StandinMapPlayersTest, TheListHoldsTheOthersOnTheSameMapOnly) {
  const std::int64_t a = enter("a", "阿甲", 1);
  const std::int64_t b = enter("b", "阿乙", 2);
  const std::int64_t c = enter("c", "阿丙", 3);
  // Done while the character is in the game, so the lists have to follow the stored map and not
  // the one it entered on.
  placeOn(c, 2);
  // Logged in, its character not entered: on no map.
  standintest::signIn(world, "d", 4);
  ASSERT_EQ(world.create(4, object{{"name", "阿丁"}, {"rid", 1}}).status, 1);
  // Stands on map 1 at {3, 1} with mount 1.
  SimulatedPlayer simulated{900001, "路人", 3, 4, 0, 1, 1, Tile{3, 1}, 0, ""};
  ASSERT_TRUE(world.putSimulated(simulated));

  auto ids = [](const array& list) {
    std::vector<std::int64_t> found;
    for (const value& entry : list) found.push_back(entry.as_array()[0].as_int64());
    return found;
  };
  // Characters come first, then simulated players, and the asking player is not among them.
  EXPECT_EQ(ids(listOn(1)), (std::vector<std::int64_t>{b, 900001}));
  EXPECT_EQ(ids(listOn(2)), (std::vector<std::int64_t>{a, 900001}));
  EXPECT_EQ(ids(listOn(3)), std::vector<std::int64_t>{});
  EXPECT_EQ(listOn(1)[1], World::entryOf(simulated));
  EXPECT_EQ(world.mapPlayers(4).status, 0);

  // Leaving the game takes the character out of the others' lists at once.
  world.leave(2);
  EXPECT_EQ(ids(listOn(1)), (std::vector<std::int64_t>{900001}));
  ASSERT_TRUE(world.removeSimulated(900001));
  // The second removal finds nothing and says so.
  EXPECT_FALSE(world.removeSimulated(900001));
  EXPECT_EQ(ids(listOn(1)), std::vector<std::int64_t>{});
  // A simulated player never takes a character's id.
  simulated.id = a;
  EXPECT_FALSE(world.putSimulated(simulated));
}

TEST_F(StandinMapPlayersTest, PushesTellTheOtherPlayersOnTheMapWhatChanged) {
  const std::int64_t a = enter("a", "阿甲", 1);
  EXPECT_TRUE(taken().empty()) << "nobody else is on the map";
  const std::int64_t b = enter("b", "阿乙", 2);
  const array bEntry{b, "阿乙", 1, 2, 0, 0, "{1, 1}", 0, ""};
  // Takes the pushes gathered since the last take and compares them in order, connection by
  // connection. The size is asserted first so that the loop cannot index past the wanted list.
  auto expect = [&](std::vector<std::pair<std::uint64_t, object>> wanted, const char* why) {
    std::vector<Pushed> got = taken();
    ASSERT_EQ(got.size(), wanted.size()) << why;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].connection, wanted[i].first) << why;
      EXPECT_EQ(got[i].name, "mapChange") << why;
      EXPECT_EQ(got[i].data, wanted[i].second) << why;
    }
  };
  expect({{1, push(1, {bEntry}, {}, {}, {})}}, "b entered");
  const std::int64_t c = enter("c", "阿丙", 3);
  // Throws away the pushes about c's entering, which the next expect would otherwise count.
  taken();
  world.leave(3);
  // c is out of the game by now, so the edit tells nobody; only the two "leaves" are expected.
  placeOn(c, 2);
  expect({{1, push(1, {}, {c}, {}, {})}, {2, push(1, {}, {c}, {}, {})}}, "c left the game");
  ASSERT_EQ(world.enter(3, object{{"id", c}}).status, 1);
  expect({}, "c entered on map 2, where nobody is");

  ASSERT_EQ(world.move(1, object{{"pos", "{3, 1}"}}).status, 1);
  expect({{2, push(1, {}, {}, {array{a, "{3, 1}"}}, {})}}, "a walked");
  ASSERT_EQ(world.move(1, object{{"pos", "{0, 0}"}}).status, 0);
  // Accepted, but a already stands on {3, 1}, so nothing changed for the others.
  ASSERT_EQ(world.move(1, object{{"pos", "{3, 1}"}}).status, 1);
  expect({}, "a refused walk and a walk to where a stands");

  // An edit of the record is pushed just as a walk is. "up" carries the whole entry, not only the
  // changed value.
  ASSERT_TRUE(world.editRecord(a, [](object& r) { r["player"].as_object()["state"] = 1; }));
  expect({{2, push(1, {}, {}, {}, {array{a, "阿甲", 1, 2, 0, 0, "{3, 1}", 1, ""}})}}, "a sat down");
  ASSERT_TRUE(world.editRecord(a, [](object& r) {
    r["player"].as_object()["pos"] = "{1, 2}";
    r["player"].as_object()["car"] = 1;
  }));
  // The tile goes into "moves" and the mount into "up", in one push; the entry in "up" already has
  // the new tile.
  expect({{2, push(1, {}, {}, {array{a, "{1, 2}"}}, {array{a, "阿甲", 1, 2, 0, 1, "{1, 2}", 1, ""}})}},
         "a moved and mounted at once");
  // Silver is not among the nine values of an entry.
  ASSERT_TRUE(world.editRecord(a, [](object& r) { r["player"].as_object()["coin1"] = 5; }));
  expect({}, "nothing the others see changed");

  // "enterMap": a leaves map 1 for map 2, where c is; its tile there is
  // map 2's start tile until it walks.
  ASSERT_EQ(world.act(1, "enterMap", object{{"mid", 2}})->status, 1);
  // Those left behind and those on the new map each get a push naming their own map, and a gets
  // none. The mount and the sitting state go along.
  expect({{2, push(1, {}, {a}, {}, {})},
          {3, push(2, {array{a, "阿甲", 1, 2, 0, 1, "{0, 0}", 1, ""}}, {}, {}, {})}},
         "a changed maps");
  ASSERT_EQ(world.act(1, "enterMap", object{{"mid", 77}})->status, 0);
  expect({}, "a refused map change");

  // A closed connection ends the session as "logout" does.
  world.logout(3);
  // Only a, now on map 2 with c, is told; b is still on map 1.
  expect({{1, push(2, {}, {c}, {}, {})}}, "c logged out");
}

TEST_F(StandinMapPlayersTest, TheTileIsKeptInTheRecordAcrossEnterInitAndARestart) {
  // Declared before the worlds, so it outlives the one that has its file open.
  vxtest::TempDir folder;
  const std::string file = (folder / "world.sqlite3").string();
  std::int64_t id = 0;
  {
    // The block ends the first world before the second opens the same file, which stands for the
    // restart.
    std::unique_ptr<World> w = openWorld(file);
    id = enter(*w, "a", "阿甲", 1);
    ASSERT_EQ(w->move(1, object{{"pos", "{3, 2}"}}).status, 1);
    // Writes to another part of the record, to show that storing a tile does not overwrite it.
    ASSERT_EQ(w->act(1, "cliAttrSet", object{{"key", "step"}, {"value", 4}})->status, 1);
    ASSERT_EQ(w->leave(1).status, 1);
    ASSERT_EQ(w->enter(1, object{{"id", id}}).status, 1);
    EXPECT_EQ(posOf(*w, 1), "{3, 2}");
    // The last walk is followed by neither leave nor logout, so the tile has to reach the file
    // without them.
    ASSERT_EQ(w->move(1, object{{"pos", "{1, 2}"}}).status, 1);
  }
  std::unique_ptr<World> w = openWorld(file);
  enter(*w, "a", "阿甲", 1);
  // Enters by the id from the first world, so the record read below is that character's.
  ASSERT_EQ(w->enter(1, object{{"id", id}}).status, 1);
  std::optional<object> record = w->enteredRecord(1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->at("player").at("pos"), "{1, 2}");
  EXPECT_EQ(record->at("player").at("mapId"), 1);
  EXPECT_EQ(record->at("cliAttr").at("step"), 4) << "the rest of the record is kept with it";
}

TEST_F(StandinMapPlayersTest, SimulatedPlayersArePushedLikeCharacters) {
  enter("a", "阿甲", 1);
  SimulatedPlayer p{900001, "路人", 3, 4, 0, 0, 1, Tile{3, 1}, 0, "帮"};
  ASSERT_TRUE(world.putSimulated(p));
  // From here each step changes one field of the step before, so that each push can be traced to
  // one cause: the tile, then the mount, then the map.
  SimulatedPlayer walked = p;
  walked.tile = Tile{1, 2};
  ASSERT_TRUE(world.putSimulated(walked));
  SimulatedPlayer mounted = walked;
  mounted.carId = 2;
  ASSERT_TRUE(world.putSimulated(mounted));
  SimulatedPlayer elsewhere = mounted;
  elsewhere.mapId = 2;
  ASSERT_TRUE(world.putSimulated(elsewhere));
  ASSERT_TRUE(world.removeSimulated(p.id));
  std::vector<Pushed> got = taken();
  // Five calls, four pushes: the player was on map 2 when it was removed, where nobody is to be
  // told.
  ASSERT_EQ(got.size(), 4u);
  for (const Pushed& pushed : got) EXPECT_EQ(pushed.connection, 1u);
  EXPECT_EQ(got[0].data, push(1, {array{900001, "路人", 3, 4, 0, 0, "{3, 1}", 0, "帮"}}, {}, {}, {}));
  EXPECT_EQ(got[1].data, push(1, {}, {}, {array{900001, "{1, 2}"}}, {}));
  EXPECT_EQ(got[2].data, push(1, {}, {}, {}, {array{900001, "路人", 3, 4, 0, 2, "{1, 2}", 0, "帮"}}));
  // Moving to another map is a plain "leaves" for those who stay.
  EXPECT_EQ(got[3].data, push(1, {}, {900001}, {}, {}));
}

}  // namespace
