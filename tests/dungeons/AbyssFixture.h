#pragma once
// The abyss tower tests' ground: the world layer with a small open map shown
// as a tower floor (map 1011 of type 6, 20 x 20 tiles of 64 points) whose
// object group "object" holds the doors, the guards, the boss and the chest;
// the HUD on the scene; the player record of player 7 (last map the town,
// 1001) with some ingots; the tower's settings; the link writing to a fake
// socket whose replies are fed back by action.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "battle/FightManager.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "dungeons/AbyssManager.h"
#include "hud/GameUI.h"
#include "tests/support/hud/HudOnScene.h"
#include "tests/world/RolesFixture.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/WorldHooks.h"

namespace dungeonstest {

class AbyssFixture : public worldtest::RolesFixture {
 protected:
  static constexpr std::int32_t kTownId = 1001;
  static constexpr std::int32_t kFloorMapId = 1011;
  static constexpr std::int32_t kOtherFloorMapId = 1012;

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    hooks_->isArenaOpen = [this] { return arenaOpen_; };
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{
            {"1011", platform::Dict{{"id", 1011}, {"name", "深渊大厅"}, {"type", 6}, {"tiledFile", "deep"}}},
            {"1012", platform::Dict{{"id", 1012}, {"name", "深渊塔"}, {"type", 6}, {"tiledFile", "deep"}}},
            {"1001", platform::Dict{{"id", 1001}, {"name", "青石镇"}, {"type", 1}, {"tiledFile", "deep"}}}},
        "map"));
    writeSettings(platform::Dict{{"deepBossStart", "10"},
                                 {"deepAutoFloor", "8"},
                                 {"deepAutoCost", "2"},
                                 {"deepBuff", "ATK:50|HP:100"}});
  }

  void TearDown() override {
    AbyssManager::stopAll();
    AbyssManager::setLastFightNpcId(-1);
    FightManager::stopAll();
    GameConnectionHelper::stopAll();
    GameUI::stopAll();
    gameui::AlertManager::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::Window::stopAll();
    gameui::ShowItem::stopAll();
    GameLoading::urgentHide();
    Game::stopAll();
    RolesFixture::TearDown();
  }

  void writeSettings(const platform::Dict& settings) {
    ASSERT_TRUE(GameDB::shared()->writeDB(settings, "setting"));
  }

  // The player record of player 7 (named ownName_) on the town, with `ingots` coin2.
  void enterAbyssRecord(std::int64_t ingots) {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", ownName_.c_str())
        .player("level", 30)
        .player("coin2", ingots)
        .player("coin3", 0)
        .player(playerrecord::player::kMapId, kTownId)
        .player(playerrecord::player::kPreviousMapId, kTownId)
        .player("pos", platform::Value("{3, 3}"));
    GameConfigure::shared().initPlayerData(record.build());
    // The user defaults outlive a test: the confirmation is asked again.
    GameConfigure::shared().recordPlayerSetting(AbyssManager::kNoRemindAutoKey, 0);
  }

  // A named object of the group "object", its rectangle in map points (the
  // file's y counts downwards from the top of the 1280-point map).
  static std::string abyssObject(const char* name, int x, int y, int w = 64, int h = 64) {
    return std::string("<object name=\"") + name + "\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(1280 - y - h) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"/>";
  }

  // A tower floor (map `mapId`, type 6; or another map id and type) shown
  // with the player on it, the HUD on the scene and the game ready to change
  // maps.
  void showFloorMap(Idiom idiom = Idiom::Pad, std::int32_t mapId = kFloorMapId, std::int32_t type = 6,
                    std::int64_t ingots = 100, bool tall = false) {
    start(idiom, tall);
    enterAbyssRecord(ingots);
    const std::string objects = "<objectgroup name=\"object\">" + abyssObject("door_1", 256, 1024) +
                                abyssObject("door_2", 1024, 1024) + abyssObject("door_back", 640, 128) +
                                abyssObject("gd1", 384, 640) + abyssObject("gd2", 896, 640) +
                                abyssObject("boss", 640, 768) + abyssObject("box", 640, 512) +
                                "</objectgroup>";
    if (sampleMaps_ && type == 6) {
      showSampleMap(mapId == kFloorMapId ? "deep01" : "deep02", mapId, type);
    } else {
      showObjectMap("deep", objects, mapId, type);
    }
    hudtest::putHudOnScene(*scene_);
  }

  // A floor record as "deepEnter" answers it, on the shown floor's map.
  static platform::Dict floorRecord(int floor, std::initializer_list<const char*> standing, int status = 1,
                                    std::int32_t mapId = kFloorMapId) {
    platform::Dict record{{"s", status},
                          {"floor", floor},
                          {"mid", mapId},
                          {"autoTimes", 0},
                          {"fsi", 0},
                          {"npc", platform::Dict{{"gd1", 1001}, {"gd2", 1002}, {"bid", 301}}},
                          {"box", platform::Dict{{"box", 0}, {"remain", 3}, {"total", 5}}},
                          {"buff", platform::Dict{{"ATK", 150}}}};
    for (const char* key : standing) {
      if (std::string(key) == "bid") {
        record[key] = 301;
      } else {
        record[key] = platform::Dict{{"pid", 4}, {"rids", platform::List{11, 12}}};
      }
    }
    return record;
  }

  static std::string okReply(const platform::Value& d) {
    return platform::toJson(platform::Dict{{"s", 1}, {"d", d}});
  }
  static std::string errorReply(int code) { return platform::toJson(platform::Dict{{"s", 0}, {"m", code}}); }

  // The parameters of each request of that action, in order ("type" read).
  std::vector<int> sentTypes(std::string_view action) const {
    std::vector<int> types;
    for (const platform::Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) != action) continue;
      types.push_back(platform::intValue(platform::get(platform::get(request, "d"), "type")));
    }
    return types;
  }

  // The tower entered on the shown floor with `record` as the answer.
  AbyssManager* enterWith(const platform::Dict& record) {
    AbyssManager::enterAbyss();
    answerAction("deepEnter", okReply(record));
    return AbyssManager::existing();
  }

  static bool npcPlaced(std::int32_t npcId) { return NPCManager::shared()->getNPCById(npcId) != nullptr; }

  bool arenaOpen_ = false;
  // The own player's name (a screen shown as a player sees it takes one of
  // the sample world's).
  std::string ownName_ = "Own";
};

}  // namespace dungeonstest
