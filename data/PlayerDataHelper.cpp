/*
 * Holds a working copy of the player's heroes, equipment, fates, items and jewels, with the static
 * rows they refer to, and answers lookups from it. Queries hand out copies, and edits change only
 * the lists in memory. writeData() compares those lists with the baselines taken at load and
 * merges the differences into the store. Battle power is computed on a queue from a snapshot and
 * installed on the main thread, which owns the model's fields. start() loads everything before
 * shared() is of use, and stopAll() writes back before it clears.
 */
#include "data/PlayerDataHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

#include "data/GameConfigure.h"
#include "data/GameConfigureLists.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "platform/foundation/DispatchQueue.h"

using platform::Dict;
using platform::List;
using platform::Value;
using playerhelper::intForKey;
using playerhelper::objectForId;

// ---- Dictionary lookups.

const Value& playerhelper::objectForId(const Dict& dict, std::int64_t id) {
  // Static rows are keyed by the decimal text of their id, so id 12 is looked up as "12".
  return platform::get(dict, std::to_string(id));
}

std::int32_t playerhelper::intForKey(const Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

// Accepts an array of entries or a dictionary of them, so it works on record lists and on row
// tables alike. Values keep the order of first appearance, and entries without the key are
// skipped: rids 3, 5, 3 give [3, 5]. Each value is searched for linearly among those found.
List playerhelper::distinctValuesForKey(const Value& list, std::string_view key) {
  List values;
  const auto add = [&](const Value& entry) {
    if (!entry.is_object()) return;
    const Value* value = entry.get_object().if_contains(key);
    if (value && std::find(values.begin(), values.end(), *value) == values.end()) values.push_back(*value);
  };
  if (list.is_array()) {
    for (const Value& entry : list.get_array()) add(entry);
  } else if (list.is_object()) {
    for (const auto& entry : list.get_object()) add(entry.value());
  }
  return values;
}

namespace {

// Returns the holder itself, by reference, so that start() can fill it and stopAll() can empty it.
// It is null before the first start and after a stop.
Ref<PlayerDataHelper>& sharedPlayerDataHelper() {
  static Ref<PlayerDataHelper> helper;
  return helper;
}

// Equipment parts are numbered 1 to 6 in the rows and in the slot keys, but partEquips_ and the
// partIndex arguments count from 0. Conversions between the two add or subtract one.
constexpr std::int32_t kParts = 6;

std::string idText(std::int64_t id) { return std::to_string(id); }

// The rows of `ids` (decimal id -> row) that `row` answers.
Dict helperRowsOf(const List& ids, const std::function<Value(std::int64_t)>& row) {
  Dict rows;
  // A store that supplies no source for this kind of row leaves the table empty rather than
  // calling an empty function, which would throw.
  if (!row) return rows;
  for (const Value& id : ids) {
    const std::int64_t key = platform::int64Value(id);
    Value found = row(key);
    // An id without a row gets no entry, so the tables hold no null rows.
    if (!found.is_null()) rows[idText(key)] = std::move(found);
  }
  return rows;
}

// The result refers to an entry of the list, so callers here copy it at once, before an edit can
// move or remove it.
const Value* findFirst(const List& list, std::string_view key, std::int32_t value) {
  return recordlist::findBy(list, key, value);
}

// Removes the first entry with that id; answers whether there was one.
bool removeById(List& list, std::int32_t id) { return recordlist::removeFirstById(list, id); }

// Takes the part number counted from 1: part 2 gives "eq2". Callers holding a partIndex add one
// first.
std::string slotKey(std::int32_t part) { return "eq" + std::to_string(part); }

}  // namespace

// Everything one power pass reads, gathered on the main thread and then shared as const with the
// worker, so later edits of the model cannot reach a running pass.
struct PlayerDataHelper::PowerSnapshot {
  // The store's static rows: the pass looks rows up through these copies of
  // its getters and never reaches the store itself.
  GameConfigure::StaticRows rows;
  // Heroes of status 1 in ascending rid order. heroes runs parallel to it: heroes[i] is the entry
  // for rids[i], and computePowers() relies on equal lengths.
  std::vector<std::int32_t> rids;
  std::vector<Value> heroes;
  Value position;
  List equips, fates;
  std::int32_t level = 0;
  Value footBuff;
};

// The rids come from the model, but the hero entries, pieces and fates come from the store. The
// model's edits must therefore be written to the store before this is called, or the pass computes
// with old equipment.
std::shared_ptr<const PlayerDataHelper::PowerSnapshot> PlayerDataHelper::takePowerSnapshot() const {
  auto snapshot = std::make_shared<PowerSnapshot>();
  snapshot->rows = store_.staticRows();
  snapshot->rids = getRoleWithStatus(1);
  // The slot ids of all the heroes are gathered first, so each bag list is walked once instead of
  // once per hero.
  std::set<std::int32_t> wornPieces, wornFates;
  for (std::int32_t rid : snapshot->rids) {
    Value hero = store_.getPlayerRoleFromListById(rid);
    for (std::string_view slot : playerrecord::role::kEquipmentSlots)
      wornPieces.insert(intForKey(hero, slot));
    for (std::string_view slot : playerrecord::role::kFateSlots) wornFates.insert(intForKey(hero, slot));
    snapshot->heroes.push_back(std::move(hero));
  }
  snapshot->position = store_.getUserChoosePosition();
  // The pass looks pieces and fates up only by the ids the heroes wear:
  // every entry of those ids is kept, in the record's order, and no other.
  const auto worn = [](const List& record, const std::set<std::int32_t>& ids, List& into) {
    for (const Value& entry : record) {
      if (entry.is_object() && ids.contains(recordlist::entryId(entry))) into.push_back(entry);
    }
  };
  const Value& bag = store_.getDataBykey(playerrecord::kBag);
  worn(platform::listValue(platform::get(bag, playerrecord::bag::kEquipment)), wornPieces, snapshot->equips);
  worn(platform::listValue(platform::get(bag, playerrecord::bag::kFates)), wornFates, snapshot->fates);
  snapshot->level = store_.getPlayerLevel();
  snapshot->footBuff = store_.getPlayerBuffByType(1);
  return snapshot;
}

// ---- Life cycle.

PlayerDataHelper* PlayerDataHelper::shared() { return sharedPlayerDataHelper().get(); }

void PlayerDataHelper::start() { start(GameConfigure::shared()); }

// A second start while a helper exists does nothing, even when it is given another store.
void PlayerDataHelper::start(GameConfigure& store) {
  Ref<PlayerDataHelper>& helper = sharedPlayerDataHelper();
  if (helper) return;
  // The shared holder owns the object before loadData() runs, because loadPart() makes a further
  // reference from this for its queued block.
  helper = make<PlayerDataHelper>(store);
  helper->loadData();
}

// The holder is emptied first, so shared() answers null while the rest runs. Powers are posted and
// lists written before freeData(), which clears both along with the baselines; the other way
// round, unsaved edits would be lost.
void PlayerDataHelper::stopAll() {
  Ref<PlayerDataHelper> helper = std::move(sharedPlayerDataHelper());
  sharedPlayerDataHelper().reset();
  if (!helper) return;
  helper->postBattlePower();
  helper->writeData();
  helper->freeData();
  // Blocks still queued hold their own reference and may run after this point. They test the flag
  // and return without filling the cleared model again.
  helper->stopped_ = true;
}

PlayerDataHelper::PlayerDataHelper(GameConfigure& store) : store_(store) {}

PlayerDataHelper::~PlayerDataHelper() { freeData(); }

// Lists and baselines must be cleared together. An empty list beside a full baseline would look to
// changesOf() like the removal of every entry, and the next writeData() would delete them from the
// record.
void PlayerDataHelper::freeData() {
  isReady_ = false;
  for (List* list : {&roles_, &equips_, &fates_, &items_, &jewels_}) list->clear();
  for (Dict* dict : {&roleInfos_, &equipInfos_, &equipSetInfos_, &fateInfos_, &itemInfos_, &jewelInfos_,
                     &equipStrengInfos_, &armInfos_, &skillInfos_, &powers_, &attributes_, &batchs_}) {
    dict->clear();
  }
  for (List& part : partEquips_) part.clear();
  for (Baseline* base : {&rolesBase_, &equipsBase_, &fatesBase_, &itemsBase_, &jewelsBase_}) base->clear();
}

// The order follows the references: lists first, then the rows their ids name, then rows named by
// other rows. Set rows need the sid of the equipment rows, and arm and skill rows need the armId
// and sk2 of the hero rows. Baselines are taken before any edit, and loadPart() comes last because
// it copies the finished equipment tables.
void PlayerDataHelper::loadData() {
  freeData();
  const GameConfigure::StaticRows& rows = store_.staticRows();
  roles_ = store_.getPlayerRoleList();
  roleInfos_ = helperRowsOf(playerhelper::distinctValuesForKey(roles_, "rid"), rows.role);
  equips_ = store_.getPlayerEquipmentList();
  equipInfos_ = helperRowsOf(playerhelper::distinctValuesForKey(equips_, "eid"), rows.equipment);
  equipSetInfos_ = helperRowsOf(playerhelper::distinctValuesForKey(equipInfos_, "sid"), rows.equipmentSet);
  fates_ = store_.getPlayerFateList();
  fateInfos_ = helperRowsOf(playerhelper::distinctValuesForKey(fates_, "fid"), rows.fate);
  items_ = store_.getPlayerItemList();
  itemInfos_ = helperRowsOf(playerhelper::distinctValuesForKey(items_, "iid"), rows.item);
  jewels_ = store_.getPlayerJewels();
  jewelInfos_ = helperRowsOf(playerhelper::distinctValuesForKey(jewels_, "gid"), rows.jewel);
  armInfos_ = helperRowsOf(playerhelper::distinctValuesForKey(roleInfos_, "armId"), rows.arm);
  skillInfos_ = helperRowsOf(playerhelper::distinctValuesForKey(roleInfos_, "sk2"), rows.skill);
  // Both the function and the table it answers may be empty; equipStrengInfos_ then stays empty.
  if (rows.equipmentStrengTable) {
    if (GameRecord table = rows.equipmentStrengTable()) equipStrengInfos_ = *table;
  }
  rolesBase_ = baselineOf(roles_);
  equipsBase_ = baselineOf(equips_);
  fatesBase_ = baselineOf(fates_);
  itemsBase_ = baselineOf(items_);
  jewelsBase_ = baselineOf(jewels_);
  loadPart();
}

// Splits the equipment by part and sorts each list on a queue. Until the result is installed on
// the main thread, partEquips_ is empty and isReady_ is false. Installing it also triggers the
// first power pass.
void PlayerDataHelper::loadPart() {
  // One serial queue for every load, kept like the power pass's: loads end in
  // the order they were asked for, and none starts a thread of its own.
  if (!partQueue_) partQueue_ = make<platform::DispatchQueue>("PlayerDataHelper.loadPart");
  Ref<PlayerDataHelper> self(this);
  // The block sorts copies; the main thread installs them.
  auto work = [equips = equips_, equipInfos = equipInfos_, equipSetInfos = equipSetInfos_]() {
    std::array<List, kParts> parts;
    for (const Value& piece : equips) {
      const Value& row = objectForId(equipInfos, intForKey(piece, "eid"));
      if (!row.is_object()) continue;
      const std::int32_t part = intForKey(row, "part");
      // A piece whose part lies outside 1 to 6 stays in equips_ but joins no part list. The test
      // also keeps the index part - 1 within the array.
      if (part < 1 || part > kParts) continue;
      parts[part - 1].push_back(piece);
    }
    for (List& part : parts) sortEquipment(part, equipInfos, equipSetInfos);
    return parts;
  };
  partQueue_->async(std::move(work), [self](std::array<List, kParts> parts) {
    if (self->stopped_) return;
    self->partEquips_ = std::move(parts);
    // Heroes of status 1 start with power 0, so each has an entry in powers_ before the first pass
    // publishes its result.
    for (std::int32_t rid : self->getRoleWithStatus(1)) self->powers_[idText(rid)] = 0;
    self->isReady_ = true;
    self->updateAllPower();
  });
}

// At most one pass is in flight. isChecking_ marks it, and powerAgain_ records that its snapshot
// has gone stale. Three calls during one pass therefore cost a single further pass. Both flags are
// read and written on the main thread, so they need no lock.
void PlayerDataHelper::updateAllPower() {
  // A change made while a pass runs was not in its snapshot: one more pass
  // follows it, however many changes came meanwhile.
  if (isChecking_) {
    powerAgain_ = true;
    return;
  }
  isChecking_ = true;
  powerAgain_ = false;
  // The record learns the model's lists first, on this thread, so that the
  // pass reads them; the pass itself works on a snapshot.
  writeData();
  std::shared_ptr<const PowerSnapshot> snapshot = takePowerSnapshot();

  // The pass holds the snapshot and nothing else; the model waits for its
  // result on the main loop, where the queue releases both blocks, so the
  // last reference to the model (or anything else they hold) never goes on
  // the worker. The queue is kept, so the main thread does not wait for the
  // pass.
  if (!powerQueue_) powerQueue_ = make<platform::DispatchQueue>("PlayerDataHelper.loadPower");
  Ref<PlayerDataHelper> self(this);
  powerQueue_->async([snapshot] { return computePowers(*snapshot); },
               [self](PowerResult result) {
                 // Must be cleared before updateAllPower() is called again below. Otherwise that
                 // call would take the pass for still running, set powerAgain_ and return, and no
                 // further pass would start.
                 self->isChecking_ = false;
                 if (self->stopped_) return;
                 // Outdated before it ended: the next pass publishes.
                 if (self->powerAgain_) {
                   self->updateAllPower();
                   return;
                 }
                 // Results are merged by rid: heroes in this pass get new values, while entries of
                 // other heroes stay as they were.
                 for (auto& [rid, power] : result.powers) self->powers_[rid] = power;
                 for (auto& [rid, attributes] : result.attributes) self->attributes_[rid] = attributes;
                 self->totalPower_ = result.total;
                 // Posted only after powers, attributes and total are all in place, so a listener
                 // that reads them sees the results of one pass.
                 GameConnection::post(kPlayerDataHelper_Event_Update_Power);
               });
}

// Runs on the worker, so it may read only the snapshot. The stored attributes are whole numbers
// for lookup, while the power is worked out from the attributes before truncation.
PlayerDataHelper::PowerResult PlayerDataHelper::computePowers(const PowerSnapshot& snapshot) {
  PowerResult result;
  for (std::size_t i = 0; i < snapshot.rids.size(); ++i) {
    const BaseAttribute attribute = GameConfigure::getRoleAttributeWith(
        snapshot.rows, snapshot.heroes[i], snapshot.position, snapshot.equips, snapshot.fates, snapshot.level,
        snapshot.footBuff, true);
    Dict values;
    for (std::size_t field = 0; field < BaseAttribute::kReadCount; ++field) {
      // Toward zero, kept within 32 bits whatever the rows hold.
      const double value = std::trunc(static_cast<double>(attribute[field]));
      // The comparison of value with itself fails only for NaN, which is stored as 0. Clamping
      // comes before the cast because converting a double outside the integer's range is
      // undefined. Thus 1234.9 becomes 1234, -3.7 becomes -3 and 3000000000 becomes 2147483647.
      values[BaseAttribute::kNames[field]] =
          value == value ? static_cast<std::int64_t>(std::clamp(value, -2147483648.0, 2147483647.0)) : 0;
    }
    const std::string key = idText(snapshot.rids[i]);
    result.attributes[key] = std::move(values);
    result.powers[key] = rolePower(attribute);
  }
  // The total needs the powers of all the heroes, so it is taken after the loop.
  result.total = GameConfigure::getPowerResult(snapshot.position, result.powers);
  return result;
}

// Hands over the powers published so far and does not wait for a pass that is still running.
void PlayerDataHelper::postBattlePower() { store_.updateCBE(powers_); }

// Keeps copies of the entries, so later edits of the list can be detected against them. emplace()
// ignores an id already present, so the first entry of a duplicate id counts, the same choice
// changesOf() makes.
PlayerDataHelper::Baseline PlayerDataHelper::baselineOf(const List& list) {
  Baseline baseline;
  for (const Value& entry : list) {
    if (entry.is_object()) baseline.emplace(recordlist::entryId(entry), entry);
  }
  return baseline;
}

namespace {

// Equality of two values as Boost.JSON's, without its allocations: objects
// of the same keys with equal values, arrays of equal elements, scalars by
// the library's own comparison.
bool sameValue(const Value& a, const Value& b) {
  if (a.is_object() && b.is_object()) {
    const Dict& x = a.get_object();
    const Dict& y = b.get_object();
    // With equal sizes and unique keys, finding each key of x in y is enough; y cannot then hold
    // an extra one. The order of keys plays no part, unlike the order of array elements.
    if (x.size() != y.size()) return false;
    for (const auto& entry : x) {
      const Value* other = y.if_contains(entry.key());
      if (!other || !sameValue(entry.value(), *other)) return false;
    }
    return true;
  }
  if (a.is_array() && b.is_array()) {
    const List& x = a.get_array();
    const List& y = b.get_array();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!sameValue(x[i], y[i])) return false;
    }
    return true;
  }
  // Here the two are not of the same container kind, so a container on either side means they
  // differ. Only scalars reach the library's comparison.
  if (a.is_object() || a.is_array() || b.is_object() || b.is_array()) return false;
  return a == b;
}

}  // namespace

