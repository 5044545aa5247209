#pragma once
// The fishing tests' ground: the world layer with a small open map shown as
// the fishing ground (map 1003 of type 3, 20 x 20 tiles of 64 points) whose
// object group "fish" holds the spots, NPCs 66 and 21 standing on it, the HUD
// on the scene, the player record of player 7 (function 10 open unless a
// test closes it) and the link writing to a fake socket. The fishing parts
// (bait panel, bite game, rods) are recording fakes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/GameLoading.h"
#include "app/GameResourceLoader.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "engine/support/VxFileUtils.h"
#include "hud/GameUI.h"
#include "minigames/FishingManager.h"
#include "minigames/installMinigamesUiHooks.h"
#include "platform/foundation/RunLoop.h"
#include "tests/minigames/LakeNpcs.h"
#include "tests/support/KeptGlobals.h"
#include "tests/support/SampleMaps.h"
#include "tests/support/SampleStore.h"
#include "tests/support/hud/HudOnScene.h"
#include "tests/world/RolesFixture.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "world/AnimationHelper.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/GameNPC.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace minigamestest {

// What the fishing parts were asked, in order: "bait", "game",
// "gear <n spots>", "cast <index>", "reel <index>", "removeGear".
struct FishingPartsRecord {
  std::vector<std::string> calls;
  std::vector<Ref<platform::Object>> gears;

  void install() {
    FishingParts& parts = fishingParts();
    parts.showBait = [this](FishingManager*) { calls.push_back("bait"); };
    parts.showAction = [this](FishingManager*) { calls.push_back("game"); };
    parts.makeGear = [this](const std::vector<CGRect>& spots, FishingManager*) {
      calls.push_back("gear " + std::to_string(spots.size()));
      Ref<platform::Object> gear = platform::make<platform::Object>();
      gears.push_back(gear);
      return gear;
    };
    parts.gearStart = [this](platform::Object*, int index) {
      calls.push_back("cast " + std::to_string(index));
    };
    parts.gearStop = [this](platform::Object*, int index) {
      calls.push_back("reel " + std::to_string(index));
    };
    parts.gearRemoveAll = [this](platform::Object*) { calls.push_back("removeGear"); };
  }
  int count(const std::string& call) const {
    int n = 0;
    for (const std::string& made : calls) n += made == call ? 1 : 0;
    return n;
  }
};

