#pragma once
// The sample world's tables in the client's static store, stored as the
// client stores a downloaded table: a plain table's rows by their key field,
// a grouped table's groups as records of their own ("eq_level_2"), the
// settings by key. The item windows' pictures show these rows, not rows a
// test wrote of its own.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "data/GameDB.h"
#include "platform/foundation/Value.h"
#include "tools/standin/SampleWorld.h"

namespace itemstest {

inline const standin::SampleWorld& sampleWorldTables() {
  static const standin::SampleWorld world = *standin::SampleWorld::load();
  return world;
}

// Each named table of the sample world written to the static store, in
// place of what it held.
inline void writeSampleTables(std::initializer_list<std::string_view> names) {
  GameDB& db = *GameDB::shared();
  const auto rowsByKey = [](const platform::Value& rows, std::string_view key) {
    platform::Dict out;
    for (const platform::Value& row : platform::listValue(rows)) {
      out[platform::stringValue(platform::get(row, key))] = row;
    }
    return out;
  };
  for (const std::string_view name : names) {
    SCOPED_TRACE(std::string(name));
    const boost::json::value* table = sampleWorldTables().table(name);
    ASSERT_NE(table, nullptr);
    std::optional<standin::TableInfo> info;
    for (const standin::TableInfo& each : standin::sampleTables()) {
      if (each.name == name) info = each;
    }
    ASSERT_TRUE(info);
    switch (info->form) {
      case standin::TableForm::kPlain:
        ASSERT_TRUE(db.writeDB(rowsByKey(*table, info->keyField), name));
        break;
      case standin::TableForm::kGrouped:
        for (const auto& [group, rows] : table->as_object()) {
          ASSERT_TRUE(db.writeDB(rowsByKey(rows, info->keyField), std::string(name) + "_" + std::string(group)));
        }
        break;
      case standin::TableForm::kSetting: {
        platform::Dict settings;
        for (const platform::Value& entry : table->as_array()) {
          settings[platform::stringValue(platform::get(entry, "key"))] = platform::get(entry, "value");
        }
        ASSERT_TRUE(db.writeDB(settings, name));
        break;
      }
    }
  }
}

}  // namespace itemstest
