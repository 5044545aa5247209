/*
 * Turns gathered experience into levels, one "role_exp" row at a time. raiseLevelByExperience
 * takes its ceiling from topPlayerLevel and the price of each step from experienceToReach, and
 * writes the record only when the level rose. The tables are only read.
 */
#include "tools/standin/PlayerLevel.h"

#include <algorithm>
#include <optional>

#include <boost/json/array.hpp>

#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

// The "exp" of the "role_exp" row of `level`; nothing without a row.
std::optional<std::int64_t> experienceToReach(const SampleWorld* tables, std::int64_t level) {
  const boost::json::value* rows = tables ? tables->table("role_exp") : nullptr;
  if (!rows || !rows->is_array()) return std::nullopt;
  for (const boost::json::value& row : rows->get_array()) {
    if (row.is_object() && jsonField(row.get_object(), "level") == level)
      return jsonField(row.get_object(), "exp");
  }
  return std::nullopt;
}

}  // namespace

std::int64_t topPlayerLevel(const SampleWorld* tables) {
  // Starting at 1 gives level 1 as the top when there are no rows.
  std::int64_t lastRow = 1;
  if (const boost::json::value* rows = tables ? tables->table("role_exp") : nullptr;
      rows && rows->is_array()) {
    for (const boost::json::value& row : rows->get_array()) {
      if (row.is_object()) lastRow = std::max(lastRow, jsonField(row.get_object(), "level"));
    }
  }
  if (const boost::json::value* setting = tables ? tables->setting("playerMaxLevel") : nullptr) {
    const std::int64_t top = jsonInteger(*setting);
    // A setting below 1 is passed over, and one beyond the table is cut to the last row's level.
    if (top >= 1) return std::min(top, lastRow);
  }
  return lastRow;
}

bool raiseLevelByExperience(boost::json::object& record, const SampleWorld* tables) {
  boost::json::object& player = jsonObject(record, "player");
  const std::int64_t top = topPlayerLevel(tables);
  // A level below 1 counts as 1.
  const std::int64_t start = std::max<std::int64_t>(1, jsonField(player, "level"));
  std::int64_t level = start;
  std::int64_t experience = jsonField(player, "exp");
  // With rows asking 100 for level 2 and 120 for level 3, a level 1 player with 250 ends at level
  // 3 with 30 left, if level 4 asks more. At the top level the experience is kept and not spent.
  while (level < top) {
    const std::optional<std::int64_t> need = experienceToReach(tables, level + 1);
    // A row that asks for nothing would raise every level at once.
    if (!need || *need < 1 || experience < *need) break;
    experience -= *need;
    ++level;
  }
  if (level == start) return false;
  player["level"] = level;
  player["exp"] = experience;
  return true;
}

}  // namespace standin
