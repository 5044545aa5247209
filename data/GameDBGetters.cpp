// GameDB: the typed getters. Rows come back as the tables give them.
#include <string>

#include "data/GameDB.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

// Names the record that holds one group of a grouped table: table "task" and group 3 give
// "task_3". A getter finds its record by this text alone, so it must match the stored record name
// exactly.
std::string groupName(std::string_view table, std::int64_t group) {
  return std::string(table) + "_" + std::to_string(group);
}

// Answers a reference into the record, or to the shared null value when the record or the key is
// missing. It holds only as long as someone holds the record, so callers copy the row before they
// let the record go. Keys are plain decimal text: 7 looks up "7", and a key "07" would not be
// found.
const Value& rowOf(const GameRecord& record, std::int64_t key) {
  if (!record) return platform::nullValue();
  return platform::get(*record, std::to_string(key));
}

// Every row of a record, in the record's order.
List allRows(const GameRecord& record) {
  // A record that is not stored gives an empty list, which a caller cannot tell from a record
  // without rows. The keys are dropped; only the rows are copied.
  List rows;
  if (!record) return rows;
  rows.reserve(record->size());
  for (const auto& entry : *record) rows.push_back(entry.value());
  return rows;
}

// "%d" of each id (a number or a text) -> row, for the ids that have one.
Dict rowsOf(const GameRecord& record, const List& ids) {
  Dict out;
  if (!record) return out;
  // The key is written anew from the number, so the ids 12 and "12" share the key "12" and a
  // repeated id gives one entry. An id without a row gets no entry rather than a null one, so the
  // result may be smaller than the list.
  for (const Value& id : ids) {
    std::string key = std::to_string(platform::intValue(id));
    const Value& row = platform::get(*record, key);
    // The row lies in the record and not in the key, so moving the key into the result leaves the
    // reference valid.
    if (!row.is_null()) out.insert_or_assign(std::move(key), row);
  }
  return out;
}

}  // namespace

// The record is a temporary that lives until the end of the return statement. The row is copied
// into the answer before that, so the reference from rowOf does not outlive its record.
Value GameDB::row(std::string_view record, std::int64_t key) { return rowOf(readDB(record), key); }

// Reads through readTable where row and rowsByIds use readDB, so a single-row getter and the ByIds
// getter of the same table reach their record by different paths.
Value GameDB::infoRow(std::string_view table, std::int64_t id) { return rowOf(readTable(table), id); }

// The record is read once for the whole list, so all rows come from the same immutable record even
// if a reload replaces it meanwhile.
Dict GameDB::rowsByIds(std::string_view table, const List& ids) { return rowsOf(readDB(table), ids); }

Value GameDB::getInfo(std::string_view table, std::int64_t id) { return infoRow(table, id); }
Value GameDB::getRoleInfo(std::int64_t id) { return infoRow("role", id); }
GameRecord GameDB::getRoleList() { return readDB("role"); }

// The index is a field of the row and not its key, so this walks the record and answers the first
// match in the record's order. The local record keeps the rows alive during the walk.
Value GameDB::getRoleByIndex(std::int64_t index) {
  const GameRecord record = readDB("role");
  if (!record) return nullptr;
  for (const auto& entry : *record) {
    if (platform::int64Value(platform::get(entry.value(), "index")) == index) return entry.value();
  }
  return nullptr;
}

