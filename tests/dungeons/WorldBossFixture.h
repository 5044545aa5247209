#pragma once
// The world boss tests' ground: the world layer with a small open map shown
// as the boss map (map 1005 of type 8, 20 x 20 tiles of 64 points) whose
// object group "object" holds the boss's and the fire wall's places, or as
// the town (map 1001, type 1); the HUD on the scene; player 7 of a chosen
// level whose last map is the town; the settings, the boss level row and the
// boss monster's row; the boss screen's pictures; the link writing to a fake
// socket. Time runs on the virtual clock, which drives the event's 1 s tick.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/GameLoading.h"
#include "battle/FightManager.h"
#include "data/GameDB.h"
#include "dungeons/WorldBossManager.h"
#include "hud/GameUI.h"
#include "net/gameNotifications.h"
#include "tests/support/hud/HudOnScene.h"
#include "tests/world/RolesFixture.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/Game.h"

namespace worldbosstest {

using platform::Dict;
using platform::List;
using platform::Value;

class WorldBossFixture : public worldtest::RolesFixture {
 protected:
  static constexpr std::int32_t kTownId = 1001;
  static constexpr std::int32_t kBossMonster = 9001;
  static constexpr std::int32_t kBossLevelId = 3;
  static constexpr std::int32_t kBossLevel = 40;
  static constexpr std::int32_t kEnterLevel = 20;
  static constexpr std::int32_t kCdCoin2 = 2;
  // The boss's and the fire wall's places in pad map points (object
  // centres); halved on the phone.
  static constexpr float kBossX = 672, kBossY = 672;
  static constexpr float kFireX = 672, kFireY = 480;

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    WorldBossManager::stopAll();
    WorldBossManager::state() = WorldBossState{};
    banners_.clear();
    WorldBossManager::bannerLink().resetThisTimeClose = [this] { banners_.push_back("reset"); };
    WorldBossManager::bannerLink().show = [this](bool isStart) {
      banners_.push_back(isStart ? "open" : "count");
    };
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(
        Dict{{"1005", Dict{{"id", 1005}, {"name", "魔龙谷"}, {"type", 8}, {"tiledFile", "boss.tmx"}}},
             {"1001", Dict{{"id", 1001}, {"name", "青石镇"}, {"type", 1}, {"tiledFile", "boss.tmx"}}}},
        "map"));
    ASSERT_TRUE(db.writeDB(
        Dict{{"enterBossLevel", kEnterLevel}, {"bossCdCoin2", kCdCoin2}, {"bossBuffCoin2", 50}}, "setting"));
    ASSERT_TRUE(db.writeDB(Dict{{std::to_string(kBossLevelId),
                                 Dict{{"id", kBossLevelId}, {"mid", kBossMonster}, {"level", kBossLevel}}}},
                           "boss_level"));
    ASSERT_TRUE(db.writeDB(
        Dict{{std::to_string(kBossMonster), Dict{{"id", kBossMonster}, {"name", "赤焰魔龙"}}}}, "monster"));
    if (!bundleResources_) writeBossImages();
  }

  void TearDown() override {
    WorldBossManager::stopAll();
    WorldBossManager::state() = WorldBossState{};
    WorldBossManager::bannerLink() = {};
    FightManager::stopAll();
    GameUI::stopAll();
    gameui::Window::stopAll();
    gameui::ShowItem::stopAll();
    GameLoading::urgentHide();
    Game::stopAll();
    RolesFixture::TearDown();
  }

  // Plain pictures of the boss screen, in the phone's size and the pad's.
  void writeBossImages() {
    struct BossImage {
      const char* name;
      int w, h;
      vxtest::Rgba colour;
    };
    const BossImage images[] = {
        {BossAction::kWaitImage, 50, 50, {120, 120, 120, 255}},
        {BossAction::kFightImage, 50, 50, {200, 40, 40, 255}},
        {BossAction::kFightPressedImage, 50, 50, {160, 30, 30, 255}},
        {BossAction::kCoolImage, 50, 50, {40, 40, 200, 255}},
        {BossAction::kCoolPressedImage, 50, 50, {30, 30, 160, 255}},
        {BossInfo::kBackgroundImage, 180, 40, {60, 40, 30, 255}},
        {BossInfo::kBarLeftImage, 3, 8, {220, 30, 30, 255}},
        {BossInfo::kBarMiddleImage, 100, 8, {220, 31, 30, 255}},
        {BossInfo::kBarRightImage, 3, 8, {220, 32, 30, 255}},
        {BossRank::kBackgroundImage, 100, 150, {30, 30, 50, 255}},
        {BossRank::kLineImage, 80, 2, {200, 180, 120, 255}},
        {WorldBossManager::kBackImage, 40, 25, {90, 60, 30, 255}},
        {WorldBossManager::kHideImage, 40, 25, {60, 90, 30, 255}},
        {"images/animations/task/0.png", 60, 60, {255, 255, 120, 120}},
        {"images/animations/task/1.png", 60, 60, {255, 255, 121, 120}},
        {"images/animations/fire/0.png", 40, 40, {255, 120, 0, 200}},
        {"images/animations/fire/1.png", 40, 40, {255, 121, 0, 200}},
    };
    for (const BossImage& image : images) {
      writeSolid(image.name, image.w, image.h, image.colour);
      writeSolid(padName(image.name), image.w * 2, image.h * 2, image.colour);
    }
  }

  // Player 7 of that level on the town, which is also his last map.
  void enterBossRecord(int level) {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", ownName_.c_str())
        .player("level", level)
        .player("coin2", 500)
        .player(playerrecord::player::kMapId, kTownId)
        .player(playerrecord::player::kPreviousMapId, kTownId)
        .player("pos", platform::Value("{3, 3}"));
    GameConfigure::shared().initPlayerData(record.build());
  }

  // The boss map (or, with another id and type, the town) shown with the
  // player on it, the HUD on the scene and the game ready to change maps.
  // `places`: the boss and the fire wall stand in the object group.
  void showBossMap(Idiom idiom = Idiom::Pad, std::int32_t mapId = WorldBossManager::kMapId,
                   std::int32_t type = WorldBossManager::kMapType, bool places = true, int level = 30) {
    start(idiom, tallPhone_);
    enterBossRecord(level);
    std::string objects = "<objectgroup name=\"object\">";
    if (places) {
      // Objects of 64 x 64 whose centres are the places; stored y counts
      // upwards: 1280 - the file's y.
      const auto object = [](const char* name, float cx, float cy) {
        return "<object name=\"" + std::string(name) + "\" x=\"" + std::to_string(static_cast<int>(cx) - 32) +
               "\" y=\"" + std::to_string(1280 - static_cast<int>(cy) - 32) +
               "\" width=\"64\" height=\"64\"/>";
      };
      objects += object("boss", kBossX, kBossY) + object("firewall", kFireX, kFireY);
    }
    objects += "</objectgroup>";
    if (sampleMaps_ && places) {
      showSampleMap("boss01", mapId, type);
    } else {
      showObjectMap("boss", objects, mapId, type, CGPoint{3, 3});
    }
    hudtest::putHudOnScene(*scene_);
  }

  // A start push announcing the boss `seconds` from now.
  static void startPush(int seconds) {
    GameConnection::post(kConnPost_WorldBoss_Start, Value(Dict{{"times", seconds}}));
  }
  static void hpPush(std::int64_t hp) {
    GameConnection::post(kConnPost_WorldBoss_Hurts, Value(Dict{{"hp", hp}}));
  }
  static void rankPush(const List& names, const List& hurts) {
    GameConnection::post(kConnPost_WorldBoss_Rank, Value(Dict{{"names", names}, {"hurts", hurts}}));
  }

  // The event open on the boss map with the screen on the HUD: started, the
  // start push at `startIn` seconds, the enter reply of a boss with `hp` of
  // `maxHp` and the event ending `endIn` seconds later.
  WorldBossManager* openOnBossMap(std::int64_t hp = 1'000'000, std::int64_t maxHp = 1'000'000,
                                  int startIn = 0, int endIn = 600, Idiom idiom = Idiom::Pad) {
    showBossMap(idiom);
    WorldBossManager::startAll();
    startPush(startIn);
    WorldBossManager::checkStatus();
    answerAction(
        "bossEnter",
        success("bossEnter", Dict{{"eTime", endIn}, {"blid", kBossLevelId}, {"hp", hp}, {"mhp", maxHp}}));
    return WorldBossManager::existing();
  }

  static std::string success(std::string_view action, const Dict& data) {
    return platform::toJson(Value(Dict{{"s", 1}, {"f", action}, {"d", data}}));
  }
  static std::string failure(std::string_view action, int code) {
    return platform::toJson(Value(Dict{{"s", 0}, {"f", action}, {"m", code}}));
  }

  // The place of an object in the device's map points.
  static CGPoint place(float x, float y) {
    const float k = gameui::onPad() ? 1.0f : 0.5f;
    return CGPoint{x * k, y * k};
  }

  static WorldBossState& boss() { return WorldBossManager::state(); }

  // The own player's name.
  std::string ownName_ = "Own";

  std::vector<std::string> banners_;
  // The phone is the 568-point one.
  bool tallPhone_ = false;
};

}  // namespace worldbosstest
