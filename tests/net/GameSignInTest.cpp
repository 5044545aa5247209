// The whole way in, against the stand-in as ./run.sh starts it: the server
// list from the web server, "loginSNS" on the listed game server's login
// endpoint, then "login1", the characters, a new character and its entry on
// the game endpoint, and its record pushed as "init"; and the account's
// characters from the player list.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/net/StandinLinkFixture.h"
#include "tools/standin/Servers.h"

namespace gamelinktest {
namespace {

constexpr double kSignInBound = 10.0;

// The answer of the game server's player list.
class PlayerListReply : public platform::Object {
 public:
  Value players;
  bool playersCalled = false;

  void didGetPlayers(const Value& list) {
    players = list;
    playersCalled = true;
  }
};

TEST(GameSignIn, FromTheServerListIntoTheGame) {
  StandinLink standinLink(
      {kConnPost_getServersInfo, kConnPost_getServersInfoError, kConnPost_login, kConnPost_playerList,
       kConnPost_start, kConnPost_enter, kConnPost_init, kConnPost_connect_timeout, kConnPost_disconnect},
      kSignInBound);
  standin::Servers& servers = standinLink.servers;
  GameConnection& link = StandinLink::link();
  const Ref<LinkNotes>& notes = standinLink.notes;
  std::vector<int> states;
  link.setStateObserver([&](int state) { states.push_back(state); });
  auto waitFor = [&](std::string_view name) { return standinLink.waitFor(name); };

  link.loadServersInfo();
  ASSERT_TRUE(waitFor(kConnPost_getServersInfo));
  EXPECT_EQ(servers.web().receivedFor("/game/config/qy/servers.1.0.0.dat"), 1u);  // the enciphered list parsed
  EXPECT_EQ(link.currentServerId(), standin::Servers::kServerId);
  EXPECT_EQ(link.getServerPort(link.currentServerId()), servers.login().port());
  EXPECT_TRUE(link.checkCurrentServerCanEnter());

  Dict channel{{"SNSID", 8}, {"sid", "local-player"}, {"session", "local-session"}};
  link.loginSNSUser(channel);
  ASSERT_TRUE(waitFor(kConnPost_login));
  EXPECT_GT(GameConfigure::shared().userId(), 0);
  EXPECT_EQ(GameConfigure::shared().serverId(), standin::Servers::kServerId);
  link.getPlayers();
  ASSERT_TRUE(waitFor(kConnPost_playerList));
  link.newPlayer("林动", 2);
  ASSERT_TRUE(waitFor(kConnPost_enter));
  // The entered character's record follows as the push "init".
  ASSERT_TRUE(waitFor(kConnPost_init));
  EXPECT_EQ(GameConfigure::shared().playerId(), link.currentPlayerId());
  EXPECT_EQ(platform::stringValue(platform::get(GameConfigure::shared().getDataBykey("player"), "name")), "林动");

  EXPECT_EQ(states, (std::vector<int>{101, 102, 201, 202, 301}));
  std::vector<std::pair<std::string, int>> expected{{"ConnPost_getServersInfo", 0}, {"ConnPost_login", 202},
                                                    {"ConnPost_playerList", 202},   {"ConnPost_start", 202},
                                                    {"ConnPost_enter", 301},        {"ConnPost_init", 301}};
  EXPECT_EQ(notes->seen, expected);
  std::optional<platform::List> players = GameConfigure::shared().getPlayerList();
  ASSERT_TRUE(players && players->size() == 1);
  EXPECT_EQ(platform::stringValue(platform::get((*players)[0], "name")), "林动");

  // The record asked for again comes back whole.
  standinLink.watch({kConnPost_getPlayerInfo});
  GameConfigure::shared().reloadPlayerAllData();
  ASSERT_TRUE(waitFor(kConnPost_getPlayerInfo));
  EXPECT_EQ(platform::stringValue(platform::get(GameConfigure::shared().getDataBykey("player"), "name")), "林动");

  // Pushes from the game server merge into the record and are announced,
  // the new totals before the package.
  standinLink.watch({kConnPost_updatePackageLuck, kConnPost_updatePlayerInfo, kConnPost_updatePackage,
                     kConnPost_goodsGive});
  const std::size_t before = notes->seen.size();
  servers.game().push("update", boost::json::object{{"coin2", 500}});
  ASSERT_TRUE(waitFor(kConnPost_updatePackage));
  std::vector<std::string> pushed;
  for (std::size_t i = before; i < notes->seen.size(); ++i) pushed.push_back(notes->seen[i].first);
  EXPECT_EQ(pushed, (std::vector<std::string>{"ConnPost_updatePackageLuck", "ConnPost_updatePlayerInfo",
                                              "ConnPost_updatePackage"}));
  EXPECT_EQ(GameConfigure::shared().getPlayerCoin2(), 500);
  servers.game().push("goodsGive", boost::json::object{{"data", boost::json::object{{"coin2", 650}}}});
  ASSERT_TRUE(waitFor(kConnPost_goodsGive));
  EXPECT_EQ(GameConfigure::shared().getPlayerCoin2(), 650);

  // The player list of the game server, over HTTP on its port + 1.
  Ref<PlayerListReply> list = make<PlayerListReply>();
  link.getServerPlayers(Value(channel), standin::Servers::kServerId, list.get(),
                        VX_SEL(PlayerListReply::didGetPlayers));
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return list->playersCalled; }, kSignInBound));
  ASSERT_TRUE(list->players.is_array());
  ASSERT_EQ(list->players.as_array().size(), 1u);
  EXPECT_EQ(platform::stringValue(platform::get(list->players.as_array()[0], "name")), "林动");

  // The stand-in going away is a lost link, reported once.
  servers.game().dropAll();
  ASSERT_TRUE(waitFor(kConnPost_disconnect));
  for (int i = 0; i < 10; ++i) platform::RunLoop::main().runUntil([] { return false; }, 0.005);
  EXPECT_EQ(std::count_if(notes->seen.begin(), notes->seen.end(),
                          [](const auto& s) { return s.first == "ConnPost_disconnect"; }),
            1);

  link.setStateObserver(nullptr);
  standinLink.finish();
}

