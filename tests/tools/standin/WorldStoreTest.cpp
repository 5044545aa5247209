// The stand-in's world kept in an SQLite file: what a world writes, the next
// one reads back.

#include "tools/standin/WorldStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/GuildActions.h"
#include "tools/standin/SocialActions.h"
#include "tools/standin/World.h"

namespace {

using boost::json::object;
using standin::Reply;
using standin::World;
using standin::WorldStore;

namespace fs = std::filesystem;

class StandinWorldStoreTest : public ::testing::Test {
 protected:

  // A world over the file, or null when it does not open.
  std::unique_ptr<World> open(bool fresh = false) {
    std::string error;
    auto store = WorldStore::open(file_, fresh, &error);
    EXPECT_TRUE(store) << error;
    if (!store) return nullptr;
    auto world = std::make_unique<World>();
    EXPECT_TRUE(world->load(std::move(store), &error)) << error;
    return world;
  }
  // Runs `sql` on the file through a connection of its own.
  void sideways(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // The first column of the first row of `sql`, read through a connection of
  // its own; empty when there is none.
  std::string sidewaysText(const char* sql) {
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open(file_.c_str(), &db) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
          sqlite3_step(statement) == SQLITE_ROW) {
        if (const unsigned char* bytes = sqlite3_column_text(statement, 0))
          text = reinterpret_cast<const char*>(bytes);
      }
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return text;
  }

  vxtest::TempDir folder_;
  std::string file_ = (folder_ / "world.sqlite3").string();
};

TEST_F(StandinWorldStoreTest, AReopenedWorldHasWhatTheLastOneConfirmed) {
  std::string key;
  std::int64_t uid = 0;
  std::int64_t first = 0;
  {
    std::unique_ptr<World> world = open();
    ASSERT_TRUE(world);
    object d = standintest::signIn(*world, "u", 1);
    key = std::string(d.at("key").as_string());
    uid = d.at("uid").as_int64();
    first = world->create(1, object{{"name", "阿甲"}, {"rid", 2}}).data.at("id").as_int64();
    world->create(1, object{{"name", "阿乙"}, {"rid", 3}});
    ASSERT_EQ(world->enter(1, object{{"id", first}}).status, 1);
    ASSERT_EQ(world->updateCBE(1, object{{"CBE", 750}, {"cbes", object{}}}).status, 1);
    ASSERT_EQ(world->act(1, "cliAttrSet", object{{"key", "step"}, {"value", 4}})->status, 1);
    ASSERT_EQ(world->leave(1).status, 1);
    EXPECT_TRUE(world->editRecord(first, [](object& record) { record["player"].as_object()["coin1"] = 5; }));
  }

  std::unique_ptr<World> world = open();
  ASSERT_TRUE(world);
  boost::json::array players = world->playersOf("8", "u");
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].at("name"), "阿甲");
  EXPECT_EQ(players[1].at("rid"), 3);
  EXPECT_GT(players[0].at("tLogout").as_int64(), 0);
  EXPECT_EQ(world->battlePowerOf(first), 750);

  // The login key was not kept: the old one no longer logs in, a new sign-in does.
  EXPECT_EQ(world->login1(1, object{{"user", uid}, {"key", key}}).status, 0);
  EXPECT_EQ(standintest::signIn(*world, "u", 1).at("uid"), uid);
  ASSERT_EQ(world->enter(1, object{{"id", first}}).status, 1);
  std::optional<object> record = world->enteredRecord(1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->at("cliAttr").at("step"), 4);
  EXPECT_EQ(record->at("player").at("coin1"), 5);

  // New accounts and characters are numbered after the stored ones.
  EXPECT_EQ(standintest::signIn(*world, "v", 2).at("uid"), uid + 1);
  EXPECT_GT(world->create(2, object{{"name", "阿丙"}, {"rid", 2}}).data.at("id").as_int64(), first + 1);
  EXPECT_EQ(world->create(2, object{{"name", "阿甲"}, {"rid", 2}}).status, 0) << "the stored name is taken";

  std::ifstream in(file_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find(key), std::string::npos) << "a login key is never stored";
}

