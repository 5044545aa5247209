// The owned heroes ("roles") and formations ("position"): lookups, the local
// edits that replies bring, the line-up and the chosen formation.

#include <algorithm>
#include <utility>

#include "data/GameConfigure.h"
#include "data/GameConfigureLists.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"

using platform::Dict;
using platform::List;
using platform::Value;
using recordlist::copyOf;
using recordlist::findBy;
using recordlist::findById;
using recordlist::replaceFirst;

namespace {

namespace fm = playerrecord::formation;
namespace rl = playerrecord::role;

// A reference into the store, good for lookups. Methods that edit start from getPlayerPhalanxList
// or getPlayerRoleList, which copy.
const List& recordList(const GameConfigure& store, std::string_view key) {
  return platform::listValue(store.getDataBykey(key));
}

}  // namespace

// ---- Formations.

List GameConfigure::getPlayerPhalanxList() const { return recordList(*this, playerrecord::kFormations); }

// Searches by the formation's own number, while getPlayerPhalanxById searches by the id of the
// owned entry. The two ids are not interchangeable.
Value GameConfigure::getPlayerPhalanxByPhalanxId(std::int32_t posId) const {
  return copyOf(findBy(recordList(*this, playerrecord::kFormations), fm::kFormationId, posId));
}

Value GameConfigure::getPlayerPhalanxById(std::int32_t id) const {
  return copyOf(findById(recordList(*this, playerrecord::kFormations), id));
}

// Returns the list as it stands after the call. A value that is not a dictionary leaves it
// unchanged and sends no notification.
List GameConfigure::addPlayerPhalanx(const Value& formation) {
  List list = getPlayerPhalanxList();
  if (!formation.is_object()) return list;
  list.push_back(formation);
  addData(list, playerrecord::kFormations);
  GameConnection::post(kConnPost_updateRolelist);
  return list;
}

// Changes the level only and posts nothing, unlike updatePlayerPhalanx.
void GameConfigure::updatePlayerPhalanxWithId(std::int32_t posId, std::int32_t level) {
  List list = getPlayerPhalanxList();
  replaceFirst(list, fm::kFormationId, posId, [&](Dict& entry) { entry[fm::kLevel] = level; });
  addData(std::move(list), playerrecord::kFormations);
}

void GameConfigure::updatePlayerPhalanx(const Value& formation) {
  if (!formation.is_object()) return;
  List list = getPlayerPhalanxList();
  // Matched by entry id and replaced whole, so the given formation must carry all its fields.
  replaceFirst(list, fm::kId, recordlist::entryId(formation),
               [&](Dict& entry) { entry = formation.get_object(); });
  addData(std::move(list), playerrecord::kFormations);
  GameConnection::post(kConnPost_updateRolelist);
}

// ---- Heroes.

List GameConfigure::getPlayerRoleList() const { return recordList(*this, playerrecord::kRoles); }

// Here a hero is found by role id, the number that also selects his static row. getRoleById takes
// the id of the owned entry instead.
Value GameConfigure::getPlayerRoleFromListById(std::int32_t rid) const {
  return copyOf(findBy(recordList(*this, playerrecord::kRoles), rl::kRoleId, rid));
}

Value GameConfigure::getRoleById(std::int32_t id) const {
  if (id <= 0) return nullptr;
  return copyOf(findById(recordList(*this, playerrecord::kRoles), id));
}

// The role ids come back in ascending order, not in the order of the heroes' list; getTeamMember
// is the one that follows the list.
std::vector<std::int32_t> GameConfigure::getRoleWithStatus(std::int32_t status) const {
  std::vector<std::int32_t> rids;
  for (const Value& hero : recordList(*this, playerrecord::kRoles)) {
    if (hero.is_object() && platform::intValue(platform::get(hero, rl::kStatus)) == status) {
      rids.push_back(platform::intValue(platform::get(hero, rl::kRoleId)));
    }
  }
  std::sort(rids.begin(), rids.end());
  return rids;
}

// Adds a hero or replaces the owned one with the same role id. The new entry goes to the end
// either way, so a replaced hero changes place in the list.
List GameConfigure::addPlayerRole(const Value& hero) {
  List list = getPlayerRoleList();
  if (!hero.is_object()) return list;
  const std::int32_t rid = platform::intValue(platform::get(hero, rl::kRoleId));
  // Searches from the back and removes a single match; the break is needed because erase
  // invalidates the iterator.
  for (auto it = list.end(); it != list.begin();) {
    --it;
    if (it->is_object() && platform::intValue(platform::get(*it, rl::kRoleId)) == rid) {
      list.erase(it);
      break;
    }
  }
  list.push_back(hero);
  addData(list, playerrecord::kRoles);
  return list;
}

