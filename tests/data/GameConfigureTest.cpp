/*
 * Tests the player side of the store: choosing a character, reading and changing player fields,
 * client attributes, and reloading the record from the server. Each fixture test loads a record,
 * calls the store and then checks three things: the record, the notifications and the requests
 * written to a fake socket. The link and its list of live requests are shared by the process, so
 * they are cleared before and after each test. Replies are fed in by hand as frames that carry the
 * tag of the waiting request. The last test covers the lifetime of the shared store.
 */
#include "data/GameConfigure.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameDB.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/gameNotifications.h"
#include "tests/data/DataTestSupport.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tools/standin/PlayerRecord.h"

namespace datatest {
namespace {

using gamelinktest::FakeSocket;
using gamelinktest::inflateText;
using gamelinktest::json;
using gamelinktest::Recorder;
using platform::Dict;
using platform::List;
using platform::Value;

// Only these names reach the recorder. A notification under any other name would go unseen by
// notes(), so a test that expects silence speaks of these three.
constexpr std::string_view kWatched[] = {kConnPost_getPlayerInfo, kConnPost_updatePlayerInfo,
                                         kConnPost_finishChapter};

// A store of account 7 on server 1 over the fixture's files, with the shared
// link writing to a fake socket and the store's notifications recorded.
class PlayerStateStoreTest : public DeviceFixture {
 protected:
  // The link is shared, so requests and half-received data from an earlier test are dropped before
  // this test's socket is put in.
  void SetUp() override {
    GameConnectionRequest::removeAll();
    GameConnection::share().dropReceiveData();
    GameConnection::share().setLinkSocket(&socket);
    for (std::string_view name : kWatched)
      GameConnection::addPost(name, recorder.get(), VX_SEL(Recorder::onNote));
    store = make<GameConfigure>(*defaults, *keychain, *identity);
    // The account and server must be set for the store to have an account record; a store without
    // them has no characters.
    store->setUserId(7);
    store->setServerId(1);
  }
  // The recorder and the socket are members of the fixture while the link lives on, so both are
  // detached here, before they are destroyed.
  void TearDown() override {
    GameConnection::removePostTarget(recorder.get());
    GameConnection::share().setLinkSocket(nullptr);
    GameConnection::share().dropReceiveData();
    GameConnectionRequest::removeAll();
    // The updaters read tables through the shared store, made over this
    // fixture's home: it must not outlive it.
    GameDB::stopAll();
  }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<Value> requests() const {
    std::vector<Value> out;
    for (const auto& [bytes, tag] : socket.writes) {
      // Each write starts with 6 bytes that are not part of the compressed text, so they are
      // skipped before inflating.
      out.push_back(json(inflateText(platform::Bytes(bytes.begin() + 6, bytes.end()))));
    }
    return out;
  }
  // Names in the order they were posted, so a comparison also checks the order.
  std::vector<std::string> notes() const {
    std::vector<std::string> names;
    for (const auto& note : recorder->notes) names.push_back(note.name);
    return names;
  }
  // Called after a record is loaded, so that what loading posts or writes is not counted against
  // the call under test.
  void clearSeen() {
    socket.writes.clear();
    recorder->notes.clear();
  }
  // Reads through the store on each call and returns a reference into its record. A test that
  // needs the earlier state must take a copy.
  const Value& player() const { return store->getDataBykey(playerrecord::kPlayer); }