// The table names below are those of the stored records and often differ from the getter's name:
// jewels are in "gem", iron rates in "mine_rate", foot buffs in "buff". A changed literal would
// make the lookup miss and answer null.
Value GameDB::getArmInfo(std::int64_t id) { return infoRow("arm", id); }
Value GameDB::getCarInfo(std::int64_t id) { return infoRow("car", id); }
Value GameDB::getEquipmentInfo(std::int64_t id) { return infoRow("equip", id); }
Value GameDB::getEquipmentSetInfo(std::int64_t id) { return infoRow("eq_set", id); }
Value GameDB::getFateInfo(std::int64_t id) { return infoRow("fate", id); }
Value GameDB::getFateRateInfo(std::int64_t id) { return infoRow("fate_rate", id); }
Value GameDB::getFateCostInfo(std::int64_t id) { return infoRow("fate_cost", id); }
Value GameDB::getItemInfo(std::int64_t id) { return infoRow("item", id); }
Value GameDB::getMonsterInfo(std::int64_t id) { return infoRow("monster", id); }
Value GameDB::getNpcInfo(std::int64_t id) { return infoRow("npc", id); }
Value GameDB::getRewardInfo(std::int64_t id) { return infoRow("reward", id); }
Value GameDB::getJewelShopInfo(std::int64_t id) { return infoRow("gem_shop", id); }
Value GameDB::getJewelInfo(std::int64_t id) { return infoRow("gem", id); }
Value GameDB::getSkillInfo(std::int64_t id) { return infoRow("skill", id); }
Value GameDB::getSkillStateInfo(std::int64_t id) { return infoRow("sk_state", id); }
Value GameDB::getPositionInfo(std::int64_t id) { return infoRow("position", id); }
// Looks the row up by its key, while the overload with a quality searches the same table by two
// fields. The number of arguments decides which lookup runs.
Value GameDB::getBFTaskInfo(std::int64_t id) { return infoRow("bf_task", id); }
Value GameDB::getStateInfo(std::int64_t id) { return infoRow("state", id); }
Value GameDB::getMapInfo(std::int64_t id) { return infoRow("map", id); }
Value GameDB::getStageInfo(std::int64_t id) { return infoRow("stage", id); }
Value GameDB::getChapterInfo(std::int64_t id) { return infoRow("chapter", id); }
Value GameDB::getIronRateInfo(std::int64_t id) { return infoRow("mine_rate", id); }
Value GameDB::getFeteRateInfo(std::int64_t id) { return infoRow("fete_rate", id); }
Value GameDB::getFightInfo(std::int64_t id) { return infoRow("fight", id); }
Value GameDB::getTimeBoxInfo(std::int64_t id) { return infoRow("tbox", id); }
Value GameDB::getDeepBoxInfo(std::int64_t id) { return infoRow("deep_box", id); }
Value GameDB::getDeepPositionInfo(std::int64_t id) { return infoRow("deep_pos", id); }
Value GameDB::getDeepGuardInfo(std::int64_t id) { return infoRow("deep_guard", id); }
Value GameDB::getFootBuffInfo(std::int64_t id) { return infoRow("buff", id); }
Value GameDB::getAllyLevel(std::int64_t id) { return infoRow("ally_level", id); }
Value GameDB::getAllyRight(std::int64_t id) { return infoRow("ally_right", id); }
Value GameDB::getAllyGrave(std::int64_t id) { return infoRow("ally_grave", id); }
Value GameDB::getFusionInfo(std::int64_t id) { return infoRow("fusion", id); }
Value GameDB::getShopInfo(std::int64_t id) { return infoRow("shop", id); }
Value GameDB::getRuleInfo(std::int64_t id) { return infoRow("rule", id); }

Dict GameDB::getRoleInfosByIds(const List& ids) { return rowsByIds("role", ids); }
Dict GameDB::getArmInfoByIds(const List& ids) { return rowsByIds("arm", ids); }
Dict GameDB::getEquipmentInfoByIds(const List& ids) { return rowsByIds("equip", ids); }
Dict GameDB::getEquipmentSetInfoByIds(const List& ids) { return rowsByIds("eq_set", ids); }
Dict GameDB::getFateInfoByIds(const List& ids) { return rowsByIds("fate", ids); }
Dict GameDB::getItemInfoByIds(const List& ids) { return rowsByIds("item", ids); }
Dict GameDB::getSkillInfoByIds(const List& ids) { return rowsByIds("skill", ids); }
Dict GameDB::getJewelInfoByIds(const List& ids) { return rowsByIds("gem", ids); }

// These getters use the level, step or id directly as the row key of one ungrouped record: level 5
// reads the row "5" of "role_exp".
Value GameDB::getRoleExpInfo(std::int64_t level) { return row("role_exp", level); }
Value GameDB::getArmExpInfo(std::int64_t level) { return row("arm_exp", level); }
Value GameDB::getEquipmentsStrengInfo(std::int64_t level) { return row("str_eq", level); }
Value GameDB::getEquipmentsMoveInfo(std::int64_t level) { return row("str_move", level); }
Value GameDB::getDireShopInfo(std::int64_t itemId) { return row("direct_shop", itemId); }
Value GameDB::getBossLevelInfoBydId(std::int64_t id) { return row("boss_level", id); }
Value GameDB::getDaySuccessInfo(std::int64_t id) { return row("achi_day", id); }
Value GameDB::getfuncsInfo(std::int64_t id) { return row("funcs", id); }
Value GameDB::getEverSuccessInfo(std::int64_t id) { return row("achi_eternal", id); }
Value GameDB::getIntro(std::int64_t step) { return row("intro", step); }
GameRecord GameDB::getEquipmentsStrengTable() { return readDB("str_eq"); }

