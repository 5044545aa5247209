#pragma once
// The fixture of the quest record and step runner tests: the shared store
// over quest rows the test writes (tables "task_1" to "task_4" by type and
// id), a player entered per test, and the shared link writing to a fake
// socket so that the requests sent can be read back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "quest/Task.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/data/WorldStoreTestSupport.h"
#include "tests/net/GameLinkTestSupport.h"

namespace questtest {

using platform::Dict;
using platform::List;
using platform::Value;

class TaskFixture : public gamelinktest::GameLinkTest {
 protected:
  void SetUp() override {
    GameLinkTest::SetUp();
    GameConfigure::StaticRows rows = worldtest::staticRows();
    rows.task = [this](std::int64_t type, std::int64_t id) {
      return platform::get(platform::get(taskTables, "task_" + std::to_string(type)), std::to_string(id));
    };
    GameConfigure::shared().setStaticRows(std::move(rows));
  }
  void TearDown() override {
    GameConfigure::stopAll();
    GameLinkTest::TearDown();
  }

  static GameConfigure& store() { return GameConfigure::shared(); }
  static void enter(const datatest::PlayerRecordBuilder& record) { store().initPlayerData(record.build()); }

  // A quest row of `table` (1 to 4) with this script; the row's own "type"
  // is `type` (the table's number when 0).
  void addRow(std::int32_t id, const Value& script, std::int32_t table = 1, std::int32_t type = 0,
              Dict extra = {}) {
    Dict row = std::move(extra);
    row["type"] = type ? type : table;
    row["step"] = script.is_null() ? Value() : Value(platform::toJson(script));
    Dict& tables = taskTables.as_object();
    const std::string name = "task_" + std::to_string(table);
    if (!tables.contains(name)) tables[name] = Dict();
    tables[name].as_object()[std::to_string(id)] = std::move(row);
  }
  // A script of these steps, "count" their number.
  static Value script(const List& steps) {
    return Dict{{"count", static_cast<std::int64_t>(steps.size())}, {"step", steps}};
  }
  static Value record(std::int32_t userTaskId, std::int32_t taskId, std::int32_t step = 0, std::int32_t status = 0,
                      bool isRun = false) {
    return Dict{{"id", userTaskId}, {"tid", taskId}, {"step", step}, {"status", status}, {"isRun", isRun}};
  }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<Value> sent() const { return gamelinktest::writtenRequests(socket); }
  std::vector<std::string> sentActions() const {
    std::vector<std::string> out;
    for (const Value& request : sent()) out.push_back(platform::stringValue(platform::get(request, "f")));
    return out;
  }

  Value taskTables = Dict();
};

}  // namespace questtest