  FakeSocket socket;
  Ref<Recorder> recorder = make<Recorder>();
  Ref<GameConfigure> store;
};

// The largest "tLogout" wins and the earlier entry keeps a tie. An empty list gives -1, which no
// listed character is expected to answer to.
TEST_F(PlayerStateStoreTest, TheCharacterToEnterIsTheLastToLeave) {
  struct Case {
    const char* players;
    std::int32_t expected;
  };
  // In the fourth case the times read as -5, 0 for the missing one and 4 from the text, so
  // character 3 wins. In the fifth, 1e12 does not fit 32 bits and must still beat 1700000000. In
  // the last, the 7 reads as time 0, ties with character 2 and stays ahead, giving id 0.
  const Case cases[] = {
      {"[]", -1},
      {R"([{"id":1,"tLogout":0},{"id":2,"tLogout":0},{"id":3,"tLogout":0}])", 1},
      {R"([{"id":1,"tLogout":5},{"id":2,"tLogout":9},{"id":3,"tLogout":9}])", 2},
      {R"([{"id":1,"tLogout":-5},{"id":2},{"id":3,"tLogout":"4"}])", 3},
      {R"([{"id":1,"tLogout":1e12},{"id":2,"tLogout":1700000000}])", 1},
      {R"([7,{"id":2,"tLogout":0}])", 0},  // a first entry that is no dictionary has no id
  };
  for (const Case& c : cases) {
    store->savePlayerList(json(c.players).as_array());
    EXPECT_EQ(store->getLastLoginPlayerId(), c.expected) << c.players;
    // Counts entries as they are, including one that is no dictionary.
    EXPECT_EQ(store->getPlayerCount(), static_cast<std::int32_t>(json(c.players).as_array().size()));
  }

  store->savePlayerList(json(R"([{"id":1,"tLogout":5},{"id":2,"tLogout":9}])").as_array());
  EXPECT_EQ(store->getPlayerById(2), json(R"({"id":2,"tLogout":9})"));
  EXPECT_TRUE(store->getPlayerById(3).is_null());

  // Without an account record there are no characters.
  Ref<GameConfigure> signedOut = make<GameConfigure>(*defaults, *keychain, *identity);
  EXPECT_EQ(signedOut->getPlayerCount(), 0);
  EXPECT_EQ(signedOut->getLastLoginPlayerId(), -1);
  EXPECT_TRUE(signedOut->getPlayerById(1).is_null());
}

// The ingot total is the sum of coin2 and coin3, here 20 + 30 = 50.
TEST_F(PlayerStateStoreTest, GettersReadThePlayerFields) {
  store->initPlayerData(sampleRecord().player("name", "林动").build());
  EXPECT_EQ(store->playerId(), 1024);
  EXPECT_EQ(store->getPlayerLevel(), 30);
  EXPECT_EQ(store->getPlayerRole(), 11);
  EXPECT_EQ(store->getPlayerName(), "林动");
  EXPECT_EQ(store->getPlayerMoney(), 5000);
  EXPECT_EQ(store->getPlayerCoin2(), 20);
  EXPECT_EQ(store->getPlayerCoin3(), 30);
  EXPECT_EQ(store->getPlayerIngot(), 50);
  EXPECT_EQ(store->getPlayerExp(), 1200);
  EXPECT_EQ(store->getPlayerTrain(), 0);
  EXPECT_EQ(Value(store->getPlayerInfo()), player());

  // Texts read as numbers; the ingot total does not overflow.
  store->initPlayerData(PlayerRecordBuilder()
                            .player("coin2", 2147483647)
                            .player("coin3", "2147483647")
                            .player("level", "12")
                            .build());
  // 2147483647 + 2147483647, with one of them given as a text. The sum needs more than 32 bits.
  EXPECT_EQ(store->getPlayerIngot(), 4294967294);
  EXPECT_EQ(store->getPlayerLevel(), 12);
}

// No getter may fail on a missing record or field. The level is the one whose default varies: 1
// when there is no player dictionary, but 0 when there is one without a level.
TEST_F(PlayerStateStoreTest, GettersAnswerDefaultsForMissingFields) {
  struct Case {
    const char* why;
    std::function<void(GameConfigure&)> load;
    std::int32_t level;
  };
  const Case cases[] = {
      {"no record", [](GameConfigure&) {}, 1},
      {"no player", [](GameConfigure& s) { s.initPlayerData(PlayerRecordBuilder().erase("player").build()); },
       1},
      {"player not a dictionary",
       [](GameConfigure& s) {
         s.initPlayerData(PlayerRecordBuilder().set("player", List{1, 2}).build());
       },
       1},
      {"empty player",
       [](GameConfigure& s) {
         s.initPlayerData(Dict{{"player", Dict()}});
       },
       0},
  };
  for (const Case& c : cases) {
    // A new store for each case, because the fixture's own may already hold a record and the first
    // case needs one that never had any.
    Ref<GameConfigure> fresh = make<GameConfigure>(*defaults, *keychain, *identity);
    fresh->setUserId(7);
    fresh->setServerId(1);
    c.load(*fresh);
    EXPECT_EQ(fresh->getPlayerLevel(), c.level) << c.why;
    EXPECT_EQ(fresh->getPlayerRole(), 0) << c.why;
    EXPECT_EQ(fresh->getPlayerName(), "") << c.why;
    EXPECT_EQ(fresh->getPlayerMoney(), 0) << c.why;
    EXPECT_EQ(fresh->getPlayerIngot(), 0) << c.why;
    EXPECT_EQ(fresh->getPlayerExp(), 0) << c.why;
    EXPECT_EQ(fresh->getPlayerTrain(), 0) << c.why;
    EXPECT_TRUE(fresh->getPlayerInfo().empty()) << c.why;
    EXPECT_TRUE(fresh->getPlayerCliAttr("introstep").is_null()) << c.why;
  }
}

// Each updater changes exactly one field, and the four shown as totals also announce the player.
// None of them sends a request or creates a player that is missing.
TEST_F(PlayerStateStoreTest, UpdatersStoreOneFieldAndPostOnlyForTheHud) {
  struct Case {
    const char* field;
    std::function<void(GameConfigure&)> update;
    Value stored;
    bool posts;
  };
  const Case cases[] = {
      {"coin1", [](GameConfigure& s) { s.updatePlayerMoney(77); }, Value(77), true},
      {"coin2", [](GameConfigure& s) { s.updatePlayerIngot(5); }, Value(5), true},
      {"coin3", [](GameConfigure& s) { s.updatePlayerIngotEx(-3); }, Value(-3), true},
      {"train", [](GameConfigure& s) { s.updatePlayerTrain(40); }, Value(40), true},
      {"state", [](GameConfigure& s) { s.updatePlayerState(2); }, Value(2), false},
      {"exp", [](GameConfigure& s) { s.setPlayerExp(1500); }, Value(1500), false},
      {"car", [](GameConfigure& s) { s.setPlayerCar(json(R"({"cid":61})")); }, json(R"({"cid":61})"), false},
  };
  for (const Case& c : cases) {
    store->initPlayerData(sampleRecord().build());
    // A copy taken before the update. The expected player is built from it by changing one field,
    // so a stray change to any other field fails the comparison.
    const Dict before = store->getPlayerInfo();
    clearSeen();
    c.update(*store);

    Dict expected = before;
    expected[c.field] = c.stored;
    EXPECT_EQ(player(), Value(expected)) << c.field;  // only that field changed
    EXPECT_EQ(notes(),
              c.posts ? std::vector<std::string>{"ConnPost_updatePlayerInfo"} : std::vector<std::string>{})
        << c.field;
    EXPECT_TRUE(socket.writes.empty()) << c.field << ": no request";

    // A record without "player" gets none.
    store->initPlayerData(PlayerRecordBuilder().erase("player").build());
    c.update(*store);
    // The updater must leave "player" missing and not make a dictionary that holds only its own
    // field.
    EXPECT_TRUE(player().is_null()) << c.field;
  }
}

// Null and an array are ignored without a notification. A dictionary replaces the player and is
// not merged into it, so the fields it lacks are gone.
TEST_F(PlayerStateStoreTest, UpdatePlayerInfoReplacesThePlayerWhole) {
  store->initPlayerData(sampleRecord().build());
  clearSeen();
  store->updatePlayerInfo(Value());
  store->updatePlayerInfo(json("[1]"));
  EXPECT_EQ(store->getPlayerLevel(), 30);
  EXPECT_TRUE(notes().empty());

  store->updatePlayerInfo(json(R"({"id":1024,"level":31})"));
  EXPECT_EQ(player(), json(R"({"id":1024,"level":31})"));
  EXPECT_EQ(notes(), std::vector<std::string>{"ConnPost_updatePlayerInfo"});
  EXPECT_TRUE(socket.writes.empty());
}

// At or above the top level, experience is held one below what the next level's row asks for: 5000
// - 1 = 4999. The row is that of the setting plus one, not of the player's level plus one, as the
// case with level 45 and a single row for 41 shows.
TEST_F(PlayerStateStoreTest, ExperienceIsCappedAtTheTopLevel) {
  struct Case {
    const char* why;
    Value maxLevel;                      // the "playerMaxLevel" setting
    std::int32_t level;                  // the player's
    std::map<std::int64_t, Value> rows;  // "role_exp" rows by level
    std::int32_t given;
    std::int32_t stored;
  };
  const Value row5000 = json(R"({"level":41,"exp":5000})");
  // Below the top level 7000 is stored in full, even though it exceeds the row. At the top with no
  // usable row the new value is refused and the sample's 1200 stays. A missing or zero setting
  // turns the cap off, whatever rows exist.
  const Case cases[] = {
      {"at the top", Value(40), 40, {{41, row5000}}, 7000, 4999},
      {"under the cap", Value(40), 40, {{41, row5000}}, 3000, 3000},
      {"past the top", Value("40"), 45, {{41, row5000}}, 7000, 4999},
      {"below the top", Value(40), 39, {{41, row5000}}, 7000, 7000},
      {"no next row: unchanged", Value(40), 40, {{40, row5000}}, 7000, 1200},
      {"next row without exp: unchanged", Value(40), 40, {{41, json(R"({"level":41})")}}, 7000, 1200},
      {"no setting: no cap", Value(), 40, {{1, row5000}, {41, row5000}}, 7000, 7000},
      {"setting 0: no cap", Value(0), 40, {{1, row5000}}, 7000, 7000},
  };
  for (const Case& c : cases) {
    // Copied so that the functions below can capture by value; the store keeps them after this
    // pass of the loop has ended.
    const std::map<std::int64_t, Value> rows = c.rows;
    const Value maxLevel = c.maxLevel;
    GameConfigure::StaticRows staticRows;
    // Answers a single setting and gives null for the others, so the cap cannot rest on anything
    // else.
    staticRows.setting = [maxLevel](std::string_view key) { return key == "playerMaxLevel" ? maxLevel : Value(); };
    staticRows.roleExp = [rows](std::int64_t level) {
      auto found = rows.find(level);
      return found == rows.end() ? Value() : found->second;
    };
    store->setStaticRows(std::move(staticRows));
    store->initPlayerData(sampleRecord().player("level", c.level).build());
    // The cap reads both the static rows and the player's level, so both are in place before this
    // call.
    store->setPlayerExp(c.given);
    EXPECT_EQ(store->getPlayerExp(), c.stored) << c.why;
  }

  // Without any static data the value is stored as given.
  store->setStaticRows({});
  store->setPlayerExp(123456);
  EXPECT_EQ(store->getPlayerExp(), 123456);
}

// The attribute is stored at once and sent as "cliAttrSet"; the other attributes stay as they
// were.
TEST_F(PlayerStateStoreTest, ClientAttributesAreStoredAndSentWithoutCallback) {
  store->initPlayerData(PlayerRecordBuilder().set("cliAttr", json(R"({"introstep":3})")).build());
  clearSeen();
  store->setPlayerCliAttr("World--map", Value("1:1001|2:1010"));
  EXPECT_EQ(store->getDataBykey("cliAttr"), json(R"({"introstep":3,"World--map":"1:1001|2:1010"})"));
  EXPECT_EQ(store->getPlayerCliAttr("World--map"), Value("1:1001|2:1010"));
  EXPECT_EQ(store->getPlayerCliAttr("introstep"), Value(3));
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_EQ(requests()[0], json(R"({"f":"cliAttrSet","d":{"key":"World--map","value":"1:1001|2:1010"}})"));
  // No callback: once written, nothing waits for the reply.
  GameConnection::share().socket(&socket, socket.writes[0].second);
  EXPECT_TRUE(GameConnectionRequest::liveRequests().empty());

  // A missing key or value neither stores nor sends.
  clearSeen();
  store->setPlayerCliAttr("introstep", Value());
  store->setPlayerCliAttr("", Value(4));
  // The null did not erase the old value: a setter call without a value is no removal.
  EXPECT_EQ(store->getPlayerCliAttr("introstep"), Value(3));
  EXPECT_TRUE(socket.writes.empty());

  // A record without "cliAttr" gets one.
  store->initPlayerData(PlayerRecordBuilder().erase("cliAttr").build());
  store->setPlayerCliAttr("introstep", Value(5));
  EXPECT_EQ(store->getDataBykey("cliAttr"), json(R"({"introstep":5})"));
  EXPECT_TRUE(notes().empty());
}

// Three reloads fail in different ways before one succeeds, all on the same store, so each failure
// is shown to leave the record fit for the next try.
TEST_F(PlayerStateStoreTest, ReloadingReplacesTheRecordOnSuccessOnly) {
  store->initPlayerData(sampleRecord().build());
  clearSeen();
  // Sends "init" and answers it with the frame of `body`.
  auto reload = [&](const platform::Bytes& body) {
    store->reloadPlayerAllData();
    // Exactly one request must be waiting, as its tag is read next. A fatal failure here leaves
    // the lambda only, not the whole test.
    ASSERT_EQ(GameConnectionRequest::liveRequests().size(), 1u);
    // The reply has to carry this tag, since that is how the link finds the request it answers.
    const auto tag = static_cast<std::uint16_t>(GameConnectionRequest::liveRequests().back()->tag());
    GameConnection::share().socket(&socket, gamelinktest::frame(tag, body), 0);
    // A refused or unreadable reply also ends its request, so nothing piles up between the calls.
    EXPECT_TRUE(GameConnectionRequest::liveRequests().empty());
  };
  auto body = [](std::string_view json) {
    // A reply body is compressed first and enciphered second, so the link has to undo the two in
    // the opposite order.
    return gamelinktest::encipher(gamelinktest::compress(json, false));
  };

  // A refusal, a reply that does not decode and one without a record change
  // nothing and post nothing.
  reload(body(R"({"s":0,"f":"init","m":"busy"})"));
  reload(platform::Bytes{1, 2, 3});
  reload(body(R"({"s":1,"f":"init","d":[]})"));
  EXPECT_EQ(store->getPlayerLevel(), 30);
  EXPECT_TRUE(notes().empty());

  reload(body(R"({"s":1,"f":"init","d":{"player":{"id":1024,"level":2}}})"));
  EXPECT_EQ(player(), json(R"({"id":1024,"level":2})"));
  EXPECT_TRUE(store->getDataBykey("roles").is_null());  // replaced whole
  EXPECT_EQ(notes(), (std::vector<std::string>{"ConnPost_getPlayerInfo", "ConnPost_updatePlayerInfo",
                                               "ConnPost_finishChapter"}));

  // One request for each of the four reloads. They add up because the socket is not cleared in
  // between.
  ASSERT_EQ(requests().size(), 4u);
  for (const Value& request : requests()) EXPECT_EQ(request, json(R"({"f":"init"})"));
}

TEST_F(PlayerStateStoreTest, TheStandInsInitRecordIsAcceptedWhole) {
  const standin::Character character{321, "林动", 4, 1, 0};
  store->initPlayerData(standin::playerRecord(character, 7));
  EXPECT_EQ(store->playerId(), 321);
  EXPECT_EQ(store->getPlayerName(), "林动");
  EXPECT_EQ(store->getPlayerRole(), 4);
  EXPECT_EQ(store->getPlayerLevel(), 1);
  EXPECT_EQ(store->getPlayerMoney(), standin::kStartCoins);

  // Its hero is the character's role, in the team and in the chosen formation.
  const List& roles = platform::listValue(store->getDataBykey("roles"));
  // Fatal on failure, since the hero is read by index next.
  ASSERT_EQ(roles.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(roles[0], "rid")), 4);
  EXPECT_EQ(platform::intValue(platform::get(roles[0], "status")), 1);
  const Value& formation = platform::get(store->getDataBykey("position"), 0);
  // The player's "posId" names the chosen formation, so the two ids must agree for the hero to be
  // in it.
  EXPECT_EQ(platform::intValue(platform::get(formation, "id")),
            platform::intValue(platform::get(player(), "posId")));
  // The slot holds the hero's "rid", the same 4 that was given as the character's role.
  EXPECT_EQ(platform::intValue(platform::get(formation, "s8")), 4);

