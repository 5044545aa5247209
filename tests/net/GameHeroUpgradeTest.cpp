// A hero's weapon upgraded through the client's link against the stand-in:
// the request goes out, the panel that sent it has gone, and the reply
// applier brings the stand-in's answer into the player state; the stand-in's
// stored record has changed the same way, and a later "init" shows it.

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tools/standin/Servers.h"

namespace gamelinktest {
namespace {

constexpr double kUpgradeBound = 10.0;

class Seen : public platform::Object {
 public:
  std::vector<std::string> names;
  void onNote(const platform::Notification& note) { names.push_back(note.name); }
  bool has(std::string_view name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
};

TEST(GameHeroUpgrade, AWeaponUpgradeRoundTripsAndChangesTheRecordOnBothSides) {
  standin::Servers servers;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  for (const auto& [key, value] : servers.clientSettings()) defaults.setObject(key, value);
  GameConnection& link = GameConnection::share();
  GameConnection::stopAll();
  link.setServerInfo({});
  Ref<Seen> seen = make<Seen>();
  for (std::string_view name : {kConnPost_getServersInfo, kConnPost_login, kConnPost_enter, kConnPost_init,
                                kConnPost_getPlayerInfo, kConnPost_writeDataSecurity}) {
    GameConnection::addPost(name, seen.get(), VX_SEL(Seen::onNote));
  }
  auto waitFor = [&](std::string_view name) {
    return platform::RunLoop::main().runUntil([&] { return seen->has(name); }, kUpgradeBound);
  };
  link.loadServersInfo();
  ASSERT_TRUE(waitFor(kConnPost_getServersInfo));
  link.loginSNSUser(Dict{{"SNSID", 8}, {"sid", "hero-player"}, {"session", "s"}});
  ASSERT_TRUE(waitFor(kConnPost_login));
  link.newPlayer("林动", 2);
  ASSERT_TRUE(waitFor(kConnPost_init));

  // The character has the training points and the level for weapon level 2.
  ASSERT_TRUE(servers.world().editRecord(link.currentPlayerId(), [](boost::json::object& record) {
    record["player"].as_object()["train"] = 500;
    record["player"].as_object()["level"] = 20;
  }));
  GameConfigure& store = GameConfigure::shared();
  store.reloadPlayerAllData();
  ASSERT_TRUE(waitFor(kConnPost_getPlayerInfo));
  ASSERT_EQ(store.getPlayerTrain(), 500);
  ASSERT_EQ(platform::intValue(platform::get(store.getRoleById(1), "armLevel")), 1);

  GameConnectionHelper::shared().start();
  Ref<Recorder> panel = make<Recorder>();
  GameConnection::request("armUpgrade", "rid::1", panel.get(), VX_SEL(Recorder::didReply));
  GameConnection::freeRequest(panel.get());
  ASSERT_TRUE(waitFor(kConnPost_writeDataSecurity));
  EXPECT_TRUE(panel->replies.empty());
  EXPECT_EQ(store.getPlayerTrain(), 100);  // level 2 costs 400
  EXPECT_EQ(platform::intValue(platform::get(store.getRoleById(1), "armLevel")), 2);

  // The stand-in kept the change: the record asked for again says the same.
  store.addData(platform::Value(platform::List()), "roles");
  seen->names.clear();
  store.reloadPlayerAllData();
  ASSERT_TRUE(waitFor(kConnPost_getPlayerInfo));
  EXPECT_EQ(store.getPlayerTrain(), 100);
  EXPECT_EQ(platform::intValue(platform::get(store.getRoleById(1), "armLevel")), 2);

  GameConnectionHelper::stopAll();
  GameConnection::removePostTarget(seen.get());
  GameConnection::stopAll();
  link.setServerInfo({});
  for (const auto& [key, value] : servers.clientSettings()) defaults.removeObjectForKey(key);
}

}  // namespace
}  // namespace gamelinktest
