// The stand-in's abyss tower: the floor record from its own rows, the doors
// by floor, won battles and their buffs, the chests, automatic climbing and
// its price, what it refuses (without changing anything), and the tower kept
// by a world that is opened again.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/DeepActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace {

using boost::json::object;
using boost::json::value;
using standin::Reply;

constexpr std::int64_t kDeepNoon = 1'780'000'000;

object deepRecord(std::int64_t coin2 = 10, std::int64_t coin3 = 10) {
  return standintest::characterRecord(standin::Character{7, "侠客", 2, 3, 0, 0}, 70001,
                                      {{"coin2", coin2}, {"coin3", coin3}});
}

Reply deepAct(object& record, const char* action, object data = {}, std::int64_t now = kDeepNoon) {
  std::optional<Reply> reply =
      standin::answerDeepAction(action, data, record, &standintest::sampleTables(), now);
  EXPECT_TRUE(reply) << action;
  return reply ? *reply : Reply{0, value(-99)};
}

// Walks the record to `floor` by the first door, beating each floor's first
// guard and opening each waiting chest on the way.
void deepClimbTo(object& record, std::int64_t floor) {
  deepAct(record, "deepEnter", object{{"type", 0}});
  while (record.at("deep").at("floor").as_int64() < floor) {
    if (record.at("deep").at("box").as_int64() != 0) {
      ASSERT_EQ(deepAct(record, "deepBox").status, 1);
    }
    if (record.at("deep").at("gd1").as_int64() != 0) {
      ASSERT_EQ(deepAct(record, "deepFight", object{{"type", 1}}).status, 1);
    }
    ASSERT_EQ(deepAct(record, "deepEnter", object{{"type", 1}}).status, 1);
  }
}

TEST(StandinDeepActions, TheFirstEntryIsTheHallWithItsGuardAndAFirstEntryMark) {
  object record = deepRecord();
  Reply first = deepAct(record, "deepEnter", object{{"type", 0}});
  ASSERT_EQ(first.status, 1);
  const object& d = first.data.as_object();
  EXPECT_EQ(d.at("floor"), 0);
  EXPECT_EQ(d.at("mid"), standin::kDeepHallMapId);
  EXPECT_EQ(d.at("s"), 1);
  EXPECT_EQ(d.at("fsi"), 1);
  EXPECT_EQ(d.at("npc"), (object{{"gd1", standin::kDeepFirstGuardNpc}}));
  // The hall's guard: the wolves of the first guard's battle, in its
  // formation.
  EXPECT_EQ(d.at("gd1"), (object{{"pid", 1}, {"rids", boost::json::array{301, 301}}}));
  EXPECT_FALSE(d.contains("gd2"));
  EXPECT_FALSE(d.contains("bid"));
  EXPECT_EQ(d.at("box"), (object{{"box", false}, {"remain", 3}, {"total", 3}}));
  EXPECT_EQ(deepAct(record, "deepEnter", object{{"type", 0}}).data.at("fsi"), 0);
}

// Which door opens on which floor, and where it leads. The sample world's
// first boss floor is 10.
TEST(StandinDeepActions, DoorsOpenByFloorOnceTheirEnemyIsBeaten) {
  struct DoorCase {
    std::int64_t floor;
    std::vector<std::pair<const char*, std::int64_t>> beaten;  // "deepFight" types first
    std::int64_t door;
    std::optional<std::int64_t> leadsTo;  // none: refused
  };
  const std::vector<DoorCase> cases{
      {0, {}, 1, std::nullopt},
      {0, {{"gd1", 1}}, 1, 1},
      {0, {{"gd1", 1}}, 3, std::nullopt},
      {0, {{"gd1", 1}}, 2, std::nullopt},
      {3, {}, 1, std::nullopt},
      {3, {{"gd1", 1}}, 1, 4},
      {3, {{"gd1", 1}}, 2, std::nullopt},
      {3, {{"gd2", 2}}, 2, 5},
      {3, {}, 3, 2},
      {9, {{"gd2", 2}}, 2, 10},
      {10, {}, 1, std::nullopt},
      {10, {{"bid", 3}}, 1, 11},
      {10, {{"bid", 3}}, 2, std::nullopt},
  };
  for (const DoorCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "floor " << c.floor << " door " << c.door);
    object record = deepRecord();
    deepAct(record, "deepEnter", object{{"type", 0}});
    record["deep"].as_object()["floor"] = c.floor;
    // The floor as the tower lays it out on arrival.
    record["deep"].as_object()["gd1"] = c.floor < 10 ? 1 : 0;
    record["deep"].as_object()["gd2"] = c.floor > 0 && c.floor < 10 ? 1 : 0;
    record["deep"].as_object()["bid"] = c.floor >= 10 ? 1 : 0;
    record["deep"].as_object()["box"] = 0;
    for (const auto& [key, type] : c.beaten) {
      ASSERT_EQ(deepAct(record, "deepFight", object{{"type", type}}).status, 1) << key;
    }
    const object before = record;
    Reply reply = deepAct(record, "deepEnter", object{{"type", c.door}});
    if (!c.leadsTo) {
      EXPECT_EQ(reply.status, 0);
      EXPECT_EQ(reply.message, value(standin::kErrorDeepDoorClosed));
      EXPECT_EQ(record, before);
      continue;
    }
    ASSERT_EQ(reply.status, 1);
    EXPECT_EQ(reply.data.at("floor"), *c.leadsTo);
    EXPECT_EQ(reply.data.at("mid"), *c.leadsTo == 0 ? standin::kDeepHallMapId : standin::kDeepFloorMapId);
  }
}