// Walks both sides in step, as in a merge of sorted lists. With baseline ids 1, 2, 4 and model ids
// 2 (edited), 3, 4, it reports 1 as removed and 2 and 3 as changed. The result points into the
// model, so the list must not be altered while it is in use.
PlayerDataHelper::Changes PlayerDataHelper::changesOf(const List& model, const Baseline& baseline) {
  // The model's entries by id (the first of an id counts), looked at in
  // place, walked beside the baseline, which is ordered by id too.
  std::vector<std::pair<std::int32_t, const Value*>> current;
  current.reserve(model.size());
  for (const Value& entry : model) {
    if (entry.is_object()) current.emplace_back(recordlist::entryId(entry), &entry);
  }
  // By id, and within an id by place in the list (the entries are contiguous).
  std::sort(current.begin(), current.end());
  // unique() keeps the first of each run of equal ids, which after the sort is the one nearest the
  // front of the list.
  current.erase(std::unique(current.begin(), current.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                current.end());
  Changes changes;
  auto before = baseline.begin();
  for (const auto& [id, entry] : current) {
    // Baseline ids below the current one were passed over by the model, so they are gone from it.
    for (; before != baseline.end() && before->first < id; ++before) changes.removed.insert(before->first);
    if (before != baseline.end() && before->first == id) {
      if (!sameValue(before->second, *entry)) changes.changed.emplace_back(id, entry);
      ++before;
    } else {
      // The baseline has no such id, so the entry is new; it is reported together with the edited
      // ones.
      changes.changed.emplace_back(id, entry);
    }
  }
  // Whatever the baseline still holds lies beyond the model's last id. For an empty model that is
  // the whole baseline.
  for (; before != baseline.end(); ++before) changes.removed.insert(before->first);
  return changes;
}

// Keeps the record's order: changed entries are replaced where they stand, removed ones are
// dropped and new ones are appended in id order. A record of ids 5, 1, 3 with 1 removed and 3 and
// 7 changed becomes 5, 3, 7. differs stays false when the record already holds the same content,
// which lets the caller skip the store.
List PlayerDataHelper::mergeInto(const List& record, const Changes& changes, bool& differs) {
  std::unordered_map<std::int32_t, const Value*> changed(changes.changed.begin(), changes.changed.end());
  List merged;
  merged.reserve(record.size() + changes.changed.size());
  std::set<std::int32_t> placed;
  differs = false;
  for (const Value& entry : record) {
    // The 0 is only a filler for entries that are not objects. Each later use of the id tests
    // is_object() too, so such entries are copied through unchanged.
    const std::int32_t id = entry.is_object() ? recordlist::entryId(entry) : 0;
    if (entry.is_object() && changes.removed.contains(id)) {
      differs = true;
      continue;
    }
    auto change = entry.is_object() ? changed.find(id) : changed.end();
    // Only the first record entry of a changed id is replaced. Later entries with the same id are
    // copied as they are, so the changed entry is not written twice.
    if (change != changed.end() && !placed.contains(id)) {
      differs = differs || !sameValue(*change->second, entry);
      merged.push_back(*change->second);
      placed.insert(id);
    } else {
      merged.push_back(entry);
    }
  }
  // Changed entries that found no place are new to the record, or were dropped from it meanwhile;
  // both are added at the end.
  for (const auto& [id, entry] : changes.changed) {
    if (!placed.contains(id)) {
      merged.push_back(*entry);
      differs = true;
    }
  }
  return merged;
}

void PlayerDataHelper::writeData() {
  // Only the entries the model changed since it last read or wrote them are
  // merged into the record's lists, by id; entries the record gained
  // meanwhile are kept. A list the model did not change is not read, and the
  // record's lists are read in place.
  namespace bag = playerrecord::bag;
  const auto write = [](const List& model, Baseline& baseline, const List& record, auto&& store) {
    Changes changes = changesOf(model, baseline);
    if (changes.changed.empty() && changes.removed.empty()) return;
    bool differs = false;
    List merged = mergeInto(record, changes, differs);
    // The baseline moves on even when nothing needs storing, since the record then already agrees
    // with the model. Without this, the same entries would be reported as changed on each later
    // call.
    for (const auto& [id, entry] : changes.changed) baseline.insert_or_assign(id, *entry);
    for (std::int32_t id : changes.removed) baseline.erase(id);
    // record may refer to the very list the store is about to replace, so it is not read after
    // this point; merged is a complete list of its own.
    if (differs) store(std::move(merged));
  };
  // Looks the bag up afresh for each list, because the write before it may have replaced data
  // inside the bag.
  const auto bagList = [&](std::string_view name) -> const List& {
    return platform::listValue(platform::get(store_.getDataBykey(playerrecord::kBag), name));
  };
  write(roles_, rolesBase_, platform::listValue(store_.getDataBykey(playerrecord::kRoles)),
        [&](List l) { store_.updateRoleArray(std::move(l)); });
  write(equips_, equipsBase_, bagList(bag::kEquipment),
        [&](List l) { store_.updateEquipmentArray(std::move(l)); });
  write(fates_, fatesBase_, bagList(bag::kFates), [&](List l) { store_.updateFateArray(std::move(l)); });
  write(items_, itemsBase_, bagList(bag::kItems), [&](List l) { store_.updateItemArray(std::move(l)); });
  write(jewels_, jewelsBase_, bagList(bag::kJewels), [&](List l) { store_.updateJewelArray(std::move(l)); });
}

// Takes the part counted from 1. Any other number gives a static empty list, so the returned
// reference is valid in that case too.
const List& PlayerDataHelper::partEquips(std::int32_t part) const {
  static const List empty;
  return part >= 1 && part <= kParts ? partEquips_[part - 1] : empty;
}

// Answers rids, not entry ids, in ascending order. The sort makes the result independent of the
// list's order, which changes whenever updateRoleByDict() moves a hero to the end.
std::vector<std::int32_t> PlayerDataHelper::getRoleWithStatus(std::int32_t status) const {
  std::vector<std::int32_t> rids;
  for (const Value& role : roles_) {
    if (role.is_object() && intForKey(role, "status") == status) rids.push_back(intForKey(role, "rid"));
  }
  std::sort(rids.begin(), rids.end());
  return rids;
}

// The attributes are those of the last published pass, so an edit shows here only once a later
// pass has ended.
std::optional<Dict> PlayerDataHelper::getRoleDescribetion(std::int32_t rid) const {
  if (rid < 0) return std::nullopt;
  return platform::dictValue(objectForId(attributes_, rid));
}

// The order is fixed: name, level, skill name, power, job, office. Rids below 10 take the player's
// own name instead of the row's. The level is the player's, so it is the same for each hero.
List PlayerDataHelper::getRoleCaption(std::int32_t rid) const {
  const Value row = roleRow(rid);
  const std::string name =
      rid < 10 ? store_.getPlayerName() : platform::stringValue(platform::get(row, "name"));
  const Value& skill = objectForId(skillInfos_, intForKey(row, "sk2"));
  return List{Value(name),
              Value(std::to_string(store_.getPlayerLevel())),
              Value(platform::stringValue(platform::get(skill, "name"))),
              Value(std::to_string(platform::intValue(objectForId(powers_, rid)))),
              platform::get(row, "job"),
              platform::get(row, "office")};
}

// ---- Heroes and equipment.

Value PlayerDataHelper::roleRow(std::int32_t rid) const { return objectForId(roleInfos_, rid); }

// First step of the chain from a piece to its set: the piece's eid picks the equipment row, whose
// sid picks the set row in setRowOf(). Either row may be absent, so callers that need one test
// is_object().
Value PlayerDataHelper::equipRowOf(const Value& piece) const {
  return objectForId(equipInfos_, intForKey(piece, "eid"));
}

Value PlayerDataHelper::setRowOf(const Value& equipRow) const {
  return objectForId(equipSetInfos_, intForKey(equipRow, "sid"));
}

void PlayerDataHelper::sortPart(List& part) const { sortEquipment(part, equipInfos_, equipSetInfos_); }

// Best first: set quality, then set lv, then the piece's own level. A piece ranked (3, 2, 10)
// comes before (3, 1, 50), since level decides only between equal sets. getNewEquipForRole()
// depends on this order when it takes the first match. The tables are parameters so that the
// worker can sort with its copies.
void PlayerDataHelper::sortEquipment(List& part, const Dict& equipInfos, const Dict& equipSetInfos) {
  const auto rank = [&](const Value& piece) {
    const Value& row = objectForId(equipInfos, intForKey(piece, "eid"));
    const Value& set = objectForId(equipSetInfos, intForKey(row, "sid"));
    return std::tuple(intForKey(set, "quality"), intForKey(set, "lv"), intForKey(piece, "level"));
  };
  std::stable_sort(part.begin(), part.end(),
                   [&](const Value& a, const Value& b) { return rank(a) > rank(b); });
}

// Finds a hero by rid, the id of its static row, while getRoleById() uses the id of the player's
// entry. Both answer copies, so an edit takes effect only through updateRoleByDict().
Value PlayerDataHelper::getRole(std::int32_t rid) const {
  return recordlist::copyOf(findFirst(roles_, "rid", rid));
}
Value PlayerDataHelper::getRoleById(std::int32_t id) const {
  return recordlist::copyOf(findFirst(roles_, "id", id));
}
std::int32_t PlayerDataHelper::getUserRoleId(std::int32_t rid) const { return intForKey(getRole(rid), "id"); }

std::int32_t PlayerDataHelper::getWeaponLevel(std::int32_t rid) const {
  if (rid < 1) return 0;
  return intForKey(getRole(rid), "armLevel");
}

// The name is reached through two tables: the hero row gives armId, and the arm row gives the
// name. No value means the hero has no row or its row names no arm.
std::optional<std::string> PlayerDataHelper::getWeaponName(std::int32_t rid) const {
  if (rid <= 0) return std::nullopt;
  const Value row = roleRow(rid);
  const std::int32_t armId = intForKey(row, "armId");
  if (!row.is_object() || armId <= 0) return std::nullopt;
  return platform::stringValue(platform::get(objectForId(armInfos_, armId), "name"));
}

// Adds the exp of the fates in the hero's slots and takes a fifth, dropping the remainder: 120 and
// 33 make 153 and give 30. Slots with an id of 0 or less are passed over.
std::int32_t PlayerDataHelper::getFateExperience(std::int32_t rid) const {
  const Value role = getRole(rid);
  std::int64_t total = 0;
  for (std::string_view slot : playerrecord::role::kFateSlots) {
    const std::int32_t id = intForKey(role, slot);
    if (id > 0) total += intForKey(recordlist::copyOf(findFirst(fates_, "id", id)), "exp");
  }
  return static_cast<std::int32_t>(total / 5);
}

// Takes the entry id, not the rid. Status 0 takes the hero out of getRoleWithStatus(1), and so out
// of later power passes. The answer is true for any id of 1 or more, whether or not a hero was
// found.
bool PlayerDataHelper::fallOut(std::int32_t id) {
  if (id < 1) return false;
  Value role = getRoleById(id);
  if (role.is_object()) {
    role.as_object()["status"] = 0;
    updateRoleByDict(role);
  }
  return true;
}

// Replaces by removing and appending, so the hero moves to the end of the list, and an unknown id
// is simply added. The record's order is not disturbed, because mergeInto() replaces entries in
// place.
void PlayerDataHelper::updateRoleByDict(const Value& role) {
  if (!role.is_object()) return;
  removeById(roles_, recordlist::entryId(role));
  roles_.push_back(role);
}

Value PlayerDataHelper::getEquipmentById(std::int32_t id) const {
  return recordlist::copyOf(findFirst(equips_, "id", id));
}
Value PlayerDataHelper::getEquipInfoByEquipId(std::int32_t eid) const {
  return objectForId(equipInfos_, eid);
}
Value PlayerDataHelper::getEquipSetInfoByEquipId(std::int32_t eid) const {
  return setRowOf(getEquipInfoByEquipId(eid));
}
// Takes an eid, the id of a static row, whereas getEquipmentPart() and getEquipmentLevel() take
// the id of a piece the player owns.
std::int32_t PlayerDataHelper::getEquipmentQuality(std::int32_t eid) const {
  return intForKey(getEquipSetInfoByEquipId(eid), "quality");
}
std::int32_t PlayerDataHelper::getEquipmentPart(std::int32_t id) const {
  return intForKey(equipRowOf(getEquipmentById(id)), "part");
}
std::int32_t PlayerDataHelper::getEquipmentLevel(std::int32_t id) const {
  return intForKey(getEquipmentById(id), "level");
}

// partIndex counts from 0, so index 0 reads slot "eq1". The answer is null for an index out of
// range and for a slot whose id is 0 or less.
Value PlayerDataHelper::getEquipForRole(std::int32_t rid, std::int32_t partIndex) const {
  if (partIndex < 0 || partIndex >= kParts) return nullptr;
  const std::int32_t id = intForKey(getRole(rid), slotKey(partIndex + 1));
  if (id <= 0) return nullptr;
  return getEquipmentById(id);
}

// Answers the id as the hero's slot holds it, without looking for the piece in equips_.
std::int32_t PlayerDataHelper::getEquipIdForRole(std::int32_t rid, std::int32_t partIndex) const {
  if (partIndex < 0 || partIndex >= kParts) return 0;
  return intForKey(getRole(rid), slotKey(partIndex + 1));
}

List PlayerDataHelper::getEquipmentsEach(std::int32_t rid) const {
  List out;
  for (std::int32_t index = 0; index < kParts; ++index) {
    const Value piece = getEquipForRole(rid, index);
    const Value row = equipRowOf(piece);
    const Value set = setRowOf(row);
    // A slot is listed only when the piece, its row and its set row are all found, so the result
    // may hold fewer than six entries. Use the part field to tell the slot, not the position.
    if (!piece.is_object() || !row.is_object() || !set.is_object()) continue;
    out.push_back(Value(Dict{{"ueid", intForKey(piece, "id")},
                             {"eid", intForKey(piece, "eid")},
                             {"quality", intForKey(set, "quality")},
                             {"level", intForKey(piece, "level")},
                             {"part", intForKey(row, "part")}}));
  }
  return out;
}

// Counts the slots by set id, keyed by its decimal text: three worn pieces of set 12 give "12" the
// count 3.
Dict PlayerDataHelper::getRoleSuit(std::int32_t rid) const {
  Dict suit;
  if (rid <= 0) return suit;
  for (std::int32_t index = 0; index < kParts; ++index) {
    const std::int32_t setId = intForKey(equipRowOf(getEquipForRole(rid, index)), "sid");
    Value& count = suit[idText(setId)];
    count = platform::intValue(count) + 1;
  }
  return suit;
}

// The set's cond chooses the rule: 0 asks nothing, 1 asks for the player's level to reach the
// row's limit, and other values refuse. With limit 30, level 30 passes and 29 does not. A piece
// with a missing row is refused too.
bool PlayerDataHelper::checkEquipmentCanKitUp(std::int32_t id) const {
  const Value piece = getEquipmentById(id);
  const Value row = equipRowOf(piece);
  const Value set = setRowOf(row);
  if (!piece.is_object() || !row.is_object() || !set.is_object()) return false;
  switch (intForKey(set, "cond")) {
    case 0:
      return true;
    case 1:
      return store_.getPlayerLevel() >= intForKey(row, "limit");
    default:
      return false;
  }
}

// The cost is the distance between the mvCoin of the two levels, so the order of the arguments
// does not matter: 500 and 1200 cost 700. The subtraction is done in 64 bits because the
// difference of two 32-bit values can exceed 32 bits; the result is then capped.
std::int32_t PlayerDataHelper::getEquipmentMoveCost(std::int32_t levelA, std::int32_t levelB) const {
  const std::int64_t a = intForKey(objectForId(equipStrengInfos_, levelA), "mvCoin");
  const std::int64_t b = intForKey(objectForId(equipStrengInfos_, levelB), "mvCoin");
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(a - b), INT32_MAX));
}

