#pragma once
// The set-up the stand-in's world tests share: a World in memory over the
// sample world's tables and a set of map grids, whose pushes are kept for the
// test to read and whose battle clock the test moves, and the ways a test
// signs a channel user in and enters a new character, on a connection of a
// World directly or over the game link; and, for the tests that answer
// actions on a record of their own, the sample world's tables and a
// character's record.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "tests/tools/standin/StandinTestSupport.h"
#include "tools/standin/GameFrames.h"
#include "tools/standin/MapGrid.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/Servers.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace standintest {

// The sample world's tables, read once: the rows of the tests that answer
// actions on a record of their own.
inline const standin::SampleWorld& sampleTables() {
  static const standin::SampleWorld world = *standin::SampleWorld::load();
  return world;
}

// Player values a test's own character starts with beside a new
// character's ("coin1" silver, "coin2" ingots, "coin3" gift ingots, "train"
// training points, "vip", "level", ...).
using PlayerValues = std::initializer_list<std::pair<std::string_view, std::int64_t>>;

// The record of `character` of account `uid`, made as a new character's
// (standin::playerRecord) with the player values `values` sets.
inline boost::json::object characterRecord(const standin::Character& character, std::int64_t uid,
                                           PlayerValues values = {}) {
  boost::json::object record = standin::playerRecord(character, uid);
  boost::json::object& player = record["player"].as_object();
  for (const auto& [key, amount] : values) player[key] = amount;
  return record;
}

// One case of an action answered on a record of the test's own: the record
// as the case sets it up, the request, and the answer.
struct ActionCase {
  const char* what;
  const char* action;
  const char* data;
  std::function<void(boost::json::object&)> setUp;  // may be empty
  int status;
  const char* answer;  // the "d" when accepted (null: not compared), the error code when refused
  std::function<void(const boost::json::object&)> changed;  // the record afterwards (accepted only)
  bool readOnly = false;                                    // an accepted action that changes nothing
};

// How a test's actions are answered on a record: the reply, or nothing for
// an action the answerer does not know.
using RecordAnswerer = std::function<std::optional<standin::Reply>(
    const char* action, const boost::json::object& data, boost::json::object& record)>;

// Runs each case (an ActionCase, or a test's own case of the same fields,
// "what" and "readOnly" optional) on a fresh record `made` makes: an
// accepted one answers its "d" and changes the record (unless read-only),
// as its `changed` checks; a refused one answers its error code and changes
// nothing.
template <class Case>
void runActionCases(const std::vector<Case>& cases, const std::function<boost::json::object()>& made,
                    const RecordAnswerer& answer) {
  for (const Case& c : cases) {
    std::string trace = std::string(c.action) + " " + c.data;
    if constexpr (requires { c.what; }) trace = std::string(c.what) + ": " + trace;
    SCOPED_TRACE(trace);
    boost::json::object record = made();
    if (c.setUp) c.setUp(record);
    const boost::json::object before = record;
    const std::optional<standin::Reply> reply =
        answer(c.action, boost::json::parse(c.data).as_object(), record);
    ASSERT_TRUE(reply) << "the action is not the answerer's";
    EXPECT_EQ(reply->status, c.status);
    if (c.status == 1) {
      if (c.answer) {
        EXPECT_EQ(reply->data, boost::json::parse(c.answer)) << boost::json::serialize(reply->data);
      }
      bool readOnly = false;
      if constexpr (requires { c.readOnly; }) readOnly = c.readOnly;
      if (readOnly) {
        EXPECT_EQ(record, before) << "a look-up changes nothing";
      } else {
        EXPECT_NE(record, before);
      }
      if (c.changed) c.changed(record);
    } else {
      ASSERT_TRUE(reply->message);
      EXPECT_EQ(*reply->message, boost::json::parse(c.answer));
      EXPECT_EQ(record, before) << "a refusal changes nothing";
    }
  }
}

// The entry of a record's list (the heroes, a bag's kind) whose "id" is
// `id`; an empty object when there is none.
inline const boost::json::object& entryWithId(const boost::json::value& list, std::int64_t id) {
  for (const boost::json::value& entry : list.as_array()) {
    if (entry.at("id") == id) return entry.as_object();
  }
  static const boost::json::object none;
  return none;
}

// Channel user `sid` signs in ("loginSNS") as the login endpoint signs it in,
// naming the game endpoint 127.0.0.1:`gamePort`; answers the reply's data
// (uid, key, ip, port, time), or {} when refused.
inline boost::json::object channelSignIn(standin::World& w, const std::string& sid,
                                         std::uint16_t gamePort = 9000) {
  using boost::json::object;
  standin::Reply sns = w.loginSNS(object{{"t", 8}, {"sid", sid}, {"session", "s"}}, "127.0.0.1", gamePort);
  EXPECT_EQ(sns.status, 1) << "the sign-in of " << sid;
  return sns.status == 1 ? sns.data.as_object() : object{};
}