TEST(StandinDeepActions, AWonBattleBeatsItsEnemyOnceAndAddsTheBuffOfALayer) {
  object record = deepRecord();
  deepClimbTo(record, 2);
  Reply floor = deepAct(record, "deepEnter", object{{"type", 0}});
  ASSERT_TRUE(floor.data.as_object().contains("gd2"));
  // Two layers so far (the hall's guard and the first floor's), "ATK_P:5".
  EXPECT_EQ(floor.data.at("buff"), (object{{"ATK_P", 10}}));
  EXPECT_EQ(floor.data.at("npc"), (object{{"gd1", 1001}, {"gd2", 1002}}));
  EXPECT_EQ(floor.data.at("gd2"), (object{{"pid", 1}, {"rids", boost::json::array{13, 14}}}));

  Reply won = deepAct(record, "deepFight", object{{"type", 2}});
  ASSERT_EQ(won.status, 1);
  EXPECT_EQ(won.data, (object{{"buff", object{{"ATK_P", 15}}}}));
  Reply after = deepAct(record, "deepEnter", object{{"type", 0}});
  EXPECT_FALSE(after.data.as_object().contains("gd2"));
  EXPECT_EQ(after.data.at("npc"), (object{{"gd1", 1001}})) << "a beaten guard is no figure of the floor";

  // Again, a boss on a guard floor, and types out of range: refused, nothing
  // changes.
  for (const value& type : {value(2), value(3), value(0), value(4), value("x")}) {
    const object before = record;
    Reply refused = deepAct(record, "deepFight", object{{"type", type}});
    EXPECT_EQ(refused.status, 0) << type;
    EXPECT_EQ(record, before);
  }
}

TEST(StandinDeepActions, AChestWaitsOnItsFloorAndPaysItsRewardOnce) {
  object record = deepRecord();
  deepAct(record, "deepEnter", object{{"type", 0}});
  ASSERT_EQ(deepAct(record, "deepFight", object{{"type", 1}}).status, 1);
  const object before = record;
  // No chest in the hall.
  EXPECT_EQ(deepAct(record, "deepBox").message, value(standin::kErrorDeepNoChest));
  EXPECT_EQ(record, before);

  Reply floor1 = deepAct(record, "deepEnter", object{{"type", 1}});
  EXPECT_EQ(floor1.data.at("box"), (object{{"box", true}, {"remain", 3}, {"total", 3}}));
  const std::int64_t silver = record.at("player").at("coin1").as_int64();
  Reply opened = deepAct(record, "deepBox");
  ASSERT_EQ(opened.status, 1);
  EXPECT_EQ(opened.data.at("box"), (object{{"box", false}, {"remain", 2}, {"total", 3}}));
  // Reward row 1: 500 silver and 100 experience.
  EXPECT_EQ(opened.data.at("data").at("coin1"), silver + 500);
  EXPECT_EQ(record.at("player").at("coin1"), silver + 500);
  EXPECT_EQ(deepAct(record, "deepBox").status, 0);

  // Back down and up again: the opened chest does not come back.
  ASSERT_EQ(deepAct(record, "deepEnter", object{{"type", 3}}).status, 1);
  ASSERT_EQ(deepAct(record, "deepFight", object{{"type", 1}}).status, 1);
  EXPECT_EQ(deepAct(record, "deepEnter", object{{"type", 1}}).data.at("box").at("box"), false);
}

TEST(StandinDeepActions, ABossFloorOffersItsChestOnceTheBossIsBeaten) {
  object record = deepRecord();
  deepClimbTo(record, 10);
  Reply boss = deepAct(record, "deepEnter", object{{"type", 0}});
  EXPECT_EQ(boss.data.at("npc"), (object{{"bid", 303}}));
  EXPECT_EQ(boss.data.at("bid"), 303);
  EXPECT_EQ(boss.data.at("box").at("box"), false);
  ASSERT_EQ(deepAct(record, "deepFight", object{{"type", 3}}).status, 1);
  Reply after = deepAct(record, "deepEnter", object{{"type", 0}});
  EXPECT_FALSE(after.data.as_object().contains("bid"));
  EXPECT_EQ(after.data.at("box").at("box"), true);
}