TEST_F(StandinWorldStoreTest, FreshStartsEmpty) {
  {
    std::unique_ptr<World> world = open();
    ASSERT_TRUE(world);
    standintest::signIn(*world, "u", 1);
    world->create(1, object{{"name", "阿甲"}, {"rid", 2}});
  }
  std::unique_ptr<World> world = open(true);
  ASSERT_TRUE(world);
  EXPECT_TRUE(world->playersOf("8", "u").empty());
  EXPECT_EQ(standintest::signIn(*world, "u", 1).at("uid"), World::kFirstUid);
  EXPECT_EQ(world->create(1, object{{"name", "阿甲"}, {"rid", 2}}).data.at("id"), World::kFirstCharacterId);
}

TEST_F(StandinWorldStoreTest, AFileThatIsNoWorldIsRefusedNamingIt) {
  std::ofstream(file_) << "not a database, not at all; some text long enough to fill a header of a hundred bytes";
  std::string error;
  EXPECT_FALSE(WorldStore::open(file_, false, &error));
  EXPECT_NE(error.find(file_), std::string::npos) << error;

  fs::remove(file_);
  sideways("PRAGMA user_version = 99");
  EXPECT_FALSE(WorldStore::open(file_, false, &error)) << "a newer schema";

  EXPECT_FALSE(WorldStore::open((folder_.path() / "no" / "such" / "folder" / "w.sqlite3").string(), false, &error));
}

// A change the database does not take is refused and not made.
TEST_F(StandinWorldStoreTest, AChangeTheDatabaseRefusesIsNotMade) {
  std::unique_ptr<World> world = open();
  ASSERT_TRUE(world);
  standintest::signIn(*world, "u", 1);
  const std::int64_t id = world->create(1, object{{"name", "阿甲"}, {"rid", 2}}).data.at("id").as_int64();

  sideways("DROP TABLE records");
  Reply entered = world->enter(1, object{{"id", id}});
  EXPECT_EQ(entered.status, 0);
  EXPECT_TRUE(entered.message.has_value());
  EXPECT_FALSE(world->enteredRecord(1)) << "not entered";
  EXPECT_FALSE(world->editRecord(id, [](object& record) { record["x"] = 1; }));

  sideways("DROP TABLE characters");
  EXPECT_EQ(world->create(1, object{{"name", "阿乙"}, {"rid", 2}}).status, 0);
  EXPECT_EQ(world->playersOf("8", "u").size(), 1u);
  EXPECT_EQ(world->loginSNS(object{{"t", 8}, {"sid", "u"}, {"session", "s"}}, "h", 1).status, 1)
      << "a known user signs in without a write";
}

// The friends and blacklists are the world's too: a reopened world has
// them, in the order added.
TEST_F(StandinWorldStoreTest, ListsAreKeptOverARestart) {
  std::int64_t b = 0;
  std::int64_t c = 0;
  {
    std::unique_ptr<World> world = open();
    ASSERT_TRUE(world);
    standintest::enterNew(*world, "a", "阿甲", 1);
    b = standintest::enterNew(*world, "b", "阿乙", 2);
    c = standintest::enterNew(*world, "c", "阿丙", 3);
    standin::SocialActions social(*world);
    ASSERT_EQ(social.changeList(1, standin::ListChange::AddFriend, object{{"pid", c}}).status, 1);
    ASSERT_EQ(social.changeList(1, standin::ListChange::AddFriend, object{{"pid", b}}).status, 1);
    ASSERT_EQ(social.changeList(2, standin::ListChange::AddBlack, object{{"name", "阿甲"}}).status, 1);
    ASSERT_EQ(social.changeList(3, standin::ListChange::AddFriend, object{{"pid", b}}).status, 1);
    ASSERT_EQ(social.changeList(3, standin::ListChange::AddBlack, object{{"pid", b}}).status, 1);
  }
  std::unique_ptr<World> world = open();
  ASSERT_TRUE(world);
  standintest::signIn(*world, "a", 1);
  standintest::signIn(*world, "c", 3);
  ASSERT_EQ(world->enter(1, object{{"id", World::kFirstCharacterId}}).status, 1);
  ASSERT_EQ(world->enter(3, object{{"id", c}}).status, 1);
  standin::SocialActions social(*world);
  auto ids = [&](std::uint64_t connection, int type) {
    std::vector<std::int64_t> listed;
    const standin::Reply page = social.socialGetInfo(connection, object{{"t", type}, {"page", 1}});
    for (const auto& m : page.data.at("rl").as_array()) listed.push_back(m.at("id").as_int64());
    return listed;
  };
  EXPECT_EQ(ids(1, 1), (std::vector<std::int64_t>{c, b}));
  EXPECT_TRUE(ids(3, 1).empty()) << "moved to the blacklist, and kept so";
  EXPECT_EQ(ids(3, 2), (std::vector<std::int64_t>{b}));
  EXPECT_EQ(social.changeList(1, standin::ListChange::AddFriend, object{{"pid", b}}).message,
            boost::json::value(standin::kErrorFriendAlready));
}