// The "login1" request of a sign-in's data.
inline boost::json::object loginRequest(const boost::json::object& signedIn) {
  return boost::json::object{{"user", signedIn.at("uid")}, {"key", signedIn.at("key")}};
}

// Signs channel user `sid` in and logs `connection` in; answers the sign-in's data.
inline boost::json::object signIn(standin::World& w, const std::string& sid, std::uint64_t connection) {
  boost::json::object signedIn = channelSignIn(w, sid);
  EXPECT_EQ(w.login1(connection, loginRequest(signedIn)).status, 1) << "the login of " << sid;
  return signedIn;
}

// Signs channel user `sid` in on `connection`, makes a character of role
// `roleId` called `name` and enters it; answers its id, or 0 when the account
// could not make it (it has made it before).
inline std::int64_t enterNew(standin::World& w, const std::string& sid, const std::string& name,
                             std::uint64_t connection, std::int64_t roleId = 2) {
  using boost::json::object;
  signIn(w, sid, connection);
  standin::Reply made = w.create(connection, object{{"name", name}, {"rid", roleId}});
  if (made.status != 1) return 0;
  const std::int64_t id = made.data.as_object().at("id").as_int64();
  EXPECT_EQ(w.enter(connection, object{{"id", id}}).status, 1);
  return id;
}

// A reply's status, null when the reply had none (or none came).
inline boost::json::value statusOf(const boost::json::object& reply) {
  const boost::json::value* status = reply.if_contains("s");
  return status ? *status : boost::json::value(nullptr);
}

// Sends one request over the game link and answers the reply's JSON ({} when
// none came); the frame that comes next must be that reply, not a push.
inline boost::json::object askOnLink(Client& client, std::uint16_t tag, const boost::json::object& request) {
  client.write(standin::frame(tag, standin::encodeRequestBody(boost::json::serialize(request))));
  std::optional<std::string> whole = client.readFrame();
  EXPECT_TRUE(whole) << "no reply to " << boost::json::serialize(request);
  if (!whole) return {};
  EXPECT_EQ(standin::frameTag(*whole), tag)
      << "a frame came before the reply to " << boost::json::serialize(request);
  std::optional<std::string> text =
      standin::decipherReplyBody(std::string_view(*whole).substr(standin::kHeaderSize));
  EXPECT_TRUE(text) << "the reply does not decipher";
  return text ? boost::json::parse(*text).as_object() : boost::json::object{};
}

// Over the game link: channel user `sid` signs in on `w` and `client` sends
// "login1" with the key; answers the account's uid, or 0 when refused.
inline std::int64_t logInOnLink(standin::World& w, Client& client, const std::string& sid,
                                std::uint16_t gamePort = 9000) {
  using boost::json::object;
  const object signedIn = channelSignIn(w, sid, gamePort);
  if (signedIn.empty()) return 0;
  const boost::json::value status =
      statusOf(askOnLink(client, 1, object{{"f", "login1"}, {"d", loginRequest(signedIn)}}));
  EXPECT_EQ(status, 1) << "the login of " << sid;
  return status == 1 ? signedIn.at("uid").as_int64() : 0;
}

// Over the game link of a logged-in `client`: makes a character of role
// `roleId` called `name` and enters it, then reads the "init" push that
// follows the reply; answers its id, or 0 when refused.
inline std::int64_t enterNewOnLink(Client& client, const std::string& name, std::int64_t roleId = 2) {
  using boost::json::object;
  const object made =
      askOnLink(client, 2, object{{"f", "new"}, {"d", object{{"name", name}, {"rid", roleId}}}});
  EXPECT_EQ(statusOf(made), 1) << "making " << name;
  if (statusOf(made) != 1) return 0;
  const std::int64_t id = made.at("d").at("id").as_int64();
  const object entered = askOnLink(client, 3, object{{"f", "enter"}, {"d", object{{"id", id}}}});
  EXPECT_EQ(statusOf(entered), 1) << "entering " << name;
  if (statusOf(entered) != 1) return 0;
  std::optional<std::string> push = client.readFrame();
  EXPECT_TRUE(push) << "no record pushed after entering";
  if (push) {
    EXPECT_EQ(standin::frameTag(*push), standin::kPushTag);
    std::optional<std::string> text =
        standin::decipherReplyBody(std::string_view(*push).substr(standin::kHeaderSize));
    EXPECT_TRUE(text && boost::json::parse(*text).at("f") == "init")
        << "the push after entering is no record";
  }
  return id;
}