class FishingFixture : public worldtest::RolesFixture {
 protected:
  static constexpr std::int32_t kTownId = 1001;
  static constexpr std::int32_t kGroundId = FishingManager::kMapId;
  static constexpr std::uint32_t kFishingOpen = 1u << FishingManager::kFunctionId;

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    hooks_->isArenaOpen = [this] { return arenaOpen_; };
    // Window 23, the fish exchange, opens from the convert button; the
    // fishing parts are the recording fakes.
    keptMakers_.keepPanelMakers(minigamesWindowMakers());
    installMinigamesUiHooks();
    parts_.install();
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{
            {"1003", platform::Dict{{"id", 1003}, {"name", "垂钓湖"}, {"type", 3}, {"tiledFile", "fish"}}},
            {"1001", platform::Dict{{"id", 1001}, {"name", "青石镇"}, {"type", 1}, {"tiledFile", "fish"}}}},
        "map"));
  }

  void TearDown() override {
    FishingManager::stopAll();
    fishingParts() = {};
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

  // The own player's level and experience.
  std::int64_t ownLevel_ = 30;
  std::int64_t ownExp_ = 0;

  // Player 7 on the ground with the function mask and waiting entries.
  void enterFishingRecord(std::uint32_t functions, const platform::List& waiting = {}) {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", "萧长风")
        .player("level", ownLevel_)
        .player("exp", ownExp_)
        .player(playerrecord::player::kFunctions, static_cast<std::int64_t>(functions))
        .player(playerrecord::player::kMapId, kGroundId)
        .player(playerrecord::player::kPreviousMapId, kTownId)
        .player("pos", platform::Value("{3, 3}"))
        .set(playerrecord::kWaitItems, waiting);
    GameConfigure::shared().initPlayerData(record.build());
  }

  // A "fish" spot: its rectangle in map points (the file's y counts
  // downwards from the top of the 1280-point map).
  static std::string fishingSpot(int x, int y, const char* name = "fish") {
    return std::string("<object name=\"") + name + "\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(1280 - y - 64) + "\" width=\"64\" height=\"64\"/>";
  }
  // The centre of a spot placed at (x, y) on the pad.
  static CGPoint fishingSpotCentre(int x, int y) { return CGPoint{x + 32.0f, y + 32.0f}; }

  // The ground (map 1003 of type 3, or another map id and type) shown with
  // the player at tile (3, 3), the spots given (pad points), NPCs 66 and 21,
  // the HUD on the scene.
  void showGround(const std::vector<std::pair<int, int>>& spots, Idiom idiom = Idiom::Pad,
                  std::int32_t mapId = kGroundId, std::int32_t type = FishingManager::kMapType,
                  std::uint32_t functions = kFishingOpen, const platform::List& waiting = {},
                  bool tall = false) {
    start(idiom, tall);
    enterFishingRecord(functions, waiting);
    std::string objects = "<objectgroup name=\"fish\">";
    for (const auto& [x, y] : spots) objects += fishingSpot(x, y);
    objects += "</objectgroup>";
    showObjectMap("fish", objects, mapId, type);
    NPCManager::shared()->addNPCById(FishingManager::kBeginNpc, CGPoint{8, 8}, 1);
    NPCManager::shared()->addNPCById(FishingManager::kConvertNpc, CGPoint{12, 8}, 1);
    hudtest::putHudOnScene(*scene_);
  }

  // The manager entered on the shown ground ("fishEnter" answered).
  FishingManager* enterGround() {
    FishingManager::enterFishing();
    answerAction("fishEnter", fishingOk(platform::Dict{{"n", 3}}));
    return FishingManager::existing();
  }

  static std::string fishingOk(const platform::Value& d) {
    return platform::toJson(platform::Dict{{"s", 1}, {"d", d}});
  }
  static std::string fishingError(int code) {
    return platform::toJson(platform::Dict{{"s", 0}, {"m", code}});
  }

  static VxNode* mapContent() { return GameLayer::shared()->content(); }

  // The sample world's lake, its files in the store as a download leaves
  // them, loaded in place of the test map, with its two NPCs.
  void loadSampleLake() {
    namespace fs = std::filesystem;
    // The player's figure (role 1) and the NPCs' (the old angler, figure
    // 105, and the fish market's keeper, 204) as downloaded, with their rows.
    ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/animations/role", {"r1"}},
                                                 {"images/npcs", {"npc_105", "npc_204"}},
                                                 {"images/ui/item", {}}}));
    ASSERT_TRUE(minigamestest::writeLakeNpcRows());
    ASSERT_TRUE(vxtest::placeSampleMap(fs::path(GameResourceLoader::storePath()) / "gmaps", "fish01"));
    GameResourceLoader::shared();
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    MapManager* map = MapManager::shared();
    // The test map's NPCs leave with it, as a map change takes them.
    if (VxNode* content = mapContent(); content && content->children()) {
      std::vector<Ref<VxNode>> npcs;
      for (std::uint32_t i = 0; i < content->children()->count(); ++i) {
        if (auto* npc = dynamic_cast<GameNPC*>(content->children()->objectAtIndex(i))) npcs.emplace_back(npc);
      }
      for (const Ref<VxNode>& npc : npcs) npc->removeFromParentAndCleanup(true);
    }
    NPCManager::stopAll();
    map->loadMapByMapFile(std::string("fish01"));
    map->setMapId(FishingManager::kMapId);
    map->setMapType(FishingManager::kMapType);
    map->setIsLoadMapOver(true);
    NPCManager::shared()->addNPCById(FishingManager::kBeginNpc, CGPoint{10, 16}, 4);
    NPCManager::shared()->addNPCById(FishingManager::kConvertNpc, CGPoint{18, 15}, 4);
    // The player, his figure now found in the store, at the map's start and
    // the camera on him, as on arrival.
    RoleManager* roles = RoleManager::shared();
    if (RolePlayer* own = roles->player()) {
      own->removeFromParentAndCleanup(true);
      roles->setPlayer(nullptr);
    }
    roles->loadPlayer();
    map->loadStartPoint();
    if (RolePlayer* own = RoleManager::shared()->player()) {
      own->setPosition(map->getTileToPosition(map->startPoint()));
    }
    viewPlayer();
  }

  // Waits for the figures' pictures, which load in the background.
  static void figuresLoaded() {
    for (int round = 0; round < 20 && !AnimationHelper::liveLoads().empty(); ++round) {
      ASSERT_TRUE(
          platform::RunLoop::main().runUntil([] { return AnimationHelper::liveLoads().empty(); }, 10.0));
    }
  }

  FishingPartsRecord parts_;
  bool arenaOpen_ = false;
  vxtest::KeptGlobals keptMakers_;
};

}  // namespace minigamestest
