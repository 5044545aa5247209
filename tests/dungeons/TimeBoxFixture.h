#pragma once
// The chapter challenge tests' ground: the world layer with a small open map
// shown as the challenge map (map 1002 of type 5, 20 x 20 tiles of 64
// points) whose object group "animation" holds the chest area and, unless
// left out, the five enemy slots; the HUD on the scene; the player record of
// player 7 (level 30, chapter 4, 10 and 70 ingots) whose last map is 1001;
// "tbox" rows 201 to 205 (NPCs 5001 to 5005, reward 301, fights by level);
// the setting "tboxCoins" 20; the link writing to a fake socket.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "battle/FightManager.h"
#include "data/GameDB.h"
#include "dungeons/TimeBox.h"
#include "hud/GameUI.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/world/RolesFixture.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/Game.h"
#include "world/GameNPC.h"
#include "world/WorldHooks.h"

namespace timeboxtest {

class TimeBoxFixture : public worldtest::RolesFixture {
 protected:
  static constexpr std::int32_t kTownId = 1001;

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    hooks_->isArenaOpen = [this] { return arenaOpen_; };
    hooks_->playerSetting = [](const std::string& key) {
      return GameConfigure::shared().getPlayerRecord(key);
    };
    hooks_->errorText = [](int code) { return GameDB::shared()->getErrorMsg(code); };
    forgetBuyQuestion();
    writeChallengeTables();
  }

  // The player's "do not ask again" of the bought reset, kept in the user
  // defaults beyond a test.
  static void forgetBuyQuestion() {
    platform::UserDefaults::standard().removeObjectForKey(std::string(TimeBox::kBuyQuestionKey) + "+" +
                                                          std::to_string(kOwnId));
  }

  // The map rows, the enemies' "tbox" rows and the setting.
  static void writeChallengeTables() {
    GameDB* db = GameDB::shared().get();
    EXPECT_TRUE(db->writeDB(
        platform::Dict{
            {"1002", platform::Dict{{"id", 1002}, {"name", "章节挑战"}, {"type", 5}, {"tiledFile", "tbox"}}},
            {"1001", platform::Dict{{"id", 1001}, {"name", "青石镇"}, {"type", 1}, {"tiledFile", "tbox"}}}},
        "map"));
    platform::Dict boxes;
    for (int k = 0; k < 5; ++k) {
      const int id = 201 + k;
      boxes[std::to_string(id)] =
          platform::Dict{{"id", id}, {"mid", 5001 + k}, {"rid", 301}, {"fids", "1:9001|20:9002|40:9003"}};
    }
    EXPECT_TRUE(db->writeDB(boxes, "tbox"));
    EXPECT_TRUE(db->writeDB(platform::Dict{{"tboxCoins", "20|40"}}, "setting"));
  }

  void TearDown() override {
    forgetBuyQuestion();
    TimeBox::stopAll();
    FightManager::stopAll();
    GameUI::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::Window::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    GameLoading::urgentHide();
    Game::stopAll();
    RolesFixture::TearDown();
  }

  // The record of player 7: level 30, chapter 4, ingots 70 and 10, and the
  // wait list given.
  void enterChallengeRecord(platform::List wait = {}) {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", "萧长风")
        .player("level", 30)
        .player("chapter", chapter_)
        .player("coin1", 500)
        .player("coin2", coin2_)
        .player("coin3", coin3_)
        .player(playerrecord::player::kMapId, kTownId)
        .player(playerrecord::player::kPreviousMapId, kTownId)
        .player("pos", platform::Value("{3, 3}"));
    record.set("iwait", std::move(wait));
    GameConfigure::shared().initPlayerData(record.build());
  }

