#pragma once
// The sample world's figures as a player has them once downloaded: the packs
// the stand-in serves (vxtest::useSampleStore) of the folders named, and the
// rows of its tables those figures stand by (tools/standin/world). A scene
// over a sample map then shows its heroes and NPCs rather than the figures'
// placeholder. The caller purges the resource loader in its TearDown.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleStore.h"
#include "tests/support/TempDir.h"

namespace worldtest {

// The rows of the sample world's table `name` (all when `ids` is empty), by
// id text; fails naming a table that does not read or an id it lacks.
inline ::testing::AssertionResult sampleTableRows(const std::string& name, const std::vector<int>& ids,
                                                  platform::Dict& rows) {
  const auto table =
      platform::parseJson(vxtest::readFile(vxtest::sourceDir() / "tools/standin/world" / (name + ".json")));
  if (!table || !table->is_array())
    return ::testing::AssertionFailure() << "the table " << name << " does not read";
  for (const platform::Value& row : platform::listValue(*table)) {
    const int id = static_cast<int>(platform::intValue(platform::get(row, "id")));
    if (ids.empty() || std::find(ids.begin(), ids.end(), id) != ids.end())
      rows.emplace(std::to_string(id), row);
  }
  if (!ids.empty() && rows.size() != ids.size()) {
    return ::testing::AssertionFailure() << "the table " << name << " lacks some of the ids asked for";
  }
  return ::testing::AssertionSuccess();
}

// Writes the sample world's rows of each table named into the static data.
inline ::testing::AssertionResult useSampleTables(const std::vector<std::string>& tables) {
  for (const std::string& name : tables) {
    if (::testing::AssertionResult stored = vxtest::storeSampleRecords({name}); !stored) return stored;
  }
  return ::testing::AssertionSuccess();
}

// The packs of the folders named in the store, with the "role" and "npc"
// tables the figures are placed by.
inline ::testing::AssertionResult useSampleFigures(gameui::GameHooks& hooks,
                                                   const std::vector<vxtest::SampleFolder>& folders) {
  if (::testing::AssertionResult placed = vxtest::useSampleStore(hooks, folders); !placed) return placed;
  return useSampleTables({"role", "npc"});
}

}  // namespace worldtest
