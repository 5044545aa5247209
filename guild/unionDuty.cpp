/*
 * Turns a duty number into its name, through a fixed key table, and into its rights, through a row
 * of the game database. Unknown duties and missing data give empty, null or false results.
 */
#include "guild/unionDuty.h"

#include "data/GameDB.h"
#include "ui/localizedFormat.h"

bool isUnionDuty(int duty) { return duty >= kUnionLeaderDuty && duty <= kUnionLowestDuty; }

std::string_view unionDutyKey(int duty) {
  static constexpr std::string_view kKeys[] = {"union_config_main",      "union_config_vice",
                                               "union_config_elder",     "union_config_body_guard",
                                               "union_config_diaphysis", "union_config_member"};
  if (!isUnionDuty(duty)) return {};
  // Duties count from 1 and the array from 0, so duty 6 reads kKeys[5], the last key.
  return kKeys[duty - 1];
}

std::string unionDutyName(int duty) {
  const std::string_view key = unionDutyKey(duty);
  return key.empty() ? std::string() : gameui::localizedText(key);
}

platform::Value unionRightRow(int duty) {
  Ref<GameDB> db = GameDB::shared();
  const GameRecord table = db ? db->readDB("ally_right") : nullptr;
  if (!table) return {};
  for (const auto& entry : *table) {
    const platform::Value& row = entry.value();
    if (row.is_object() && platform::intValue(platform::get(row, "duty")) == duty) return row;
  }
  return {};
}

bool unionHasRight(int duty, std::string_view right) {
  const platform::Value row = unionRightRow(duty);
  if (row.is_null()) return false;
  const platform::Value& flag = platform::get(row, right);
  // A bool counts as it stands; otherwise the integer value decides, so 1 grants the right and 0
  // does not.
  if (flag.is_bool()) return flag.as_bool();
  return platform::intValue(flag) != 0;
}