std::optional<Dict> PlayerDataHelper::getEquipmentGemById(std::int32_t id) const {
  const Value piece = getEquipmentById(id);
  if (!piece.is_object()) return std::nullopt;
  return platform::dictValue(platform::get(piece, "gem"));
}

// Either id may be below 1 to only take off or only put on. The piece taken off is handled first:
// with 41 off and 57 on, both of part 2, eq2 becomes 0 and then 57. The reverse order would leave
// the slot empty. roleId is the hero's entry id, not the rid.
void PlayerDataHelper::doEquipmentAction(std::int32_t roleId, std::int32_t offId, std::int32_t onId) {
  if (roleId < 1) return;
  Value role = getRoleById(roleId);
  if (!role.is_object()) return;
  for (auto [id, wear] : {std::pair{offId, false}, std::pair{onId, true}}) {
    if (id < 1) continue;
    Value piece = getEquipmentById(id);
    if (!piece.is_object()) continue;
    // The slot follows from the piece's own part, so the caller does not name it.
    role.as_object()[slotKey(intForKey(equipRowOf(piece), "part"))] = wear ? id : 0;
    piece.as_object()["used"] = wear ? 1 : 0;
    updateEquipmentByDict(piece);
  }
  // The hero is stored once, after both steps, because both edit the same local copy.
  updateRoleByDict(role);
}

