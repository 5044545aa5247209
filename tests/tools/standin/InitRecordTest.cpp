// The "init" record the stand-in pushes to a client that enters a character.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <optional>
#include <string>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/World.h"

namespace standin {
namespace {

using boost::json::object;
using standintest::Client;

struct Frame {
  std::uint16_t tag = 0;
  boost::json::value json;
};

Frame readFrame(Client& client) {
  std::optional<std::string> whole = client.readFrame();
  if (!whole) {
    ADD_FAILURE() << "no frame came";
    return {};
  }
  std::optional<std::string> text = decipherReplyBody(std::string_view(*whole).substr(kHeaderSize));
  if (!text) {
    ADD_FAILURE() << "the frame does not decipher";
    return {frameTag(*whole), nullptr};
  }
  return {frameTag(*whole), boost::json::parse(*text)};
}

class InitRecordTest : public ::testing::Test {
 protected:
  InitRecordTest() { world.serveGame(game); }

  // A client logged in as channel user `sid`; answers the account's uid.
  std::int64_t logIn(Client& client, const std::string& sid) {
    return standintest::logInOnLink(world, client, sid, game.port());
  }
  static void send(Client& client, std::uint16_t tag, const object& data, const std::string& action) {
    client.write(frame(tag, encodeRequestBody(boost::json::serialize(object{{"f", action}, {"d", data}}))));
  }
  // The next frame is the reply to a "ping" sent now: nothing else was pushed.
  static void expectNothingPushed(Client& client) {
    send(client, 9, object{}, "ping");
    Frame next = readFrame(client);
    EXPECT_EQ(next.tag, 9);
    EXPECT_EQ(next.json.at("f"), "ping");
  }

  World world;
  GameEndpoint game;
};

TEST_F(InitRecordTest, EnteringPushesTheRecordToThatClientAfterTheReply) {
  Client client(game.port());
  Client other(game.port());
  const std::int64_t uid = logIn(client, "a");
  logIn(other, "b");

  send(client, 2, object{{"name", "林动"}, {"rid", 3}}, "new");
  Frame created = readFrame(client);
  ASSERT_EQ(created.json.at("s"), 1);
  const std::int64_t id = created.json.at("d").at("id").as_int64();

  // A refused "enter" pushes nothing.
  send(client, 3, object{{"id", id + 1000}}, "enter");
  EXPECT_EQ(readFrame(client).json.at("s"), 0);
  expectNothingPushed(client);

  // Before entering, the record cannot be asked for.
  send(client, 5, object{}, "init");
  EXPECT_EQ(readFrame(client).json.at("s"), 0);

  send(client, 4, object{{"id", id}}, "enter");
  Frame entered = readFrame(client);
  EXPECT_EQ(entered.tag, 4);
  EXPECT_EQ(entered.json.at("s"), 1);
  Frame pushed = readFrame(client);
  EXPECT_EQ(pushed.tag, kPushTag);
  EXPECT_EQ(pushed.json.at("s"), 1);
  EXPECT_EQ(pushed.json.at("f"), "init");
  // The new record, with the day's free battle speed-ups in its VIP record.
  object expected = playerRecord(Character{id, "林动", 3, 1, 0}, uid);
  refreshDailyVip(expected, pushed.json.at("d").at("vip").at("FSpeedDay").to_number<std::int64_t>());
  EXPECT_EQ(pushed.json.at("d"), expected);

  expectNothingPushed(other);

  // Asked for again, the record is the reply.
  send(client, 6, object{}, "init");
  Frame again = readFrame(client);
  EXPECT_EQ(again.tag, 6);
  EXPECT_EQ(again.json.at("s"), 1);
  EXPECT_EQ(again.json.at("d"), pushed.json.at("d"));
}

}  // namespace
}  // namespace standin

namespace standin {
namespace {

// The record a new character starts with stands in the sample world: its
// map, chapter, quest, formation and role are rows of the served tables.
TEST(InitRecordWorld, TheStartingStateRefersToTheSampleWorld) {
  std::optional<SampleWorld> world = SampleWorld::load();
  ASSERT_TRUE(world);
  auto hasRow = [&](std::string_view table, std::int64_t id) {
    const boost::json::value* rows = world->table(table);
    if (!rows || !rows->is_array()) return false;
    for (const auto& row : rows->as_array()) {
      if (row.is_object() && row.as_object().contains("id") && row.at("id").to_number<std::int64_t>() == id) return true;
    }
    return false;
  };
  EXPECT_TRUE(hasRow("map", kStartMapId));
  EXPECT_TRUE(hasRow("chapter", kStartChapterId));
  EXPECT_TRUE(hasRow("position", kStartFormationId));
  const boost::json::value* quests = world->table("task");
  ASSERT_TRUE(quests && quests->is_object());
  bool questFound = false;
  for (const auto& [type, rows] : quests->as_object()) {
    for (const auto& row : rows.as_array()) questFound |= row.at("id").to_number<std::int64_t>() == kFirstQuestId;
  }
  EXPECT_TRUE(questFound);
  for (std::int64_t roleId = 1; roleId <= 6; ++roleId) EXPECT_TRUE(hasRow("role", roleId)) << roleId;

  // Each chapter of the starting world map is a chapter row on that map.
  const boost::json::value* chapters = world->table("chapter");
  ASSERT_TRUE(chapters && chapters->is_array());
  int entries = 0;
  std::string text = startWorldMap();
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t to = text.find('|', from);
    if (to == std::string::npos) to = text.size();
    const std::string entry = text.substr(from, to - from);
    from = to + 1;
    ++entries;
    const std::size_t colon = entry.find(':');
    ASSERT_NE(colon, std::string::npos) << entry;
    const std::int64_t chapter = std::stoll(entry.substr(0, colon));
    const std::int64_t map = std::stoll(entry.substr(colon + 1));
    EXPECT_TRUE(hasRow("map", map)) << entry;
    bool onItsMap = false;
    for (const auto& row : chapters->as_array()) {
      onItsMap |= row.at("id").to_number<std::int64_t>() == chapter && row.at("mid").to_number<std::int64_t>() == map;
    }
    EXPECT_TRUE(onItsMap) << entry;
  }
  EXPECT_EQ(entries, 1) << text << ": the town's chapter alone, the story opens the others";
}

}  // namespace
}  // namespace standin