// Sets the status alone. Formations are not touched here, whereas removeTeamMember clears the hero
// from them too.
void GameConfigure::updatePlayerRoleWithId(std::int32_t id, std::int32_t status) {
  List list = getPlayerRoleList();
  replaceFirst(list, rl::kId, id, [&](Dict& hero) { hero[rl::kStatus] = status; });
  addData(std::move(list), playerrecord::kRoles);
  GameConnection::post(kConnPost_updateRolelist);
}

void GameConfigure::updateArmLevel(std::int32_t id, std::int32_t level) {
  List list = getPlayerRoleList();
  replaceFirst(list, rl::kId, id, [&](Dict& hero) { hero[rl::kArmLevel] = level; });
  addData(std::move(list), playerrecord::kRoles);
}

void GameConfigure::activePlayerRoleSkillWithId(std::int32_t id, std::int32_t skillId) {
  if (id == 0 || skillId == 0) return;
  List list = getPlayerRoleList();
  replaceFirst(list, rl::kId, id, [&](Dict& hero) { hero[rl::kSkill] = skillId; });
  addData(std::move(list), playerrecord::kRoles);
}

// Turns a choice into a skill id and passes it to activePlayerRoleSkillWithId. Type 0 takes "sk2"
// of the role's row; types 1 and 2 take "sk1" and "sk2" of the arm row that the role's "armId"
// names. Other types, missing rows and a skill id of 0 change nothing.
void GameConfigure::activePlayerRoleSkillWithType(std::int32_t id, std::int32_t type) {
  const Value hero = getRoleById(id);
  if (hero.is_null() || !staticRows_.role) return;
  const Value roleRow = staticRows_.role(platform::intValue(platform::get(hero, rl::kRoleId)));
  if (!roleRow.is_object()) return;
  std::int32_t skillId = 0;
  if (type == 0) {
    skillId = platform::intValue(platform::get(roleRow, "sk2"));
  } else if (type == 1 || type == 2) {
    const Value armRow =
        staticRows_.arm ? staticRows_.arm(platform::intValue(platform::get(roleRow, "armId"))) : Value();
    if (!armRow.is_object()) return;
    skillId = platform::intValue(platform::get(armRow, type == 1 ? "sk1" : "sk2"));
  } else {
    return;
  }
  if (skillId == 0) return;
  activePlayerRoleSkillWithId(id, skillId);
}

// ---- Line-up and the chosen formation.

Value GameConfigure::getUserChoosePosition() const {
  // The player's field holds the id of an owned formation entry, which is why it is looked up with
  // getPlayerPhalanxById.
  const std::int32_t chosen =
      platform::intValue(platform::get(playerValue(), playerrecord::player::kFormationId));
  Value formation = getPlayerPhalanxById(chosen);
  if (!formation.is_object()) return nullptr;
  Dict& cells = formation.as_object();
  // A cell counts as filled only when its role id is above 0.
  const bool empty = std::none_of(fm::kCells.begin(), fm::kCells.end(), [&](std::string_view cell) {
    return platform::intValue(platform::get(cells, cell)) > 0;
  });
  if (!empty) return formation;
  // For an empty formation, the static row tells which cell the main hero takes by default.
  const Value row = staticRows_.position
                        ? staticRows_.position(platform::intValue(platform::get(cells, fm::kFormationId)))
                        : Value();
  if (!row.is_object()) return formation;
  // An "eye" of 5 gives the cell "s5".
  const std::string eyeCell = "s" + std::to_string(platform::intValue(platform::get(row, "eye")));
  // Written through a reference into the local copy, so the caller sees the main hero in place
  // while the stored formation stays empty.
  cells[eyeCell] = getPlayerRole();
  return formation;
}

// Lists the role ids in the chosen formation in cell order. No value means that the player, the
// formation or one of its cells is missing; an empty list means that the formation is complete but
// has no eligible hero.
std::optional<std::vector<std::int32_t>> GameConfigure::getFightTeamMember() const {
  const Value& player = playerValue();
  if (player.is_null()) return std::nullopt;
  const Value formation =
      getPlayerPhalanxById(platform::intValue(platform::get(player, playerrecord::player::kFormationId)));
  if (!formation.is_object()) return std::nullopt;
  const List& heroes = recordList(*this, playerrecord::kRoles);
  std::vector<std::int32_t> members;
  for (std::string_view cell : fm::kCells) {
    if (!formation.get_object().contains(cell)) return std::nullopt;
    const std::int32_t rid = platform::intValue(platform::get(formation, cell));
    if (rid <= 0) continue;
    const Value* hero = findBy(heroes, rl::kRoleId, rid);
    // A role id left in a cell counts only if the hero is owned and his status is 1, the value
    // that marks the line-up.
    if (hero && platform::intValue(platform::get(*hero, rl::kStatus)) == 1) members.push_back(rid);
  }
  return members;
}