void PlayerDataHelper::doEquipmentMoveLevel(std::int32_t id1, std::int32_t id2) {
  Value first = getEquipmentById(id1);
  Value second = getEquipmentById(id2);
  if (!first.is_object() || !second.is_object()) return;
  // Copied before the next line overwrites it. Levels 20 and 5 end as 5 and 20, with both pieces
  // otherwise unchanged.
  const Value level = platform::get(first, "level");
  first.as_object()["level"] = platform::get(second, "level");
  second.as_object()["level"] = level;
  updateEquipmentByDict(first);
  updateEquipmentByDict(second);
}

// Replaces the piece in equips_ and in its part list. The part comes from the static row, so that
// row must already be in equipInfos_ for the part list to be updated.
void PlayerDataHelper::updateEquipmentByDict(const Value& equipment) {
  if (!equipment.is_object()) return;
  const std::int32_t id = recordlist::entryId(equipment);
  removeById(equips_, id);
  const std::int32_t part = intForKey(equipRowOf(equipment), "part");
  if (part >= 1 && part <= kParts) {
    List& list = partEquips_[part - 1];
    // Only a part list that held the old piece receives the new one. It is sorted again because a
    // changed level may change the rank.
    if (removeById(list, id)) {
      list.push_back(equipment);
      sortPart(list);
    }
  }
  equips_.push_back(equipment);
}

