// Package deltas: merging them into the player record, and the reward lists
// and item count changes built from them (or from a server reward list)
// before they are merged.

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameConfigureLists.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/LocalizedStrings.h"

using platform::Dict;
using platform::List;
using platform::Value;
using recordlist::entryId;

namespace {

// The player totals a delta may carry, with their reward kinds.
struct Total {
  std::string_view key;
  std::int32_t kind;
};
constexpr Total kTotals[] = {{"coin1", GameConfigure::kRewardCoin1},
                             {"coin2", GameConfigure::kRewardCoin2},
                             {"coin3", GameConfigure::kRewardCoin3},
                             {"exp", GameConfigure::kRewardExp},
                             {"train", GameConfigure::kRewardTrain}};

// The bag lists of a delta, with the key of the ids it deletes from each.
struct BagList {
  std::string_view name;
  std::string_view deletions;
};
constexpr BagList kBagLists[] = {
    {"equip", "delEids"}, {"item", "delIids"}, {"fate", "delFids"}, {"car", "delCids"}, {"gem", "delGids"}};

// The lists of a delta that the reward list counts, in the order it lists them.
struct CountedList {
  std::string_view key;
  std::int32_t kind;
  Dict (GameConfigure::*count)(const List&) const;
};
constexpr CountedList kCountedLists[] = {
    {"equip", GameConfigure::kRewardEquipment, &GameConfigure::handleEquipsInfo},
    {"item", GameConfigure::kRewardItem, &GameConfigure::handleItemsInfo},
    {"fate", GameConfigure::kRewardFate, &GameConfigure::handleFatesInfo},
    {"car", GameConfigure::kRewardCar, &GameConfigure::handleCarsInfo},
    {"role", GameConfigure::kRewardRole, &GameConfigure::handleRolesInfo},
    {"gem", GameConfigure::kRewardJewel, &GameConfigure::handleGemsInfo}};

// Server reward items: item 7 is never shown; item 5 is shown as item 4.
constexpr std::int32_t kHiddenServerItem = 7;
constexpr std::int32_t kSiteExpServerItem = 5;
constexpr std::int32_t kSiteExpShownItem = 4;

// The level and experience that markPlayerProperty remembers for the next
// reward list. Main thread only.
struct LevelMark {
  std::int32_t level;
  std::int32_t exp;
};
std::optional<LevelMark> levelMark;

// The player's scalar fields as the record holds them: numbers read as
// 32-bit integers, 0 when absent; the level is 1 without a player.
std::int32_t playerInt(const GameConfigure& store, std::string_view key) {
  return platform::intValue(platform::get(store.getDataBykey("player"), key));
}

std::int32_t playerLevel(const GameConfigure& store) {
  const Value& player = store.getDataBykey("player");
  return player.is_object() ? platform::intValue(platform::get(player, "level")) : 1;
}

std::string decimal(std::int64_t number) { return std::to_string(number); }

Value staticRow(const std::function<Value(std::int64_t)>& getter, std::int64_t id) {
  return getter ? getter(id) : Value();
}

// The dictionary entries of a delta list that a merge keeps: for an id
// given twice the later entry, in the place of the first.
std::vector<const Value*> lastById(const List& entries) {
  std::vector<const Value*> kept;
  std::unordered_map<std::int32_t, std::size_t> index;
  for (const Value& entry : entries) {
    if (!entry.is_object()) continue;
    const auto [at, fresh] = index.try_emplace(entryId(entry), kept.size());
    if (fresh) {
      kept.push_back(&entry);
    } else {
      kept[at->second] = &entry;
    }
  }
  return kept;
}

std::unordered_set<std::int32_t> idSet(const List& ids) {
  std::unordered_set<std::int32_t> set;
  set.reserve(ids.size());
  for (const Value& id : ids) set.insert(platform::intValue(id));
  return set;
}

// `current` with the entries of `upserts` put in by id (replacing an entry
// in its place, or appended) and the ids of `deletions` taken out.
// Non-dictionary entries are dropped.
List mergeById(List current, const List& upserts, const List& deletions) {
  List merged;
  merged.reserve(current.size() + upserts.size());
  std::unordered_map<std::int32_t, std::size_t> index;
  index.reserve(current.size() + upserts.size());
  const auto put = [&](Value&& entry) {
    const auto [at, fresh] = index.try_emplace(entryId(entry), merged.size());
    if (fresh) {
      merged.push_back(std::move(entry));
    } else {
      merged[at->second] = std::move(entry);
    }
  };
  for (Value& entry : current) {
    if (entry.is_object()) put(std::move(entry));
  }
  for (const Value& entry : upserts) {
    if (entry.is_object()) put(Value(entry));
  }
  if (deletions.empty()) return merged;
  const std::unordered_set<std::int32_t> gone = idSet(deletions);
  List kept;
  kept.reserve(merged.size());
  for (Value& entry : merged) {
    if (!gone.contains(entryId(entry))) kept.push_back(std::move(entry));
  }
  return kept;
}

// Static id -> number of the entries (by distinct id) that `owned` does not
// hold yet.
Dict countNewEntries(const List& entries, const List& owned, std::string_view staticKey) {
  std::unordered_set<std::int32_t> known;
  known.reserve(owned.size());
  for (const Value& entry : owned) {
    if (entry.is_object()) known.insert(entryId(entry));
  }
  Dict counts;
  for (const Value* entry : lastById(entries)) {
    if (known.contains(entryId(*entry))) continue;
    Value& count = counts[decimal(platform::intValue(platform::get(*entry, staticKey)))];
    count = platform::int64Value(count) + 1;
  }
  return counts;
}

// Instance id -> count of the owned item stacks.
std::unordered_map<std::int32_t, const Value*> stacksById(const List& stacks) {
  std::unordered_map<std::int32_t, const Value*> byId;
  byId.reserve(stacks.size());
  for (const Value& stack : stacks) {
    if (stack.is_object()) byId.try_emplace(entryId(stack), &stack);
  }
  return byId;
}

std::int64_t stackCount(const Value* stack) {
  return stack ? platform::intValue(platform::get(*stack, "count")) : 0;
}

void addTo(Dict& sums, std::string_view key, std::int64_t amount) {
  Value& sum = sums[key];
  sum = platform::int64Value(sum) + amount;
}

}  // namespace

