// The stand-in's answers around battles: other players' data for the arena,
// duels and practice teams, a won battle's reward and the day's free speed-ups.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinTestSupport.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/GameFrames.h"
#include "tools/standin/GuildActions.h"
#include "tools/standin/GuildPractice.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RankActions.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/Servers.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;
using standin::SimulatedPlayer;
using standin::Tile;

// The sample world with fight rows and speed levels of the test's own, so
// that the rewards below do not move with the sample world's rows.
class StandinBattleActionsTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  // Builds a private copy of the sample world, replaces the rows the tests count on, and loads the
  // result into the bench's `tables`. All the writing has to come before the load, which reads the
  // files from the folder.
  StandinBattleActionsTest() {
    namespace fs = std::filesystem;
    fs::copy(standin::SampleWorld::defaultFolder(), folder.path(), fs::copy_options::recursive);
    // Fills up a fight row: each of the cells s1 to s15 that the row does not name becomes empty
    // text, and the icon and background are the same for all. A row below therefore lists just the
    // cells and rewards that matter to its case.
    auto cells = [](object row) {
      for (int cell = 1; cell <= 15; ++cell) {
        const std::string key = "s" + std::to_string(cell);
        if (!row.contains(key)) row[key] = "";
      }
      row["icon"] = 301;
      row["BG"] = "fstage01";
      return row;
    };
    // A cell reads monster, level and an optional mode. Without a mode, or with mode 1, the level
    // counts as written; mode 2 adds it to the character's level and mode 3 subtracts it. Row 5
    // names its own reward, and row 6 holds only entries that yield no monster.
    const array fights{
        cells({{"id", 1}, {"s5", "301:2"}, {"s8", "301:3"}}),
        cells({{"id", 2}, {"s2", "302:4:2"}}),
        cells({{"id", 3}, {"s2", "302:4:3"}, {"s3", "302:4:1"}}),
        cells({{"id", 4}, {"s1", "302:20:3"}}),
        cells({{"id", 5}, {"s1", "301:1"}, {"coin1", 7}, {"exp", 300}, {"train", 2}}),
        cells({{"id", 6}, {"s2", "999:5"}, {"s3", "abc"}, {"s4", "301:0"}, {"s5", "301:2:"}, {"s6", "0:4"}}),
    };
    write("fight.json", fights);
    // Each of them a monster's battle of a stage in the town, where the
    // characters are.
    write("stage.json", array{object{{"id", 1},
                                     {"name", "试炼"},
                                     {"mapId", 1},
                                     {"monster",
                                      "301:{12, 8}:1|302:{18, 10}:2|302:{20, 10}:3|303:{24, 6}:4|"
                                      "301:{4, 4}:5|301:{5, 5}:6"}}});
    array settings = readTable("setting.json");
    // Taken by reference, so that the edit reaches the array written back below; the other
    // settings keep their sample values.
    for (value& entry : settings) {
      // The speeds offered become 1, 1.5 and 2, which are the multipliers the speed-up test
      // expects to be accepted.
      if (entry.at("key") == "fightSpeeds") entry.as_object()["value"] = "0:1|3:1.5|6:2";
    }
    write("setting.json", settings);
    std::string error;
    std::optional<standin::SampleWorld> loaded = standin::SampleWorld::load(folder.path().string(), &error);
    // Not an ASSERT, because GoogleTest's fatal checks cannot be used in a constructor. The
    // condition below keeps a failed load from being dereferenced.
    EXPECT_TRUE(loaded) << error;
    if (loaded) tables = std::move(*loaded);
  }

  array readTable(const std::string& name) {
    return boost::json::parse(vxtest::readFile(folder / name)).as_array();
  }
  // Replaces the whole file. The stream is a temporary, so it is flushed and closed when the
  // statement ends, and a later read or load sees the complete rows.
  void write(const std::string& name, const array& rows) {
    std::ofstream(folder / name, std::ios::trunc) << boost::json::serialize(rows);
  }
  // Sets the level alone, leaving experience and the rest as they were. A failed ASSERT in here
  // ends only this helper; the calling test runs on, marked as failed.
  void setLevel(std::int64_t id, std::int64_t level) {
    ASSERT_TRUE(world.editRecord(id, [&](object& r) { r["player"].as_object()["level"] = level; }));
  }
  // Returns a copy, so a value taken before a request can be compared with one taken after it. A
  // character must have been entered on the connection.
  object player(std::uint64_t connection) {
    return world.enteredRecord(connection)->at("player").as_object();
  }

  // Constructed before the constructor's body runs, which copies the sample world into it, and
  // kept until the test is over.
  vxtest::TempDir folder;
};