// A file written before the lists were kept opens with its world whole and
// gets the lists' tables (and the guilds', GuildActionsTest).
TEST_F(StandinWorldStoreTest, AVersionOneFileOpensAndIsUpgradedInPlace) {
  sideways(R"(
    CREATE TABLE accounts (uid INTEGER PRIMARY KEY, sns TEXT NOT NULL, sid TEXT NOT NULL, UNIQUE (sns, sid));
    CREATE TABLE characters (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL REFERENCES accounts (uid),
      name TEXT NOT NULL UNIQUE, rid INTEGER NOT NULL, level INTEGER NOT NULL, t_logout INTEGER NOT NULL,
      battle_power INTEGER NOT NULL);
    CREATE INDEX characters_of_account ON characters (uid);
    CREATE TABLE records (character_id INTEGER PRIMARY KEY REFERENCES characters (id), data TEXT NOT NULL);
    INSERT INTO accounts VALUES (10001, '8', 'a'), (10002, '8', 'b');
    INSERT INTO characters VALUES (101, 10001, '阿甲', 2, 4, 0, 900), (102, 10002, '阿乙', 3, 1, 0, 0);
    INSERT INTO records VALUES (101, '{"player":{"name":"阿甲","level":4,"coin1":77}}');
    PRAGMA user_version = 1;
  )");
  {
    std::unique_ptr<World> world = open();
    ASSERT_TRUE(world);
    EXPECT_EQ(world->playersOf("8", "a").at(0).at("level"), 4);
    EXPECT_EQ(world->battlePowerOf(101), 900);
    standintest::signIn(*world, "a", 1);
    ASSERT_EQ(world->enter(1, object{{"id", 101}}).status, 1);
    EXPECT_EQ(world->enteredRecord(1)->at("player").at("coin1"), 77);
    standin::SocialActions social(*world);
    ASSERT_EQ(social.changeList(1, standin::ListChange::AddFriend, object{{"name", "阿乙"}}).status, 1);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* version = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(version, 0), 4);
  sqlite3_finalize(version);
  sqlite3_close(db);

  std::unique_ptr<World> world = open();
  ASSERT_TRUE(world);
  standintest::signIn(*world, "a", 1);
  ASSERT_EQ(world->enter(1, object{{"id", 101}}).status, 1);
  standin::SocialActions social(*world);
  EXPECT_EQ(social.socialGetInfo(1, object{{"t", 1}, {"page", 1}}).data.at("rl").at(0).at("name"), "阿乙");
}

// A file written before the guilds were kept opens with its world and lists
// whole and gets the guilds' tables, and what they keep lasts.
TEST_F(StandinWorldStoreTest, AVersionTwoFileGetsTheGuildsInPlace) {
  {
    std::unique_ptr<World> world = open();
    ASSERT_TRUE(world);
    standintest::signIn(*world, "a", 1);
    const std::int64_t id = world->create(1, object{{"name", "阿甲"}, {"rid", 2}}).data.at("id").as_int64();
    world->create(1, object{{"name", "阿乙"}, {"rid", 3}});
    ASSERT_EQ(world->enter(1, object{{"id", id}}).status, 1);
    standin::SocialActions social(*world);
    ASSERT_EQ(social.changeList(1, standin::ListChange::AddFriend, object{{"name", "阿乙"}}).status, 1);
  }
  // What version 2 had: no guild tables.
  sideways(
      "DROP TABLE practice_cells; DROP TABLE practice_members; DROP TABLE practice_teams;"
      "DROP TABLE guild_log; DROP TABLE guild_applications; DROP TABLE guild_members; DROP TABLE guilds;"
      "PRAGMA user_version = 2;");
  {
    std::unique_ptr<World> world = open();
    ASSERT_TRUE(world);
    standintest::signIn(*world, "a", 1);
    ASSERT_EQ(world->enter(1, object{{"id", World::kFirstCharacterId}}).status, 1);
    standin::SocialActions social(*world);
    EXPECT_EQ(social.socialGetInfo(1, object{{"t", 1}, {"page", 1}}).data.at("rl").at(0).at("name"), "阿乙");
    // A guild's levels come from the sample world's tables.
    const standin::SampleWorld tables = *standin::SampleWorld::load();
    world->setSampleWorld(&tables);
    standin::GuildActions guilds(*world);
    ASSERT_EQ(guilds.found(standin::ListedPlayer{World::kFirstCharacterId, "阿甲", 2, 1}, "玄武帮").status,
              1);
  }
  std::unique_ptr<World> world = open();
  ASSERT_TRUE(world);
  standin::GuildActions guilds(*world);
  ASSERT_EQ(guilds.guilds().size(), 1u);
  EXPECT_EQ(guilds.membership(World::kFirstCharacterId)->duty, 1);
}

