// FightMember: builders, loading by type, buffs, rates, totals, the member
// text and the HP and power bookkeeping.
#include "battle/FightMember.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "battle/FightAction.h"
#include "battle/FightStatus.h"
#include "battle/FightTeam.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "platform/foundation/Strings.h"

using platform::Dict;
using platform::List;
using platform::Value;
using Fld = BaseAttribute::Field;

// Drops the fraction toward zero and saturates, so 12.9 gives 12, -3.7 gives -3 and a huge HP
// gives the largest 32-bit value instead of an undefined cast.
std::int32_t fightTruncate(double value) {
  // NaN is the one value unequal to itself. It has to leave here, since both range tests below are
  // false for it and the cast would then be undefined.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

namespace {

// Sums and products are worked out in 64 bits by the callers and narrowed here, so they stop at
// the 32-bit limits instead of wrapping round.
std::int32_t memberClampedInt(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t memberRowInt(const Value& row, std::string_view key) {
  return platform::intValue(platform::get(row, key));
}

// A float of a row or text; anything not finite reads 0.
float memberFiniteFloat(const Value& value) {
  const float read = platform::floatValue(value);
  return std::isfinite(read) ? read : 0.0f;
}
float memberRowFloat(const Value& row, std::string_view key) {
  return memberFiniteFloat(platform::get(row, key));
}
float memberTextFloat(std::string_view text) { return memberFiniteFloat(Value(text)); }

// The text of a row field, "" when missing.
std::string memberRowText(const Value& row, std::string_view key) {
  return platform::stringValue(platform::get(row, key));
}

// Compares without regard to case, for ASCII letters alone and independent of the locale. The
// length test comes first because the loop indexes both texts by the size of `a`.
bool memberKeyEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

Value memberRoleRow(std::int32_t roleId) { return GameDB::shared()->getRoleInfo(roleId); }

// The buff set of absolute and percent parts, the percentages taken of `own`.
BaseAttribute memberBuffSet(const BaseAttribute& absolute, const BaseAttribute& percent,
                            const BaseAttribute& own) {
  BaseAttribute buff = absolute + BaseAttributePercentBonus(own, percent);
  // The set handed to addBuff carries neither of these two, whatever the text, the dictionary or
  // the percentages yielded for them.
  buff.CBE = 0;
  buff.FAE = 0;
  return buff;
}

}  // namespace

FightMember::~FightMember() = default;

// ---- Builders.

Ref<FightMember> FightMember::memberOfFightData(std::string_view cell) {
  // A cell is "id:level" or "id:n:mode"; an empty cell or another number of parts gives null. The
  // two-part form refuses a level below 1, while the three-part form raises it to 1.
  if (cell.empty()) return nullptr;
  const std::vector<std::string> parts = platform::split(cell, ':');
  if (parts.size() == 2) {
    const std::int32_t monsterId = platform::intValueOfText(parts[0]);
    const std::int32_t level = platform::intValueOfText(parts[1]);
    if (monsterId >= 1 && level >= 1) return memberOfMonsterId(monsterId, level);
    return nullptr;
  }
  if (parts.size() != 3) return nullptr;
  const std::int32_t monsterId = platform::intValueOfText(parts[0]);
  // Held in 64 bits so that adding to or subtracting from the player's level cannot overflow; the
  // result is clamped when the member is made.
  const std::int64_t n = platform::intValueOfText(parts[1]);
  const std::int32_t mode = platform::intValueOfText(parts[2]);
  const std::int64_t playerLevel = GameConfigure::shared().getPlayerLevel();
  // Mode 2 counts up from the player's level, mode 3 counts down, and any other mode takes n as
  // the level itself. At player level 30, "101:5:2" gives level 35, "101:5:3" gives 25, "101:40:3"
  // gives -10 and so 1, and "101:12:1" gives 12.
  std::int64_t level = n;
  if (mode == 2) level = playerLevel + n;
  if (mode == 3) level = playerLevel - n;
  if (level < 1) level = 1;
  if (monsterId < 1) return nullptr;
  return memberOfMonsterId(monsterId, memberClampedInt(level));
}

// The id, type and level must be set before loadAttribute runs, because the type picks the loader
// and the loaders look up their rows by id and level.
Ref<FightMember> FightMember::memberOfType(std::int32_t type, std::int32_t targetId, std::int32_t level) {
  Ref<FightMember> member = make<FightMember>();
  member->targetId_ = targetId;
  member->type_ = type;
  member->level_ = level;
  member->loadAttribute(platform::nullValue());
  return member;
}

Ref<FightMember> FightMember::memberOfMonsterId(std::int32_t monsterId, std::int32_t level) {
  return memberOfType(kTypeMonster, monsterId, level);
}

// An id below 1 stands for an empty place and gives null, so callers have to test the result; the
// other role builders keep the same rule.
Ref<FightMember> FightMember::memberOfRoleId(std::int32_t roleId, std::int32_t level) {
  return roleId < 1 ? nullptr : memberOfType(kTypeRole, roleId, level);
}

Ref<FightMember> FightMember::memberOfSingleRoleId(std::int32_t roleId, std::int32_t level) {
  return roleId < 1 ? nullptr : memberOfType(kTypeSingleRole, roleId, level);
}

Ref<FightMember> FightMember::memberOfNpc(std::int32_t roleId, std::int32_t level) {
  return roleId < 1 ? nullptr : memberOfType(kTypeNpc, roleId, level);
}

// Builds a role out of another player's data. No level is passed in, since the loader takes it
// from that data.
Ref<FightMember> FightMember::memberOfRoleId(std::int32_t roleId, const Value& playerData) {
  if (roleId < 1) return nullptr;
  Ref<FightMember> member = make<FightMember>();
  member->targetId_ = roleId;
  member->type_ = kTypeOtherRole;
  member->loadAttribute(playerData);
  return member;
}

// ---- Loading.

void FightMember::loadAttribute(const Value& playerData) {
  // The type chooses the source of the attributes, and loadBaseValue then derives HP, power and
  // speed from them whichever loader ran. An unlisted type loads nothing, so its base values come
  // from attribute_ as it stands.
  switch (type_) {
    case kTypeMonster:
    case kTypeBoss:
      loadMonsterAttribute();
      break;
    case kTypeRole:
      loadPlayerRoleAttribute();
      break;
    case kTypeOtherRole:
      loadTargetPlayerRoleAttribute(playerData);
      break;
    case kTypeNpc:
      loadFightNpcAttribute();
      break;
    case kTypeSingleRole:
      loadFightSingleRoleAttribute();
      break;
    default:
      break;
  }
  loadBaseValue();
}

FightMember::SkillFields FightMember::skillFields(std::int32_t skillId) {
  SkillFields f;
  // With no skill the fields keep their defaults and no row is looked up; applying them also wipes
  // what an earlier skill had set.
  if (skillId < 1) return f;
  f.id = skillId;
  const Value row = GameDB::shared()->getSkillInfo(skillId);
  f.isFar = platform::boolValue(platform::get(row, "far"));
  f.mode = memberRowInt(row, "range");
  // A range of 0 in the row is treated as mode 1, so a loaded skill never has mode 0.
  if (f.mode == 0) f.mode = 1;
  // The table holds percentages and the member holds factors: 150 becomes 1.5.
  f.mainPercent = memberRowFloat(row, "rHurt1") / 100.0f;
  f.otherPercent = memberRowFloat(row, "rHurt2") / 100.0f;
  // The effect text is "id@offset": "12@-30" gives effect 12 with offset -30, and "12" alone gives
  // offset 0.
  const std::vector<std::string> effect = platform::split(memberRowText(row, "effect"), '@');
  f.effect = effect.size() > 0 ? platform::intValueOfText(effect[0]) : 0;
  f.effectOffset = effect.size() > 1 ? platform::intValueOfText(effect[1]) : 0;
  f.effectRange = memberRowInt(row, "effectRG");
  f.effectOnHit = platform::boolValue(platform::get(row, "effectDIS"));
  f.shake = platform::boolValue(platform::get(row, "shock"));
  return f;
}

// Shaking is left out here: isShake_ follows the skill alone, so setting the normal attack does
// not change it.
void FightMember::applyAttackFields(const SkillFields& f) {
  id_atk_ = f.id;
  mode_atk_ = f.mode;
  is_far_atk_ = f.isFar;
  hart_main_percent_atk_ = f.mainPercent;
  hart_other_percent_atk_ = f.otherPercent;
  eff_atk_ = f.effect;
  eff_offset_atk_ = f.effectOffset;
  eff_rg_atk_ = f.effectRange;
  eff_dis_atk_ = f.effectOnHit;
}

void FightMember::applySkillFields(const SkillFields& f) {
  id_skl_ = f.id;
  mode_skl_ = f.mode;
  is_far_skl_ = f.isFar;
  hart_main_percent_skl_ = f.mainPercent;
  hart_other_percent_skl_ = f.otherPercent;
  eff_skl_ = f.effect;
  eff_offset_skl_ = f.effectOffset;
  eff_rg_skl_ = f.effectRange;
  eff_dis_skl_ = f.effectOnHit;
  isShake_ = f.shake;
}

void FightMember::setAttackSkill(std::int32_t skillId) { applyAttackFields(skillFields(skillId)); }
void FightMember::setSkill(std::int32_t skillId) { applySkillFields(skillFields(skillId)); }

void FightMember::loadMonsterAttribute() {
  // The attributes depend on id and level, while the looks, the skills and the name come from the
  // monster's own row, read further down.
  attribute_ = BaseAttributeFromRow(GameDB::shared()->getMonsterLevelInfo(targetId_, level_));
  attribute_.CBE = 0;
  attribute_.FAE = 0;
  const Value row = GameDB::shared()->getMonsterInfo(targetId_);
  // A row of type 2 turns a member made as a monster into a boss, so type_ may differ from what
  // the builder was given once loading is done.
  if (memberRowInt(row, "type") == 2) type_ = kTypeBoss;
  setAttackSkill(memberRowInt(row, "sk1"));
  setSkill(memberRowInt(row, "sk2"));
  show_skl_id_ = memberRowInt(row, "sk2");
  offset_ = memberRowInt(row, "offset");
  quality_ = memberRowInt(row, "quality");
  body_ = memberRowFloat(row, "body");
  const std::string act = memberRowText(row, "act");
  // A row without an animation falls back to "m1"; an empty name or bar offset instead leaves the
  // member's present value alone.
  animation_ = act.empty() ? std::string("m1") : act;
  if (std::string text = memberRowText(row, "name"); !text.empty()) name_ = std::move(text);
  if (std::string text = memberRowText(row, "boffset"); !text.empty()) barOffset_ = std::move(text);
}

// The part shared by the role loaders. The skill comes in as an argument because a hero may have a
// chosen skill in place of the row's "sk2"; the normal attack is the row's "sk1" in each case. The
// animation name is built from the id, so role 7 uses "r7".
void FightMember::loadRoleRow(const Value& roleRow, std::int32_t skillId) {
  offset_ = memberRowInt(roleRow, "offset");
  quality_ = memberRowInt(roleRow, "quality");
  body_ = memberRowFloat(roleRow, "body");
  if (std::string text = memberRowText(roleRow, "boffset"); !text.empty()) barOffset_ = std::move(text);
  setAttackSkill(memberRowInt(roleRow, "sk1"));
  setSkill(skillId);
  animation_ = fmt::format("r{}", targetId_);
}

// Percentages become fractions (25 gives 0.25) and "addHp" stays a flat amount. roundEnd uses the
// two healing values.
void FightMember::loadWeapon(const Value& armLevelRow) {
  arm_hurt_percent_ = static_cast<float>(memberRowInt(armLevelRow, "hurt_p")) / 100.0f;
  arm_round_add_hp_ = static_cast<float>(memberRowInt(armLevelRow, "addHp"));
  arm_round_add_hp_percent_ = static_cast<float>(memberRowInt(armLevelRow, "addHp_p")) / 100.0f;
}

void FightMember::loadPlayerRoleAttribute() {
  GameConfigure& store = GameConfigure::shared();
  attribute_ = store.getRoleAttribute(targetId_, isLoadOtherBuff_);
  const Value roleRow = memberRoleRow(targetId_);
  const Value hero = store.getUserRoleById(targetId_);
  // The skill chosen for the hero wins, and the role's own "sk2" serves when none is set.
  // show_skl_id_ below takes "sk2" in either case, so it can differ from the skill in use.
  std::int32_t skillId = memberRowInt(hero, "sk");
  if (skillId < 1) skillId = memberRowInt(roleRow, "sk2");
  loadRoleRow(roleRow, skillId);
  show_skl_id_ = memberRowInt(roleRow, "sk2");
  loadWeapon(store.getUserArmInfoByRoleId(targetId_));
  std::string name;
  // The player's main role bears the player's name and shows the suit of the piece worn in "eq2".
  // Other roles use the table's name and get no suit here.
  if (targetId_ == store.getPlayerRole()) {
    name = store.getPlayerName();
    const std::int32_t bodyArmour = memberRowInt(hero, "eq2");
    // "eq2" identifies the player's own piece; the suit is that piece's "eid", hence the second
    // lookup.
    if (bodyArmour >= 1) suit_id_ = memberRowInt(store.getPlayerEquipInfoById(bodyArmour), "eid");
  } else {
    name = memberRowText(roleRow, "name");
  }
  if (!name.empty()) name_ = std::move(name);
}

void FightMember::loadTargetPlayerRoleAttribute(const Value& playerData) {
  const Value& player = platform::get(playerData, "player");
  Value hero;
  // Finds this role among the other player's heroes; the first entry with a matching "rid" counts.
  for (const Value& entry : platform::listValue(platform::get(playerData, "roles"))) {
    if (memberRowInt(entry, "rid") == targetId_) {
      hero = entry;
      break;
    }
  }
  // Must be read before the dictionary below is built, which copies level_ into the data for the
  // attribute calculation.
  level_ = memberRowInt(player, "level");
  const Value& ilist = platform::get(playerData, "ilist");
  const Value& equips = platform::get(ilist, "equip");
  Dict data{{"userRole", hero},
            {"equips", platform::listValue(equips)},
            {"fates", platform::listValue(platform::get(ilist, "fate"))},
            {"level", level_}};
  // The position is passed on only when the player data has one, so the key is absent rather than
  // null.
  if (const Value& position = platform::get(playerData, "choosePosition"); !position.is_null()) {
    data["position"] = position;
  }
  attribute_ = GameConfigure::shared().getRoleAttributeByData(data, false);
  const Value roleRow = memberRoleRow(targetId_);
  std::int32_t skillId = memberRowInt(hero, "sk");
  if (skillId < 1) skillId = memberRowInt(roleRow, "sk2");
  loadRoleRow(roleRow, skillId);
  // Unlike the other loaders, this one sets no skill id to show.
  show_skl_id_ = 0;
  loadWeapon(
      GameDB::shared()->getArmLevelInfo(memberRowInt(roleRow, "armId"), memberRowInt(hero, "armLevel")));
  std::string name;
  // Only the other player's main role takes that player's name and suit. The worn piece is
  // searched for in the equipment list that came with the data, not in the local player's store.
  if (memberRowInt(player, "rid") == targetId_) {
    name = memberRowText(player, "name");
    const std::int32_t bodyArmour = memberRowInt(hero, "eq2");
    for (const Value& piece : platform::listValue(equips)) {
      if (memberRowInt(piece, "id") == bodyArmour) {
        suit_id_ = memberRowInt(piece, "eid");
        break;
      }
    }
  } else {
    name = memberRowText(roleRow, "name");
  }
  if (!name.empty()) name_ = std::move(name);
}

void FightMember::loadFightNpcAttribute() {
  GameConfigure& store = GameConfigure::shared();
  attribute_ = store.getNpcAttribute(targetId_, level_);
  const Value roleRow = memberRoleRow(targetId_);
  loadRoleRow(roleRow, memberRowInt(roleRow, "sk2"));
  show_skl_id_ = memberRowInt(roleRow, "sk2");
  // The weapon row is read at level 2 whatever the member's own level.
  loadWeapon(GameDB::shared()->getArmLevelInfo(memberRowInt(roleRow, "armId"), 2));
  // An NPC that is the same role as the player's main one appears under the player's name.
  std::string name =
      targetId_ == store.getPlayerRole() ? store.getPlayerName() : memberRowText(roleRow, "name");
  if (!name.empty()) name_ = std::move(name);
}

void FightMember::loadFightSingleRoleAttribute() {
  attribute_ = GameConfigure::shared().getSingleRoleAttributeById(targetId_, level_);
  const Value roleRow = memberRoleRow(targetId_);
  loadRoleRow(roleRow, memberRowInt(roleRow, "sk2"));
  show_skl_id_ = memberRowInt(roleRow, "sk2");
  const Value weapon = GameDB::shared()->getArmLevelInfo(memberRowInt(roleRow, "armId"), 0);
  // Without a weapon row at level 0 the weapon values are left as they are.
  if (!weapon.is_null()) loadWeapon(weapon);
  if (std::string name = memberRowText(roleRow, "name"); !name.empty()) name_ = std::move(name);
}

// Fills HP to the full total and puts power back to its starting value MPS, with MP as the full
// mark. Every change to attribute_ in the section below ends here, so those changes belong before
// the first round: later they would undo damage taken and power gained. beginHp_ is the mark
// getTotalHurt measures from.
void FightMember::loadBaseValue() {
  currentHP_ = totalHP_ = beginHp_ = fightTruncate(attribute_.HP);
  currentPower_ = fightTruncate(attribute_.MPS);
  totalPower_ = fightTruncate(attribute_.MP);
  base_spd_ = fightTruncate(attribute_.SPD);
}

// ---- Changes before the first round.

void FightMember::addPosition(std::string_view cellText) {
  // Reads "KEY:percent:rate" items parted by '|' and keeps those keyed ADD_HURT_HP_P.
  // "ADD_HURT_HP_P:25:50" gives 0.25 and 50; the percentage is divided by 100, the rate is not.
  bool havePercent = false;
  bool haveRate = false;
  // Both values are cleared first, so a cell without the key leaves nothing behind from an earlier
  // position.
  pos_add_hurt_hp_percent_ = 0;
  pos_add_hurt_hp_rate_ = 0;
  for (const std::string& item : platform::split(cellText, '|')) {
    const std::vector<std::string> parts = platform::split(item, ':');
    if (!memberKeyEquals(parts[0], "ADD_HURT_HP_P")) continue;
    // Percentage and rate are found separately, each from the first item that has it:
    // "ADD_HURT_HP_P:25|ADD_HURT_HP_P:10:50" gives 0.25 from the first item and 50 from the
    // second.
    if (!havePercent && parts.size() > 1) {
      pos_add_hurt_hp_percent_ = memberTextFloat(parts[1]) / 100.0f;
      havePercent = true;
    }
    if (!haveRate && parts.size() > 2) {
      pos_add_hurt_hp_rate_ = memberTextFloat(parts[2]);
      haveRate = true;
    }
    if (havePercent && haveRate) break;
  }
}

// The percentages are taken of the attributes as they are now, so a second buff also counts what
// the first one added, and the order of buffs can matter.
void FightMember::addBuffByString(std::string_view text) {
  addBuff(memberBuffSet(BaseAttributeFromText(text), BaseAttributePercentFromText(text), attribute_));
}

void FightMember::addBuffByDict(const Dict& buff) {
  // Leaving early also skips the reset of HP and power that addBuff brings.
  if (buff.empty()) return;
  BaseAttribute absolute;
  BaseAttribute percent;
  // Each attribute may appear twice in the dictionary, under its plain name as an absolute amount
  // and with "_P" added as a percentage. kNames and the index operator have to keep the same
  // order.
  for (std::size_t i = 0; i < BaseAttribute::kReadCount; ++i) {
    const std::string name(BaseAttribute::kNames[i]);
    absolute[i] = memberFiniteFloat(platform::get(buff, name));
    percent[i] = memberFiniteFloat(platform::get(buff, name + "_P"));
  }
  addBuff(memberBuffSet(absolute, percent, attribute_));
}

// The sum goes through BaseAttributeFinish before the base values are taken, so HP and power start
// from the finished attributes.
void FightMember::addBuff(const BaseAttribute& buff) {
  attribute_ = BaseAttributeFinish(attribute_ + buff);
  loadBaseValue();
}

// Here `r` is the whole factor, while in addFightRate it is the extra share: an ATK of 100 becomes
// 50 with setFightRate(0.5) but 150 with addFightRate(0.5).
void FightMember::setFightRate(float r) {
  attribute_.ATK = attribute_.ATK * r;
  attribute_.HP = attribute_.HP * r;
  loadBaseValue();
}

void FightMember::addFightRate(float r) {
  attribute_.ATK += attribute_.ATK * r;
  attribute_.HP += attribute_.HP * r;
  loadBaseValue();
}

// Works like addFightRate but raises DEF as well.
void FightMember::addFightAbyssBossRate(float r) {
  attribute_.ATK += attribute_.ATK * r;
  attribute_.HP += attribute_.HP * r;
  attribute_.DEF += attribute_.DEF * r;
  loadBaseValue();
}

// ---- Queries.

BaseAttribute FightMember::getTotalAttribute() const {
  // The total is kept between calls, and this tells whether it still fits the statuses: the same
  // objects in the same order, each with the change stamp it had then. A status that alters its
  // attribute or its active state must therefore change its stamp, or the old total is served.
  const auto sameStatuses = [this] {
    if (totalStatuses_.size() != allStatus_.size()) return false;
    for (std::size_t i = 0; i < allStatus_.size(); ++i) {
      if (totalStatuses_[i].first != allStatus_[i].get() ||
          totalStatuses_[i].second != allStatus_[i]->changeStamp()) {
        return false;
      }
    }
    return true;
  };
  // The attributes are compared byte by byte, so any direct write to attribute_ is noticed without
  // a flag. Equal numbers with different bits, such as 0 and -0, merely cost a recalculation.
  if (totalKept_ && std::memcmp(&totalBase_, &attribute_, sizeof attribute_) == 0 && sameStatuses()) {
    return total_;
  }
  BaseAttribute total = attribute_;
  total.CBE = 0;
  total.FAE = 0;
  totalStatuses_.clear();
  for (const Ref<FightStatus>& status : allStatus_) {
    if (status->isActive()) total = total + status->attribute();
    // Inactive statuses are recorded too, though they add nothing; otherwise the size test above
    // would fail whenever one is present.
    totalStatuses_.emplace_back(status.get(), status->changeStamp());
  }
  total_ = BaseAttributeFinish(total);
  totalBase_ = attribute_;
  totalKept_ = true;
  return total_;
}

std::int32_t FightMember::speed() const {
  // Speed grows with the rounds: a base of 100 gives 100 at round index 0 and 300 at index 2.
  // Outside a battle the index counts as 0. The product is formed in 64 bits and then clamped.
  const std::int64_t round = fightAction_ ? fightAction_->roundIndex() : 0;
  std::int32_t value = memberClampedInt(static_cast<std::int64_t>(base_spd_) * (round + 1));
  for (const Ref<FightStatus>& status : allStatus_) {
    // Status speed is added after the multiplication, so it does not grow with the rounds. The
    // fraction is dropped after each status, not once at the end.
    if (status->isActive()) value = fightTruncate(static_cast<float>(value) + status->attribute().SPD);
  }
  return value;
}

float FightMember::cutPercentHP() const {
  // The share of HP lost: 75 left of 100 gives 0.25. A dead member counts as 1 before the total is
  // looked at, and the next test keeps a total of 0 out of the division.
  if (currentHP_ < 1) return 1.0f;
  if (totalHP_ <= 0) return 0.0f;
  return static_cast<float>(static_cast<std::int64_t>(totalHP_) - currentHP_) / static_cast<float>(totalHP_);
}

// Net loss since the base values were last loaded, so healing lowers it: 30 lost and 10 healed
// gives 20.
std::int32_t FightMember::getTotalHurt() const {
  return memberClampedInt(static_cast<std::int64_t>(beginHp_) - currentHP_);
}

// The twenty fields have no names, so their order is the format: whoever reads the text must
// change along with it. The body size is written with six decimals (1.5 as "1.500000") and the
// shake flag as 1 or 0.
std::string FightMember::getMemberInfo() const {
  return fmt::format("{}:{}:{}:{}:{}:{}:{}:{}:{}:{}:{}:{:f}:{}:{}:{}:{}:{}:{}:{}:{}", index_, animation_,
                     totalHP_, id_atk_, id_skl_, name_, currentPower_, totalPower_, targetId_, type_, offset_,
                     static_cast<double>(body_), show_skl_id_, quality_, isShake_ ? 1 : 0, suit_id_, eff_atk_,
                     eff_skl_, currentHP_, barOffset_);
}

// Team and place as "team.index", for example "1.4"; a member without a team is written under team
// 0.
std::string FightMember::getPosition() const {
  return fmt::format("{}.{}", selfTeam_ ? selfTeam_->classIndex() : 0, index_);
}

// ---- HP and power.

void FightMember::checkHP() {
  // The floor comes after the cap, so the result is never negative even if the total is.
  if (currentHP_ > totalHP_) currentHP_ = totalHP_;
  if (currentHP_ < 0) currentHP_ = 0;
}

void FightMember::addHP(std::int32_t delta) {
  if (delta == 0) return;
  // A member that has died is not healed back to life: its playback
  // character is gone, so what it did afterwards would never be seen.
  if (isDie() && delta > 0) return;
  // Added in 64 bits and clamped, so an extreme delta cannot wrap round before checkHP brings the
  // value into range.
  currentHP_ = memberClampedInt(static_cast<std::int64_t>(currentHP_) + delta);
  checkHP();
  if (!fightAction_) return;
  if (isDie()) {
    fightAction_->logActionDie(this);
  } else {
    // The log gets the delta asked for, not the part that took effect: healing 30 at 90 of 100
    // ends at 100 but is logged as 30.
    fightAction_->logActionChangeHP(this, delta, false, false, false);
  }
}

void FightMember::addActionMP(std::int32_t delta) {
  if (isDie()) return;
  // Gains at full power stop here and write no log entry; losses go on.
  if (currentPower_ >= totalPower_ && delta > 0) return;
  std::int64_t power = static_cast<std::int64_t>(currentPower_) + delta;
  if (power > totalPower_) power = totalPower_;
  if (power < 0) power = 0;
  currentPower_ = static_cast<std::int32_t>(power);
  // The log gets the resulting power, not the delta as with HP. It precedes the skill entries
  // below, so the record shows the new power before the skill's state changes.
  if (fightAction_) fightAction_->logActionChangePower(this, currentPower_);
  if (currentPower_ < totalPower_) {
    // Only a loss takes back a skill shown as ready.
    if (delta < 0 && isShowSkill_) {
      if (fightAction_) fightAction_->logActionRemoveSkill(this);
      isShowSkill_ = false;
    }
  } else {
    // isShowSkill_ keeps the ready entry from being logged twice. Going from 80 of 100 by +30
    // stops at 100, logs the power and then the ready skill.
    if (!isShowSkill_ && fightAction_) fightAction_->logActionReadySkill(this);
    isShowSkill_ = true;
  }
}

void FightMember::addPercentHP(float pHP, float pMP, float hp, float mp) {
  // The shares are taken of the current HP and power, not of the totals: at 200 HP, a pHP of 0.25
  // and an hp of 5 make 55. HP goes first, so a member this kills has its power left alone.
  addHP(fightTruncate(hp + pHP * static_cast<float>(currentHP_)));
  addActionMP(fightTruncate(mp + pMP * static_cast<float>(currentPower_)));
}

void FightMember::roundEnd() {
  if (isDie()) return;
  // The weapon heals a flat amount plus a share of the total HP: 20 and 0.25 at a total of 1000
  // make 270. The dead have already left above, so this cannot revive anyone.
  const float x = arm_round_add_hp_ + arm_round_add_hp_percent_ * static_cast<float>(totalHP_);
  if (x > 0) {
    currentHP_ = fightTruncate(static_cast<float>(currentHP_) + x);
    checkHP();
    if (fightAction_) fightAction_->logActionChangeHP(this, fightTruncate(x), false, false, false);
  }
  // Statuses act after the weapon's healing, so they work on the healed HP, and before cleanStatus
  // runs.
  checkAllStatusAction(3);
  cleanStatus();
}

// More than a question: on success it spends the power, so call it once for each skill actually
// used. A false result changes nothing.
bool FightMember::isUseSkill() {
  if (id_skl_ < 1 || currentPower_ < totalPower_) return false;
  // Takes one full charge off instead of setting 0. Starting power is loaded without a cap, so 150
  // of 100 leaves 50.
  currentPower_ = memberClampedInt(static_cast<std::int64_t>(currentPower_) - totalPower_);
  isShowSkill_ = false;
  if (fightAction_) fightAction_->logActionChangePower(this, currentPower_);
  return true;
}

// The gain comes from the total attributes, so active statuses can raise or lower it.
void FightMember::addPower() { addActionMP(fightTruncate(getTotalAttribute().MPT)); }