// Replaces the whole gem table of the piece, so callers pass the complete set of sockets, not just
// the changed one.
void PlayerDataHelper::updateEquipmentJewel(std::int32_t id, const Dict& jewels) {
  Value piece = getEquipmentById(id);
  if (!piece.is_object()) return;
  piece.as_object()["gem"] = jewels;
  removeById(equips_, id);
  equips_.push_back(std::move(piece));
}

// Sockets are keyed by decimal text: jewel 77 in socket 2 is stored as "2": 77, replacing what the
// socket held. The other sockets survive because the edit starts from the present table.
void PlayerDataHelper::gemInlay(std::int32_t id, std::int32_t jewelId, std::int32_t socket) {
  Dict gems = getEquipmentGemById(id).value_or(Dict());
  gems[idText(socket)] = jewelId;
  updateEquipmentJewel(id, gems);
}

void PlayerDataHelper::gemRemove(std::int32_t id, std::int32_t socket) {
  Dict gems = getEquipmentGemById(id).value_or(Dict());
  gems.erase(idText(socket));
  updateEquipmentJewel(id, gems);
}

// The new piece may be of a kind the player did not own at load, so its equipment and set rows are
// fetched here. Without them, lookups of its part, quality and level limit would find no row.
void PlayerDataHelper::addEquipmentWithData(const Value& equipment) {
  if (!equipment.is_object()) return;
  equips_.push_back(equipment);
  const GameConfigure::StaticRows& rows = store_.staticRows();
  const std::int32_t eid = intForKey(equipment, "eid");
  const Value row = rows.equipment ? rows.equipment(eid) : Value();
  // The piece itself has already been added; without a row there is no sid to follow to a set.
  if (row.is_null()) return;
  equipInfos_[idText(eid)] = row;
  const std::int32_t sid = intForKey(row, "sid");
  Value set = rows.equipmentSet ? rows.equipmentSet(sid) : Value();
  if (!set.is_null()) equipSetInfos_[idText(sid)] = std::move(set);
}