// A file written before the boss events were kept gets their tables in
// place; a guild that goes takes its boss events and time with it.
TEST_F(StandinWorldStoreTest, AVersionThreeFileGetsTheBossTablesInPlace) {
  {
    std::string error;
    ASSERT_TRUE(WorldStore::open(file_, false, &error)) << error;
  }
  sideways(
      "DROP TABLE boss_fighters; DROP TABLE boss_events; DROP TABLE guild_boss_times; PRAGMA user_version = "
      "3;");
  std::string error;
  auto store = WorldStore::open(file_, false, &error);
  ASSERT_TRUE(store) << error;
  std::optional<std::int64_t> guild;
  const standin::BossEvent world{1, 0, 1000, 2800, 1, 4000, 4000};
  ASSERT_TRUE(store->transaction([&] {
    guild = store->addGuild(standin::Guild{0, "青龙会", 1, 0, "", "", 100});
    return guild && store->putBossEvent(world) &&
           store->putBossEvent({2, *guild, 1000, 2800, 2, 6000, 6000}) &&
           store->putBossFighter({2, *guild, 1000, 7, "甲", 30, 0, 0, 0}) &&
           store->putBossFighter({1, 0, 1000, 7, "甲", 20, 1020, 20, 1}) &&
           store->putBossFighter({1, 0, 1000, 8, "乙", 50, 0, 0, 0}) &&
           store->putGuildBossTime({*guild, "5-13-30", 2900, ""});
  }));
  ASSERT_TRUE(store->latestBossEvent(2, *guild));
  const std::vector<standin::BossFighter> ranked = store->bossFighters(world);
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].name, "乙");
  EXPECT_EQ(store->bossFighter(world, 7)->coolUntil, 1020);
  ASSERT_TRUE(store->transaction([&] { return store->removeGuild(*guild); }));
  EXPECT_FALSE(store->latestBossEvent(2, *guild));
  EXPECT_FALSE(store->guildBossTime(*guild));
  EXPECT_TRUE(store->latestBossEvent(1, 0));
}

// The practice teams keep their members in the order they joined and each
// figure in its own cell; a team goes whole, and so do a guild's teams with
// the guild.
// A file written before the arena kept its ladder gets the arena's tables,
// and a ladder and log written then last.
TEST_F(StandinWorldStoreTest, AVersionThreeFileGetsTheArenaInPlace) {
  {
    std::unique_ptr<World> world = open();
    ASSERT_TRUE(world);
  }
  sideways("DROP TABLE arena_log; DROP TABLE arena_ladder; PRAGMA user_version = 3;");
  {
    std::string error;
    std::unique_ptr<WorldStore> store = WorldStore::open(file_, false, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->arenaLadder().empty());
    ASSERT_TRUE(store->transaction([&] {
      return store->putArenaLadder({102, 101}) &&
             store->addArenaLogLine(standin::ArenaLogLine{101, 1700000000, "阿乙", 4, 3, 2});
    }));
  }
  std::string error;
  std::unique_ptr<WorldStore> store = WorldStore::open(file_, false, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->arenaLadder(), (std::vector<std::int64_t>{102, 101}));
  const std::vector<standin::ArenaLogLine> log = store->arenaLog(101);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].other, "阿乙");
  EXPECT_EQ(log[0].kind, 4);
  EXPECT_EQ(log[0].place, 2);
}