// The static data the server list announces, from the stand-in's sample world.
TEST(GameSignIn, TheSampleWorldsTablesAreDownloadedAndRead) {
  StandinLink standinLink({kConnPost_getServersInfo, kConnPost_updateDB_start, kConnPost_updateDB_reload,
                           kConnPost_updateDB_Over, kConnPost_updateDB_error},
                          kSignInBound);
  GameConnection& link = StandinLink::link();
  GameDB::cleanCache();
  const Ref<LinkNotes>& notes = standinLink.notes;
  auto waitFor = [&](std::string_view name) { return standinLink.waitFor(name); };
  link.loadServersInfo();
  ASSERT_TRUE(waitFor(kConnPost_getServersInfo));
  const int version = platform::intValue(platform::get(link.serverInfo(), "db_ver"));
  EXPECT_TRUE(GameDB::shared()->checkOutVersion(version));
  ASSERT_TRUE(waitFor(kConnPost_updateDB_Over)) << ::testing::PrintToString(notes->seen.size());
  EXPECT_FALSE(notes->has(kConnPost_updateDB_error));
  EXPECT_EQ(std::count_if(notes->seen.begin(), notes->seen.end(),
                          [](const auto& s) { return s.first == "ConnPost_updateDB_reload"; }),
            61);  // 0, then one after each of the sixty tables

  const Ref<GameDB> db = GameDB::shared();
  EXPECT_EQ(platform::stringValue(platform::get(db->getRoleInfo(1), "name")), "剑侠");
  EXPECT_EQ(db->getErrorMsg(-2), "尚未加入公会。");
  EXPECT_EQ(db->mapRolesMax(), 30);
  EXPECT_FALSE(db->getRoleLevelInfo(1, 1).is_null());

  // The same version again: nothing to download.
  notes->seen.clear();
  EXPECT_FALSE(db->checkOutVersion(version));
  EXPECT_EQ(notes->seen, (std::vector<std::pair<std::string, int>>{{"ConnPost_updateDB_Over", 0}}));

  GameConnection::removePostTarget(notes.get());
  GameDB::cleanCache();
  GameDB::stopAll();  // its reload queue ends with it
  standinLink.finish();
}

}  // namespace
}  // namespace gamelinktest
