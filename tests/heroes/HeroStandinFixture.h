#pragma once
// The hero windows against the stand-in servers in this process: a new
// character signed in the whole way, the sample world's tables in the
// client's static store, the heroes' windows on the window host, and the
// steps a test takes with a window (open it, leave it before its reply) and
// with the record (edit it on the server, ask for it again with "init").

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "app/GameLoading.h"
#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "data/PlayerDataHelper.h"
#include "heroes/GuanXingRoom.h"
#include "heroes/installHeroesUiHooks.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "tests/net/StandinLinkFixture.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/Servers.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"

namespace herostandin {

inline constexpr double kBound = 10.0;

class HeroStandinFixture : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    writeCardFrames();
    standin_.emplace(std::initializer_list<std::string_view>{kConnPost_getPlayerInfo}, kBound);
  }
  void TearDown() override {
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::AlertManager::stopAll();
    GameLoading::stopAll();
    gameui::ShowItem::stopAll();
    PlayerDataHelper::stopAll();
    GameConnectionHelper::stopAll();
    if (standin_) standin_->finish();
    GameConfigure::stopAll();
    GameDB::stopAll();
    OverlayFixture::TearDown();
  }

  // The card frames (empty and by quality) at their sizes in points, for
  // the phone and the pad: a card's box is its frame's.
  void writeCardFrames() {
    writeSolid("images/ui/common/quatily0.png", 43, 43, {60, 50, 40, 255});
    writeSolid(padName("images/ui/common/quatily0.png"), 86, 86, {60, 50, 40, 255});
    for (int q = 0; q <= 5; ++q) {
      for (const char* suffix : {".png", "Select.png"}) {
        const std::string frame = "images/ui/common/quality" + std::to_string(q) + suffix;
        writeSolid(frame, 43, 43, {200, 180, 120, 255});
        writeSolid(padName(frame), 86, 86, {200, 180, 120, 255});
      }
    }
  }

  static GameConnection& link() { return GameConnection::share(); }
  static GameConfigure& store() { return GameConfigure::shared(); }
  static std::int32_t field(const platform::Value& entry, std::string_view key) {
    return platform::intValue(platform::get(entry, key));
  }

  // A new character `name`, its record edited by `edit` on the server and
  // asked for again; the sample world's tables in the static store, the
  // applier of replies without a receiver started, the device `idiom`.
  void enter(const std::string& sid, const std::string& name,
             const std::function<void(boost::json::object&)>& edit, Idiom idiom, bool tall = false) {
    ASSERT_TRUE(standin_->enterNewPlayer(sid, name, 2));
    ASSERT_TRUE(editRecord(edit));
    ASSERT_TRUE(reload());
    ASSERT_NO_FATAL_FAILURE(writeWorldTables());
    GameConnectionHelper::shared().start();
    start(idiom, tall);
    gameui::Window::setPanelMakers(heroesWindowMakers());
    gameui::Window::setPanelOpener(GuanXingRoom::kWindowType, [] { GuanXingRoom::create(); });
  }
  bool editRecord(const std::function<void(boost::json::object&)>& edit) {
    return standin_->servers.world().editRecord(link().currentPlayerId(), edit);
  }
  // The record asked for again ("init").
  bool reload() {
    standin_->notes->seen.clear();
    store().reloadPlayerAllData();
    return standin_->waitFor(kConnPost_getPlayerInfo);
  }
  // The record asked for again over an emptied one: what the client shows
  // afterwards is only what the server kept.
  bool reloadFromScratch() {
    store().addData(platform::Value(platform::List()), "roles");
    return reload();
  }

  // What the hero windows change in the record: the bag's fates and items
  // and the wait list by id, each hero's fate slots, the three coins.
  static platform::Value heroRecord() {
    const auto byId = [](platform::List list) {
      std::sort(list.begin(), list.end(), [](const platform::Value& a, const platform::Value& b) {
        return field(a, "id") < field(b, "id");
      });
      return platform::Value(std::move(list));
    };
    platform::List slots;
    for (const platform::Value& hero : store().getPlayerRoleList()) {
      platform::Dict worn{{"id", field(hero, "id")}};
      for (int n = 1; n <= 6; ++n) worn["fate" + std::to_string(n)] = field(hero, "fate" + std::to_string(n));
      slots.push_back(platform::Value(std::move(worn)));
    }
    return platform::Value(platform::Dict{{"fate", byId(store().getPlayerFateList())},
                                          {"item", byId(store().getPlayerItemList())},
                                          {"wait", byId(store().getPlayerWaitItemList())},
                                          {"slots", byId(std::move(slots))},
                                          {"coin1", store().getPlayerMoney()},
                                          {"coin2", store().getPlayerCoin2()},
                                          {"coin3", store().getPlayerCoin3()}});
  }
  // The record the client holds equals the one the next "init" brings.
  void expectRecordAsNextInit(const char* step) {
    SCOPED_TRACE(step);
    const platform::Value before = heroRecord();
    ASSERT_TRUE(reloadFromScratch());
    EXPECT_EQ(heroRecord(), before);
  }

  // The sample world's tables as the client stores them: rows by id,
  // settings by key, level tables by group.
  static void writeWorldTables() {
    std::string error;
    const std::optional<standin::SampleWorld> world =
        standin::SampleWorld::load(standin::SampleWorld::defaultFolder(), &error);
    ASSERT_TRUE(world) << error;
    GameDB& db = *GameDB::shared();
    for (const char* name : {"fate", "fate_cost", "fate_rate", "fete_rate", "item", "role"}) {
      const boost::json::value* rows = world->table(name);
      ASSERT_TRUE(rows && rows->is_array()) << name;
      platform::Dict table;
      for (const platform::Value& row : rows->get_array()) {
        table[std::to_string(platform::int64Value(platform::get(row, "id")))] = row;
      }
      ASSERT_TRUE(db.writeDB(table, name)) << name;
    }
    const boost::json::value* settings = world->table("setting");
    ASSERT_TRUE(settings && settings->is_array());
    platform::Dict setting;
    for (const platform::Value& row : settings->get_array()) {
      setting[platform::stringValue(platform::get(row, "key"))] = platform::get(row, "value");
    }
    ASSERT_TRUE(db.writeDB(setting, "setting"));
    const boost::json::value* levels = world->table("fate_level");
    ASSERT_TRUE(levels && levels->is_object());
    for (const auto& [fid, rows] : levels->get_object()) {
      platform::Dict table;
      for (const platform::Value& row : platform::listValue(rows)) {
        table[std::to_string(platform::int64Value(platform::get(row, "level")))] = row;
      }
      ASSERT_TRUE(db.writeDB(table, "fate_level_" + std::string(fid)));
    }
  }

  // Opens window `type` through the host; the window of that tag, once on it.
  template <class W>
  W* openWindow(int type) {
    gameui::Window::shared()->showWindow(type, true);
    awaitOpen([type] { return gameui::Window::shared()->getChildByTag(type) != nullptr; });
    advance(0.6);
    return dynamic_cast<W*>(gameui::Window::shared()->getChildByTag(type));
  }
  // Leaves window `type` at once; true once `applied` holds (the link's
  // applier brought the late reply into the record).
  // On the pad the host lets a window go after a short fade; here it goes
  // at once, before the loop turns and a reply can come.
  bool closeAndAwait(int type, const std::function<bool()>& applied) {
    gameui::Window::shared()->removeWindow(type);
    gameui::Window::shared()->removeWindowBackCall(type);
    EXPECT_EQ(gameui::Window::shared()->getChildByTag(type), nullptr);
    advance(0.5);
    EXPECT_EQ(gameui::Window::shared()->getChildByTag(type), nullptr);
    return platform::RunLoop::main().runUntil(applied, kBound);
  }
  // Turns the loop (and the scene) until `done` holds.
  bool awaitOpen(const std::function<bool()>& done) {
    for (int n = 0; n < 400 && !done(); ++n) {
      platform::RunLoop::main().runUntil(done, 0.025);
      step();
    }
    return done();
  }

  std::optional<gamelinktest::StandinLink> standin_;
};

// A fate of the bag in the server's record.
inline boost::json::object standinFate(std::int64_t id, std::int64_t fid, std::int64_t exp = 0) {
  return boost::json::object{{"id", id},   {"fid", fid}, {"level", 1},
                             {"exp", exp}, {"used", 0},  {"isTrade", 1}};
}

}  // namespace herostandin
