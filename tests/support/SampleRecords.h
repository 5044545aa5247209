#pragma once
// The sample world's rows in the client's static store, as a download of its
// tables leaves them: for a screen a test pictures, which then names and
// describes things as the play world does. A test that needs a row the world
// lacks writes it beside them, with no name of its own on a kept picture.
// Two ways in: the store records named ("item", a group's "daily_1"), or
// whole tables as the client stores a downloaded table (a plain table's rows
// by its key field, each group of a grouped table as a record of its own,
// "eq_level_2", the settings by key).

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "data/GameDB.h"
#include "platform/foundation/Value.h"
#include "tests/support/WorldNames.h"
#include "tools/standin/SampleWorld.h"

namespace vxtest {

// The world's rows of `record` ("item", "daily_1"), by id as the store keeps
// them; empty for a record the world does not hold.
inline platform::Dict sampleRecord(std::string_view record) {
  platform::Dict rows;
  if (const auto* world = sampleWorldRows(record)) {
    for (const auto& [id, row] : *world) rows[id] = row;
  }
  return rows;
}

// Writes the world's rows of each record named into the static store, in
// place of what it held.
inline ::testing::AssertionResult storeSampleRecords(std::initializer_list<std::string_view> records) {
  for (const std::string_view record : records) {
    const platform::Dict rows = sampleRecord(record);
    if (rows.empty()) return ::testing::AssertionFailure() << "the sample world has no record " << record;
    if (!GameDB::shared()->writeDB(rows, std::string(record))) {
      return ::testing::AssertionFailure() << "the record " << record << " was not stored";
    }
  }
  return ::testing::AssertionSuccess();
}

inline const standin::SampleWorld& sampleWorldTables() {
  static const standin::SampleWorld world = *standin::SampleWorld::load();
  return world;
}

// Each named table of the sample world written to the static store as the
// client stores it when downloaded, in place of what it held.
inline void storeSampleTables(std::initializer_list<std::string_view> names) {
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
          ASSERT_TRUE(
              db.writeDB(rowsByKey(rows, info->keyField), std::string(name) + "_" + std::string(group)));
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

}  // namespace vxtest
