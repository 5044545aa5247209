// What the heroes wear: equipment per part and fates per slot, kept on both
// sides (the hero's slot keys and the bag entry's "used"), level swaps and
// the search for a better piece.

#include <string>
#include <utility>

#include "data/GameConfigure.h"
#include "data/GameConfigureLists.h"
#include "data/playerRecord.h"

using platform::Dict;
using platform::List;
using platform::Value;
using recordlist::findById;
using recordlist::replaceFirst;

namespace {

// The range 1 to 6 serves both the equipment parts and the fate slots, so changing it affects
// both.
constexpr std::int32_t kFirstPart = 1;
constexpr std::int32_t kLastPart = 6;
// The highest level upgradePlayerEquipment will write.
constexpr std::int32_t kTopEquipmentLevel = 12;

// Builds the hero's key for a part: 3 gives "eq3".
std::string equipmentSlot(std::int32_t part) { return "eq" + std::to_string(part); }
std::string fateSlot(std::int32_t slot) { return "fate" + std::to_string(slot); }

bool validPart(std::int32_t part) { return part >= kFirstPart && part <= kLastPart; }

// Reads an integer field of any dictionary here: bag pieces, heroes and static rows alike.
std::int32_t equipmentInt(const Value& entry, std::string_view key) {
  return platform::intValue(platform::get(entry, key));
}

}  // namespace

// Takes one piece off a hero and puts another on, either of which may be left out by passing 0.
// The hero is edited as a local copy and stored once at the end, while each piece is stored as
// soon as its "used" changes.
void GameConfigure::doEquipmentAction(std::int32_t heroId, std::int32_t offId, std::int32_t onId) {
  if (heroId < 1) return;
  Value hero = getRoleById(heroId);
  if (!hero.is_object()) return;
  // The part is not kept on the piece; it comes from the static row that the piece's "eid" names.
  const auto partOf = [this](const Value& piece) {
    const Value row = staticRows_.equipment ? staticRows_.equipment(equipmentInt(piece, "eid")) : Value();
    return equipmentInt(row, "part");
  };
  bool changed = false;
  // Taking off comes before putting on because both pieces may share a part. With part 2, "eq2"
  // becomes 0 here and then onId below; in the reverse order the new piece would be wiped from the
  // slot.
  if (offId >= 1) {
    Value piece = getPlayerEquipInfoById(offId);
    if (piece.is_object()) {
      hero.as_object()[equipmentSlot(partOf(piece))] = 0;
      piece.as_object()["used"] = 0;
      updateEquipmentByDict(piece);
      changed = true;
    }
  }
  if (onId > 0) {
    Value piece = getPlayerEquipInfoById(onId);
    if (piece.is_object()) {
      hero.as_object()[equipmentSlot(partOf(piece))] = onId;
      piece.as_object()["used"] = 1;
      updateEquipmentByDict(piece);
      changed = true;
    }
  }
  // If neither piece was found in the bag, the hero is left as stored.
  if (changed) updateRoleByDict(hero);
}

// Swaps the "level" of two pieces, whatever their parts; moveLevelPlayerEquipmentEid1 is the
// variant that compares parts. Both pieces must exist, or neither changes.
void GameConfigure::doEquipmentMoveLevel(std::int32_t id1, std::int32_t id2) {
  Value first = getPlayerEquipInfoById(id1);
  Value second = getPlayerEquipInfoById(id2);
  if (!first.is_object() || !second.is_object()) return;
  // Kept aside because the next line overwrites it.
  const Value firstLevel = platform::get(first, "level");
  first.as_object()["level"] = platform::get(second, "level");
  second.as_object()["level"] = firstLevel;
  updateEquipmentByDict(first);
  updateEquipmentByDict(second);
}

// A type of 1 marks the piece as worn and any other value marks it as free. Only the bag side
// changes, so callers must update the hero's slot themselves.
void GameConfigure::updateEquipment(std::int32_t id, std::int32_t type) {
  List list = bagList(playerrecord::bag::kEquipment);
  replaceFirst(list, "id", id, [&](Dict& piece) { piece["used"] = type == 1 ? 1 : 0; });
  storeBagList(playerrecord::bag::kEquipment, std::move(list));
}

