/*
 * Turns a reply about another player into what a panel shows. The constructor copies the reply and
 * loads the static rows it names; after that the object is only read, and a question goes from an
 * entry of the reply to its static row through the id the entry carries. Lookups that return a
 * const Value& refer into the object's own data or to the shared null value, so they must not
 * outlive the object. getEquipDescribe writes a tooltip as markup of '*' rows, '|' segments and
 * '#' fields, which readableMarkup, needing no object, can rework for a smaller box.
 */
#include "heroes/otherPlayerInfo.h"

#include <algorithm>
#include <cstdint>

#include "data/GameDB.h"
#include "platform/foundation/Strings.h"
#include "ui/RichTextLayout.h"
#include "ui/localizedFormat.h"
#include "ui/propertyTable.h"
#include "ui/qualityColors.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

std::int32_t otherInt(const Value& v, std::string_view key) {
  return platform::intValue(platform::get(v, key));
}

std::string otherText(const Value& v, std::string_view key) {
  return platform::stringValue(platform::get(v, key));
}

const List& otherList(const Value& v, std::string_view key) {
  return platform::listValue(platform::get(v, key));
}

// Compares each value with those already in `out`, which keeps first-seen order without a sort;
// the cost grows with the number of distinct values.
void collectDistinctFrom(const Value& entry, std::string_view key, List& out) {
  const Value& found = platform::get(entry, key);
  if (found.is_null() || !entry.is_object()) return;
  if (std::find(out.begin(), out.end(), found) == out.end()) out.push_back(found);
}

// The result refers into `list`, so the list must outlive it. Where entries share an id, the first
// one wins.
const Value& otherFindById(const List& list, std::int32_t id) {
  for (const Value& entry : list) {
    if (entry.is_object() && otherInt(entry, "id") == id) return entry;
  }
  return platform::nullValue();
}

}  // namespace

List collectDistinctValues(const Value& container, std::string_view key) {
  List out;
  if (const List* list = container.if_array()) {
    for (const Value& entry : *list) collectDistinctFrom(entry, key, out);
  } else if (const Dict* dict = container.if_object()) {
    for (const auto& entry : *dict) collectDistinctFrom(entry.value(), key, out);
  }
  return out;
}

// info_ is an object whatever came in, so an odd reply reads as an empty one. The order of the
// loads matters: set ids are taken from equipInfos_, and weapon and skill ids from roleInfos_, so
// those two tables must be filled before the ones that depend on them. Without a data store all
// six tables stay empty and the lookups in them find no row.
OtherPlayerInfo::OtherPlayerInfo(const Value& data) : info_(data.is_object() ? data : Value(Dict{})) {
  Ref<GameDB> db = GameDB::shared();
  if (!db) return;
  const Value& roles = platform::get(info_, "roles");
  const Value& bag = platform::get(info_, "ilist");
  roleInfos_ = db->getRoleInfosByIds(collectDistinctValues(roles, "rid"));
  equipInfos_ = db->getEquipmentInfoByIds(collectDistinctValues(platform::get(bag, "equip"), "eid"));
  equipSetInfos_ = db->getEquipmentSetInfoByIds(collectDistinctValues(Value(equipInfos_), "sid"));
  fateInfos_ = db->getFateInfoByIds(collectDistinctValues(platform::get(bag, "fate"), "fid"));
  armInfos_ = db->getArmInfoByIds(collectDistinctValues(Value(roleInfos_), "armId"));
  skillInfos_ = db->getSkillInfoByIds(collectDistinctValues(Value(roleInfos_), "sk2"));
}

// The tables are keyed by decimal text, so the id is brought to an integer and written out again:
// 1203 looks up "1203".
const Value& OtherPlayerInfo::rowOf(const Dict& rows, const Value& id) const {
  return platform::get(rows, std::to_string(platform::intValue(id)));
}

