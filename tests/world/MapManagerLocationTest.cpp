// What the map manager writes to the player record and sends: the player's
// location by map type, and "preMapUpdate" when a map of type 1 is left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/playerRecord.h"
#include "tests/standins/StoreFixture.h"
#include "world/MapManager.h"
#include "world/PlayerSitManager.h"

namespace {

class MapManagerLocationTest : public standintest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    PlayerSitManager::stopAll();
    datatest::PlayerRecordBuilder record;
    // Chapter 2 starts no story part, so sitting can be unlocked.
    record.player(playerrecord::player::kMapId, 1001)
        .player("pos", "{1, 1}")
        .player(playerrecord::player::kChapter, 2);
    shared().initPlayerData(record.build());
    clearSeen();
  }
  void TearDown() override {
    PlayerSitManager::stopAll();
    StoreFixture::TearDown();
  }

  std::vector<std::string> actions() const {
    std::vector<std::string> names;
    for (const auto& request : sent()) names.push_back(platform::stringValue(platform::get(request, "f")));
    return names;
  }

  Ref<MapManager> manager_ = make<MapManager>();
};

TEST_F(MapManagerLocationTest, LocationIsRecordedAndSentExceptOnTheChapterChallenge) {
  // Sitting is unlocked; standing up clears the sitting's experience.
  PlayerSitManager::shared()->start();
  ASSERT_TRUE(PlayerSitManager::isUnlocked());
  PlayerSitManager::shared()->setTotalExp(9);
  manager_->setMapId(1001);
  manager_->setMapType(1);
  manager_->setPlayerLocation(CGPoint{7, 9});
  EXPECT_EQ(platform::stringValue(platform::get(shared().getPlayerInfo(), "pos")), "{7, 9}");
  EXPECT_EQ(actions(), (std::vector<std::string>{"move"}));
  EXPECT_EQ(platform::stringValue(platform::get(platform::get(sent()[0], "d"), "pos")), "{7, 9}");
  EXPECT_EQ(PlayerSitManager::shared()->totalExp(), 0);
  PlayerSitManager::shared()->setTotalExp(9);

  // Type 5: nothing is recorded or sent, only sitting stops.
  clearSeen();
  manager_->setMapType(5);
  manager_->setPlayerLocation(CGPoint{3, 3});
  EXPECT_EQ(platform::stringValue(platform::get(shared().getPlayerInfo(), "pos")), "{7, 9}");
  EXPECT_TRUE(actions().empty());
  EXPECT_EQ(PlayerSitManager::shared()->totalExp(), 0);
}

TEST_F(MapManagerLocationTest, LeavingATypeOneMapSendsPreMapUpdate) {
  struct Case {
    int type;
    bool sends;
  };
  for (const Case& c :
       std::vector<Case>{{1, true}, {0, true}, {11, true}, {2, false}, {5, false}, {10, false}}) {
    SCOPED_TRACE(c.type);
    clearSeen();
    manager_->setMapId(1001);
    manager_->setMapType(c.type);
    shared().updatePlayerLastMapId(0);
    manager_->logParentMap();
    if (c.sends) {
      ASSERT_EQ(actions(), (std::vector<std::string>{"preMapUpdate"}));
      EXPECT_EQ(platform::intValue(platform::get(platform::get(sent()[0], "d"), "pmid")), 1001);
      EXPECT_EQ(shared().getPlayerLastMapId(), 1001);
    } else {
      EXPECT_TRUE(actions().empty());
      EXPECT_EQ(shared().getPlayerLastMapId(), 0);
    }
  }
}

}  // namespace