// A world kept in the SQLite file `file` (made when missing), loaded from
// it, over `tables` (none: none yet): the stand-in started again over the
// same database.
inline std::unique_ptr<standin::World> worldOnFile(const std::string& file,
                                                   const standin::SampleWorld* tables) {
  std::string error;
  auto world = std::make_unique<standin::World>();
  auto store = standin::WorldStore::open(file, false, &error);
  EXPECT_TRUE(store) << error;
  if (store) {
    EXPECT_TRUE(world->load(std::move(store), &error)) << error;
  }
  if (tables) world->setSampleWorld(tables);
  return world;
}

struct Pushed {
  std::uint64_t connection;
  std::string name;
  boost::json::value data;  // an object, or a list ("taskPush")
};

class WorldBench {
 public:
  // The sample world's maps, read from the resources the stand-in serves.
  WorldBench() : grids_(sampleGrids(tables)) { prepare(world); }
  explicit WorldBench(std::map<std::int64_t, standin::MapGrid> grids) : grids_(std::move(grids)) {
    prepare(world);
  }
  virtual ~WorldBench() = default;

  // Gives `w` (a world reopened from a file, say) the same tables, grids and
  // battle clock, its pushes kept with the others.
  void prepare(standin::World& w) {
    w.setSampleWorld(&tables);
    w.setMapGrids(grids_);
    w.setBattleClock([this] { return battleMilliseconds.load(); });
    w.setPushSink([this](std::uint64_t connection, const std::string& name, boost::json::value data) {
      pushes.push_back({connection, name, std::move(data)});
    });
  }

  // "fightWin" with `data` by the character entered on `connection` of `w`
  // (the bench's world when none), a battle's playback after the last win:
  // the battle clock moves on first.
  standin::Reply winFight(std::uint64_t connection, const boost::json::object& data,
                          standin::World* w = nullptr) {
    battleMilliseconds += standin::kShortestBattleMilliseconds;
    std::optional<standin::Reply> reply = (w ? *w : world).act(connection, "fightWin", data);
    EXPECT_TRUE(reply) << "fightWin is the world's";
    return reply.value_or(standin::Reply{-1});
  }
  standin::Reply winFight(std::uint64_t connection, std::int64_t fightId, standin::World* w = nullptr) {
    return winFight(connection, boost::json::object{{"fid", fightId}}, w);
  }
  // The character entered on `connection` goes to map `mapId` ("enterMap").
  void goToMap(std::uint64_t connection, std::int64_t mapId, standin::World* w = nullptr) {
    std::optional<standin::Reply> reply =
        (w ? *w : world).act(connection, "enterMap", boost::json::object{{"mid", mapId}});
    EXPECT_TRUE(reply && reply->status == 1) << "entering map " << mapId;
  }

  // A world kept in the SQLite file `file` (made when missing), loaded from
  // it and prepared as the bench's own: the stand-in started again over the
  // same database.
  std::unique_ptr<standin::World> openWorld(const std::string& file) {
    std::unique_ptr<standin::World> w = worldOnFile(file, nullptr);
    prepare(*w);
    return w;
  }

  // enterNew() on `w`, or on the bench's world.
  std::int64_t enter(standin::World& w, const std::string& sid, const std::string& name,
                     std::uint64_t connection, std::int64_t roleId = 2) {
    return enterNew(w, sid, name, connection, roleId);
  }
  std::int64_t enter(const std::string& sid, const std::string& name, std::uint64_t connection,
                     std::int64_t roleId = 2) {
    return enterNew(world, sid, name, connection, roleId);
  }

  // The pushes since the last call, and forgets them.
  std::vector<Pushed> taken() { return std::exchange(pushes, {}); }

  static std::map<std::int64_t, standin::MapGrid> sampleGrids(const standin::SampleWorld& tables) {
    std::string error;
    auto grids = standin::loadMapGrids(tables, standin::Servers::defaultResourcesFolder(), &error);
    EXPECT_TRUE(grids) << error;
    return grids ? std::move(*grids) : std::map<std::int64_t, standin::MapGrid>{};
  }

  standin::SampleWorld tables = *standin::SampleWorld::load();
  // The worlds' battle clock (World::setBattleClock), milliseconds since 1970.
  std::atomic<std::int64_t> battleMilliseconds{std::int64_t{1'800'000'000'000}};

 private:
  std::map<std::int64_t, standin::MapGrid> grids_;

 public:
  std::vector<Pushed> pushes;
  standin::World world;
};

}  // namespace standintest
