#pragma once
// The sample world's rows in the client's static store, as a download of its
// tables leaves them: for a screen a test pictures, which then names and
// describes things as the play world does. A test that needs a row the world
// lacks writes it beside them, with no name of its own on a kept picture.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "data/GameDB.h"
#include "platform/foundation/Value.h"
#include "tests/support/WorldNames.h"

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

}  // namespace vxtest