// Writes both sides: the hero's slot key and the piece's "used". The heroes' copy can be held
// across updateEquipment because that call writes only the bag.
void GameConfigure::wearEquipment(std::int32_t heroId, std::int32_t part, std::int32_t equipmentId) {
  if (!validPart(part)) return;
  List heroes = getPlayerRoleList();
  replaceFirst(heroes, "id", heroId, [&](Dict& hero) { hero[equipmentSlot(part)] = equipmentId; });
  updateEquipment(equipmentId, 1);
  addData(std::move(heroes), playerrecord::kRoles);
}

// Works out the part from the piece's static row and leaves the range check to the overload that
// takes a part.
void GameConfigure::wearEquipment(std::int32_t heroId, std::int32_t equipmentId) {
  if (heroId == 0 || equipmentId == 0) return;
  const Value piece = getPlayerEquipInfoById(equipmentId);
  const std::int32_t eid = equipmentInt(piece, "eid");
  if (eid == 0 || !staticRows_.equipment) return;
  const Value row = staticRows_.equipment(eid);
  if (!row.is_object()) return;
  wearEquipment(heroId, equipmentInt(row, "part"), equipmentId);
}

// Searches the hero's six slots for the piece, clears the first one that holds it and then frees
// the piece in the bag. If no slot matches, neither side changes.
void GameConfigure::tackOffEquipmentWithID(std::int32_t equipmentId, std::int32_t heroId) {
  for (std::int32_t part = kFirstPart; part <= kLastPart; ++part) {
    List heroes = getPlayerRoleList();
    const std::string slot = equipmentSlot(part);
    const Value* hero = findById(heroes, heroId);
    // An unknown hero also ends up here on each pass, so the loop runs out without storing
    // anything.
    if (!hero || equipmentInt(*hero, slot) != equipmentId) continue;
    replaceFirst(heroes, "id", heroId, [&](Dict& entry) { entry[slot] = 0; });
    addData(std::move(heroes), playerrecord::kRoles);
    updateEquipment(equipmentId, 0);
    return;
  }
}

// Here the slot is given by its full key, such as "eq3", and the hero by role id rather than by
// entry id. The key is erased, not set to 0 as in tackOffEquipmentWithID.
void GameConfigure::tackOffEquipment(std::string_view slotKey, std::int32_t rid) {
  List heroes = getPlayerRoleList();
  const Value* hero = recordlist::findBy(heroes, playerrecord::role::kRoleId, rid);
  if (!hero) return;
  // Must come before the erase below, since the slot is the only place that tells which piece is
  // being taken off.
  updateEquipment(equipmentInt(*hero, slotKey), 0);
  replaceFirst(heroes, playerrecord::role::kRoleId, rid, [&](Dict& entry) { entry.erase(slotKey); });
  addData(std::move(heroes), playerrecord::kRoles);
}

// Toggles "used" on both pieces. If id1 was worn and id2 was free, they become 0 and 1, and id2 is
// then written into the hero's slot. If id2 was already worn, only the two flags change.
void GameConfigure::movePlayerEquipment(std::int32_t id1, std::int32_t id2, std::int32_t heroId,
                                        std::int32_t part) {
  List list = bagList(playerrecord::bag::kEquipment);
  const Value* second = findById(list, id2);
  // Read before the flips, because the pointer looks into the list that they change.
  const bool secondWorn = second && equipmentInt(*second, "used") == 1;
  const auto flip = [](Dict& piece) {
    piece["used"] = platform::intValue(platform::get(piece, "used")) == 1 ? 0 : 1;
  };
  replaceFirst(list, "id", id1, flip);
  replaceFirst(list, "id", id2, flip);
  // Stored before wearEquipment, which reads the bag again and stores its own copy of it.
  storeBagList(playerrecord::bag::kEquipment, std::move(list));
  if (!secondWorn) wearEquipment(heroId, part, id2);
}