  // The challenge map with the player on it and the HUD; `slots` enemy
  // objects (1 to slots), the chest object unless `chest` is NO.
  void showChallengeMap(Idiom idiom = Idiom::Pad, int slots = 5, bool chest = true, bool tall = false) {
    start(idiom, tall);
    enterChallengeRecord(wait_);
    std::string objects = "<objectgroup name=\"animation\">";
    if (chest) objects += "<object name=\"chest\" x=\"576\" y=\"576\" width=\"128\" height=\"128\"/>";
    for (int slot = 1; slot <= slots; ++slot) {
      objects += "<object name=\"enemy" + std::to_string(slot) + "\" x=\"" +
                 std::to_string(128 + 192 * (slot - 1)) + "\" y=\"192\" width=\"128\" height=\"128\"/>";
    }
    objects += "</objectgroup>";
    writeShownMap("tbox", std::vector<std::uint32_t>(20 * 20, 1), objects);
    GameLayer* layer = GameLayer::shared();
    if (!layer->parent()) scene_->addChild(Ref<VxNode>(layer), 0);
    MapManager* map = MapManager::shared();
    if (!map->parent()) layer->content()->addChild(Ref<VxNode>(map), -1);
    NPCManager::stopAll();
    map->loadMapByMapFile(std::string("tbox"));
    map->setMapId(TimeBox::kMapId);
    map->setMapType(TimeBox::kMapType);
    map->setStartPoint(CGPoint{10, 10});
    map->setIsLoadMapOver(true);
    RoleManager::shared()->loadPlayer();
    GameUI* hud = GameUI::shared();
    if (!hud->parent()) scene_->addChild(Ref<VxNode>(hud), 10);
    Game* game = Game::shared();
    game->setIsCanBackToMap(true);
    game->setIsTurnning(false);
    gameui::Window::shared();
  }

  // The kept layer on the scene (as the game scene would hold it): it sends
  // "tBoxEnter".
  TimeBox* enterLayer() {
    TimeBox* box = TimeBox::share();
    if (!box->parent()) scene_->addChild(Ref<VxNode>(box), 1);
    return box;
  }

  // A chapter reply's data: `lives` and `levels` per enemy of tbox ids 201..
  static std::string chapterData(int chapter, const std::vector<int>& lives, const std::vector<int>& levels,
                                 int re1, int re2, int maxc = 4, const std::string& extra = {}) {
    std::vector<int> tbids;
    for (std::size_t k = 0; k < lives.size(); ++k) tbids.push_back(201 + static_cast<int>(k));
    return chapterDataOf(chapter, tbids, lives, levels, re1, re2, maxc, extra);
  }
  // The same with the enemies' "tbox" ids given (the sample world's rows).
  static std::string chapterDataOf(int chapter, const std::vector<int>& tbids, const std::vector<int>& lives,
                                   const std::vector<int>& levels, int re1, int re2, int maxc = 4,
                                   const std::string& extra = {}) {
    std::string ids, levelText, liveText;
    for (std::size_t k = 0; k < lives.size(); ++k) {
      const std::string sep = k == 0 ? "" : ",";
      ids += sep + std::to_string(k < tbids.size() ? tbids[k] : 0);
      levelText += sep + std::to_string(k < levels.size() ? levels[k] : 0);
      liveText += sep + std::to_string(lives[k]);
    }
    return "{\"maxc\":" + std::to_string(maxc) + extra + ",\"tbox\":{\"chapter\":" + std::to_string(chapter) +
           ",\"tbids\":[" + ids + "],\"levels\":[" + levelText + "],\"isLives\":[" + liveText +
           "],\"re1\":" + std::to_string(re1) + ",\"re2\":" + std::to_string(re2) + "}}";
  }
  static std::string ok(std::string_view action, const std::string& data) {
    return "{\"s\":1,\"f\":\"" + std::string(action) + "\",\"d\":" + data + "}";
  }
  static std::string refusal(std::string_view action, int code) {
    return "{\"s\":0,\"f\":\"" + std::string(action) + "\",\"m\":" + std::to_string(code) + "}";
  }

  // The layer entered and its first chapter answered.
  TimeBox* enterWith(const std::string& data) {
    TimeBox* box = enterLayer();
    answerAction("tBoxEnter", ok("tBoxEnter", data));
    return box;
  }

  // A top-menu tap by tag, as the menu sends it.
  static void tapMenu(TimeBox* box, int tag) {
    VxNode* item = box->menu() ? box->menu()->getChildByTag(tag) : nullptr;
    ASSERT_NE(item, nullptr) << "menu item " << tag;
    box->menuCallbackBack(item);
  }

  // The texts of the toasts on the scene, once they have had time to show.
  std::vector<std::string> toasts() {
    advance(0.2);
    return sceneLabelTexts();
  }
  static std::string text(std::string_view key) { return gameui::localizedText(key); }

  static VxNode* content() { return GameLayer::shared()->content(); }
  static GameNPC* figure(int tag) { return dynamic_cast<GameNPC*>(content()->getChildByTag(tag)); }

  bool arenaOpen_ = false;
  int coin2_ = 70;
  int coin3_ = 10;
  int chapter_ = 4;
  platform::List wait_;
};

}  // namespace timeboxtest
