#pragma once
// The mine tests' ground: the world layer with a small open map shown as the
// mine (map 1001 of type 4, 20 x 20 tiles of 64 points) whose object group
// "animation" holds three mining spots ("minig") along one row and the ore
// vein ("stone") above them; the HUD on the scene; player 7 (level 20, last
// map the town 1002) with silver and bought and gift ingots; the mine's settings; two ores
// in the item table; the link writing to a fake socket whose "mine" replies
// the tests feed back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "hud/GameUI.h"
#include "minigames/MiningManager.h"
#include "net/gameNotifications.h"
#include "tests/support/hud/HudOnScene.h"
#include "tests/world/RolesFixture.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "world/Game.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"

namespace minigamestest {

// The player's money, VIP and level in a test: bought ingots ("coin2") and
// gift ingots ("coin3") pay together.
struct MiningPurse {
  std::int64_t silver = 100000;
  std::int64_t ingots = 500;
  std::int64_t gifts = 0;
  int vip = 5;
  int level = 20;

  MiningPurse withSilver(std::int64_t value) const {
    MiningPurse p = *this;
    p.silver = value;
    return p;
  }
  MiningPurse withIngots(std::int64_t value) const {
    MiningPurse p = *this;
    p.ingots = value;
    return p;
  }
  MiningPurse withGifts(std::int64_t value) const {
    MiningPurse p = *this;
    p.gifts = value;
    return p;
  }
  MiningPurse withVip(int value) const {
    MiningPurse p = *this;
    p.vip = value;
    return p;
  }
  MiningPurse withLevel(int value) const {
    MiningPurse p = *this;
    p.level = value;
    return p;
  }
};

class MiningFixture : public worldtest::RolesFixture {
 protected:
  using Purse = MiningPurse;