// Swaps levels only between pieces of the same part, and changes both in one copy of the list so
// that they are stored together.
void GameConfigure::moveLevelPlayerEquipmentEid1(std::int32_t id1, std::int32_t id2) {
  List list = bagList(playerrecord::bag::kEquipment);
  const Value* first = findById(list, id1);
  const Value* second = findById(list, id2);
  if (!first || !second) return;
  // A piece without a static row keeps part 0. Two such pieces therefore compare as equal and may
  // swap, while one with part 3 and one without a row may not.
  std::int32_t parts[2] = {0, 0};
  const Value* pieces[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    const Value row = staticRows_.equipment ? staticRows_.equipment(equipmentInt(*pieces[i], "eid")) : Value();
    if (!row.is_object()) continue;
    parts[i] = equipmentInt(row, "part");
    if (!validPart(parts[i])) return;
  }
  if (parts[0] != parts[1]) return;
  // Both levels are copied out first, because the pointers look into the list edited below and the
  // first edit would overwrite a level still needed.
  const Value firstLevel = platform::get(*first, "level");
  const Value secondLevel = platform::get(*second, "level");
  replaceFirst(list, "id", id1, [&](Dict& piece) { piece["level"] = secondLevel; });
  replaceFirst(list, "id", id2, [&](Dict& piece) { piece["level"] = firstLevel; });
  storeBagList(playerrecord::bag::kEquipment, std::move(list));
}

void GameConfigure::upgradePlayerEquipment(std::int32_t id) {
  List list = bagList(playerrecord::bag::kEquipment);
  replaceFirst(list, "id", id, [](Dict& piece) {
    // The level rises by one up to the cap: 11 becomes 12, but 12 would give 13 and stays as it
    // is.
    const std::int32_t level = platform::intValue(platform::get(piece, "level")) + 1;
    if (level <= kTopEquipmentLevel) piece["level"] = level;
  });
  storeBagList(playerrecord::bag::kEquipment, std::move(list));
}

// Puts a fate into a slot of the hero and marks it as used in the bag. The slot must be within 1
// to 6.
void GameConfigure::wearFate(std::int32_t fateId, std::int32_t slot, std::int32_t heroId) {
  if (!validPart(slot)) return;
  List heroes = getPlayerRoleList();
  replaceFirst(heroes, "id", heroId, [&](Dict& hero) {
    // Clears the fate from the hero's other slots so that it sits in one only. Moving fate 7 from
    // slot 2 to slot 4 sets "fate2" to 0 and "fate4" to 7. The new slot is written after the loop,
    // which would otherwise clear it again.
    for (std::string_view key : playerrecord::role::kFateSlots) {
      if (platform::intValue(platform::get(hero, key)) == fateId) hero[key] = 0;
    }
    hero[fateSlot(slot)] = fateId;
  });
  addData(std::move(heroes), playerrecord::kRoles);
  List fates = bagList(playerrecord::bag::kFates);
  replaceFirst(fates, "id", fateId, [](Dict& fate) { fate["used"] = 1; });
  storeBagList(playerrecord::bag::kFates, std::move(fates));
}

// For callers that already know the slot; the overload without a slot searches for it.
void GameConfigure::tackOffFate(std::int32_t fateId, std::int32_t slot, std::int32_t heroId) {
  if (!validPart(slot)) return;
  List heroes = getPlayerRoleList();
  replaceFirst(heroes, "id", heroId, [&](Dict& hero) { hero[fateSlot(slot)] = 0; });
  addData(std::move(heroes), playerrecord::kRoles);
  List fates = bagList(playerrecord::bag::kFates);
  replaceFirst(fates, "id", fateId, [](Dict& fate) { fate["used"] = 0; });
  storeBagList(playerrecord::bag::kFates, std::move(fates));
}

// Looks for the slot that holds the fate, clears the first match and frees the fate in the bag.
// Nothing is stored when no slot holds it.
void GameConfigure::tackOffFate(std::int32_t fateId, std::int32_t heroId) {
  for (std::int32_t slot = kFirstPart; slot <= kLastPart; ++slot) {
    List heroes = getPlayerRoleList();
    const std::string key = fateSlot(slot);
    const Value* hero = findById(heroes, heroId);
    if (!hero || equipmentInt(*hero, key) != fateId) continue;
    replaceFirst(heroes, "id", heroId, [&](Dict& entry) { entry[key] = 0; });
    addData(std::move(heroes), playerrecord::kRoles);
    List fates = bagList(playerrecord::bag::kFates);
    replaceFirst(fates, "id", fateId, [](Dict& fate) { fate["used"] = 0; });
    storeBagList(playerrecord::bag::kFates, std::move(fates));
    return;
  }
}