TEST_F(StandinWorldStoreTest, PracticeTeamsKeepMembersAndCells) {
  std::string error;
  auto store = WorldStore::open(file_, false, &error);
  ASSERT_TRUE(store) << error;
  std::optional<std::int64_t> guild;
  std::optional<std::int64_t> team;
  ASSERT_TRUE(store->transaction([&] {
    guild = store->addGuild(standin::Guild{0, "青龙会", 1, 0, "", "", 100});
    if (!guild) return false;
    team = store->addPracticeTeam(standin::PracticeTeam{
        0, *guild, 3, 1, 700, 200, {{700, "甲", 2, 10, 0}}, {{0, 700, 2}, {3, 700, 5}}});
    return team && store->putPracticeMember(*team, {701, "乙", 3, 11, 1}) &&
           store->setPracticeCells(*team, 701, {{1, 701, 3}});
  }));
  // A cell holds one figure: another member's figure on a taken cell is refused.
  EXPECT_FALSE(store->transaction([&] { return store->setPracticeCells(*team, 701, {{0, 701, 3}}); }));
  // A player is in one team at most.
  EXPECT_FALSE(store->transaction([&] {
    std::optional<std::int64_t> other =
        store->addPracticeTeam(standin::PracticeTeam{0, *guild, 4, 1, 701, 300, {{701, "乙", 3, 11, 0}}, {}});
    return other.has_value();
  }));
  store.reset();

  store = WorldStore::open(file_, false, &error);
  ASSERT_TRUE(store) << error;
  std::optional<standin::PracticeTeam> kept = store->practiceTeam(*team);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->box, 3);
  EXPECT_EQ(kept->leader, 700);
  ASSERT_EQ(kept->members.size(), 2u);
  EXPECT_EQ(kept->members[1].column, 1);
  ASSERT_EQ(kept->cells.size(), 3u);
  EXPECT_EQ(kept->cells[1].position, 1);
  EXPECT_EQ(kept->cells[1].player, 701);
  EXPECT_EQ(store->practiceTeamOf(701), team);
  EXPECT_EQ(store->practiceTeams(*guild).size(), 1u);

  ASSERT_TRUE(store->transaction([&] { return store->removePracticeMember(*team, 701); }));
  EXPECT_EQ(store->practiceTeam(*team)->cells.size(), 2u);
  EXPECT_FALSE(store->practiceTeamOf(701));
  ASSERT_TRUE(store->transaction([&] { return store->removeGuild(*guild); }));
  EXPECT_FALSE(store->practiceTeam(*team));
  EXPECT_FALSE(store->practiceTeamOf(700));
}

// A file written before the chapter challenge's rankings opens with what it
// held and gets their table; a ranking reads weakest first (an earlier win
// first on a tie) and keeps one place a player, which a later put changes.
TEST_F(StandinWorldStoreTest, AVersionThreeFileGetsTheChallengeRankingsInPlace) {
  {
    std::unique_ptr<World> world = open();
    ASSERT_TRUE(world);
    standintest::signIn(*world, "a", 1);
    ASSERT_EQ(world->create(1, object{{"name", "阿甲"}, {"rid", 2}}).status, 1);
  }
  sideways("DROP TABLE challenge_ranks; PRAGMA user_version = 3;");
  {
    std::unique_ptr<World> world = open();
    ASSERT_TRUE(world);
    EXPECT_EQ(world->playersOf("8", "a").size(), 1u);
  }
  std::string error;
  auto store = WorldStore::open(file_, false, &error);
  ASSERT_TRUE(store) << error;
  ASSERT_TRUE(store->transaction([&] {
    return store->putChallengeRank({5, 700, "甲", 900, "r1", 10}) &&
           store->putChallengeRank({5, 701, "乙", 500, "r2", 30}) &&
           store->putChallengeRank({5, 702, "丙", 500, "r3", 20}) &&
           store->putChallengeRank({6, 700, "甲", 100, "r4", 40});
  }));
  const auto names = [&](std::int64_t box) {
    std::vector<std::string> found;
    for (const standin::ChallengeRank& rank : store->challengeRanks(box)) found.push_back(rank.name);
    return found;
  };
  EXPECT_EQ(names(5), (std::vector<std::string>{"丙", "乙", "甲"}));
  EXPECT_EQ(names(0), (std::vector<std::string>{"丙", "乙", "甲", "甲"})) << "every enemy's, by enemy";
  ASSERT_TRUE(store->transaction([&] { return store->putChallengeRank({5, 700, "甲", 50, "r5", 50}); }));
  EXPECT_EQ(names(5), (std::vector<std::string>{"甲", "丙", "乙"}));
  EXPECT_EQ(store->challengeRanks(5).front().record, "r5");
  ASSERT_TRUE(store->transaction([&] { return store->removeChallengeRank(5, 702); }));
  EXPECT_EQ(names(5), (std::vector<std::string>{"甲", "乙"}));
}

