#pragma once
// Helpers of the player-state store's bag, field and package tests: a fresh
// store per test over a few static rows of its own, a record entered from
// JSON text, and the notifications the store posts, each with the player
// record as it stood when it was posted.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/LocalizedStrings.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"  // the temporary home of the executable

namespace storetest {

using gamelinktest::json;
using platform::Dict;
using platform::List;
using platform::Value;

// The static rows the store reads here, table -> decimal id -> row. Item
// 1001 and 2001 share a name; equipment 13 names a set that has no row;
// item 8 has no quality; there is no role_exp row for level 20.
inline const Value& staticTables() {
  static const Value tables = json(R"({
    "item": {
      "1001": {"id": 1001, "name": "Potion", "type": 2, "quality": 1},
      "2001": {"id": 2001, "name": "Potion", "type": 2, "quality": 2},
      "301": {"id": 301, "name": "Iron ore", "type": 3, "quality": 2},
      "4": {"id": 4, "name": "Site experience", "type": 5, "quality": 3},
      "5": {"id": 5, "name": "Site scroll", "type": 5, "quality": 3},
      "7": {"id": 7, "name": "Hidden token", "type": 5, "quality": 1},
      "8": {"id": 8, "name": "Plain stone", "type": 3}
    },
    "equip": {
      "11": {"id": 11, "name": "Iron helm", "sid": 1},
      "12": {"id": 12, "name": "Iron mail", "sid": 1},
      "13": {"id": 13, "name": "Loose ring", "sid": 99}
    },
    "equip_set": {"1": {"id": 1, "quality": 3}},
    "fate": {"21": {"id": 21, "name": "Swift wind", "quality": 2}},
    "car": {"31": {"id": 31, "name": "Pony", "quality": 1}},
    "role": {
      "41": {"id": 41, "name": "Archer", "quality": 4},
      "42": {"id": 42, "name": "Monk", "quality": 3},
      "43": {"id": 43, "name": "Scout", "quality": 0}
    },
    "gem": {"51": {"id": 51, "name": "Ruby", "quality": 2}},
    "role_exp": {
      "9": {"level": 9, "exp": 1000, "siteExp": 20},
      "10": {"level": 10, "exp": 1500, "siteExp": 30}
    }
  })");
  return tables;
}

inline GameConfigure::StaticRows staticRows() {
  const auto table = [](std::string_view name) { return datatest::tableRows(staticTables(), name); };
  GameConfigure::StaticRows rows;
  rows.itemTable = [] {
    return std::make_shared<const Dict>(platform::dictValue(platform::get(staticTables(), "item")));
  };
  rows.item = table("item");
  rows.equipment = table("equip");
  rows.equipmentSet = table("equip_set");
  rows.fate = table("fate");
  rows.car = table("car");
  rows.role = table("role");
  rows.jewel = table("gem");
  rows.roleExp = table("role_exp");
  return rows;
}

// The localised name of a currency key ("configure_coin1", ...).
inline std::string text(std::string_view key) { return platform::LocalizedStrings::shared().text(key); }

class Watcher : public platform::Object {
 public:
  struct Note {
    std::string name;
    Value object;
    Value record;  // "player", "roles", "iwait" and "ilist" when it was posted
  };

  explicit Watcher(const GameConfigure& store) : store_(store) {}

  void onNote(const platform::Notification& note) {
    Dict record;
    for (const char* key : {"player", "roles", "iwait", "ilist"}) record[key] = store_.getDataBykey(key);
    notes.push_back({note.name, note.value, std::move(record)});
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Note& note : notes) out.push_back(note.name);
    return out;
  }

  std::vector<Note> notes;

 private:
  const GameConfigure& store_;
};

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() { store->setStaticRows(staticRows()); }
  ~StoreTest() override { GameConnection::removePostTarget(watcher.get()); }

  // Enters a player with the record given as JSON text.
  void enter(std::string_view record) { store->initPlayerData(json(record).get_object()); }

  // Watches the two notifications of a merge.
  void watch() {
    for (std::string_view name : {kConnPost_updatePlayerInfo, kConnPost_updatePackage}) {
      GameConnection::addPost(name, watcher.get(), VX_SEL(Watcher::onNote));
    }
  }

  const Value& record(std::string_view key) const { return store->getDataBykey(key); }

  Ref<GameConfigure> store = make<GameConfigure>();
  Ref<Watcher> watcher = make<Watcher>(*store);
};

}  // namespace storetest