// Searches the part list, which is sorted best first, so the first piece that passes the tests is
// the answer. Action 0 means no suggestion. Action 2 marks a piece from a better set whose level
// is below the worn one's, and action 1 covers the other suggestions.
Dict PlayerDataHelper::getNewEquipForRole(std::int32_t rid, std::int32_t partIndex) const {
  const Dict nothing{{"action", 0}};
  if (partIndex < 0 || partIndex >= kParts) return nothing;
  const List& candidates = partEquips_[partIndex];
  const Value worn = getEquipForRole(rid, partIndex);
  const std::int32_t level = store_.getPlayerLevel();
  // With the slot empty there is nothing to compare, so the first unused piece within the level
  // limit is taken.
  if (!worn.is_object()) {
    for (const Value& candidate : candidates) {
      if (intForKey(candidate, "used") != 0) continue;
      if (intForKey(equipRowOf(candidate), "limit") > level) continue;
      return Dict{{"action", 1}, {"data", candidate}};
    }
    return nothing;
  }
  const Value wornSet = setRowOf(equipRowOf(worn));
  const std::int32_t wornQuality = intForKey(wornSet, "quality");
  const std::int32_t wornLv = intForKey(wornSet, "lv");
  const std::int32_t wornLevel = intForKey(worn, "level");
  for (const Value& candidate : candidates) {
    if (intForKey(candidate, "used") != 0) continue;
    const Value row = equipRowOf(candidate);
    const Value set = setRowOf(row);
    // Here the row's limit counts only when the set's cond is 1.
    if (intForKey(set, "cond") == 1 && intForKey(row, "limit") > level) continue;
    const std::int32_t quality = intForKey(set, "quality");
    const std::int32_t lv = intForKey(set, "lv");
    const std::int32_t candidateLevel = intForKey(candidate, "level");
    // The set outweighs the level. Against a worn piece of quality 3 and level 20, one of quality
    // 4 and level 5 gives action 2, and one of quality 4 and level 20 gives action 1.
    if (quality > wornQuality || (quality == wornQuality && lv > wornLv)) {
      return Dict{{"action", wornLevel > candidateLevel ? 2 : 1}, {"data", candidate}};
    }
    // Between sets of equal quality and lv only a strictly higher level counts, so an equal piece
    // is not offered as a replacement.
    if (quality == wornQuality && lv == wornLv && candidateLevel > wornLevel) {
      return Dict{{"action", 1}, {"data", candidate}};
    }
  }
  return nothing;
}

