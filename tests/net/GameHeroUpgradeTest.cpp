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
#include "tests/net/StandinLinkFixture.h"
#include "tools/standin/Servers.h"

namespace gamelinktest {
namespace {

constexpr double kUpgradeBound = 10.0;

TEST(GameHeroUpgrade, AWeaponUpgradeRoundTripsAndChangesTheRecordOnBothSides) {
  StandinLink standinLink({kConnPost_getPlayerInfo, kConnPost_writeDataSecurity}, kUpgradeBound);
  GameConnection& link = StandinLink::link();
  auto waitFor = [&](std::string_view name) { return standinLink.waitFor(name); };
  ASSERT_TRUE(standinLink.enterNewPlayer("hero-player", "林动", 2));

  // The character has the training points and the level for weapon level 2.
  ASSERT_TRUE(standinLink.servers.world().editRecord(link.currentPlayerId(), [](boost::json::object& record) {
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
  standinLink.notes->seen.clear();
  store.reloadPlayerAllData();
  ASSERT_TRUE(waitFor(kConnPost_getPlayerInfo));
  EXPECT_EQ(store.getPlayerTrain(), 100);
  EXPECT_EQ(platform::intValue(platform::get(store.getRoleById(1), "armLevel")), 2);

  GameConnectionHelper::stopAll();
  standinLink.finish();
}

}  // namespace
}  // namespace gamelinktest