// What the client's battle reads of another player, from a record.
object battleData(const object& record) {
  // Of the item lists only equipment and fates are passed on; everything else the record holds,
  // such as quests, is left out. A record lacking one of these parts throws here.
  return object{
      {"player", record.at("player")},
      {"position", record.at("position")},
      {"roles", record.at("roles")},
      {"ilist", object{{"equip", record.at("ilist").at("equip")}, {"fate", record.at("ilist").at("fate")}}}};
}

// Three characters, a passer-by and the rankings' generated players cover the kinds of opponent.
// The test first pins the ladder's order, then builds the expected data for each kind, and last
// runs the single requests and the practice team against it.
TEST_F(StandinBattleActionsTest, OtherPlayersDataComesFromTheWorldByRankIdOrTeam) {
  const std::int64_t a = enter("a", "阿甲", 1, 1);
  const std::int64_t b = enter("b", "阿乙", 2, 3);
  const std::int64_t c = enter("c", "阿丙", 3, 5);
  // The levels make the ladder's order b, a, c, which differs from the order of entering, so a
  // ladder sorted by entry or by id would be noticed.
  setLevel(a, 10);
  setLevel(b, 20);
  setLevel(c, 5);
  const SimulatedPlayer walker{900001, "路人", 30, 4, 103, 0, 1, Tile{20, 17}, 0, ""};
  ASSERT_TRUE(world.putSimulated(walker));
  // The world's characters by level (20, 10, 5), and the rankings'
  // generated players among them where their levels put them (at one level,
  // their battle power first); the passer-by in the town is on no ladder.
  const std::vector<std::int64_t> ladder = world.arenaRanking();
  const std::int64_t ownLevels[] = {20, 10, 5};
  std::vector<std::int64_t> own;
  // Walks the ladder from the top, collecting the world's own characters. At each generated
  // player, the characters already passed must be exactly those of a higher level: one of level 15
  // has only b (20) before him, so `own` must hold one id by then.
  for (std::int64_t id : ladder) {
    const standin::RankedPlayer* generated = standin::generatedRankPlayer(id);
    if (!generated) {
      own.push_back(id);
      continue;
    }
    // The comparison is strict, so a generated player of level 10 is expected ahead of a, who is
    // level 10 too.
    const auto above = std::count_if(std::begin(ownLevels), std::end(ownLevels),
                                     [&](std::int64_t level) { return level > generated->level; });
    EXPECT_EQ(static_cast<std::size_t>(above), own.size()) << id;
  }
  ASSERT_EQ(own, (std::vector<std::int64_t>{b, a, c}));
  // The size leaves no room for the passer-by: three characters and the generated players are all
  // the ladder holds.
  ASSERT_EQ(ladder.size(), 3u + standin::kRankGeneratedPlayers);
  // First: a generated player of level 60.
  ASSERT_NE(standin::generatedRankPlayer(ladder.front()), nullptr);
  const standin::RankedPlayer& topGenerated = *standin::generatedRankPlayer(ladder.front());
  EXPECT_EQ(topGenerated.level, 60);

  // Taken after the levels are set, since the level is part of the answer. The same snapshot
  // serves the arena, the duel and the team below, so nothing in between may change b's record.
  const object ofB = battleData(*world.enteredRecord(2));
  // The passer-by's data is made up from the few values he was put in with: his hero 4 stands
  // alone in cell s8, and his suit 103 becomes equipment 1, which the hero's `eq2` refers to.
  const object ofWalker = boost::json::parse(R"({
      "player": {"id": 900001, "name": "路人", "level": 30, "rid": 4, "posId": 1, "vip": 0},
      "position": [{"id": 1, "posId": 1, "level": 1, "s1": 0, "s2": 0, "s3": 0, "s4": 0, "s5": 0, "s6": 0, "s7": 0,
                    "s8": 4, "s9": 0, "s10": 0, "s11": 0, "s12": 0, "s13": 0, "s14": 0, "s15": 0}],
      "roles": [{"id": 1, "rid": 4, "status": 1, "armLevel": 1, "sk": 0, "quality": 0, "eq1": 0, "eq2": 1, "eq3": 0,
                 "eq4": 0, "eq5": 0, "eq6": 0, "fate1": 0, "fate2": 0, "fate3": 0, "fate4": 0, "fate5": 0,
                 "fate6": 0}],
      "ilist": {"equip": [{"id": 1, "eid": 103, "level": 0, "used": 1}], "fate": []}})")
                              .as_object();
  // A generated player: his hero alone, as a simulated player's, wearing nothing.
  object ofGenerated = ofWalker;
  ofGenerated["player"] = object{{"id", topGenerated.id},
                                 {"name", topGenerated.name},
                                 {"level", topGenerated.level},
                                 {"rid", topGenerated.roleId},
                                 {"posId", 1},
                                 {"vip", 0}};
  ofGenerated["position"].as_array()[0].as_object()["s8"] = topGenerated.roleId;
  ofGenerated["roles"].as_array()[0].as_object()["rid"] = topGenerated.roleId;
  // The equipment list is emptied below, so the hero must not refer to an item in it.
  ofGenerated["roles"].as_array()[0].as_object()["eq2"] = 0;
  ofGenerated["ilist"] = object{{"equip", array()}, {"fate", array()}};
  ASSERT_EQ(ofB.at("player").at("id"), b);
  // Makes sure the snapshot really shows b's own hero, role 3, before it is used as the expected
  // answer.
  ASSERT_EQ(ofB.at("position").as_array()[0].at("s8"), 3) << "b's hero in its formation";

  struct Case {
    const char* what;
    std::uint64_t connection;
    std::string action;
    object data;
    std::optional<object> answer;  // nothing: refused with a text
  };
  // For "arenaStart", `rk` carries the rival's id rather than a place, as a number or as text. The
  // passer-by 900001 shows how the requests differ: he is refused in the arena, being on no
  // ladder, yet can be met in a duel.
  const Case cases[] = {
      {"arena rival: a simulated player, on no ladder", 1, "arenaStart", {{"rk", 900001}}, std::nullopt},
      {"arena rival: a character, as text", 1, "arenaStart", {{"rk", std::to_string(b)}}, ofB},
      {"arena rival: a generated player", 1, "arenaStart", {{"rk", topGenerated.id}}, ofGenerated},
      {"arena rival is the asker", 1, "arenaStart", {{"rk", a}}, std::nullopt},
      {"arena rival for another", 2, "arenaStart", {{"rk", a}}, battleData(*world.enteredRecord(1))},
      {"arena rival 0", 1, "arenaStart", {{"rk", 0}}, std::nullopt},
      {"arena rival off the ladder", 1, "arenaStart", {{"rk", 12345}}, std::nullopt},
      {"arena rival not a number", 1, "arenaStart", {{"rk", "one"}}, std::nullopt},
      {"arena without a rival", 1, "arenaStart", {}, std::nullopt},
      {"duel with a character", 1, "socialFight", {{"pid", b}}, ofB},
      {"duel with a simulated player", 3, "socialFight", {{"pid", 900001}}, ofWalker},
      {"duel with oneself", 2, "socialFight", {{"pid", b}}, std::nullopt},
      {"duel with nobody", 1, "socialFight", {{"pid", 12345}}, std::nullopt},
      {"duel with id -1", 1, "socialFight", {{"pid", -1}}, std::nullopt},
      {"nothing entered on the connection", 9, "arenaStart", {{"rk", 900001}}, std::nullopt},
      {"nothing entered on the connection", 9, "socialFight", {{"pid", b}}, std::nullopt},
      {"nothing entered on the connection", 9, "TeamFight", {{"tid", b}}, std::nullopt},
      {"an unknown team", 1, "TeamFight", {{"tid", 777}}, std::nullopt},
      {"a team without an id", 1, "TeamFight", {}, std::nullopt},
  };
  for (const Case& k : cases) {
    // Anything that is not one of the two named actions goes to `teamFight`, so a case with a new
    // action needs its own branch here.
    const Reply reply = k.action == "arenaStart"    ? world.arenaStart(k.connection, k.data)
                        : k.action == "socialFight" ? world.socialFight(k.connection, k.data)
                                                    : world.teamFight(k.connection, k.data);
    if (k.answer) {
      EXPECT_EQ(reply.status, 1) << k.what;
      EXPECT_EQ(reply.data, value(*k.answer)) << k.what;
    } else {
      EXPECT_EQ(reply.status, 0) << k.what;
      // These refusals explain themselves in a text, unlike those of "fightWin", which answer a
      // numeric code.
      ASSERT_TRUE(reply.message && reply.message->is_string()) << k.what;
      EXPECT_FALSE(reply.message->as_string().empty()) << k.what;
    }
  }

  // A practice team is its members, in the order they joined, and the
  // figures they placed (a simulated member's hero stands at once).
  standin::GuildActions guilds(world);
  standin::GuildPractice practice(world, nullptr);
  // The three become members of one guild before the team is opened. Here a is the founder and, by
  // opening the team below, also its leader, the `lid` of the answer.
  ASSERT_EQ(guilds.found(standin::ListedPlayer{a, "阿甲", 1, 10}, "青龙会").status, 1);
  const std::int64_t guild = guilds.membership(a)->guild;
  ASSERT_EQ(guilds.admit(guild, standin::ListedPlayer{900001, "路人", 4, 30}, 6).status, 1);
  ASSERT_EQ(guilds.admit(guild, standin::ListedPlayer{b, "阿乙", 3, 20}, 6).status, 1);
  const Reply opened = practice.open(a, 3);
  ASSERT_EQ(opened.status, 1);
  const std::int64_t team = opened.data.at("tid").as_int64();
  // `pos` maps a place to the hero put there: a puts hero 1 on place 2, and later b puts hero 3 on
  // place 0. The passer-by sends no such request and is expected on place 1.
  ASSERT_EQ(practice.act(1, "allyTTBoxMove", object{{"pos", object{{"2", 1}}}})->status, 1);
  // He joins before b, which is why the expected players read a, the passer-by, b, although b's
  // hero stands on the first place.
  ASSERT_EQ(practice.join(900001, team).status, 1);
  ASSERT_EQ(practice.join(b, team).status, 1);
  ASSERT_EQ(practice.act(2, "allyTTBoxMove", object{{"pos", object{{"0", 3}}}})->status, 1);
  Reply fought = world.teamFight(1, object{{"tid", team}});
  ASSERT_EQ(fought.status, 1);
  EXPECT_EQ(fought.data.at("lid"), a);
  EXPECT_EQ(fought.data.at("players"), (array{battleData(*world.enteredRecord(1)), ofWalker, ofB}));
  EXPECT_EQ(fought.data.at("mb"), (object{{"0", object{{"pid", b}, {"rid", 3}}},
                                          {"1", object{{"pid", 900001}, {"rid", 4}}},
                                          {"2", object{{"pid", a}, {"rid", 1}}}}));
  EXPECT_EQ(world.teamFight(2, object{{"tid", std::to_string(team)}}).status, 1) << "a member asks, as text";
  // The character on connection 3 entered the world but never joined the team, so even the right
  // team id gets him nothing.
  EXPECT_EQ(world.teamFight(3, object{{"tid", team}}).status, 0) << "not his team";
}