// ---- Bag, counts and batch sale.

Value PlayerDataHelper::getItem(std::int32_t id) const {
  return recordlist::copyOf(findFirst(items_, "id", id));
}
Value PlayerDataHelper::getFate(std::int32_t id) const {
  return recordlist::copyOf(findFirst(fates_, "id", id));
}

Value PlayerDataHelper::getJewelBy(std::int32_t id) const {
  return recordlist::copyOf(findFirst(jewels_, "id", id));
}
Value PlayerDataHelper::getJewelInfoBy(std::int32_t gid) const { return objectForId(jewelInfos_, gid); }
std::int32_t PlayerDataHelper::getJewelQuality(std::int32_t gid) const {
  return intForKey(getJewelInfoBy(gid), "quality");
}
std::int32_t PlayerDataHelper::getFateQuality(std::int32_t fid) const {
  return intForKey(objectForId(fateInfos_, fid), "quality");
}
std::int32_t PlayerDataHelper::getItemQuality(std::int32_t iid) const {
  return intForKey(objectForId(itemInfos_, iid), "quality");
}

// Takes the id of the player's stack. The stack's iid then picks the static row, whose lv is the
// required level.
std::int32_t PlayerDataHelper::getItemUseLevel(std::int32_t id) const {
  const std::int32_t iid = intForKey(getItem(id), "iid");
  if (iid <= 0) return 0;
  return intForKey(objectForId(itemInfos_, iid), "lv");
}

bool PlayerDataHelper::checkCanUseItem(std::int32_t id) const {
  return store_.getPlayerLevel() >= getItemUseLevel(id);
}

void PlayerDataHelper::removeItemsWithArray(const List& ids) {
  for (const Value& id : ids) removeById(items_, platform::intValue(id));
}

// Replaces stacks where they stand, so the order of items_ is kept. A stack whose id is not in the
// list is ignored; updateALL() is the call that adds new ones.
void PlayerDataHelper::updateItemsWithArray(const List& stacks) {
  for (const Value& stack : stacks) {
    if (!stack.is_object()) continue;
    const std::int32_t id = recordlist::entryId(stack);
    for (Value& entry : items_) {
      if (entry.is_object() && recordlist::entryId(entry) == id) {
        entry = stack;
        break;
      }
    }
  }
}

// Applies a reward in steps: index the lists by id, put in the new entries, take out the deleted
// ones, rebuild the lists, then fetch the static rows that the new entries name.
void PlayerDataHelper::updateALL(const Value& reward) {
  if (!reward.is_object()) return;
  const auto byId = [](const List& list) {
    Dict dict;
    for (const Value& entry : list) {
      if (entry.is_object()) dict[idText(recordlist::entryId(entry))] = entry;
    }
    return dict;
  };
  Dict equips = byId(equips_), items = byId(items_), fates = byId(fates_);
  for (auto [key, dict] :
       {std::pair{"equip", &equips}, std::pair{"item", &items}, std::pair{"fate", &fates}}) {
    // An entry with a known id replaces the old one, and one with a new id is added.
    for (const Value& entry : platform::listValue(platform::get(reward, key))) {
      if (entry.is_object()) (*dict)[idText(recordlist::entryId(entry))] = entry;
    }
  }
  for (auto [key, dict] :
       {std::pair{"delIids", &items}, std::pair{"delEids", &equips}, std::pair{"delFids", &fates}}) {
    // The ids are matched against the entries' own ids, not against iid, eid or fid. Deletion
    // comes after the additions, so an id present in both ends up removed.
    for (const Value& id : platform::listValue(platform::get(reward, key)))
      dict->erase(idText(platform::intValue(id)));
  }
  // The rebuilt list takes the order of the dictionary, so callers should not rely on an entry
  // keeping its position across a reward.
  const auto refill = [](List& list, const Dict& dict) {
    list.clear();
    for (const auto& entry : dict) list.push_back(entry.value());
  };
  refill(items_, items);
  refill(fates_, fates);
  refill(equips_, equips);
  const GameConfigure::StaticRows& rows = store_.staticRows();
  const List& newItems = platform::listValue(platform::get(reward, "item"));
  for (const auto& [key, row] :
       helperRowsOf(playerhelper::distinctValuesForKey(Value(newItems), "iid"), rows.item)) {
    itemInfos_[key] = row;
  }
  const List& newEquips = platform::listValue(platform::get(reward, "equip"));
  // Kept in a table of its own because the set ids are read from these rows next; only sets named
  // by the reward's equipment are looked up.
  const Dict equipRows = helperRowsOf(playerhelper::distinctValuesForKey(Value(newEquips), "eid"), rows.equipment);
  for (const auto& [key, row] : equipRows) equipInfos_[key] = row;
  for (const auto& [key, row] :
       helperRowsOf(playerhelper::distinctValuesForKey(Value(equipRows), "sid"), rows.equipmentSet)) {
    equipSetInfos_[key] = row;
  }
  const List& newFates = platform::listValue(platform::get(reward, "fate"));
  for (const auto& [key, row] :
       helperRowsOf(playerhelper::distinctValuesForKey(Value(newFates), "fid"), rows.fate)) {
    fateInfos_[key] = row;
  }
}

std::int32_t PlayerDataHelper::getItemType(std::int32_t id) const {
  const Value item = getItem(id);
  const std::int32_t iid = intForKey(item, "iid");
  if (iid <= 0) return 0;
  return intForKey(objectForId(itemInfos_, iid), "type");
}