// The first number chooses the record and the second the row: role 12 at level 3 reads the row "3"
// of "role_level_12". The other level getters work alike. Both arguments have the same type, so
// swapped ones compile and look in the wrong record.
Value GameDB::getRoleLevelInfo(std::int64_t roleId, std::int64_t level) {
  return row(groupName("role_level", roleId), level);
}
Value GameDB::getArmLevelInfo(std::int64_t armId, std::int64_t level) {
  return row(groupName("arm_level", armId), level);
}
Value GameDB::getEquipmentLevelInfo(std::int64_t equipmentId, std::int64_t level) {
  return row(groupName("eq_level", equipmentId), level);
}
Value GameDB::getFateLevelInfo(std::int64_t fateId, std::int64_t level) {
  return row(groupName("fate_level", fateId), level);
}
Value GameDB::getPositionLevelInfo(std::int64_t positionId, std::int64_t level) {
  return row(groupName("pos_level", positionId), level);
}
Value GameDB::getJewelLevelInfoWithLevel(std::int64_t jewelId, std::int64_t level) {
  return row(groupName("gem_level", jewelId), level);
}
Value GameDB::getMonsterLevelInfo(std::int64_t monsterId, std::int64_t level) {
  return row(groupName("monster_level", monsterId), level);
}

// One read of the jewel's record serves all levels. The answer is keyed by level, not by jewel id,
// and levels without a row are left out.
Dict GameDB::getJewelLevelInfoWithLevels(std::int64_t jewelId, const List& levels) {
  return rowsOf(readDB(groupName("gem_level", jewelId)), levels);
}

Dict GameDB::getFateLevelInfoWithLevels(std::int64_t fateId, const List& levels) {
  return rowsOf(readDB(groupName("fate_level", fateId)), levels);
}

// Task ids are looked up within their type: type 2 and task 105 read the row "105" of "task_2", so
// the right id with another type does not find that row.
Value GameDB::getTaskInfo(std::int64_t type, std::int64_t taskId) {
  return row(groupName("task", type), taskId);
}

List GameDB::getDailyByType(std::int64_t type) { return allRows(readDB(groupName("daily", type))); }

// Both kinds of tips share one grouped table, with the fixed groups 1 for fights and 2 for
// loading. The same id can therefore name a different row in each.
Value GameDB::getFightTips(std::int64_t id) { return row(groupName("tips", 1), id); }
Value GameDB::getLoadingTips(std::int64_t id) { return row(groupName("tips", 2), id); }

GameRecord GameDB::getPositionList() { return readDB("position"); }
// Answers the rows without their keys; getFootBuffInfo reads the same table by key.
List GameDB::getFootBuffs() { return allRows(readDB("buff")); }

// Collects every row whose "skid" is the skill, in the record's order, and answers the whole rows
// rather than their ids. No match and no stored record both give an empty list.
List GameDB::getSkillStautsIds(std::int64_t skillId) {
  List rows;
  const GameRecord record = readDB("sk_state");
  if (!record) return rows;
  for (const auto& entry : *record) {
    if (platform::int64Value(platform::get(entry.value(), "skid")) == skillId) rows.push_back(entry.value());
  }
  return rows;
}

List GameDB::getNames() { return allRows(readDB("names")); }

Value GameDB::getBFTaskInfo(std::int64_t taskId, std::int64_t quality) {
  const GameRecord record = readDB("bf_task");
  if (!record) return nullptr;
  for (const auto& entry : *record) {
    const Value& task = entry.value();
    // Both fields must match, as neither alone picks the row; the first match in the record's
    // order wins.
    if (platform::int64Value(platform::get(task, "tid")) == taskId &&
        platform::int64Value(platform::get(task, "quality")) == quality) {
      return task;
    }
  }
  return nullptr;
}

std::string GameDB::getErrorMsg(std::int64_t code) {
  const Value found = row("error", code);
  // A missing "error" record and an unknown code both arrive here as null, so the caller gets the
  // same empty text for either.
  if (found.is_null()) return "";
  return platform::stringValue(platform::get(found, "info"));
}

GameRecord GameDB::getFusionTable() { return readTable("fusion"); }
// The keys of this record are setting names, so callers look values up by name and not through the
// numeric row getters. They must check for null first.
GameRecord GameDB::getGlobalConfig() { return readTable("setting"); }

std::int64_t GameDB::mapRolesMax() {
  const GameRecord settings = getGlobalConfig();
  const std::int64_t most = settings ? platform::int64Value(platform::get(*settings, "mapRolesMax")) : 0;
  // Zero counts as not set: a stored 80 answers 80, while a stored 0 or a missing "setting" record
  // answers 50.
  return most != 0 ? most : 50;
}