  // Its texts read: the town map of the first chapter alone (the story opens
  // the field's), its entry point, the first quest and nothing complete yet.
  const auto worldMap = playerrecord::parseWorldMap(platform::stringValue(platform::get(player(), "wMap")));
  EXPECT_EQ(worldMap,
            (std::vector<playerrecord::WorldMapEntry>{{standin::kStartChapterId, standin::kStartMapId}}));
  // The client attribute repeats the world map's one entry, written as chapter, colon, map.
  EXPECT_EQ(store->getPlayerCliAttr("World--map"),
            Value(std::to_string(standin::kStartChapterId) + ":" + std::to_string(standin::kStartMapId)));
  EXPECT_EQ(platform::intValue(platform::get(player(), "mapId")), standin::kStartMapId);
  EXPECT_EQ(playerrecord::parsePoint(platform::stringValue(platform::get(player(), "pos"))),
            playerrecord::parsePoint(std::string(standin::kStartPoint)));
  // The check above compares with the constant; this one pins the point itself, so a changed or
  // unreadable constant cannot pass by matching itself.
  EXPECT_EQ(playerrecord::parsePoint(platform::stringValue(platform::get(player(), "pos"))),
            (platform::Point{20, 17}));
  const Value& task = store->getDataBykey("task");
  EXPECT_EQ(platform::intValue(platform::get(platform::get(platform::get(task, "tasks"), 0), "tid")),
            standin::kFirstQuestId);
  EXPECT_TRUE(
      playerrecord::parseCompletedQuests(platform::stringValue(platform::get(task, "taskIds"))).empty());
  // A new character owns nothing, but each bag list must still be there as an array and not be
  // missing.
  for (std::string_view list : playerrecord::bag::kLists) {
    EXPECT_TRUE(platform::get(store->getDataBykey("ilist"), list).is_array()) << list;
  }
}

// shared() hands out one store until stopAll(), after which the next call starts from fresh
// values.
TEST(GameConfigureShared, OneStoreUntilStopAll) {
  GameConfigure& first = GameConfigure::shared();
  EXPECT_EQ(&GameConfigure::shared(), &first);
  first.setTime(99);
  first.setIsCanSendMove(false);
  GameConfigure::stopAll();
  GameConfigure& next = GameConfigure::shared();
  // The reset is judged by the two values set above, back at 0 and true. Comparing addresses would
  // prove little, as a new store may be given the old one's memory.
  EXPECT_EQ(next.time(), 0);
  EXPECT_TRUE(next.isCanSendMove());
}

}  // namespace
}  // namespace datatest