// A file keeps a write-ahead log whose commits reach the operating system
// before they return (synchronous NORMAL, never OFF); a store that keeps no
// log (in memory) syncs every commit in full. The setting is the store's
// own connection's: another connection to the file has its own.
TEST_F(StandinWorldStoreTest, TheStoresConnectionSyncsItsCommitsAsItsJournalNeeds) {
  std::string error;
  std::unique_ptr<WorldStore> kept = WorldStore::open(file_, false, &error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(sidewaysText("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(kept->synchronous(), 1) << "NORMAL";
  std::unique_ptr<WorldStore> inMemory = WorldStore::open(standin::kInMemory, false, &error);
  ASSERT_TRUE(inMemory) << error;
  EXPECT_EQ(inMemory->synchronous(), 2) << "FULL";
}

// A request is one transaction, committed before its answer leaves (another
// connection reads it while the stand-in runs) and rolled back when it is
// refused: then nothing of it is stored, and the world's own copy follows
// the store again (an account made on the way is gone, so that the same
// user signs up afresh and can make a character).
TEST_F(StandinWorldStoreTest, ARequestCommitsWhenAnsweredAndChangesNothingWhenRefused) {
  std::unique_ptr<World> world = open();
  ASSERT_TRUE(world);
  EXPECT_EQ(sidewaysText("PRAGMA journal_mode"), "wal");
  standin::GameEndpoint game;
  world->serveGame(game);
  game.keepRequests();
  std::int64_t id = 0;
  auto probe = [&](std::int64_t value) {
    return world->editRecord(id, [value](boost::json::object& record) { record["probe"] = value; });
  };
  game.onRequest("probeKept", [&](const standin::Request&) {
    return std::optional<standin::Reply>(probe(1) ? standin::Reply{} : standin::Reply{0});
  });
  game.onRequest("probeRefused", [&](const standin::Request&) {
    probe(2);
    standintest::channelSignIn(*world, "ghost");
    return std::optional<standin::Reply>(standin::Reply{0, boost::json::value("refused")});
  });
  standintest::Client client(game.port());
  ASSERT_NE(standintest::logInOnLink(*world, client, "u", game.port()), 0);
  id = standintest::enterNewOnLink(client, "阿甲");
  ASSERT_NE(id, 0);
  const std::string record = "SELECT data FROM records WHERE character_id = " + std::to_string(id);

  EXPECT_EQ(standintest::askOnLink(client, 5, object{{"f", "probeKept"}})["s"], 1);
  EXPECT_NE(sidewaysText(record.c_str()).find("\"probe\":1"), std::string::npos)
      << "committed before the answer";
  const std::string accounts = sidewaysText("SELECT COUNT(*) FROM accounts");

  EXPECT_EQ(standintest::askOnLink(client, 6, object{{"f", "probeRefused"}})["s"], 0);
  EXPECT_NE(sidewaysText(record.c_str()).find("\"probe\":1"), std::string::npos)
      << "the refused change is undone";
  EXPECT_EQ(sidewaysText("SELECT COUNT(*) FROM accounts"), accounts);
  ASSERT_FALSE(game.received().empty());
  std::optional<boost::json::object> entered = world->enteredRecord(game.received().back().connection);
  ASSERT_TRUE(entered) << "the session stays";
  EXPECT_EQ(entered->at("probe"), 1) << "the world's copy follows the store";
  standintest::signIn(*world, "ghost", 99);
  EXPECT_EQ(world->create(99, object{{"name", "阿乙"}, {"rid", 2}}).status, 1);
}

}  // namespace
