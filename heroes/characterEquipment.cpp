/*
 * Sorts the player's equipment into one list per part, decides whether a slot should get a better
 * piece, and builds the markup text that describes a piece. takeEquipmentSnapshot gathers the
 * pieces, the player's level and the static rows they need; makeSortEqList turns that into ordered
 * records, and the lookup and action functions work on those lists alone. The hero's set counts,
 * the message text and the level move cost read the store directly instead. The functions keep no
 * state between calls, so a caller needs a new snapshot and new lists to see changed equipment.
 */
#include "heroes/characterEquipment.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "data/GameConfigure.h"
#include "ui/RichTextLayout.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/propertyTable.h"
#include "ui/qualityColors.h"

using platform::List;
using platform::Value;

namespace characterequipment {

namespace {

std::int32_t equipFieldInt(const Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

// Parts count from 1, while the sorted lists are indexed by part - 1, so this check has to come
// before any such index.
bool validEquipPart(std::int32_t part) { return part >= 1 && part <= kPartCount; }

// The result refers into the map, or to the shared null value when the id is absent, so it must
// not outlive the snapshot.
const Value& snapshotRow(const std::unordered_map<std::int64_t, Value>& rows, std::int64_t id) {
  const auto found = rows.find(id);
  return found != rows.end() ? found->second : platform::nullValue();
}

// A table that is not set gives a null value here; calling an empty std::function would throw.
Value staticRowOf(const std::function<Value(std::int64_t)>& table, std::int64_t id) {
  return table ? table(id) : Value();
}

// The strengthening bonuses of level `level`, one row per attribute above 0.
std::string equipUpgradeRows(const Value& levelRow, std::int32_t level,
                             const std::vector<gameui::PropertyLabel>& labels) {
  std::string rows;
  for (const gameui::PropertyLabel& label : labels) {
    const double value = platform::doubleValue(platform::get(levelRow, label.key));
    // Written as a negation so that a NaN is skipped along with zero and negative values.
    if (!(value > 0)) continue;
    rows += gameui::localizedFormat("characters_upgrade", {static_cast<long long>(level), label.name, value});
  }
  return rows;
}

// The heading changes once two pieces are worn, the point where the first tier takes effect. All
// three tiers are then listed whatever the count: with 4 worn, the two and four piece lines are
// white (ffffff) and the six piece line is grey (888888).
std::string equipSetRows(const Value& setRow, std::int32_t worn,
                         const std::vector<gameui::PropertyLabel>& labels) {
  std::string rows = gameui::localizedFormat(worn < 2 ? "characters_set_info_1" : "characters_set_info_2",
                                             {static_cast<long long>(worn)});
  struct SetTier {
    std::int32_t pieces;
    std::string_view titleKey;
    std::string_view effectKey;
  };
  static constexpr std::array<SetTier, 3> kEquipSetTiers = {SetTier{2, "characters_two_set", "effect2"},
                                                            SetTier{4, "characters_four_set", "effect4"},
                                                            SetTier{6, "characters_six_set", "effect6"}};
  for (const SetTier& tier : kEquipSetTiers) {
    const std::string effect =
        gameui::setEffectText(platform::stringValue(platform::get(setRow, tier.effectKey)), labels);
    rows += gameui::formatText(worn >= tier.pieces ? "%@%@#ffffff#14#0*" : "%@%@#888888#14#0*",
                               {gameui::localizedText(tier.titleKey), effect});
  }
  return rows;
}

}  // namespace

// Part 3 gives "eq3", the hero record's field for that slot; a part out of range gives an empty
// key.
std::string slotKey(std::int32_t part) {
  if (!validEquipPart(part)) return std::string();
  return "eq" + std::to_string(part);
}

// Each static row is fetched once, however many pieces share it, so sorting needs no further
// access to the store.
EquipmentSnapshot takeEquipmentSnapshot(const GameConfigure& store) {
  EquipmentSnapshot snapshot;
  snapshot.equipment = store.getPlayerEquipmentList();
  snapshot.playerLevel = equipFieldInt(store.getPlayerInfo(), "level");
  const GameConfigure::StaticRows& rows = store.staticRows();
  for (const Value& piece : snapshot.equipment) {
    const std::int64_t eid = equipFieldInt(piece, "eid");
    // A null row is stored too, so an eid without a static row is not looked up again for its next
    // piece.
    if (snapshot.equipRows.contains(eid)) continue;
    const Value& row = snapshot.equipRows.emplace(eid, staticRowOf(rows.equipment, eid)).first->second;
    const std::int64_t sid = equipFieldInt(row, "sid");
    if (row.is_object() && !snapshot.setRows.contains(sid)) {
      snapshot.setRows.emplace(sid, staticRowOf(rows.equipmentSet, sid));
    }
  }
  return snapshot;
}

// Pieces the player's level allows come first, then higher set quality, set level and own level.
// At player level 30, a quality 1 piece with limit 20 precedes a quality 5 piece with limit 40.
// Full ties return false both ways, as a sort's ordering requires.
bool equipRecordComesFirst(const EquipRecord& a, const EquipRecord& b, std::int32_t playerLevel) {
  const bool aAllowed = a.limitLevel <= playerLevel;
  const bool bAllowed = b.limitLevel <= playerLevel;
  if (aAllowed != bAllowed) return aAllowed;
  if (a.setQuality != b.setQuality) return a.setQuality > b.setQuality;
  if (a.setLevel != b.setLevel) return a.setLevel > b.setLevel;
  return a.level > b.level;
}

// Pieces without a static row or with a part out of range are left out, so they can be neither
// found nor suggested later.
SortedEquipLists makeSortEqList(const EquipmentSnapshot& snapshot) {
  SortedEquipLists lists;
  for (const Value& piece : snapshot.equipment) {
    if (!piece.is_object()) continue;
    const std::int32_t eid = equipFieldInt(piece, "eid");
    const Value& row = snapshotRow(snapshot.equipRows, eid);
    if (!row.is_object()) continue;
    const std::int32_t part = equipFieldInt(row, "part");
    if (!validEquipPart(part)) continue;
    const std::int32_t sid = equipFieldInt(row, "sid");
    const Value& setRow = snapshotRow(snapshot.setRows, sid);
    EquipRecord record;
    record.uid = equipFieldInt(piece, "id");
    record.eid = eid;
    record.level = equipFieldInt(piece, "level");
    record.sid = sid;
    record.quality = equipFieldInt(setRow, "quality");
    record.setId = sid;
    record.setLevel = equipFieldInt(setRow, "lv");
    record.setQuality = record.quality;
    record.name = platform::stringValue(platform::get(row, "name"));
    record.limitLevel = equipFieldInt(row, "limit");
    record.used = equipFieldInt(piece, "used");
    lists[static_cast<std::size_t>(part - 1)].push_back(std::move(record));
  }
  const std::int32_t level = snapshot.playerLevel;
  for (std::vector<EquipRecord>& list : lists) {
    // The stable sort keeps fully tied pieces in their snapshot order, so the first choice does
    // not change between calls.
    std::stable_sort(list.begin(), list.end(), [level](const EquipRecord& a, const EquipRecord& b) {
      return equipRecordComesFirst(a, b, level);
    });
  }
  return lists;
}

// The pointer refers into the lists and is valid only while they stay unchanged. A piece is found
// only under its own part.
const EquipRecord* getEquipInfoWithUserEquipId(const SortedEquipLists& lists, std::int32_t uid,
                                               std::int32_t part) {
  if (!validEquipPart(part)) return nullptr;
  for (const EquipRecord& record : lists[static_cast<std::size_t>(part - 1)]) {
    if (record.uid == uid) return &record;
  }
  return nullptr;
}

// Relies on the order made by makeSortEqList: the first record not in use is the best candidate.
const EquipRecord* getTopEquipWithPart(const SortedEquipLists& lists, std::int32_t part) {
  if (!validEquipPart(part)) return nullptr;
  for (const EquipRecord& record : lists[static_cast<std::size_t>(part - 1)]) {
    if (record.used == 0) return &record;
  }
  return nullptr;
}

int checkEquipActionByPart(const SortedEquipLists& lists, std::int32_t part, std::int32_t wornId) {
  if (!validEquipPart(part) || lists[static_cast<std::size_t>(part - 1)].empty()) return kEquipActionNone;
  // With nothing worn there is no record to compare, so this is settled before the lookups.
  if (wornId < 1) return kEquipActionWear;
  const EquipRecord* worn = getEquipInfoWithUserEquipId(lists, wornId, part);
  const EquipRecord* top = getTopEquipWithPart(lists, part);
  // The worn id may not be in this part's list, and there is no candidate when every piece is in
  // use.
  if (!worn || !top) return kEquipActionNone;
  if (worn->setQuality < top->setQuality ||
      (worn->setQuality == top->setQuality && worn->setLevel < top->setLevel)) {
    // The candidate's set is better here. A worn level of 5 against 5 means simply wear it; 12
    // against 5 means the worn piece's higher level should be moved over.
    return worn->level <= top->level ? kEquipActionWear : kEquipActionMoveLevel;
  }
  if (worn->setQuality == top->setQuality && worn->setLevel == top->setLevel) {
    // Within equal sets only a strictly higher level justifies a change, so two equal pieces never
    // replace each other in turn.
    return worn->level < top->level ? kEquipActionWear : kEquipActionNone;
  }
  return kEquipActionNone;
}

// Every slot is counted, empty ones under set id 0, so the counts add up to kPartCount. An unknown
// hero gives an empty map.
std::map<std::int32_t, std::int32_t> getRoleEquipmentSetInfo(const GameConfigure& store,
                                                             std::int32_t roleId) {
  std::map<std::int32_t, std::int32_t> counts;
  const Value hero = store.getPlayerRoleFromListById(roleId);
  if (!hero.is_object()) return counts;
  const GameConfigure::StaticRows& rows = store.staticRows();
  for (std::int32_t part = 1; part <= kPartCount; ++part) {
    const std::int32_t worn = equipFieldInt(hero, slotKey(part));
    std::int32_t sid = 0;
    if (worn >= 1) {
      const Value piece = store.getPlayerEquipInfoById(worn);
      sid = equipFieldInt(staticRowOf(rows.equipment, equipFieldInt(piece, "eid")), "sid");
    }
    ++counts[sid];
  }
  return counts;
}

std::string equipNameColor(std::string_view qcolors, std::int32_t quality) {
  // The first character is dropped because getEquipMessage's template puts its own # before the
  // colour. The fallback is evaluated even when a colour was found, so its string must never be
  // empty.
  return gameui::markupQualityColorHex(qcolors, quality).value_or(itemQualityHexString(quality).substr(1));
}

// Gives no text when the piece or its static row is missing.
std::optional<std::string> getEquipMessage(const GameConfigure& store, std::int32_t equipmentId,
                                           std::int32_t roleId) {
  const Value piece = store.getPlayerEquipInfoById(equipmentId);
  if (!piece.is_object()) return std::nullopt;
  const GameConfigure::StaticRows& rows = store.staticRows();
  const Value row = staticRowOf(rows.equipment, equipFieldInt(piece, "eid"));
  if (!row.is_object()) return std::nullopt;
  const std::int32_t sid = equipFieldInt(row, "sid");
  const Value setRow = staticRowOf(rows.equipmentSet, sid);
  const std::int32_t part = equipFieldInt(row, "part");
  const std::vector<gameui::PropertyLabel> labels = gameui::propertyLabels(gameui::kEquipmentPropertyCount);

  const std::string qcolors = rows.setting ? platform::stringValue(rows.setting("qcolors")) : std::string();
  // The name is escaped before it joins the markup, so characters in it cannot be read as
  // formatting.
  std::string text = gameui::markupEscape(platform::stringValue(platform::get(row, "name")));
  text += gameui::formatText("#%@#20#0*", {equipNameColor(qcolors, equipFieldInt(setRow, "quality"))});
  text += "^8*";
  text += gameui::localizedFormat(
      equipFieldInt(piece, "isTrade") == 1 ? "characters_trade" : "characters_no_trade", {});
  text += gameui::formatText(
      "%@#eeeeee#16#0*", {gameui::localizedFormat("characters_use_level",
                                                  {static_cast<long long>(equipFieldInt(row, "limit"))})});
  text += "^8*";
  text += gameui::formatText("%@#eeeeee#16#0*",
                             {gameui::localizedFormat("characters_equip_type", {gameui::equipmentPartName(part)})});
  text += gameui::propertyValueRows(row, labels);
  const std::int32_t level = equipFieldInt(piece, "level");
  if (level > 0 && rows.equipmentLevel)
    text += equipUpgradeRows(rows.equipmentLevel(part, level), level, labels);
  text += "^10*";
  // The count is that of the given hero, whether or not this piece is among those worn; no match
  // gives 0, which leaves all tiers grey.
  const std::map<std::int32_t, std::int32_t> sets = getRoleEquipmentSetInfo(store, roleId);
  const auto worn = sets.find(sid);
  text += equipSetRows(setRow, worn != sets.end() ? worn->second : 0, labels);
  text += "^5*";
  text +=
      gameui::localizedFormat("characters_can_sale", {static_cast<long long>(equipFieldInt(row, "price"))});
  return text;
}

// The cost is the worn level's "mvCoin1" minus the candidate level's: 500 against 120 gives 380.
// The result is negative when the candidate's value is larger, and empty only when the table
// itself is unavailable.
std::optional<std::int64_t> levelMoveCost(const GameConfigure& store, std::int32_t wornLevel,
                                          std::int32_t topLevel) {
  const auto& table = store.staticRows().equipmentStrengTable;
  const GameRecord rows = table ? table() : GameRecord();
  if (!rows) return std::nullopt;
  // A level without a row (an unstrengthened piece, when the table starts at
  // level 1) costs nothing, as the server counts it.
  const Value& worn = platform::get(*rows, std::to_string(wornLevel));
  const Value& top = platform::get(*rows, std::to_string(topLevel));
  // Read as 32-bit values, so that the difference cannot overflow.
  return static_cast<std::int64_t>(equipFieldInt(worn, "mvCoin1")) - equipFieldInt(top, "mvCoin1");
}

}  // namespace characterequipment