// Automatic climbing costs "deepAutoCost" (2) ingots a floor up to
// "deepAutoFloor" (8), counting the floor itself while nothing of it is
// beaten; the gift ingots go first. It runs its time, then the record is
// back by hand on floor 8 with its enemies beaten.
TEST(StandinDeepActions, AutomaticClimbingIsPaidRunsItsTimeAndEndsOnItsTopFloor) {
  struct AutoCase {
    std::int64_t floor;
    bool beatFirst;
    std::int64_t coin2, coin3;
    std::optional<std::int64_t> price;  // none: refused
    std::int64_t refusal = 0;
  };
  const std::vector<AutoCase> cases{
      {0, false, 10, 10, 18},  // the hall counts: 8 + 1 floors
      {0, true, 10, 10, 16},   // its guard beaten: 8 floors
      {3, false, 0, 12, 12},   // 5 + 1 floors, gift only
      {0, false, 10, 7, std::nullopt, standin::kErrorNoIngot},
      {9, false, 50, 0, std::nullopt, standin::kErrorDeepNoAuto},
  };
  for (const AutoCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "floor " << c.floor << " beaten " << c.beatFirst);
    object record = deepRecord(c.coin2, c.coin3);
    deepClimbTo(record, c.floor);
    if (c.beatFirst) {
      ASSERT_EQ(deepAct(record, "deepFight", object{{"type", 1}}).status, 1);
    }
    const object before = record;
    Reply reply = deepAct(record, "deepAuto");
    if (!c.price) {
      EXPECT_EQ(reply.status, 0);
      EXPECT_EQ(reply.message, value(c.refusal));
      EXPECT_EQ(record, before);
      continue;
    }
    ASSERT_EQ(reply.status, 1);
    const std::int64_t floors = *c.price / 2;
    EXPECT_EQ(reply.data.at("wasteTimes"), floors * standin::kDeepAutoSecondsPerFloor);
    const std::int64_t fromGift = std::min(*c.price, c.coin3);
    EXPECT_EQ(reply.data.at("data"),
              (object{{"coin2", c.coin2 - (*c.price - fromGift)}, {"coin3", c.coin3 - fromGift}}));
    EXPECT_EQ(record.at("player").at("coin3"), c.coin3 - fromGift);

    // While it runs: status 2 with the seconds left; no door, battle or
    // second climb.
    Reply running = deepAct(record, "deepEnter", object{{"type", 0}}, kDeepNoon + 10);
    EXPECT_EQ(running.data.at("s"), 2);
    EXPECT_EQ(running.data.at("autoTimes"), floors * standin::kDeepAutoSecondsPerFloor - 10);
    for (const char* action : {"deepAuto", "deepFight"}) {
      EXPECT_EQ(deepAct(record, action, object{{"type", 1}}, kDeepNoon + 10).status, 0) << action;
    }
    EXPECT_EQ(deepAct(record, "deepEnter", object{{"type", 3}}, kDeepNoon + 10).status, 0);

    Reply done = deepAct(record, "deepEnter", object{{"type", 0}},
                         kDeepNoon + floors * standin::kDeepAutoSecondsPerFloor);
    EXPECT_EQ(done.data.at("s"), 1);
    EXPECT_EQ(done.data.at("floor"), 8);
    EXPECT_EQ(done.data.at("autoTimes"), 0);
    EXPECT_FALSE(done.data.as_object().contains("gd1"));
    EXPECT_FALSE(done.data.as_object().contains("gd2"));
    EXPECT_EQ(deepAct(record, "deepEnter", object{{"type", 1}}, kDeepNoon + 1000).data.at("floor"), 9);
  }
}

// A world opened again on its file finds the tower where it was left.
TEST(StandinDeepActions, AWorldOpenedAgainKeepsTheTower) {
  vxtest::TempDir folder;
  const std::string file = (folder / "world.sqlite3").string();
  const auto openWorld = [&file] { return standintest::worldOnFile(file, &standintest::sampleTables()); };
  std::int64_t id = 0;
  {
    auto world = openWorld();
    id = standintest::enterNew(*world, "a", "林动", 1);
    ASSERT_NE(id, 0);
    ASSERT_EQ(world->act(1, "deepEnter", object{{"type", 0}})->status, 1);
    ASSERT_EQ(world->act(1, "deepFight", object{{"type", 1}})->status, 1);
    ASSERT_EQ(world->act(1, "deepEnter", object{{"type", 1}})->status, 1);
  }
  auto world = openWorld();
  standintest::signIn(*world, "a", 1);
  ASSERT_EQ(world->enter(1, object{{"id", id}}).status, 1);
  std::optional<Reply> floor = world->act(1, "deepEnter", object{{"type", 0}});
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->data.at("floor"), 1);
  EXPECT_EQ(floor->data.at("fsi"), 0);
  EXPECT_EQ(floor->data.at("buff"), (object{{"ATK_P", 5}}));
}

}  // namespace
