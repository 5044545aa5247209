#pragma once
// The guild boss tests' ground: the world layer with a small open map shown
// either as the guild boss map (map 1006 of type 9, 20 x 20 tiles of 64
// points, its object group holding "boss" and "firewall") or as the town
// (map 1001 of type 1); the HUD and the window host on the scene; the player
// record of player 7; the "boss_level" row 3 (monster 901, level 40); the
// link writing to a fake socket, whose requests are read back and answered
// by action.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "battle/FightManager.h"
#include "data/GameDB.h"
#include "dungeons/UnionBossManager.h"
#include "hud/GameUI.h"
#include "net/gameNotifications.h"
#include "tests/support/hud/HudOnScene.h"
#include "tests/world/RolesFixture.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "world/Game.h"

namespace dungeonstest {

class UnionBossFixture : public worldtest::RolesFixture {
 protected:
  static constexpr std::int32_t kTownId = 1001;
  static constexpr std::int32_t kBossMonster = 901;
  // The boss and the fire wall in pad map points.
  static constexpr float kBossX = 640, kBossY = 704;
  static constexpr float kFireX = 640, kFireY = 448;

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    UnionBossManager::state() = UnionBossState{};
    // Player 7 in a guild, in town, come from the town.
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", ownName_.c_str())
        .player(playerrecord::player::kMapId, kTownId)
        .player(playerrecord::player::kPreviousMapId, kTownId)
        .player("pos", platform::Value("{3, 3}"))
        .set("ally", platform::Dict{{"id", 3}, {"name", "青云帮"}, {"n", "青云帮"}, {"duty", 6}});
    GameConfigure::shared().initPlayerData(record.build());
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{{"3", platform::Dict{{"id", 3}, {"mid", kBossMonster}, {"level", 40}}}},
        "boss_level"));
    ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{{"bossCdCoin2", 2}}, "setting"));
  }

  void TearDown() override {
    UnionBossManager::stopAll();
    UnionBossManager::state() = UnionBossState{};
    FightManager::stopAll();
    GameUI::stopAll();
    gameui::Window::stopAll();
    gameui::ShowItem::stopAll();
    Game::stopAll();
    RolesFixture::TearDown();
  }

  // The boss map (or the town) shown with the player on it, the HUD on the
  // scene and the game ready to change maps. The player stands at tile
  // (3, 3), far from the boss.
  void showBossMap(Idiom idiom = Idiom::Pad, bool onBossMap = true, bool objects = true) {
    start(idiom, tallPhone_);
    if (!bundleResources_) {
      // The top right buttons' pictures; the test images have none.
      writeSolid(UnionBossManager::kBackImage, 50, 25, vxtest::Rgba{200, 150, 60, 255});
      writeSolid(UnionBossManager::kHideImage, 30, 25, vxtest::Rgba{90, 150, 60, 255});
    }
    std::string group = "<objectgroup name=\"object\">";
    if (objects) {
      // Stored y counts upwards: 1280 - the file's y.
      group += "<object name=\"boss\" x=\"" + std::to_string(static_cast<int>(kBossX) - 32) + "\" y=\"" +
               std::to_string(1280 - static_cast<int>(kBossY) - 32) + "\" width=\"64\" height=\"64\"/>";
      group += "<object name=\"firewall\" x=\"" + std::to_string(static_cast<int>(kFireX) - 64) + "\" y=\"" +
               std::to_string(1280 - static_cast<int>(kFireY) - 16) + "\" width=\"128\" height=\"32\"/>";
    }
    group += "</objectgroup>";
    if (sampleMaps_ && onBossMap && objects) {
      showSampleMap("uboss01", UnionBossManager::kMapId, UnionBossManager::kMapType);
    } else {
      showObjectMap("uboss", group, onBossMap ? UnionBossManager::kMapId : kTownId,
                    onBossMap ? UnionBossManager::kMapType : 1);
    }
    hudtest::putHudOnScene(*scene_);
  }

  // Switches the shown map's id and type, as a map load would, and runs the
  // check the game runs after it.
  static void arriveOn(std::int32_t mapId, std::int32_t type) {
    MapManager::shared()->setMapId(mapId);
    MapManager::shared()->setMapType(type);
    UnionBossManager::checkStatus();
  }

  // The pushes as the link posts them.
  static void startPush(int seconds) {
    GameConnection::post(kConnPost_allyBossRank_Start, platform::Value(platform::Dict{{"times", seconds}}));
  }
  static void hpPush(std::int64_t hp) {
    GameConnection::post(kConnPost_allyBossRank_Hurts, platform::Value(platform::Dict{{"hp", hp}}));
  }

  // The event open and the screen on the boss map, entered as a player
  // would: the start push, the entry, its reply (boss HP and maximum) and the
  // arrival; the cool-down query answered with none.
  UnionBossManager* enterOpenEvent(Idiom idiom = Idiom::Pad, std::int64_t hp = 800000,
                                   std::int64_t maxHp = 1000000) {
    showBossMap(idiom);
    UnionBossManager::startAll();
    startPush(0);
    UnionBossManager::enterUnionBoss();
    answerAction("allyBossEnter", R"({"s":1,"d":{"eTime":600,"blid":3,"hp":)" + std::to_string(hp) +
                                      R"(,"mhp":)" + std::to_string(maxHp) + "}}");
    answerAction("allybossCdTimes", R"({"s":1,"d":{"times":0,"mtimes":0}})");
    return UnionBossManager::existing();
  }

  // A phone of 568 points rather than 480.
  bool tallPhone_ = false;
  // The own player's name.
  std::string ownName_ = "Own";

  // The own player put at a map point at once.
  static void standAt(CGPoint point) { RoleManager::shared()->player()->setPosition(point); }
  static CGPoint bossPoint() { return UnionBossManager::getObjectPosition("boss"); }
};

}  // namespace dungeonstest