// The given dictionary replaces the stored hero entirely, so it must be a full, edited copy: a
// field left out is lost. A hero whose id is not positive or not in the list is ignored.
void GameConfigure::updateRoleByDict(const Value& hero) {
  if (!hero.is_object()) return;
  const std::int32_t id = recordlist::entryId(hero);
  if (id <= 0) return;
  List heroes = getPlayerRoleList();
  if (!replaceFirst(heroes, "id", id, [&](Dict& entry) { entry = hero.get_object(); })) return;
  addData(std::move(heroes), playerrecord::kRoles);
}

// Same contract as updateRoleByDict, for a piece in the bag: whole replacement, matched by id, and
// no insertion when the id is unknown.
void GameConfigure::updateEquipmentByDict(const Value& equipment) {
  if (!equipment.is_object()) return;
  const std::int32_t id = recordlist::entryId(equipment);
  if (id <= 0) return;
  List list = bagList(playerrecord::bag::kEquipment);
  if (!replaceFirst(list, "id", id, [&](Dict& entry) { entry = equipment.get_object(); })) return;
  storeBagList(playerrecord::bag::kEquipment, std::move(list));
}

// Looks among the unused pieces for one of the same part whose set is at least as good in both
// "lv" and "quality". The highest set level wins, then the highest quality, then the earliest
// place in the bag. Null means there is no such piece.
Value GameConfigure::compareEqiutForShift(const Value& equipment) const {
  if (!staticRows_.equipment) return nullptr;
  const auto setOf = [this](const Value& row) {
    return staticRows_.equipmentSet ? staticRows_.equipmentSet(equipmentInt(row, "sid")) : Value();
  };
  const Value row = staticRows_.equipment(equipmentInt(equipment, "eid"));
  const std::int32_t part = equipmentInt(row, "part");
  const Value set = setOf(row);
  // These thresholds come from the set's row, not from the piece's own "level", so upgrades play
  // no part in the comparison.
  const std::int32_t minLevel = equipmentInt(set, "lv");
  const std::int32_t minQuality = equipmentInt(set, "quality");
  const std::int32_t playerLevel = getPlayerLevel();

  struct Candidate {
    // Points into the bag's list, which nothing in this method changes, so the chosen piece is
    // copied only on return.
    const Value* piece;
    std::int32_t level, quality;
  };
  std::vector<Candidate> candidates;
  std::int32_t topLevel = 0;
  for (const Value& piece : bagList(playerrecord::bag::kEquipment)) {
    if (!piece.is_object() || equipmentInt(piece, "used") != 0) continue;
    const Value candidateRow = staticRows_.equipment(equipmentInt(piece, "eid"));
    if (!candidateRow.is_object() || equipmentInt(candidateRow, "part") != part) continue;
    // A "limit" equal to the player's level is still allowed.
    if (equipmentInt(candidateRow, "limit") > playerLevel) continue;
    const Value candidateSet = setOf(candidateRow);
    const std::int32_t level = equipmentInt(candidateSet, "lv");
    const std::int32_t quality = equipmentInt(candidateSet, "quality");
    // Equal values pass, so a piece from the same set counts as a candidate.
    if (quality < minQuality || level < minLevel) continue;
    if (candidates.empty() || level > topLevel) topLevel = level;
    candidates.push_back({&piece, level, quality});
  }
  if (candidates.empty()) return nullptr;
  // Quality is compared only among pieces at the top level. With level and quality pairs of 30/4,
  // 40/2 and 40/3, the top level is 40 and the third piece is chosen, although the first has the
  // highest quality.
  std::int32_t topQuality = 0;
  bool any = false;
  for (const Candidate& c : candidates) {
    if (c.level == topLevel && (!any || c.quality > topQuality)) {
      topQuality = c.quality;
      any = true;
    }
  }
  for (const Candidate& c : candidates) {
    if (c.level == topLevel && c.quality == topQuality) return *c.piece;
  }
  return nullptr;
}