// One character wins fight after fight, so each case is measured from the totals the one before it
// left. The second case claims huge amounts and must gain exactly what the first did.
TEST_F(StandinBattleActionsTest, AWonBattleIsRewardedFromTheFightRowNotFromTheClaim) {
  const std::int64_t id = enter("a", "阿甲", 1, 1);
  // Modes 2 and 3 reckon from this level. The checks also add experience straight to the old
  // total, which holds only while no level is gained; the paid cases bring 2050 in all.
  setLevel(id, 10);
  struct Case {
    object data;
    std::optional<object> gained;  // nothing: refused
  };
  // A monster is worth 20 silver and 50 experience per level. Fight 1 has levels 2 and 3, so 5
  // levels give 100 and 250; fight 2 has 10 + 4 = 14, giving 280 and 700; fight 3 has 6 + 4 = 10,
  // giving 200 and 500.
  const Case cases[] = {
      {{{"fid", 1}}, object{{"coin1", 100}, {"exp", 250}}},
      {{{"fid", "1"}, {"coin1", 999999}, {"exp", 999999}}, object{{"coin1", 100}, {"exp", 250}}},
      {{{"fid", 2}}, object{{"coin1", 280}, {"exp", 700}}},              // mode 2: 10 + 4
      {{{"fid", 3}}, object{{"coin1", 200}, {"exp", 500}}},              // mode 3: 10 - 4, and mode 1: 4
      {{{"fid", 4}}, object{{"coin1", 20}, {"exp", 50}}},                // 10 - 20: at least level 1
      {{{"fid", 5}}, object{{"coin1", 7}, {"exp", 300}, {"train", 2}}},  // the row's own reward
      {{{"fid", 6}}, std::nullopt},                                      // no monster in its cells
      {{{"fid", 0}}, std::nullopt},
      {{{"fid", 99}}, std::nullopt},
      {{{"fid", "x"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& k : cases) {
    const object before = player(1);
    std::optional<Reply> reply = winFight(1, k.data);
    const object after = player(1);
    if (!k.gained) {
      EXPECT_EQ(reply->status, 0) << k.data;
      EXPECT_EQ(after, before) << k.data;
      continue;
    }
    ASSERT_EQ(reply->status, 1) << k.data;
    // Holds only the currencies the case gains, so the comparison with the reply also fails if the
    // answer names one that was not given, such as `train` for a fight whose row has none.
    object expected;
    for (const auto& [currency, amount] : *k.gained) {
      expected[currency] = before.at(currency).as_int64() + amount.as_int64();
      EXPECT_EQ(after.at(currency), expected[currency]) << k.data << " " << currency;
    }
    EXPECT_EQ(reply->data, value(expected)) << "the new totals, as the client merges them";
  }
}

TEST_F(StandinBattleActionsTest, FreeSpeedUpsFallOncePerRequestAndComeBackEachDay) {
  enter("a", "阿甲", 1, 1);
  // The stamp the record should carry today; a day less than this is used below to make the
  // allowance look like yesterday's.
  const std::int64_t day = standin::currentDay();
  auto vip = [&] { return world.enteredRecord(1)->at("vip").as_object(); };
  EXPECT_EQ(vip(), (object{{"FSpeedNum", standin::kFreeSpeedUpsPerDay}, {"FSpeedDay", day}}))
      << "the day's speed-ups come with the record";

  // 1.7 is a number but none of the offered speeds, while "1.5" is an offered speed sent as text.
  // Both are refused, as are zero, a negative number and null.
  for (const value& mul : {value(0), value(-1), value(1.7), value("1.5"), value(nullptr)}) {
    EXPECT_EQ(world.act(1, "speedUp", object{{"mul", mul}})->status, 0) << mul;
  }
  EXPECT_EQ(world.act(1, "speedUp", object{})->status, 0);
  EXPECT_EQ(vip().at("FSpeedNum"), standin::kFreeSpeedUpsPerDay) << "a refusal takes none";

  std::vector<std::int64_t> answered;
  // Whole and fractional forms of a speed are both accepted, and speed 1 costs one like the
  // others.
  for (const value& mul : {value(1.5), value(2), value(1), value(2.0), value(1.5)}) {
    std::optional<Reply> reply = world.act(1, "speedUp", object{{"mul", mul}});
    ASSERT_EQ(reply->status, 1) << mul;
    answered.push_back(reply->data.at("FSpeedNum").as_int64());
  }
  // Three are free each day. The fourth request is still answered with status 1, but its -1 says
  // that none was left, and the count does not sink further.
  EXPECT_EQ(answered, (std::vector<std::int64_t>{2, 1, 0, -1, -1}));
  // The -1 is only in the answer; the record stays at 0.
  EXPECT_EQ(vip().at("FSpeedNum"), 0);

  // Another day: the allowance again, on the next request and on entering.
  ASSERT_TRUE(world.editRecord(world.enteredRecord(1)->at("player").at("id").as_int64(),
                               [&](object& r) { r["vip"].as_object()["FSpeedDay"] = day - 1; }));
  // The new day's allowance is given before the request takes its one, so the answer is 2 and not
  // -1.
  EXPECT_EQ(world.act(1, "speedUp", object{{"mul", 2}})->data.at("FSpeedNum"),
            standin::kFreeSpeedUpsPerDay - 1);
  const std::int64_t id = world.enteredRecord(1)->at("player").at("id").as_int64();
  // The day has to be set back a second time, because the request above already renewed it. This
  // time no speed-up is asked for, so the full count can only come from entering.
  ASSERT_TRUE(world.editRecord(id, [&](object& r) { r["vip"].as_object()["FSpeedDay"] = day - 1; }));
  ASSERT_EQ(world.leave(1).status, 1);
  ASSERT_EQ(world.enter(1, object{{"id", id}}).status, 1);
  EXPECT_EQ(vip().at("FSpeedNum"), standin::kFreeSpeedUpsPerDay);
}

TEST_F(StandinBattleActionsTest, RewardsAndSpeedUpsAreInTheWorldsFileBeforeTheAnswer) {
  vxtest::TempDir data;
  const std::string file = (data / "world.sqlite3").string();
  object before;
  object after;
  std::int64_t id = 0;
  {
    // The first world lives only in this block. It is destroyed before the file is opened again,
    // so what is read afterwards comes from the file and not from memory.
    std::unique_ptr<standin::World> w = openWorld(file);
    id = enter(*w, "a", "阿甲", 1, 1);
    before = w->enteredRecord(1)->at("player").as_object();
    ASSERT_EQ(w->act(1, "fightWin", object{{"fid", 1}})->status, 1);
    ASSERT_EQ(w->act(1, "speedUp", object{{"mul", 2}})->status, 1);
    // The whole record as it stood after both requests, while `before` holds only the player part,
    // from which the expected gains are reckoned.
    after = *w->enteredRecord(1);
  }
  std::unique_ptr<standin::World> w = openWorld(file);
  enter(*w, "a", "阿甲", 1, 1);
  // Enters by the id kept from the first world, so that the record compared below is the one that
  // was rewarded.
  ASSERT_EQ(w->enter(1, object{{"id", id}}).status, 1);
  const object reopened = *w->enteredRecord(1);
  EXPECT_EQ(reopened.at("player").at("coin1"), before.at("coin1").as_int64() + 100);
  // 250 experience: level 2 (100 of it), the rest kept.
  EXPECT_EQ(reopened.at("player").at("level"), before.at("level").as_int64() + 1);
  // Of the 250 experience gained, 100 is spent on reaching level 2, so the stored total grows by
  // 150.
  EXPECT_EQ(reopened.at("player").at("exp"), before.at("exp").as_int64() + 250 - 100);
  EXPECT_EQ(reopened.at("vip").at("FSpeedNum"), standin::kFreeSpeedUpsPerDay - 1);
  // Equality of the whole record also covers what the single checks do not name, and shows that
  // saving, loading and entering again alter nothing.
  EXPECT_EQ(reopened, after);
}

TEST(StandinBattleRequestsTest, TheGameEndpointAnswersEachBattleRequest) {
  standin::Servers servers;
  standintest::Client client(servers.game().port());
  auto ask = [&](const char* action, object data) {
    return standintest::ask(client, 7, object{{"f", action}, {"d", std::move(data)}});
  };
  ASSERT_NE(standintest::logInOnLink(servers.world(), client, "q"), 0);
  ASSERT_NE(standintest::enterNewOnLink(client, "阿甲", 1), 0);
  // Refusals show that the stand-in's own answer came, not the default one.
  for (const char* action : {"arenaStart", "socialFight", "TeamFight", "fightWin", "speedUp"}) {
    // Empty data makes each of the five requests fail on its own terms. The reply must still name
    // the action it answers.
    const object reply = ask(action, {});
    EXPECT_EQ(reply.at("f"), action);
    EXPECT_EQ(reply.at("s"), 0) << action;
  }
  // The refused "speedUp" in the loop took none of the allowance, so this first accepted one
  // leaves the day's count less one.
  const object sped = ask("speedUp", {{"mul", 2}});
  EXPECT_EQ(sped.at("s"), 1);
  EXPECT_EQ(sped.at("d").at("FSpeedNum"), standin::kFreeSpeedUpsPerDay - 1);
}

// The sample world as it is: which won battles a character is paid for
// where he stands, and how often.
class StandinFightWinTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  // The character is made here and not in the constructor because a fatal failure in SetUp keeps
  // the test body from running, so no test goes on without a character.
  void SetUp() override {
    id_ = enter("a", "阿甲", 1, 1);
    ASSERT_NE(id_, 0);
  }
  object record() { return *world.enteredRecord(1); }
  void edit(const std::function<void(object&)>& change) { ASSERT_TRUE(world.editRecord(id_, change)); }
  // The branch quest 21, whose first step is the battle of fight 1, held at
  // `step` (running or not).
  static std::function<void(object&)> branchQuest(std::int64_t step, bool running) {
    // Captured by value, since the returned function runs after this one has ended. It replaces
    // the whole quest list, leaving the branch quest as the only one held.
    return [step, running](object& r) {
      r["task"].as_object()["tasks"] =
          array{object{{"id", 7}, {"tid", 21}, {"step", step}, {"status", 0}, {"isRun", running}}};
    };
  }

  // The story's chapter, the level, and the challenge's enemies beaten down
  // (chapter 2's are 1, 2 and 5: fights 1, 4 and 2 at level 1, 5 from level 8).
  static std::function<void(object&)> challenge(std::int64_t chapter, std::int64_t level,
                                                std::vector<std::int64_t> down) {
    // Copies its arguments for later use as well. `down` lists the enemies already beaten, and the
    // record's previous challenge state is replaced as a whole.
    return [=](object& r) {
      r["player"].as_object()["chapter"] = chapter;
      r["player"].as_object()["level"] = level;
      r["challenge"] = object{{"down", array(down.begin(), down.end())}};
    };
  }

  std::int64_t id_ = 0;
};

// Fight 1 is the wolves' of the field's stage, 2 the bully's in the town
// (his function, placed by the town's map file) and the bandit scout's on
// the field, 4 the stage's chief's; fight 5 is nobody's.
TEST_F(StandinFightWinTest, AWinIsPaidOnlyForABattleOfTheCharactersMapOrOfARunningQuestStep) {
  // Gives the record an entry of its own for map 1003, as a quest would. It is the only difference
  // between the lake case that is refused and the one that is paid.
  const auto bullyAtTheLake = [](object& r) {
    r["map"] = array{object{{"mid", 1003}, {"data", "105:{10, 10}:1:1"}}};
  };
  struct Case {
    const char* what;
    std::int64_t mapId;
    std::function<void(object&)> setUp;  // may be empty
    std::int64_t fightId;
    int refusal;  // 0: paid
  };
  // The same fight appears under different conditions, so that only the reason for it varies.
  // Fight 1 is refused in the town by itself, but paid there through the running quest at step 0
  // or through the open challenge.
  const Case cases[] = {
      {"the bully's battle in the town", 1, {}, 2, 0},
      {"the stage's wolves on the field", 2, {}, 1, 0},
      {"the stage's chief on the field", 2, {}, 4, 0},
      {"the scout's battle on the field", 2, {}, 2, 0},
      {"the field's wolves from the town", 1, {}, 1, standin::kErrorFightNotHere},
      {"the field's chief from the town", 1, {}, 4, standin::kErrorFightNotHere},
      {"the bully's battle at the lake", 1003, {}, 2, standin::kErrorFightNotHere},
      {"the bully put at the lake by a quest", 1003, bullyAtTheLake, 2, 0},
      {"the bandits' camp on the field", 2, {}, 5, standin::kErrorFightNotHere},
      {"the running branch quest's battle in the town", 1, branchQuest(0, true), 1, 0},
      {"the branch quest held, not running", 1, branchQuest(0, false), 1, standin::kErrorFightNotHere},
      {"the branch quest past its battle", 1, branchQuest(1, true), 1, standin::kErrorFightNotHere},
      {"the challenge's first enemy, chapter 2 open with the story", 1, challenge(2, 1, {}), 1, 0},
      {"the challenge's second enemy", 1, challenge(2, 1, {}), 4, 0},
      {"the challenge's first chapter opened by the level alone", 1, challenge(1, 3, {}), 1, 0},
      {"the challenge not open yet", 1, challenge(1, 1, {}), 1, standin::kErrorFightNotHere},
      {"the challenge's first enemy already down", 1, challenge(2, 1, {1}), 1, standin::kErrorFightNotHere},
      {"a challenge enemy's battle of a higher level", 1, challenge(2, 1, {}), 5, standin::kErrorFightNotHere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All the cases share one character, so each begins by clearing what the previous one set up
    // or won. The case's own changes come last, or the clearing would wipe them out.
    edit([&](object& r) {
      r["task"].as_object()["tasks"] = array{};
      r["map"] = array{};
      // The wins' experience would open the chapter challenge (at level 3),
      // whose enemies fight 1 and 4 as well: closed unless the case opens it.
      r["player"].as_object()["level"] = 1;
      r.erase("challenge");
      if (c.setUp) c.setUp(r);
    });
    goToMap(1, c.mapId);
    // Taken after the edits and the move, so that a refusal is compared only with what the win
    // itself could have changed.
    const object before = record();
    // The reward is read from the sample world's row rather than written here, so the test follows
    // that row if its amount changes.
    const std::int64_t reward = standin::jsonField(*tables.row("fight", c.fightId), "coin1");
    const Reply reply = winFight(1, c.fightId);
    if (c.refusal != 0) {
      EXPECT_EQ(reply.status, 0);
      EXPECT_EQ(reply.message, value(c.refusal));
      EXPECT_EQ(record(), before) << "a refusal changes nothing";
      continue;
    }
    ASSERT_EQ(reply.status, 1);
    EXPECT_EQ(reply.data.at("coin1"), before.at("player").at("coin1").as_int64() + reward);
    EXPECT_EQ(record().at("player").at("coin1"), reply.data.at("coin1"));
  }
}

// A quest step's battle pays once: its win ends the step. A battle of the
// map pays again, but never sooner than a battle plays after the last win:
// the same win sent twice at once is paid once.
TEST_F(StandinFightWinTest, AStepsBattlePaysOnceAndAMapsNoFasterThanABattlePlays) {
  // The character is still in the town, where fight 1 belongs to no stage, so only the quest step
  // can pay for it.
  edit(branchQuest(0, true));
  ASSERT_EQ(winFight(1, 1).status, 1);
  // The time of the paid win; the waiting times below are counted from it.
  const std::int64_t paidAt = battleMilliseconds;
  object before = record();
  Reply again = winFight(1, 1);
  EXPECT_EQ(again.status, 0);
  // The refusal has its own code: the win is turned down because the step has been paid, not
  // because the battle is not on this map.
  EXPECT_EQ(again.message, value(standin::kErrorFightStepPaid));
  EXPECT_EQ(record(), before);

  // On the field the wolves are the stage's, paid again once a battle has
  // been played since.
  goToMap(1, 2);
  // One millisecond short of the shortest battle. The wait is measured from the last paid win,
  // even though that one was paid for the quest step and this one would be for the map.
  battleMilliseconds = paidAt + standin::kShortestBattleMilliseconds - 1;
  before = record();
  const Reply tooSoon = *world.act(1, "fightWin", object{{"fid", 1}});
  EXPECT_EQ(tooSoon.status, 0);
  EXPECT_EQ(tooSoon.message, value(standin::kErrorFightTooSoon));
  EXPECT_EQ(record(), before);
  // Exactly the shortest battle is long enough. The refused wins in between have not restarted the
  // wait, or this one would be too soon as well.
  battleMilliseconds = paidAt + standin::kShortestBattleMilliseconds;
  const Reply first = *world.act(1, "fightWin", object{{"fid", 1}});
  ASSERT_EQ(first.status, 1);
  before = record();
  // The clock has not moved since the paid win, so no time at all has passed.
  const Reply second = *world.act(1, "fightWin", object{{"fid", 1}});
  EXPECT_EQ(second.status, 0) << "the same win twice at once";
  EXPECT_EQ(second.message, value(standin::kErrorFightTooSoon));
  EXPECT_EQ(record(), before);

  // A clock set back holds no win up.
  battleMilliseconds -= 600000;
  // The last win now lies ten minutes ahead of the clock. A plain check of the time passed would
  // see a negative number and refuse wins until the clock had caught up.
  EXPECT_EQ(world.act(1, "fightWin", object{{"fid", 1}})->status, 1);
}

// Over the game link, two wins of the bully's battle written at once: the
// first is paid, the second refused.
TEST(StandinFightWinLinkTest, TheSameWinSentTwiceAtOnceIsPaidOnce) {
  standin::ServersOptions options;
  // The clock stands still, so both wins fall on the same millisecond however slowly the machine
  // runs, and the refusal does not depend on timing. The options must be filled in before the
  // servers are built from them.
  options.battleClock = [] { return std::int64_t{1'800'000'000'000}; };
  standin::Servers servers(options);
  standintest::Client client(servers.game().port());
  ASSERT_NE(standintest::logInOnLink(servers.world(), client, "q"), 0);
  ASSERT_NE(standintest::enterNewOnLink(client, "阿甲", 1), 0);
  // Fight 2 can be won in the town, where a new character stands, so no move is needed first.
  const std::string win = standin::encodeRequestBody(R"({"f":"fightWin","d":{"fid":2}})");
  // Both frames go out in one write, before any reply is read, so the second win cannot wait for
  // the answer to the first.
  client.write(standin::frame(8, win) + standin::frame(9, win));
  std::vector<object> replies;
  // The replies are kept in the order they arrive, and the checks below rely on the first
  // belonging to the first win.
  for (int n = 0; n < 2; ++n) {
    std::optional<std::string> whole = client.readFrame();
    ASSERT_TRUE(whole);
    std::optional<std::string> text =
        standin::decipherReplyBody(std::string_view(*whole).substr(standin::kHeaderSize));
    // Checked before the text is parsed, since a body that cannot be deciphered leaves nothing to
    // dereference.
    ASSERT_TRUE(text);
    replies.push_back(boost::json::parse(*text).as_object());
  }
  EXPECT_EQ(replies[0].at("s"), 1);
  // Paid once: the starting silver plus the 200 of fight 2. A second payment would need another
  // 200, which the refusal below rules out.
  EXPECT_EQ(replies[0].at("d").at("coin1"), standin::kStartCoins + 200);
  EXPECT_EQ(replies[1].at("s"), 0);
  EXPECT_EQ(replies[1].at("m"), standin::kErrorFightTooSoon);
}

}  // namespace