// Heroes of the line-up in list order, except that the main hero is moved to the front. With main
// hero 3 and a list of 5, 3, 8 the result is 3, 5, 8.
std::vector<std::int32_t> GameConfigure::getTeamMember() const {
  const std::int32_t mainRid = getPlayerRole();
  std::vector<std::int32_t> members;
  bool mainFound = false;
  for (const Value& hero : recordList(*this, playerrecord::kRoles)) {
    if (!hero.is_object() || platform::intValue(platform::get(hero, rl::kStatus)) != 1) continue;
    const std::int32_t rid = platform::intValue(platform::get(hero, rl::kRoleId));
    if (rid == mainRid && !mainFound) {
      mainFound = true;
      members.insert(members.begin(), rid);
    } else {
      members.push_back(rid);
    }
  }
  return members;
}

// Takes a hero, given by entry id, out of the line-up. He is moved to the end of the heroes' list
// with status 0, and the formations are then cleared of him. If no hero in the line-up has this
// id, the formations stay as they are.
void GameConfigure::removeTeamMember(std::int32_t id) {
  List list = getPlayerRoleList();
  std::int32_t leaving = 0;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!it->is_object() || recordlist::entryId(*it) != id ||
        platform::intValue(platform::get(*it, rl::kStatus)) != 1) {
      continue;
    }
    // Copied before the erase, which destroys the entry and invalidates the iterator; the loop
    // therefore ends right after the move.
    Value changed = *it;
    changed.as_object()[rl::kStatus] = 0;
    // Formation cells hold role ids, not entry ids, so this is the number to look for in them.
    leaving = platform::intValue(platform::get(changed, rl::kRoleId));
    list.erase(it);
    list.push_back(std::move(changed));
    break;
  }
  addData(std::move(list), playerrecord::kRoles);
  // A hero who leaves the line-up leaves every formation too, as the server
  // takes him out of them: a cell that kept him would make every later
  // arrangement of that formation one the server refuses.
  if (leaving > 0) {
    List formations = getPlayerPhalanxList();
    bool changed = false;
    for (Value& formation : formations) {
      if (!formation.is_object()) continue;
      for (std::string_view cell : fm::kCells) {
        Dict& cells = formation.as_object();
        if (platform::intValue(platform::get(cells, cell)) != leaving) continue;
        cells[cell] = 0;
        changed = true;
      }
    }
    // The formations are stored only if a cell was really cleared.
    if (changed) addData(std::move(formations), playerrecord::kFormations);
  }
  // Posted after both lists are stored, so whoever reads the record in response finds the hero
  // gone from each.
  GameConnection::post(kConnPost_updateRolelist);
}

// Expects the id of the owned formation entry, as getUserChoosePosition and getFightTeamMember
// look it up by that id.
void GameConfigure::updatePlayerPosId(std::int32_t formationId) {
  setPlayerField(playerrecord::player::kFormationId, formationId);
  GameConnection::post(kConnPost_updateRolelist);
}

Value GameConfigure::getUserRoleById(std::int32_t rid) const {
  if (rid == 0) return nullptr;
  return getPlayerRoleFromListById(rid);
}

// Combines two sources: the static role row gives the arm, and the owned hero gives its level.
// Together they select the row that is returned.
Value GameConfigure::getUserArmInfoByRoleId(std::int32_t rid) const {
  const Value hero = getUserRoleById(rid);
  if (!staticRows_.role || !staticRows_.armLevel) return nullptr;
  const Value roleRow = staticRows_.role(rid);
  if (!roleRow.is_object()) return nullptr;
  return staticRows_.armLevel(platform::intValue(platform::get(roleRow, "armId")),
                              platform::intValue(platform::get(hero, rl::kArmLevel)));
}

// The hero's own quality comes first, then that of his static row, then 1. An own quality of 0
// with a row quality of 3 gives 3.
std::int32_t GameConfigure::getRoleQualityWithRid(std::int32_t rid) const {
  const Value hero = getPlayerRoleFromListById(rid);
  // A hero the player does not own gets 1 without a look at the static row.
  if (!hero.is_object()) return 1;
  const std::int32_t own = platform::intValue(platform::get(hero, rl::kQuality));
  if (own != 0) return own;
  const Value roleRow = staticRows_.role ? staticRows_.role(rid) : Value();
  const std::int32_t quality = platform::intValue(platform::get(roleRow, "quality"));
  return quality != 0 ? quality : 1;
}