const Value& OtherPlayerInfo::equipRowOf(const Value& piece) const {
  return rowOf(equipInfos_, platform::get(piece, "eid"));
}

std::vector<std::int32_t> OtherPlayerInfo::getRoleWithStatus(std::int32_t status) const {
  std::vector<std::int32_t> rids;
  for (const Value& role : otherList(info_, "roles")) {
    if (role.is_object() && otherInt(role, "status") == status) rids.push_back(otherInt(role, "rid"));
  }
  // A rid that the reply lists twice stays in the result twice.
  std::sort(rids.begin(), rids.end());
  return rids;
}

const Value& OtherPlayerInfo::getRole(std::int32_t rid) const {
  for (const Value& role : otherList(info_, "roles")) {
    if (role.is_object() && otherInt(role, "rid") == rid) return role;
  }
  return platform::nullValue();
}

std::string OtherPlayerInfo::getPart(std::int32_t index) { return "eq" + std::to_string(index + 1); }

// Goes from the hero's entry to the id under "eq1" to "eq6", then to the bag entry with that id.
// The range is checked first, since getPart would turn an index of -1 into the key "eq0".
const Value& OtherPlayerInfo::getEquipForRole(std::int32_t rid, std::int32_t index) const {
  if (index < 0 || index >= kPartCount) return platform::nullValue();
  const std::int32_t id = otherInt(getRole(rid), getPart(index));
  if (id <= 0) return platform::nullValue();
  return getEquipmentById(id);
}

const Value& OtherPlayerInfo::getEquipmentById(std::int32_t id) const {
  return otherFindById(otherList(platform::get(info_, "ilist"), "equip"), id);
}

const Value& OtherPlayerInfo::getFate(std::int32_t id) const {
  return otherFindById(otherList(platform::get(info_, "ilist"), "fate"), id);
}

// Slots count from 1 here, as the keys do. Worn fates with 100 and 250 "exp" give 350 / 5 = 70;
// the division drops any remainder.
std::int64_t OtherPlayerInfo::getFateExperience(std::int32_t rid) const {
  const Value& role = getRole(rid);
  std::int64_t sum = 0;
  for (int slot = 1; slot <= kPartCount; ++slot) {
    const std::int32_t id = otherInt(role, "fate" + std::to_string(slot));
    if (id <= 0) continue;
    // Held at the ends of the range: the reply is outside data.
    const std::int64_t exp = platform::int64Value(platform::get(getFate(id), "exp"));
    // A sum can only overflow when both sides have the same sign, so the sign of `exp` tells which
    // end was passed. The wrapped result the builtin leaves in `sum` is replaced at once.
    if (__builtin_add_overflow(sum, exp, &sum)) sum = exp > 0 ? INT64_MAX : INT64_MIN;
  }
  return sum / 5;
}

// The weapon's kind comes from the hero's static row, while getWeaponLevel reads the level from
// the reply.
std::optional<std::string> OtherPlayerInfo::getWeaponName(std::int32_t rid) const {
  const Value& armId = platform::get(rowOf(roleInfos_, Value(rid)), "armId");
  if (platform::intValue(armId) <= 0) return std::nullopt;
  const Value& arm = rowOf(armInfos_, armId);
  if (!arm.is_object()) return std::nullopt;
  return otherText(arm, "name");
}

std::int32_t OtherPlayerInfo::getWeaponLevel(std::int32_t rid) const {
  return otherInt(getRole(rid), "armLevel");
}

// Two steps: the equipment row gives the set id, and the set's row gives the quality. Rows were
// loaded just for the kinds in the reply's bag, so another `eid` finds none.
std::int32_t OtherPlayerInfo::getEquipmentQuality(std::int32_t eid) const {
  const Value& row = rowOf(equipInfos_, Value(eid));
  return otherInt(rowOf(equipSetInfos_, platform::get(row, "sid")), "quality");
}

