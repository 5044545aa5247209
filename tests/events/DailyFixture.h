#pragma once
// The daily window's ground: the link, window host and player record of the
// arena's tests, with the events' window makers, the settings the rows read,
// and the rows' go actions replaced by a recorder that writes one line per
// call ("timeBox", "window 8", "remove 19", ...).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "events/DailyItem.h"
#include "events/DailyPanel.h"
#include "events/installEventsUiHooks.h"
#include "tests/dungeons/ArenaFixture.h"
#include "tests/events/KeptEventsHooks.h"
#include "tests/support/WorldNames.h"

namespace eventstest {

class DailyFixture : public dungeonstest::ArenaFixture {
 protected:
  // Every function the rows ask about: 2, 3, 4, 7, 8, 10, 14, 21.
  static constexpr std::int64_t kAllFunctions =
      (1 << 2) | (1 << 3) | (1 << 4) | (1 << 7) | (1 << 8) | (1 << 10) | (1 << 14) | (1 << 21);

  void SetUp() override {
    ArenaFixture::SetUp();
    if (HasFatalFailure()) return;
    gameui::Window::setPanelMakers(eventsWindowMakers());
    ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{{"bossStart", "43200:noon|72000:evening"},
                                                         {"bossAllyTimes", "1800"},
                                                         {"abyssLevel", "20"},
                                                         {"ctreeOpen", "12"}},
                                          "setting"));
    DailyItem::Entries& e = DailyItem::entries();
    const auto note = [this](std::string line) { return [this, line] { calls_.push_back(line); }; };
    e.enterTimeBox = note("timeBox");
    e.enterArena = note("arena");
    e.enterAbyss = note("abyss");
    e.enterWorldBoss = note("worldBoss");
    e.doUnionAction = [this](int action) { calls_.push_back("union " + std::to_string(action)); };
    e.startPractice = note("practice");
    e.enterUnionBoss = note("unionBoss");
    e.enterMining = note("mining");
    e.enterFishing = note("fishing");
    e.showFoodHall = note("foodHall");
    e.showWindow = [this](int type) { calls_.push_back("window " + std::to_string(type)); };
    e.removeWindow = [this](int type) {
      calls_.push_back("remove " + std::to_string(type));
      if (gameui::Window* host = gameui::Window::existing()) host->removeWindow(type);
    };
    e.isCashCowOpen = [this] { return cashCowOpen_; };
  }

  // The player: level, function mask and, when `guild`, a guild.
  static void player(int level, std::int64_t functions, bool guild) {
    datatest::PlayerRecordBuilder record(7);
    record.player("level", level).player("funcs", functions);
    if (guild) record.set("ally", platform::Dict{{"id", 3}, {"n", "青云"}});
    GameConfigure::shared().initPlayerData(record.build());
  }

  // Daily groups: tab number -> its rows' {subType, tip} (tip null: none).
  // A kind the sample world's group holds takes the world's id, name and
  // description, so that what the panel shows of it is the play world's.
  struct Row {
    int subType;
    const char* tip;
  };
  static void dailyRows(int tab, const std::vector<Row>& rows) {
    platform::Dict group;
    int id = tab * 100;
    const auto* world = vxtest::sampleWorldRows("daily_" + std::to_string(tab));
    for (const Row& row : rows) {
      ++id;
      platform::Dict entry{{"id", id},
                           {"subType", row.subType},
                           {"name", "活动" + std::to_string(row.subType)},
                           {"info", "说明"}};
      for (const auto& [key, kind] : world ? *world : std::map<std::string, platform::Dict>{}) {
        if (platform::intValue(platform::get(kind, "subType")) != row.subType) continue;
        for (const char* field : {"id", "name", "info"}) entry[field] = platform::get(kind, field);
      }
      const int rowId = platform::intValue(platform::get(entry, "id"));
      if (row.tip) entry["tip"] = row.tip;
      group[std::to_string(rowId)] = entry;
    }
    ASSERT_TRUE(GameDB::shared()->writeDB(group, "daily_" + std::to_string(tab)));
  }

  // Opens window 19 through the window host on the device.
  DailyPanel* openDaily(Idiom idiom = Idiom::Pad, bool tall = false) {
    start(idiom, tall);
    gameui::Window::shared()->showWindow(DailyPanel::kWindowType, true);
    advance(0.5);
    return shownDaily();
  }
  static DailyPanel* shownDaily() {
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<DailyPanel*>(host->getChildByTag(DailyPanel::kWindowType)) : nullptr;
  }

  // A good "actiInfo" answer with every counter; the world boss's event
  // open ("wBoss" 1) or not.
  static std::string fullInfo(bool worldBossOpen = false) {
    return std::string(R"({"s":1,"f":"actiInfo","d":{"arena":4,"wBoss":)") + (worldBossOpen ? "1" : "0") +
           R"(,"wBossSecs":50000,"cat":2,"grave":0,)"
           R"("allyFight":1,"allyBoss":1,"allyBossTime":"3-8-5","fish":3,"ctreenum":5}})";
  }

  std::vector<std::string> calls_;
  bool cashCowOpen_ = true;
  KeptEventsHooks keptHooks_;
};

}  // namespace eventstest