  static constexpr std::int32_t kTownMapId = 1002;
  static constexpr std::int32_t kOre = 204;
  static constexpr std::int32_t kRareOre = 205;
  // The spots' and the vein's rectangles in map points (x, y of the lower
  // left corner, then the size).
  static constexpr CGRect kSpots[] = {
      {{256, 320}, {64, 64}}, {{640, 320}, {64, 64}}, {{1024, 320}, {64, 64}}};
  static constexpr CGRect kStone{{608, 768}, {128, 128}};

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    hooks_->isArenaOpen = [this] { return arenaOpen_; };
    hooks_->errorText = [](int code) { return "错误 " + std::to_string(code); };
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{
            {"1001", platform::Dict{{"id", 1001}, {"name", "矿洞"}, {"type", 4}, {"tiledFile", "mine"}}},
            {"1002", platform::Dict{{"id", 1002}, {"name", "青石镇"}, {"type", 1}, {"tiledFile", "mine"}}}},
        "map"));
    ASSERT_TRUE(GameDB::shared()->writeDB(
        platform::Dict{{"204", platform::Dict{{"id", 204}, {"name", "铁矿"}, {"quality", 1}, {"type", 5}}},
                       {"205", platform::Dict{{"id", 205}, {"name", "精铁"}, {"quality", 2}, {"type", 5}}}},
        "item"));
    writeSettings({});
    if (!bundleResources_) writeMiningImages();
  }

  // The mine's pictures in their real sizes (tools/ui-images draws them).
  void writeMiningImages() {
    struct Image {
      std::string name;
      int pw, ph, dw, dh;
    };
    std::vector<Image> images = {{"images/ui/panel/p36.png", 100, 30, 200, 60},
                                 {"images/ui/panel/obtain.png", 220, 80, 300, 150},
                                 {"images/ui/panel/pMining.png", 110, 40, 220, 80},
                                 {"images/ui/button/bt_backmap.png", 90, 40, 180, 80}};
    for (const char* base : {"bt_gether1", "bt_gether2", "bt_gether10", "bt_gether20"}) {
      for (int state = 1; state <= 2; ++state) {
        images.push_back({std::string("images/ui/button/") + base + "_" + std::to_string(state) + ".png", 66,
                          26, 132, 52});
      }
    }
    for (int quality = 0; quality <= 7; ++quality) {
      images.push_back({"images/ui/common/quality" + std::to_string(quality) + ".png", 40, 40, 80, 80});
    }
    for (int frame = 0; frame < 2; ++frame) {
      images.push_back({"images/animations/minig/1/" + std::to_string(frame) + ".png", 64, 48, 128, 96});
    }
    for (const Image& image : images) {
      writeSolid(image.name, image.pw, image.ph, {120, 90, 60, 255});
      writeSolid(padName(image.name), image.dw, image.dh, {120, 90, 60, 255});
    }
  }

  void TearDown() override {
    // The per-player choices outlive a test: every one starts unticked.
    enterMiningRecord({});
    for (const char* key :
         {MiningManager::kBatchRecord, MiningManager::kIngotRecord, MiningManager::kBatchIngotRecord}) {
      GameConfigure::shared().recordPlayerSetting(key, platform::Value(false));
    }
    MiningManager::stopAll();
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

  // The mine's settings, with `extra` replacing or adding entries.
  void writeSettings(const platform::Dict& extra) {
    platform::Dict settings{{"mineEnterLevel", "10"},  {"mineBatchVip", "3"},
                            {"miningCost", "3500|20"}, {"miningRatio", "6|3|1"},
                            {"miningRange", "20|80"},  {"miningLength", "20|15|10|5"},
                            {"miningCooling", "5"}};
    for (const auto& [key, value] : extra) settings[key] = value;
    ASSERT_TRUE(GameDB::shared()->writeDB(settings, "setting"));
  }

  // Player 7 on the town with the purse's money, VIP and level.
  void enterMiningRecord(const Purse& purse) {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", "萧长风")
        .player("level", purse.level)
        .player("vip", purse.vip)
        .player("coin1", purse.silver)
        .player("coin2", purse.ingots)
        .player("coin3", purse.gifts)
        .player(playerrecord::player::kMapId, kTownMapId)
        .player(playerrecord::player::kPreviousMapId, kTownMapId)
        .player("pos", platform::Value("{3, 3}"));
    GameConfigure::shared().initPlayerData(record.build());
  }

  static std::string miningObject(const char* name, const CGRect& r) {
    // The file's y counts downwards from the top of the 1280-point map.
    return std::string("<object name=\"") + name + "\" x=\"" + std::to_string(static_cast<int>(r.origin.x)) +
           "\" y=\"" + std::to_string(static_cast<int>(1280 - r.origin.y - r.size.height)) + "\" width=\"" +
           std::to_string(static_cast<int>(r.size.width)) + "\" height=\"" +
           std::to_string(static_cast<int>(r.size.height)) + "\"/>";
  }

  // The mine (or, with another type, a map of that type) shown with the
  // player on it, the HUD on the scene and the game ready to change maps;
  // then the map check that follows every load. Without `withStone` the map
  // has no vein.
  void showMine(Idiom idiom = Idiom::Pad, const Purse& purse = {},
                std::int32_t type = MiningManager::kMapType, bool withStone = true, bool tall = false) {
    start(idiom, tall);
    enterMiningRecord(purse);
    std::string objects = "<objectgroup name=\"animation\">";
    for (const CGRect& spot : kSpots) objects += miningObject("minig", spot);
    if (withStone) objects += miningObject("stone", kStone);
    objects += "</objectgroup>";
    showObjectMap("mine", objects, type == MiningManager::kMapType ? MiningManager::kMiningMapId : kTownMapId,
                  type);
    hudtest::putHudOnScene(*scene_);
    MiningManager::checkStatus();
    advance(0.1);
  }

  static MiningManager* mine() { return MiningManager::existing(); }
  static RolePlayer* player() { return RoleManager::shared()->player(); }

  // The centre of a rectangle in map points on this device.
  static CGPoint miningCentreOf(const CGRect& r) {
    const float half = MapManager::isPad() ? 1.0f : 0.5f;
    return CGPoint{(r.origin.x + r.size.width / 2) * half, (r.origin.y + r.size.height / 2) * half};
  }

  // Stores a remembered choice of player 7 (his record is made for it).
  void storeChoice(const char* key, bool value) {
    enterMiningRecord({});
    GameConfigure::shared().recordPlayerSetting(key, platform::Value(value));
  }

  // Walks until the bar shows (or gives up).
  bool walkToBar() {
    return stepUntil([] { return MiningManager::isShowLoading(); });
  }
  // Plays the bar out: the 4 s fill and a frame more.
  void playBarOut() { advance(MiningScrollTouch::kFillSeconds + 0.1); }

  // Sends `reply` to the last "mine" written, whoever waits for it (a layer
  // that left no longer does).
  void answerLastMine(const platform::Value& reply) {
    const std::vector<platform::Value> requests = sent();
    for (std::size_t i = requests.size(); i-- > 0;) {
      if (platform::stringValue(platform::get(requests[i], "f")) != "mine") continue;
      const auto tag = static_cast<std::uint16_t>(socket_.writes[i].second);
      link().socket(&socket_, gamelinktest::replyFrame(tag, platform::toJson(reply)), 0);
      platform::RunLoop::main().runOnce();
      return;
    }
    ADD_FAILURE() << "no mine was sent";
  }

  // A good reply: the silver left and bag stacks of {stack id, item, count}.
  static platform::Value oreReply(std::int64_t silverLeft,
                                  const std::vector<std::array<std::int64_t, 3>>& stacks) {
    platform::List items;
    for (const auto& [id, iid, count] : stacks)
      items.push_back(platform::Dict{{"id", id}, {"iid", iid}, {"count", count}});
    platform::Dict d{{"coin1", silverLeft}};
    if (!items.empty()) d["item"] = items;
    return platform::Dict{{"s", 1}, {"f", "mine"}, {"d", d}};
  }

  // The toasts shown or waiting, by text.
  std::vector<std::string> miningToasts() {
    advance(0.05);
    return toastTexts();
  }

  bool arenaOpen_ = false;
};

}  // namespace minigamestest