// The counts add up to kPartCount: four pieces of set 12 and two empty slots give "12" -> 4 and
// "0" -> 2.
Dict OtherPlayerInfo::getRoleSuit(std::int32_t rid) const {
  Dict counts;
  for (std::int32_t index = 0; index < kPartCount; ++index) {
    const Value& piece = getEquipForRole(rid, index);
    const std::int32_t sid = piece.is_null() ? 0 : otherInt(equipRowOf(piece), "sid");
    // The first use of a set id inserts a null value, which is read as 0 before the 1 is added.
    Value& count = counts[std::to_string(sid)];
    count = platform::intValue(count) + 1;
  }
  return counts;
}

std::vector<std::string> OtherPlayerInfo::getRoleCaption(std::int32_t rid) const {
  const Value& row = rowOf(roleInfos_, Value(rid));
  const Value& player = platform::get(info_, "player");
  const Value& powers = platform::get(platform::get(info_, "CBE"), "CBES");
  // Rids below 10 show the player's own name from the reply; the others show the name in their
  // static row.
  return {rid < 10 ? otherText(player, "name") : otherText(row, "name"),
          gameui::formatText("%d", {static_cast<long long>(otherInt(player, "level"))}),
          otherText(rowOf(skillInfos_, platform::get(row, "sk2")), "name"),
          gameui::formatText("%d", {static_cast<long long>(otherInt(powers, std::to_string(rid)))}),
          otherText(row, "job"),
          otherText(row, "office")};
}

std::int64_t OtherPlayerInfo::totalPower() const {
  return platform::int64Value(platform::get(platform::get(info_, "CBE"), "CBE"));
}

// Appends the tooltip's rows from top to bottom, so the order of the statements is the order on
// screen. A row ends with '*'; its text carries a colour, a size and a last field after '#', and
// "^8*" is a blank step between rows.
std::optional<std::string> OtherPlayerInfo::getEquipDescribe(std::int32_t ueid, std::int32_t rid) const {
  const Value& piece = getEquipmentById(ueid);
  const Value& row = equipRowOf(piece);
  if (!piece.is_object() || !row.is_object()) return std::nullopt;
  const Value& set = rowOf(equipSetInfos_, platform::get(row, "sid"));
  std::string text;
  // The name in its quality's colour.
  Ref<GameDB> db = GameDB::shared();
  const GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  const std::string qcolors =
      settings ? platform::stringValue(platform::get(*settings, "qcolors")) : std::string();
  // A quality that yields no colour falls back to white.
  const std::string colour =
      gameui::markupQualityColorHex(qcolors, otherInt(set, "quality")).value_or("ffffff");
  // Escaped because '#', '|' and '*' divide the markup; the row's own fields are added after it.
  text += gameui::markupEscape(otherText(row, "name"));
  text += gameui::formatText("#%@#20#0*", {colour}) + "^8*";
  // Trade, level, part.
  text += gameui::formatText(
      gameui::localizedText(otherInt(piece, "isTrade") == 1 ? "other_player_trade" : "other_player_no_trade"),
      {});
  text += gameui::formatText(
      "%@#eeeeee#16#0*",
      {gameui::localizedFormat("other_player_use_level", {static_cast<long long>(otherInt(row, "limit"))})});
  text += "^8*";
  const std::int32_t part = otherInt(row, "part");
  text += gameui::formatText("%@#eeeeee#16#0*", {gameui::localizedFormat("other_player_equip_type",
                                                                         {gameui::equipmentPartName(part)})});
  // The attributes, then what strengthening adds.
  const std::vector<gameui::PropertyLabel> labels = gameui::propertyLabels(gameui::kEquipmentPropertyCount);
  text += gameui::propertyValueRows(row, labels);
  // Strengthening rows are found by part and level together, so the same level adds different
  // amounts on different parts.
  const std::int32_t level = otherInt(piece, "level");
  if (level > 0 && db) {
    const Value levelRow = db->getEquipmentLevelInfo(part, level);
    for (const gameui::PropertyLabel& label : labels) {
      const double value = platform::doubleValue(platform::get(levelRow, label.key));
      // Written as a negation so that NaN is skipped along with zero and negative values.
      if (!(value > 0)) continue;
      text += gameui::localizedFormat(
          "other_player_upgrade", {static_cast<long long>(level), gameui::markupEscape(label.name), value});
    }
  }
  // The set, with the tiers the hero's pieces reach in white.
  if (rid >= 1) {
    text += "^10*";
    // getRoleSuit returns a temporary, so the count is copied out as an integer within this
    // statement and no reference to it is kept.
    const std::int32_t pieces =
        platform::intValue(platform::get(getRoleSuit(rid), std::to_string(otherInt(row, "sid"))));
    text += gameui::localizedFormat(pieces < 2 ? "other_player_set_info_1" : "other_player_set_info_2",
                                    {static_cast<long long>(pieces)});
    static constexpr std::string_view kTiers[3][2] = {{"other_player_two_set", "effect2"},
                                                      {"other_player_four_set", "effect4"},
                                                      {"other_player_six_set", "effect6"}};
    for (int tier = 0; tier < 3; ++tier) {
      const std::string effect = gameui::setEffectText(otherText(set, kTiers[tier][1]), labels);
      // Tiers 0, 1 and 2 need 2, 4 and 6 pieces: with 5 pieces the first two are white and the
      // third is grey.
      text += gameui::formatText(pieces >= 2 * (tier + 1) ? "%@%@#ffffff#14#0*" : "%@%@#888888#14#0*",
                                 {gameui::localizedText(kTiers[tier][0]), effect});
    }
  }
  text += "^5*";
  text += gameui::localizedFormat("other_player_can_sale", {static_cast<long long>(otherInt(row, "price"))});
  return text;
}