// Totals all stacks of the same kind as the given one, not just that stack. If it and two others
// share an iid with counts 99, 99 and 12, the answer is 210 for each of the three ids.
std::int32_t PlayerDataHelper::getItemCountById(std::int32_t id) const {
  const Value item = getItem(id);
  if (!item.is_object()) return 0;
  const std::int32_t iid = intForKey(item, "iid");
  std::int64_t total = 0;
  for (const Value& stack : items_) {
    if (intForKey(stack, "iid") == iid) total += intForKey(stack, "count");
  }
  // The sum is kept in 64 bits and limited to the 32-bit range before it is narrowed.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

namespace {

// Group 2 gathers four types, while groups 1 and 3 hold one each. Type 6 belongs to no group, so
// getItemArrayWithType() does not return such stacks.
bool typeInGroup(std::int32_t type, std::int32_t group) {
  switch (group) {
    case 1:
      return type == 1;
    case 2:
      return type == 2 || type == 4 || type == 5 || type == 7;
    case 3:
      return type == 3;
    default:
      return false;
  }
}

}  // namespace

List PlayerDataHelper::getItemArrayWithType(std::int32_t group) const {
  List out;
  for (const Value& stack : items_) {
    const Value& row = objectForId(itemInfos_, intForKey(stack, "iid"));
    if (row.is_object() && typeInGroup(intForKey(row, "type"), group)) out.push_back(stack);
  }
  return out;
}

// Sixty places plus twelve for each VIP level: level 3 gives 96.
std::int32_t PlayerDataHelper::getTotalPackageAmount() const { return 60 + 12 * store_.getPlayerVipLevel(); }

// Counts the places taken on one page. Equipment and fates count only while unused, and stacks are
// chosen by the type of their static row. Page 2 joins unused equipment with stacks of type 3,
// page 6 is 0, and an unlisted page number gives the count of the whole bag.
std::int32_t PlayerDataHelper::getPackageAmount(std::int32_t page) const {
  const auto unused = [](const List& list) {
    return static_cast<std::int32_t>(
        std::count_if(list.begin(), list.end(), [](const Value& e) { return intForKey(e, "used") == 0; }));
  };
  const auto stacksOf = [this](std::initializer_list<std::int32_t> types) {
    std::int32_t count = 0;
    for (const Value& stack : items_) {
      const std::int32_t type = intForKey(objectForId(itemInfos_, intForKey(stack, "iid")), "type");
      if (type != 0 && std::find(types.begin(), types.end(), type) != types.end()) ++count;
    }
    return count;
  };
  switch (page) {
    case 2:
      return unused(equips_) + stacksOf({3});
    case 3:
      return stacksOf({2, 4, 5, 7});
    case 4:
      return unused(fates_);
    case 5:
      return stacksOf({1, 6});
    case 6:
      return 0;
    default:
      return getPackageAmount();
  }
}

// A stack takes one place whatever its count, while equipment and fates take one each only while
// unused. Twenty stacks, 15 pieces of which 6 are worn and 4 unused fates make 33. Jewels are not
// counted.
std::int32_t PlayerDataHelper::getPackageAmount() const {
  std::int32_t count = static_cast<std::int32_t>(items_.size());
  for (const List* list : {&equips_, &fates_}) {
    for (const Value& entry : *list) count += intForKey(entry, "used") == 0 ? 1 : 0;
  }
  return count;
}

namespace {

// Kinds 3 and 4 share the "item" list, so an id added under one can be deleted under the other.
// The keys are those that checkBatchSell() and updateDataByBatchEnd() read.
std::optional<std::string_view> batchKey(std::int32_t kind) {
  switch (kind) {
    case 1:
      return "equip";
    case 2:
      return "fate";
    case 3:
    case 4:
      return "item";
    default:
      return std::nullopt;
  }
}

}  // namespace

// Adding an id twice has no further effect, so checkBatchSell() does not count it twice. An
// unknown kind is ignored.
void PlayerDataHelper::addBatchItem(std::int32_t id, std::int32_t kind) {
  const std::optional<std::string_view> key = batchKey(kind);
  if (!key) return;
  List ids = platform::listValue(platform::get(batchs_, *key));
  if (std::none_of(ids.begin(), ids.end(), [&](const Value& v) { return platform::intValue(v) == id; })) {
    ids.push_back(id);
  }
  batchs_[*key] = std::move(ids);
}

void PlayerDataHelper::deleteBatchItem(std::int32_t id, std::int32_t kind) {
  if (id < 1 || kind < 1) return;
  const std::optional<std::string_view> key = batchKey(kind);
  if (!key) return;
  List ids = platform::listValue(platform::get(batchs_, *key));
  ids.erase(
      std::remove_if(ids.begin(), ids.end(), [&](const Value& v) { return platform::intValue(v) == id; }),
      ids.end());
  batchs_[*key] = std::move(ids);
}

// Counts the chosen entries, not the quantity inside a stack: one stack of 99 counts as 1.
std::int32_t PlayerDataHelper::checkBatchSell() const {
  std::size_t total = 0;
  for (std::string_view key : {"equip", "fate", "item"})
    total += platform::listValue(platform::get(batchs_, key)).size();
  return static_cast<std::int32_t>(total);
}

void PlayerDataHelper::cleanupBatchData() { batchs_.clear(); }

void PlayerDataHelper::updateDataByBatchEnd() { updateDataByBatchEnd(batchs_); }

// Removes the sold entries from the model only. Their ids are still in the baselines, so the next
// writeData() finds them missing and takes them out of the record.
void PlayerDataHelper::updateDataByBatchEnd(const Dict& soldIds) {
  // A copy: the list may be the batch list, emptied below.
  const Dict ids = soldIds;
  const auto sold = [&ids](std::string_view key, List& list) {
    for (const Value& id : platform::listValue(platform::get(ids, key))) {
      removeById(list, platform::intValue(id));
    }
  };
  sold("equip", equips_);
  sold("fate", fates_);
  sold("item", items_);
  // A sold piece must not be offered by the best-equipment search.
  for (List& part : partEquips_) sold("equip", part);
  cleanupBatchData();
}

// Answers whether a jewel with that id was there to remove.
bool PlayerDataHelper::removeJewelBy(std::int32_t id) { return removeById(jewels_, id); }

// Works on a copy and puts it back at the end of the list. An unknown id changes nothing, so no
// partial jewel is created.
void PlayerDataHelper::setJewelStatus(std::int32_t id, std::int32_t status) {
  Value jewel = recordlist::copyOf(findFirst(jewels_, "id", id));
  if (!jewel.is_object()) return;
  jewel.as_object()["used"] = status;
  removeById(jewels_, id);
  jewels_.push_back(std::move(jewel));
}