// Each part of the record is stored only when the delta has something for
// it. The lists are merged where they stand in the record: a merge costs the
// lists it changes, never a copy of the others.
void GameConfigure::updatePackage(const Value& delta) {
  if (!delta.is_object()) return;
  const Dict& changes = delta.get_object();
  const auto listOf = [&changes](std::string_view key) -> const List& {
    return platform::listValue(platform::get(changes, key));
  };
  // The record's list at `slot` (none or another kind reads as empty) with
  // the upserts and deletions merged in.
  const auto merge = [](Value& slot, const List& upserts, const List& deletions) {
    List current = slot.is_array() ? std::move(slot.get_array()) : List();
    slot = mergeById(std::move(current), upserts, deletions);
  };

  const bool newTotals = std::any_of(std::begin(kTotals), std::end(kTotals),
                                     [&changes](const Total& total) { return changes.contains(total.key); });
  if (newTotals) {
    if (Value* slot = recordSlot("player")) {
      if (!slot->is_object()) *slot = Dict();
      Dict& player = slot->get_object();
      for (const Total& total : kTotals) {
        if (const auto it = changes.find(total.key); it != changes.end()) player[total.key] = it->value();
      }
    }
    GameConnection::post(kConnPost_updatePlayerInfo);
  }

  // A hero sent again replaces its entry: it is never listed twice.
  if (changes.contains("role")) {
    if (Value* slot = recordSlot("roles")) merge(*slot, listOf("role"), {});
  }

  if (changes.contains("wait") || changes.contains("delWids")) {
    if (Value* slot = recordSlot("iwait")) merge(*slot, listOf("wait"), listOf("delWids"));
  }

  const bool bagChanges =
      std::any_of(std::begin(kBagLists), std::end(kBagLists), [&changes](const BagList& bag) {
        return changes.contains(bag.name) || changes.contains(bag.deletions);
      });
  if (bagChanges) {
    // All five lists are written, an empty one where there was none.
    if (Dict* ilist = bagSlot()) {
      for (const BagList& bag : kBagLists) {
        Value& slot = (*ilist)[bag.name];
        const List& upserts = listOf(bag.name);
        const List& deletions = listOf(bag.deletions);
        if (slot.is_array() && upserts.empty() && deletions.empty()) continue;
        merge(slot, upserts, deletions);
      }
    }
  }

  GameConnection::post(kConnPost_updatePackage, delta);
}

