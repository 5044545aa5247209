// The bag's lists ("ilist") and the heroes' list: getters, lookups by id,
// counts and whole-list edits.

#include <algorithm>
#include <limits>
#include <utility>

#include "data/GameConfigure.h"
#include "data/GameConfigureLists.h"

using platform::Dict;
using platform::List;
using platform::Value;
using recordlist::copyOf;
using recordlist::findBy;
using recordlist::findById;

namespace {

// The keys a fate must have to be added to the bag.
constexpr std::string_view kFateKeys[] = {"id", "pid", "fid", "level", "exp", "used", "isTrade"};

}  // namespace

// Hands back a reference into the stored record, so the methods that edit a list first copy it
// into a local List, change the copy and pass it to storeBagList.
const List& GameConfigure::bagList(std::string_view name) const {
  return platform::listValue(platform::get(getDataBykey("ilist"), name));
}

// Gives a pointer into the live record, so writes through it take effect at once. Null means the
// record has no slot for "ilist".
Dict* GameConfigure::bagSlot() {
  Value* ilist = recordSlot("ilist");
  if (!ilist) return nullptr;
  // Anything but a dictionary is replaced by an empty one, so that storeBagList can index it by
  // list name.
  if (!ilist->is_object()) *ilist = Dict();
  return &ilist->get_object();
}

// Replaces the whole named list and leaves the other bag lists alone. When bagSlot returns null
// the new list is dropped without notice.
void GameConfigure::storeBagList(std::string_view name, List list) {
  if (Dict* ilist = bagSlot()) (*ilist)[name] = std::move(list);
}

// These getters return copies: changing one has no effect on the bag until the list is stored
// again.
List GameConfigure::getPlayerEquipmentList() const { return bagList("equip"); }
List GameConfigure::getPlayerItemList() const { return bagList("item"); }
List GameConfigure::getPlayerFateList() const { return bagList("fate"); }
List GameConfigure::getPlayerCarList() const { return bagList("car"); }
List GameConfigure::getPlayerJewels() const { return bagList("gem"); }

// The result is detached from the bag. doEquipmentAction, for example, edits such a copy and then
// writes it back with updateEquipmentByDict.
Value GameConfigure::getPlayerEquipInfoById(std::int32_t id) const {
  return copyOf(findById(bagList("equip"), id));
}
Value GameConfigure::getPlayerItemInfoById(std::int32_t id) const {
  return copyOf(findById(bagList("item"), id));
}
Value GameConfigure::getPlayerFateInfoById(std::int32_t id) const {
  return copyOf(findById(bagList("fate"), id));
}
Value GameConfigure::getPlayerCarInfoById(std::int32_t id) const {
  return copyOf(findById(bagList("car"), id));
}
Value GameConfigure::getPlayerJewelInfoById(std::int32_t id) const {
  return copyOf(findById(bagList("gem"), id));
}

// "eid" is the key of the static equipment row, not of the owned piece, so several pieces can
// share it and only one of them is returned.
Value GameConfigure::getPlayerEquipInfoWithBaseId(std::int32_t eid) const {
  return copyOf(findBy(bagList("equip"), "eid", eid));
}

std::int32_t GameConfigure::getPlayerItemCountByIid(std::int32_t iid) const {
  // Summed in 64 bits so that several large stacks cannot wrap. Two stacks of 2000000000 add up to
  // 4000000000, which the clamp below returns as 2147483647.
  std::int64_t total = 0;
  for (const Value& stack : bagList("item")) {
    if (stack.is_object() && platform::intValue(platform::get(stack, "iid")) == iid) {
      total += platform::intValue(platform::get(stack, "count"));
    }
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

List GameConfigure::getPlayerItemListByIid(std::int32_t iid) const {
  List stacks;
  for (const Value& stack : bagList("item")) {
    if (stack.is_object() && platform::intValue(platform::get(stack, "iid")) == iid) stacks.push_back(stack);
  }
  return stacks;
}

// A stack holds no type of its own: its "iid" leads to a row of the item table, and that row's
// "type" is compared. Without a table the result is empty.
List GameConfigure::getPlayerItemByType(std::int32_t type) const {
  List stacks;
  const GameRecord table = staticRows_.itemTable ? staticRows_.itemTable() : nullptr;
  if (!table) return stacks;
  for (const Value& stack : bagList("item")) {
    if (!stack.is_object()) continue;
    // The table is keyed by text, so an "iid" of 12 is looked up as "12".
    const Value& row = platform::get(*table, std::to_string(platform::intValue(platform::get(stack, "iid"))));
    if (row.is_object() && platform::intValue(platform::get(row, "type")) == type) stacks.push_back(stack);
  }
  return stacks;
}

// Scans the table in its own order and stops at the first exact match of the name. The result is
// -1 both when there is no table and when no row matches.
std::int32_t GameConfigure::getItemIdByName(std::string_view name) const {
  const GameRecord table = staticRows_.itemTable ? staticRows_.itemTable() : nullptr;
  if (!table) return -1;
  for (const auto& entry : *table) {
    const Value& rowName = platform::get(entry.value(), "name");
    if (rowName.is_string() && rowName.get_string() == name) {
      return platform::intValue(platform::get(entry.value(), "id"));
    }
  }
  return -1;
}

// Drops the entry from the bag only. A hero's slot that holds this id is not touched here;
// tackOffEquipmentWithID is what clears it.
void GameConfigure::removeEquipment(std::int32_t id) {
  List list = bagList("equip");
  recordlist::removeFirstById(list, id);
  storeBagList("equip", std::move(list));
}

void GameConfigure::removeItem(std::int32_t id) {
  List list = bagList("item");
  recordlist::removeFirstById(list, id);
  storeBagList("item", std::move(list));
}

void GameConfigure::removeFate(std::int32_t id) {
  List list = bagList("fate");
  recordlist::removeFirstById(list, id);
  storeBagList("fate", std::move(list));
}

void GameConfigure::addFate(const Value& fate) {
  if (!fate.is_object()) return;
  const Dict& fields = fate.get_object();
  // Only the presence of the keys is tested, not their values, and the bag is not searched for a
  // fate with the same "id".
  const bool complete = std::all_of(std::begin(kFateKeys), std::end(kFateKeys),
                                    [&](std::string_view key) { return fields.contains(key); });
  if (!complete) return;
  List list = bagList("fate");
  list.push_back(fate);
  storeBagList("fate", std::move(list));
}

// The heroes' list is a record key of its own and goes through addData, while the lists below live
// inside "ilist" and go through storeBagList. Each call replaces the whole list.
void GameConfigure::updateRoleArray(List roles) { addData(std::move(roles), "roles"); }
void GameConfigure::updateEquipmentArray(List equipment) { storeBagList("equip", std::move(equipment)); }
void GameConfigure::updateFateArray(List fates) { storeBagList("fate", std::move(fates)); }
void GameConfigure::updateItemArray(List items) { storeBagList("item", std::move(items)); }
void GameConfigure::updateJewelArray(List jewels) { storeBagList("gem", std::move(jewels)); }
