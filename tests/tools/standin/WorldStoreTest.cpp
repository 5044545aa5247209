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

}  // namespace
