// Hero attributes from the static rows of level, weapon, equipment, sets,
// fates, the formation cell and the food buff, and the battle power that the
// client reports with "CBEUpdate".
//
// The arithmetic is single precision in the order written here: the golden
// values of the game depend on it, so no expression is reordered or fused.

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "data/GameConfigure.h"
#include "data/GameConfigureLists.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

using platform::Dict;
using platform::List;
using platform::Value;
using Fld = BaseAttribute::Field;

namespace {

// The fields scaled by a primary attribute in the role-level row: HP and
// DEF per VIT, ATK and COT per STR, SPD, MIS and COB per DEX.
constexpr std::pair<Fld, Fld> kScaled[] = {
    {Fld::kHP, Fld::kVIT},  {Fld::kDEF, Fld::kVIT}, {Fld::kATK, Fld::kSTR}, {Fld::kCOT, Fld::kSTR},
    {Fld::kSPD, Fld::kDEX}, {Fld::kMIS, Fld::kDEX}, {Fld::kCOB, Fld::kDEX}};
// These are summed before the other fields, because each field in kScaled is multiplied by a
// finished primary total.
constexpr Fld kPrimaries[] = {Fld::kSTR, Fld::kINT, Fld::kVIT, Fld::kDEX};
// The fields that end as whole numbers.
constexpr Fld kWhole[] = {Fld::kSTR, Fld::kINT, Fld::kVIT, Fld::kDEX, Fld::kHP, Fld::kMP,
                          Fld::kATK, Fld::kDEF, Fld::kSPD, Fld::kMPS, Fld::kMPT};

// Toward zero, within the 32-bit range (NaN reads as 0).
std::int32_t truncated(double value) {
  // NaN and out-of-range values are settled before the cast, since converting them to a 32-bit
  // integer is undefined behaviour.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}
// Drops the fraction by way of the 32-bit range: 12.9 gives 12, -3.7 gives -3, and huge values
// saturate.
float truncF(float value) { return static_cast<float>(truncated(value)); }

// The leading decimal number of a text; 0 when there is none or it is not finite.
float leadingFloat(std::string_view text) {
  // strtof needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  const char* start = copy.c_str();
  while (*start == ' ' || *start == '\t') ++start;
  // Only decimal numbers: no hexadecimal, no infinities.
  const char* digits = start + ((*start == '+' || *start == '-') ? 1 : 0);
  // Rejects words such as "inf" and "nan", which strtof would accept. A lone "." gets through, but
  // strtof finds no number in it and yields 0.
  if (!std::isdigit(static_cast<unsigned char>(*digits)) && *digits != '.') return 0;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return 0;
  // Parsing stops at the first character that cannot continue the number, so "12%" reads as 12.
  const float value = std::strtof(start, nullptr);
  return std::isfinite(value) ? value : 0;
}

// The cast to unsigned char is required: toupper is undefined for the negative values a plain char
// can hold.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Returns one part more than there are separators, so "a||b" has an empty middle part and an empty
// text gives one empty part. The parts are views into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Sums the "NAME:value" entries, separated by '|', whose key is a field name followed by exactly
// this suffix. Only the key is uppercased, so the names in kNames must be uppercase to match.
// Unknown keys are ignored.
BaseAttribute fromText(std::string_view text, std::string_view suffix) {
  BaseAttribute result;
  for (std::string_view entry : split(text, '|')) {
    if (entry.empty()) continue;
    const std::vector<std::string_view> parts = split(entry, ':');
    if (parts.size() != 2) continue;
    const std::string key = upper(parts[0]);
    for (std::size_t i = 0; i < BaseAttribute::kReadCount; ++i) {
      // Comparing the total length first makes this a whole-key match: "HP_P" is not taken for
      // "HP" when the suffix is empty, so flat and percent values can share one text.
      if (key.size() == BaseAttribute::kNames[i].size() + suffix.size() &&
          key.compare(0, BaseAttribute::kNames[i].size(), BaseAttribute::kNames[i]) == 0 &&
          key.compare(BaseAttribute::kNames[i].size(), suffix.size(), suffix) == 0) {
        // Repeated keys accumulate: "HP:10|HP:3" gives 13.
        result[i] += leadingFloat(parts[1]);
      }
    }
  }
  return result;
}

std::int32_t attributeInt(const Value& entry, std::string_view key) {
  return platform::intValue(platform::get(entry, key));
}

// Calling an empty std::function would throw, so an unset lookup yields a null value, which
// BaseAttributeFromRow turns into a default attribute set.
Value rowOf(const std::function<Value(std::int64_t, std::int64_t)>& rows, std::int64_t group,
            std::int64_t level) {
  return rows ? rows(group, level) : Value();
}

}  // namespace

BaseAttribute BaseAttributeFromRow(const Value& row) {
  BaseAttribute result;
  if (!row.is_object()) return result;
  for (std::size_t i = 0; i < BaseAttribute::kReadCount; ++i) {
    const Value& value = platform::get(row, BaseAttribute::kNames[i]);
    // A row may hold a number as text or as a numeric value; both forms are accepted, and a
    // non-finite result of either becomes 0.
    const float read = value.is_string() ? leadingFloat(value.get_string()) : platform::floatValue(value);
    result[i] = std::isfinite(read) ? read : 0;
  }
  return result;
}

BaseAttribute BaseAttributeFromText(std::string_view text) { return fromText(text, ""); }
// Percentages land in the same field as their flat counterpart, so "HP_P:15" sets HP to 15. The
// result must go through BaseAttributePercentBonus and never be added to flat values.
BaseAttribute BaseAttributePercentFromText(std::string_view text) { return fromText(text, "_P"); }

// Returns only the increase, not the increased value: HP 200 with 15 percent gives 30. The loop
// starts at kHP, so the primary attributes get no percentage bonus.
BaseAttribute BaseAttributePercentBonus(const BaseAttribute& a, const BaseAttribute& p) {
  BaseAttribute result;
  for (std::size_t i = Fld::kHP; i < BaseAttribute::kReadCount; ++i) {
    if (p[i] != 0) {
      // Dividing before multiplying is part of the fixed rounding order; a[i] * p[i] / 100 could
      // differ in the last bit.
      const float ratio = p[i] / 100.0f;
      result[i] = a[i] * ratio;
    }
  }
  return result;
}

// Last step of every attribute calculation: fractions go first, then negatives. Running it on
// partial sums would lose fractions that later steps still multiply.
BaseAttribute BaseAttributeFinish(const BaseAttribute& a) {
  BaseAttribute result = a;
  for (Fld field : kWhole) result[field] = truncF(a[field]);
  // Built from the truncated inputs before negatives are cleared: INT 30.9 and ATK 50.9 give 80,
  // not 81.
  result.STK = truncF(a.INT) + truncF(a.ATK);
  for (std::size_t i = 0; i < BaseAttribute::kReadCount; ++i) {
    if (!(result[i] >= 0)) result[i] = 0;  // negatives and NaN
  }
  result.CBE = 0;
  result.FAE = 0;
  return result;
}

// Weighted sum behind getTotalPowerResult. Terms with an f suffix are rounded to single precision
// before being widened, while the 0.8, 0.7 and 0.5 weights without it multiply in double. HIT
// counts relative to 95, so a lower value reduces the power.
std::int32_t BaseAttributePower(const BaseAttribute& a) {
  double sum = 0.8 * static_cast<double>(a.STR);
  sum += static_cast<double>(2.0f * a.DEX);
  sum += static_cast<double>(2.0f * a.VIT);
  sum += 0.7 * static_cast<double>(a.INT);
  sum += 0.5 * static_cast<double>(a.ATK);
  sum += static_cast<double>(2.0f * a.DEF);
  sum += static_cast<double>(2.0f * a.SPD);
  sum += static_cast<double>(a.HP / 5.0f);
  sum += static_cast<double>(a.HIT - 95.0f);
  sum += static_cast<double>(2.0f * a.MIS);
  sum += static_cast<double>(2.0f * a.BOK);
  sum += static_cast<double>(2.0f * a.COT);
  sum += static_cast<double>(0.5f * a.CRI);
  sum += static_cast<double>(0.5f * a.CPR);
  sum += static_cast<double>(0.5f * a.PEN);
  sum += static_cast<double>(a.TUF);
  sum += static_cast<double>(a.COB);
  return truncated(sum);
}

// Same weights as BaseAttributePower, but each term is widened before any arithmetic. HP 7
// contributes 1.4 in double here and a slightly smaller single-precision 1.4 there, so the two can
// differ by one near a whole number and are not interchangeable.
std::int32_t BaseAttributeRolePower(const BaseAttribute& a) {
  const auto d = [](float value) { return static_cast<double>(value); };
  const double sum = 0.8 * d(a.STR) + 0.7 * d(a.INT) + 2 * d(a.VIT) + 2 * d(a.DEX) + d(a.HP) / 5 +
                     0.5 * d(a.ATK) + 2 * d(a.DEF) + 2 * d(a.SPD) + (d(a.HIT) - 95) + 2 * d(a.MIS) +
                     2 * d(a.BOK) + 2 * d(a.COT) + 0.5 * d(a.CRI) + 0.5 * d(a.CPR) + 0.5 * d(a.PEN) +
                     d(a.TUF) + d(a.COB);
  if (!(sum == sum)) return 0;
  if (sum >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (sum <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

// ---- GameConfigure.

namespace {

// Level row and weapon row of a role with the scaled fields applied: the
// NPC and single-role computation.
BaseAttribute levelAndWeapon(const BaseAttribute& L, const BaseAttribute& W) {
  // The plain sum is final only for fields outside kScaled. For those inside, the level row holds
  // a factor per primary point, so the loop replaces the sum: VIT 10 + 2, level HP 5 and weapon HP
  // 30 give 12 * 5 + 30 = 90.
  BaseAttribute result = L + W;
  for (const auto& [field, primary] : kScaled) {
    const float scaled = result[primary] * L[field];
    result[field] = scaled + W[field];
  }
  return BaseAttributeFinish(result);
}

}  // namespace

// Differs from getSingleRoleAttributeById only in the weapon level, which is fixed at 2 here and 0
// there. The role row serves just to find the weapon.
BaseAttribute GameConfigure::getNpcAttribute(std::int32_t rid, std::int32_t level) const {
  const Value roleRow = staticRows_.role ? staticRows_.role(rid) : Value();
  return levelAndWeapon(BaseAttributeFromRow(rowOf(staticRows_.roleLevel, rid, level)),
                        BaseAttributeFromRow(rowOf(staticRows_.armLevel, attributeInt(roleRow, "armId"), 2)));
}

BaseAttribute GameConfigure::getSingleRoleAttributeById(std::int32_t rid, std::int32_t level) const {
  const Value roleRow = staticRows_.role ? staticRows_.role(rid) : Value();
  return levelAndWeapon(BaseAttributeFromRow(rowOf(staticRows_.roleLevel, rid, level)),
                        BaseAttributeFromRow(rowOf(staticRows_.armLevel, attributeInt(roleRow, "armId"), 0)));
}

// Collects the player's current state under the keys that getRoleAttributeByData reads; the two
// key lists must stay in step. The player's level selects the role-level row.
BaseAttribute GameConfigure::getRoleAttribute(std::int32_t rid, bool isLoadOtherBuff) const {
  Dict data{{"userRole", getPlayerRoleFromListById(rid)},
            {"position", getUserChoosePosition()},
            {"equips", getPlayerEquipmentList()},
            {"fates", getPlayerFateList()},
            {"level", getPlayerLevel()}};
  Value buff = getPlayerBuffByType(1);
  if (!buff.is_null()) data["footBuff"] = std::move(buff);
  return getRoleAttributeByData(data, isLoadOtherBuff);
}

BaseAttribute GameConfigure::getRoleAttributeByData(const Dict& data, bool isLoadOtherBuff) const {
  return getRoleAttributeWith(
      platform::get(data, "userRole"), platform::get(data, "position"),
      platform::listValue(platform::get(data, "equips")), platform::listValue(platform::get(data, "fates")),
      platform::intValue(platform::get(data, "level")), platform::get(data, "footBuff"), isLoadOtherBuff);
}

BaseAttribute GameConfigure::getRoleAttributeWith(const Value& hero, const Value& position,
                                                  const List& equips, const List& fates, std::int32_t level,
                                                  const Value& footBuff, bool isLoadOtherBuff) const {
  return getRoleAttributeWith(staticRows_, hero, position, equips, fates, level, footBuff, isLoadOtherBuff);
}

// Flat sources are summed first, then the cell percentage applies, then the buff percentage on top
// of that result. With base HP 100 and 50 percent from each, the steps are 100, 150, 225. It uses
// only its arguments, so it can work on data other than the current player's.
BaseAttribute GameConfigure::getRoleAttributeWith(const StaticRows& rows, const Value& hero,
                                                  const Value& position, const List& equips,
                                                  const List& fates, std::int32_t level, const Value& footBuff,
                                                  bool isLoadOtherBuff) {
  const std::int32_t rid = attributeInt(hero, "rid");
  const Value roleRow = rows.role ? rows.role(rid) : Value();
  const BaseAttribute L = BaseAttributeFromRow(rowOf(rows.roleLevel, rid, level));
  const BaseAttribute W =
      BaseAttributeFromRow(rowOf(rows.armLevel, attributeInt(roleRow, "armId"), attributeInt(hero, "armLevel")));

  // The bonus of the hero's cell: the last cell that holds it.
  std::string cellText;
  if (position.is_object()) {
    // A hero in none of the 15 cells keeps cell 0, and the lookup below then asks for "s0".
    std::int32_t cell = 0;
    for (std::int32_t i = 1; i <= 15; ++i) {
      if (attributeInt(position, "s" + std::to_string(i)) == rid) cell = i;
    }
    const Value row = rowOf(rows.positionLevel, attributeInt(position, "posId"), attributeInt(position, "level"));
    cellText = platform::stringValue(platform::get(row, "s" + std::to_string(cell)));
  }

  const BaseAttribute E = getPlayerEquipTotalBAFrom(rows, hero, equips);
  const BaseAttribute F = getPlayerFateTotalBAFrom(rows, hero, fates);
  const BaseAttribute C = BaseAttributeFromText(cellText);
  BaseAttribute CP = BaseAttributePercentFromText(cellText);
  // This key is not a field name plus "_P", so fromText passes over it. The first such entry is
  // added to the ordinary speed percentage: "SPD_P:5|CENTER_SPD_P:10" makes CP.SPD 15.
  for (std::string_view entry : split(cellText, '|')) {
    if (entry.empty()) continue;
    const std::vector<std::string_view> parts = split(entry, ':');
    if (parts.size() < 2 || upper(parts[0]) != "CENTER_SPD_P") continue;
    CP.SPD += leadingFloat(parts[1]);
    break;
  }

  BaseAttribute B, BP;
  // Without a buff, or when the caller excludes it, B and BP keep their defaults and the formulas
  // below run unchanged.
  if (isLoadOtherBuff && !footBuff.is_null()) {
    const std::string buffText = platform::stringValue(platform::get(footBuff, "buff"));
    B = BaseAttributeFromText(buffText);
    BP = BaseAttributePercentFromText(buffText);
  }

  BaseAttribute result;
  // Primaries are complete after this loop apart from truncation, and gear, fates, cell and buff
  // all count in them. They stay fractional for the scaling: STR 10.5 with an ATK factor of 2
  // gives 21, not 20.
  for (Fld primary : kPrimaries) {
    const float sum = (((L[primary] + W[primary]) + E[primary]) + F[primary]) + C[primary];
    result[primary] = B[primary] + sum;
  }
  BaseAttribute base;
  // Also fills the scaled fields with a plain sum, which the next loop overwrites; the two loops
  // must keep this order.
  for (std::size_t i = Fld::kHP; i < BaseAttribute::kReadCount; ++i) {
    const float sum = (((L[i] + W[i]) + E[i]) + F[i]) + C[i];
    base[i] = B[i] + sum;
  }
  for (const auto& [field, primary] : kScaled) {
    // The level value is a factor here, not an addend: VIT 50, DEF factor 1.5, weapon DEF 4 and
    // equipment DEF 6 give 75 + 10 = 85.
    const float scaled = result[primary] * L[field];
    const float sum = (((scaled + W[field]) + E[field]) + F[field]) + C[field];
    base[field] = B[field] + sum;
  }
  const BaseAttribute cellBonus = BaseAttributePercentBonus(base, CP);
  BaseAttribute S1;
  for (std::size_t i = Fld::kHP; i < BaseAttribute::kReadCount; ++i) S1[i] = base[i] + cellBonus[i];
  // Taken from S1 rather than base, which makes the two percentages compound.
  const BaseAttribute buffBonus = BaseAttributePercentBonus(S1, BP);
  for (std::size_t i = Fld::kHP; i < BaseAttribute::kReadCount; ++i) result[i] = S1[i] + buffBonus[i];
  return BaseAttributeFinish(result);
}

BaseAttribute GameConfigure::getPlayerEquipTotalBAFrom(const Value& hero, const List& equips) const {
  return getPlayerEquipTotalBAFrom(staticRows_, hero, equips);
}

// Works in two passes over the hero's slots: the first adds each worn piece's own row and its
// level row, the second counts pieces per set and adds the set effects.
BaseAttribute GameConfigure::getPlayerEquipTotalBAFrom(const StaticRows& rows, const Value& hero,
                                                       const List& equips) {
  BaseAttribute total;
  if (equips.empty() || !rows.equipment) return total;
  for (std::string_view slot : playerrecord::role::kEquipmentSlots) {
    const std::int32_t id = attributeInt(hero, slot);
    // An empty slot wears nothing, even if an entry lacks its "id".
    if (id <= 0) continue;
    // The slot holds the id of an owned piece, while "eid" selects its static row. The scan does
    // not stop at a match, so entries sharing an id all add their rows.
    for (const Value& piece : equips) {
      if (!piece.is_object() || recordlist::entryId(piece) != id) continue;
      const Value row = rows.equipment(attributeInt(piece, "eid"));
      if (row.is_object()) total = total + BaseAttributeFromRow(row);
      const std::int32_t level = attributeInt(piece, "level");
      if (level >= 1) {
        // Level bonuses are looked up by the "part" of the static row, so pieces of the same part
        // and level share one bonus row.
        const Value levelRow = rowOf(rows.equipmentLevel, attributeInt(row, "part"), level);
        if (levelRow.is_object()) total = total + BaseAttributeFromRow(levelRow);
      }
    }
  }
  // The ordered map walks sets by ascending id, which keeps the order of the floating-point
  // additions below fixed.
  std::map<std::int32_t, std::int32_t> pieces;
  for (std::string_view slot : playerrecord::role::kEquipmentSlots) {
    const std::int32_t id = attributeInt(hero, slot);
    if (id <= 0) continue;
    const Value* piece = recordlist::findById(equips, id);
    if (!piece || attributeInt(*piece, "eid") <= 0) continue;
    const std::int32_t setId = attributeInt(rows.equipment(attributeInt(*piece, "eid")), "sid");
    if (setId > 0) ++pieces[setId];
  }
  for (const auto& [setId, count] : pieces) {
    // Rounds down to an even count: 5 pieces give 4, and a single piece gives 0 and is skipped.
    // Only the effect of that tier is added, so "effect4" does not bring "effect2" along.
    const std::int32_t tier = count - count % 2;
    if (tier < 2) continue;
    const Value set = rows.equipmentSet ? rows.equipmentSet(setId) : Value();
    const Value& text = platform::get(set, "effect" + std::to_string(tier));
    if (!text.is_null()) total = total + BaseAttributeFromText(platform::stringValue(text));
  }
  total.CBE = 0;
  total.FAE = 0;
  return total;
}

BaseAttribute GameConfigure::getPlayerFateTotalBAFrom(const Value& hero, const List& fates) const {
  return getPlayerFateTotalBAFrom(staticRows_, hero, fates);
}

BaseAttribute GameConfigure::getPlayerFateTotalBAFrom(const StaticRows& rows, const Value& hero,
                                                      const List& fates) {
  BaseAttribute total;
  for (std::string_view slot : playerrecord::role::kFateSlots) {
    const std::int32_t id = attributeInt(hero, slot);
    if (id <= 0) continue;
    const Value* fate = recordlist::findById(fates, id);
    if (!fate) continue;
    // A fate below level 1 is read as level 1. The slot's id finds the owned entry, and its "fid"
    // selects the static row.
    const Value row = rowOf(rows.fateLevel, attributeInt(*fate, "fid"), std::max(attributeInt(*fate, "level"), 1));
    if (row.is_object()) total = total + BaseAttributeFromRow(row);
  }
  total.CBE = 0;
  total.FAE = 0;
  return total;
}

// ---- Battle power.

std::int32_t GameConfigure::getTotalPowerResult() const {
  const Value formation = getUserChoosePosition();
  // Summed in 64 bits because several clamped 32-bit powers can exceed the 32-bit range; the total
  // is clamped once at the end.
  std::int64_t total = 0;
  for (std::string_view cell : playerrecord::formation::kCells) {
    const std::int32_t rid = attributeInt(formation, cell);
    if (rid < 1) continue;
    // Each hero's power is already a whole number before it is added, so fractions never carry
    // over between heroes. The food buff is included.
    total += BaseAttributePower(getRoleAttribute(rid, true));
  }
  return truncated(static_cast<double>(total));
}

std::int32_t GameConfigure::getPowerResult(const Dict& powers) const {
  return getPowerResult(getUserChoosePosition(), powers);
}

// Adds powers already known instead of recalculating them. Keys are hero ids as decimal text:
// cells holding 101 and 102 with {"101": 500, "102": 300} give 800. Entries for heroes outside the
// formation do not count.
std::int32_t GameConfigure::getPowerResult(const Value& formation, const Dict& powers) {
  std::int64_t total = 0;
  for (std::string_view cell : playerrecord::formation::kCells) {
    const std::int32_t rid = attributeInt(formation, cell);
    if (rid < 1) continue;
    total += platform::intValue(platform::get(powers, std::to_string(rid)));
  }
  return truncated(static_cast<double>(total));
}

void GameConfigure::updateCBE(const Dict& powers) const {
  // "CBE" covers the formation only, whereas "cbes" passes on every entry given, including heroes
  // who are not placed.
  const Dict report{{"CBE", getPowerResult(powers)}, {"cbes", powers}};
  GameConnection::request("CBEUpdate", report, nullptr, {});
}