// Works row by row and joins the pieces with the same separators. With `least` 20 and `leading` 4,
// the row "Name#ffffff#12#0" becomes "Name#ffffff#20#0|^24".
ReadableMarkup readableMarkup(std::string_view markup, int least, int leading) {
  // The markup's size field: leading blanks, a sign, digits; anything else
  // reads as no size.
  auto sizeOf = [](std::string_view field) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    long long value = 0;
    const bool negative = !field.empty() && field.front() == '-';
    if (!field.empty() && (field.front() == '-' || field.front() == '+')) field.remove_prefix(1);
    for (char c : field) {
      if (c < '0' || c > '9') break;
      // Capped after each digit, so a long run of digits cannot overflow.
      value = std::min(value * 10 + (c - '0'), 1'000'000LL);
    }
    // A negative size survives to here and is then raised to `least` by the caller's max.
    return negative ? -value : value;
  };
  ReadableMarkup out;
  std::vector<std::string> rows = platform::split(markup, '*');
  for (std::string& row : rows) {
    if (row.empty()) continue;
    std::vector<std::string> segments = platform::split(row, '|');
    long long tallest = 0;
    for (std::string& segment : segments) {
      if (segment.empty() || segment.front() == '^') continue;
      std::vector<std::string> fields = platform::split(segment, '#');
      // Text without a size field is padded so that fields[2] exists: "abc" becomes "abc##20" when
      // `least` is 20.
      if (fields.size() < 3) fields.resize(3);
      const long long size = std::max<long long>(sizeOf(fields[2]), least);
      fields[2] = std::to_string(size);
      tallest = std::max(tallest, size);
      segment = platform::join(fields, "#");
    }
    // Stays 0 for a row of blank steps alone, which keeps the step it has and is not counted.
    if (tallest > 0) {
      segments.push_back("^" + std::to_string(tallest + leading));
      ++out.steppedRows;
    }
    row = platform::join(segments, "|");
  }
  out.markup = platform::join(rows, "*");
  return out;
}