std::optional<List> GameConfigure::getPackageAddData(const Value& delta, std::int32_t type, bool isAdd) {
  if (!delta.is_object()) {
    levelMark.reset();
    return std::nullopt;
  }
  const Dict& changes = delta.get_object();
  const auto admits = [type](std::int32_t kind) {
    if (type == kRewardAll) return true;
    if (type == kRewardAllButExp) return kind != kRewardExp;
    return kind == type;
  };
  List rewards;
  const auto append = [&rewards](List entries) {
    for (Value& entry : entries) rewards.push_back(std::move(entry));
  };
  const auto listOne = [&](std::string_view key, std::int64_t amount, std::int32_t kind) {
    Dict amounts;
    amounts[key] = amount;
    append(getPackageItemTips(amounts, kind));
  };

  for (const Total& total : kTotals) {
    const auto it = changes.find(total.key);
    if (it == changes.end() || !admits(total.kind)) continue;
    const std::int64_t value = platform::intValue(it->value());
    if (total.kind == kRewardExp) {
      // Across a level-up the gain is the rest of the marked level plus the
      // experience of the new one; without the level's row, the difference.
      std::int64_t amount = value - playerInt(*this, "exp");
      if (levelMark && playerLevel(*this) > levelMark->level) {
        const Value row = staticRow(staticRows_.roleExp, std::int64_t{levelMark->level} + 1);
        if (row.is_object()) amount = platform::intValue(platform::get(row, "exp")) - levelMark->exp + value;
        levelMark.reset();
      }
      listOne(total.key, amount, total.kind);
    } else if (total.kind == kRewardTrain) {
      listOne(total.key, value - playerInt(*this, total.key), total.kind);
    } else {
      const std::int64_t amount = value - playerInt(*this, total.key);
      if (isAdd ? amount > 0 : amount != 0) listOne(total.key, amount, total.kind);
    }
  }
  for (const CountedList& counted : kCountedLists) {
    const auto it = changes.find(counted.key);
    if (it == changes.end() || !admits(counted.kind)) continue;
    append(getPackageItemTips((this->*counted.count)(platform::listValue(it->value())), counted.kind));
  }

  levelMark.reset();
  if (rewards.empty()) return std::nullopt;
  return rewards;
}

List GameConfigure::getPackageItemTips(const Dict& amounts, std::int32_t kind) const {
  List entries;
  std::string_view currency;
  const std::function<Value(std::int64_t)>* rows = nullptr;
  switch (kind) {
    case kRewardCoin1:
      currency = "configure_coin1";
      break;
    case kRewardCoin2:
      currency = "configure_coin2";
      break;
    case kRewardCoin3:
      currency = "configure_coin3";
      break;
    case kRewardExp:
      currency = "configure_exp";
      break;
    case kRewardTrain:
      currency = "configure_train";
      break;
    case kRewardEquipment:
      rows = &staticRows_.equipment;
      break;
    case kRewardItem:
      rows = &staticRows_.item;
      break;
    case kRewardFate:
      rows = &staticRows_.fate;
      break;
    case kRewardCar:
      rows = &staticRows_.car;
      break;
    case kRewardRole:
      rows = &staticRows_.role;
      break;
    case kRewardJewel:
      rows = &staticRows_.jewel;
      break;
    default:
      return entries;
  }
  for (const auto& amount : amounts) {
    Dict entry;
    if (rows == nullptr) {
      entry["name"] = platform::LocalizedStrings::shared().text(currency);
      entry["count"] = platform::int64Value(amount.value());
      entries.emplace_back(std::move(entry));
      continue;
    }
    const std::int64_t id = platform::intValue(Value(amount.key()));
    const Value row = staticRow(*rows, id);
    if (!row.is_object() || !row.get_object().contains("name")) continue;
    entry["name"] = platform::stringValue(platform::get(row, "name"));
    entry["count"] = platform::int64Value(amount.value());
    const Value qualityRow =
        kind == kRewardEquipment
            ? staticRow(staticRows_.equipmentSet, platform::intValue(platform::get(row, "sid")))
            : row;
    if (qualityRow.is_object() && qualityRow.get_object().contains("quality")) {
      entry["quality"] = platform::intValue(platform::get(qualityRow, "quality"));
    }
    if (kind == kRewardRole) entry["rid"] = id;
    entries.emplace_back(std::move(entry));
  }
  return entries;
}

