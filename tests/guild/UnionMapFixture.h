#pragma once
// The guild map tests' ground: the world layer with a small open map shown
// as the guild map (map 1004 of type 7, 20 x 20 tiles of 64 points) whose
// object group holds NPCs 77 and 78 and, when asked, the action spots of
// types 1 and 4; the HUD on the scene; the player record of player 7, with
// or without a guild, whose last map is 1001; the window host with recording
// makers for the guild windows; the link writing to a fake socket.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "data/GameDB.h"
#include "dungeons/UnionBossManager.h"
#include "guild/UnionManager.h"
#include "hud/GameUI.h"
#include "net/gameNotifications.h"
#include "tests/support/hud/HudOnScene.h"
#include "tests/world/RolesFixture.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "world/Game.h"
#include "world/WorldHooks.h"

namespace guildtest {

class UnionMapFixture : public worldtest::RolesFixture {
 protected:
  static constexpr std::int32_t kTownId = 1001;
  // Spots in map points (pad): the cat's and the engraving's.
  static constexpr float kCatX = 640, kCatY = 320;
  static constexpr float kEngraveX = 320, kEngraveY = 896;

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    hooks_->isArenaOpen = [this] { return arenaOpen_; };
    // The guild boss waits for its start, so entering it asks the server.
    UnionBossManager::startAll();
    GameConnection::post(kConnPost_allyBossRank_Start, platform::Value(platform::Dict{{"times", 60}}));
    for (const int type : {13, 22, 32}) {
      gameui::Window::setPanelMaker(type, [this, type]() -> Ref<VxNode> {
        opened_.push_back(type);
        return VxLayer::node();
      });
    }
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{
            {"1004",
             platform::Dict{{"id", 1004}, {"name", "公会领地"}, {"type", 7}, {"tiledFile", "guild.tmx"}}},
            {"1001",
             platform::Dict{{"id", 1001}, {"name", "青石镇"}, {"type", 1}, {"tiledFile", "guild.tmx"}}}},
        "map"));
  }

  // The back button's picture; the test images have none.
  void writeBackImage() { writeSolid(UnionManager::kBackImage, 90, 40, vxtest::Rgba{200, 150, 60, 255}); }

  void TearDown() override {
    UnionManager::stopAll();
    GameUI::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::Window::stopAll();
    gameui::ShowItem::stopAll();
    GameLoading::urgentHide();
    Game::stopAll();
    UnionBossManager::stopAll();
    UnionBossManager::state() = UnionBossState{};
    RolesFixture::TearDown();
  }

  // The player record of player 7 on the town, with or without a guild.
  void enterGuildRecord(bool member) {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", "Own")
        .player(playerrecord::player::kMapId, kTownId)
        .player(playerrecord::player::kPreviousMapId, kTownId)
        .player("pos", platform::Value("{3, 3}"));
    if (member)
      record.set("ally", platform::Dict{{"id", 3}, {"name", "青云帮"}, {"n", "青云帮"}, {"duty", 6}});
    GameConfigure::shared().initPlayerData(record.build());
  }

  // The guild map (or, with `type` other than 7, a plain map of that type)
  // shown with the player on it, the HUD on the scene and the game ready to
  // change maps.
  void showGuildMap(Idiom idiom = Idiom::Pad, bool spots = true, std::int32_t type = 7, bool member = true) {
    start(idiom);
    writeBackImage();
    enterGuildRecord(member);
    std::string objects = "<objectgroup name=\"object\">"
                          "<object name=\"npc\" x=\"960\" y=\"320\"><properties><property name=\"id\" "
                          "value=\"77\"/></properties>"
                          "</object>"
                          "<object name=\"npc\" x=\"448\" y=\"384\"><properties><property name=\"id\" "
                          "value=\"78\"/></properties>"
                          "</object>";
    if (spots) {
      // Stored y counts upwards: 1280 - the file's y.
      objects += "<object name=\"action\" type=\"1\" x=\"" + std::to_string(static_cast<int>(kCatX)) +
                 "\" y=\"" + std::to_string(1280 - static_cast<int>(kCatY)) + "\"/>";
      objects += "<object name=\"action\" type=\"4\" x=\"" + std::to_string(static_cast<int>(kEngraveX)) +
                 "\" y=\"" + std::to_string(1280 - static_cast<int>(kEngraveY)) + "\"/>";
    }
    objects += "</objectgroup>";
    showObjectMap("guild", objects, type == UnionManager::kMapType ? UnionManager::kMapId : kTownId, type);
    hudtest::putHudOnScene(*scene_);
  }

  // Switches the shown map's id and type, as a map load would, and runs the
  // check the game runs after it.
  static void arriveOn(std::int32_t mapId, std::int32_t type) {
    MapManager::shared()->setMapId(mapId);
    MapManager::shared()->setMapType(type);
    UnionManager::checkStatus();
  }

  static UnionManager* manager() { return UnionManager::existing(); }

  bool arenaOpen_ = false;
  std::vector<int> opened_;
};

}  // namespace guildtest
