#pragma once
// The equipment side of the older character panel, apart from its nodes so
// that it can be checked as data: the player's equipment sorted by part, the
// choice the upgrade button offers, the counts of a hero's set pieces and
// the description text of a worn piece.
//
// The sorted lists are built off the main thread: takeEquipmentSnapshot
// copies, on the main thread, what the build reads (the owned pieces, their
// equip and set rows, the player's level), and makeSortEqList works on that
// copy alone, on any thread. The other functions read the store and run on
// the main thread.
//
// Parts: 1 head, 2 body, 3 foot, 4 necklace, 5 sash, 6 ring; a hero wears
// the owned piece of part p under "eq<p>" (0 = empty). A hero is named by its
// role kind id ("rid", `roleId`) or by its owned role record id ("id",
// `heroId`).

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Value.h"

class GameConfigure;

namespace characterequipment {

inline constexpr std::int32_t kPartCount = 6;

// "eq1" ... "eq6"; empty for a part outside 1 to 6.
std::string slotKey(std::int32_t part);

// One owned piece in the sorted lists. The fields carry the names of the
// piece's record keys.
struct EquipRecord {
  std::int32_t uid = 0;         // the owned entry's "id": the id requests send
  std::int32_t eid = 0;         // the static equipment kind
  std::int32_t level = 0;       // strengthening level
  std::int32_t sid = 0;         // the equip row's set id
  std::int32_t quality = 0;     // the set row's "quality"
  std::int32_t setId = 0;       // the set id again
  std::int32_t setLevel = 0;    // the set row's "lv"
  std::int32_t setQuality = 0;  // the set row's "quality"
  std::string name;             // the equip row's "name", as the table has it
  std::int32_t limitLevel = 0;  // the player level needed to wear it
  std::int32_t used = 0;        // 1 while some hero wears it
};

// Index part - 1 for parts 1 to 6.
using SortedEquipLists = std::array<std::vector<EquipRecord>, kPartCount>;

// What the build reads, copied on the main thread.
struct EquipmentSnapshot {
  platform::List equipment;                                     // the owned pieces
  std::unordered_map<std::int64_t, platform::Value> equipRows;  // by "eid"
  std::unordered_map<std::int64_t, platform::Value> setRows;    // by set id
  std::int32_t playerLevel = 0;                                 // "player"."level"
};

// Main thread: the player's pieces and the rows they name.
EquipmentSnapshot takeEquipmentSnapshot(const GameConfigure& store);

// Any thread: one record per owned piece, in the list of the part its equip
// row names, each list sorted (equipRecordComesFirst). Pieces without an
// equip row, or whose row names a part outside 1 to 6, are left out; a
// missing set row reads as set quality and level 0.
SortedEquipLists makeSortEqList(const EquipmentSnapshot& snapshot);

// The order of the lists, first difference wins: a piece the player's level
// allows comes before one it does not; then the higher set quality, the
// higher set level, the higher strengthening level. Pieces equal in all four
// keep their order.
bool equipRecordComesFirst(const EquipRecord& a, const EquipRecord& b, std::int32_t playerLevel);

// The record of the part's list with that "uid"; null for a part outside 1
// to 6 or no match.
const EquipRecord* getEquipInfoWithUserEquipId(const SortedEquipLists& lists, std::int32_t uid,
                                               std::int32_t part);
// The first record of the part's list that nobody wears; null when none or
// for a part outside 1 to 6.
const EquipRecord* getTopEquipWithPart(const SortedEquipLists& lists, std::int32_t part);

// What the upgrade button of `part` does while the hero wears `wornId` there
// (below 1: nothing): 0 nothing, 1 wear the best piece nobody wears, 2 offer
// to move the worn piece's strengthening levels onto that better piece.
enum EquipAction : int { kEquipActionNone = 0, kEquipActionWear = 1, kEquipActionMoveLevel = 2 };
int checkEquipActionByPart(const SortedEquipLists& lists, std::int32_t part, std::int32_t wornId);

// For each of the hero's slots "eq1" to "eq6", the set id of the worn
// piece's equip row, counted per set id; an empty slot (and a piece the
// store has no row for) counts under set id 0. Empty for a hero not owned.
std::map<std::int32_t, std::int32_t> getRoleEquipmentSetInfo(const GameConfigure& store, std::int32_t roleId);

// The colour (six hexadecimal digits, no "#") of a piece's name in the
// description: the "qcolors" setting's colour of the quality when it is six
// hexadecimal digits, else the fixed quality colour.
std::string equipNameColor(std::string_view qcolors, std::int32_t quality);

// The description of owned piece `equipmentId` in the message box's markup:
// name, trade row, level needed, part, attributes, strengthening bonuses,
// the set rows counted on the hero `roleId` and the price. Texts from the
// tables pass the markup escape. Nothing when the piece or its equip row is
// missing.
std::optional<std::string> getEquipMessage(const GameConfigure& store, std::int32_t equipmentId,
                                           std::int32_t roleId);

// The silver a level move costs: the strengthening row's "mvCoin1" of the
// worn piece's level minus that of the better piece's level, a level without
// a row counting 0; nothing without the strengthening table.
std::optional<std::int64_t> levelMoveCost(const GameConfigure& store, std::int32_t wornLevel,
                                          std::int32_t topLevel);

}  // namespace characterequipment