Dict GameConfigure::handleEquipsInfo(const List& entries) const {
  return countNewEntries(entries, bagList("equip"), "eid");
}

Dict GameConfigure::handleFatesInfo(const List& entries) const {
  return countNewEntries(entries, bagList("fate"), "fid");
}

Dict GameConfigure::handleCarsInfo(const List& entries) const {
  return countNewEntries(entries, bagList("car"), "cid");
}

Dict GameConfigure::handleGemsInfo(const List& entries) const {
  return countNewEntries(entries, bagList("gem"), "gid");
}

// Every hero that is not owned yet is new; one sent again is not.
Dict GameConfigure::handleRolesInfo(const List& entries) const {
  return countNewEntries(entries, platform::listValue(getDataBykey("roles")), "rid");
}

Dict GameConfigure::handleItemsInfo(const List& entries) const {
  const auto owned = stacksById(bagList("item"));
  Dict changes;
  for (const Value* entry : lastById(entries)) {
    const auto stack = owned.find(entryId(*entry));
    const std::int64_t before = stack == owned.end() ? 0 : stackCount(stack->second);
    addTo(changes, decimal(platform::intValue(platform::get(*entry, "iid"))), stackCount(entry) - before);
  }
  return changes;
}

void GameConfigure::markPlayerProperty() {
  const Value& player = getDataBykey("player");
  if (!player.is_object()) return;
  levelMark = LevelMark{platform::intValue(platform::get(player, "level")),
                        platform::intValue(platform::get(player, "exp"))};
}

List GameConfigure::getPackageAddDataWithServer(const List& items) const {
  List entries;
  for (const Value& item : items) {
    if (!item.is_object()) continue;
    const std::string kind = platform::stringValue(platform::get(item, "t"));
    std::int32_t id = platform::intValue(platform::get(item, "i"));
    std::int64_t count = platform::intValue(platform::get(item, "c"));
    Value row;
    Value qualityRow;
    if (kind == "i") {
      if (id == kHiddenServerItem) continue;
      if (id == kSiteExpServerItem) {
        const Value level = staticRow(staticRows_.roleExp, playerLevel(*this));
        count *= platform::intValue(platform::get(level, "siteExp"));
        id = kSiteExpShownItem;
      }
      row = staticRow(staticRows_.item, id);
      qualityRow = row;
    } else if (kind == "e") {
      row = staticRow(staticRows_.equipment, id);
      qualityRow = staticRow(staticRows_.equipmentSet, platform::intValue(platform::get(row, "sid")));
    } else if (kind == "f") {
      row = qualityRow = staticRow(staticRows_.fate, id);
    } else if (kind == "c") {
      row = qualityRow = staticRow(staticRows_.car, id);
    } else if (kind == "r") {
      row = qualityRow = staticRow(staticRows_.role, id);
    } else {
      continue;
    }
    if (!row.is_object() || !row.get_object().contains("name")) continue;
    Dict entry;
    entry["name"] = platform::stringValue(platform::get(row, "name"));
    entry["count"] = count;
    const std::int32_t quality = platform::intValue(platform::get(qualityRow, "quality"));
    if (quality > 0) entry["quality"] = quality;
    entries.emplace_back(std::move(entry));
  }
  return entries;
}

Dict GameConfigure::getItemUpdateData(const Value& delta) const {
  Dict changes;
  if (!delta.is_object()) return changes;
  const auto owned = stacksById(bagList("item"));
  // A stack that the delta deletes is gone, whatever else the delta says of it.
  std::unordered_set<std::int32_t> deleted;
  for (const Value& idValue : platform::listValue(platform::get(delta, "delIids"))) {
    const std::int32_t id = platform::intValue(idValue);
    const auto stack = owned.find(id);
    if (!deleted.insert(id).second || stack == owned.end()) continue;
    addTo(changes, decimal(platform::intValue(platform::get(*stack->second, "iid"))),
          -stackCount(stack->second));
  }
  for (const Value* entry : lastById(platform::listValue(platform::get(delta, "item")))) {
    const std::int32_t id = entryId(*entry);
    if (deleted.contains(id)) continue;
    const auto stack = owned.find(id);
    const std::int64_t before = stack == owned.end() ? 0 : stackCount(stack->second);
    addTo(changes, decimal(platform::intValue(platform::get(*entry, "iid"))), stackCount(entry) - before);
  }
  return changes;
}
