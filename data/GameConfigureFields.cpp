// The smaller fields of the player record: rewards waiting to be fetched
// ("iwait"), timed buffs ("buff"), the union ("ally"), mail, VIP data and the
// first top-up flag.

#include <utility>

#include "data/GameConfigure.h"
#include "data/GameConfigureLists.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

// Wait entry types: the star-gazing room, the chapter challenge, fishing and
// mail.
constexpr std::int32_t kFirstWaitType = 1;
// Inclusive upper bound, so a new wait type must raise it or getPlayerWaitItemListByType will
// refuse it.
constexpr std::int32_t kLastWaitType = 4;

}  // namespace

List GameConfigure::getPlayerWaitItemList() const { return platform::listValue(getDataBykey("iwait")); }

// No value means that the type is out of range; an empty list means that the type is valid but
// nothing of it is waiting.
std::optional<List> GameConfigure::getPlayerWaitItemListByType(std::int32_t type) const {
  if (type < kFirstWaitType || type > kLastWaitType) return std::nullopt;
  List entries;
  for (const Value& entry : platform::listValue(getDataBykey("iwait"))) {
    if (entry.is_object() && platform::intValue(platform::get(entry, "type")) == type)
      entries.push_back(entry);
  }
  return entries;
}

// Appends the dictionaries and skips other values. Ids already in the list are not looked for, so
// passing an entry twice stores it twice.
void GameConfigure::addPlayerWaitItem(const List& entries) {
  if (entries.empty()) return;
  List list = platform::listValue(getDataBykey("iwait"));
  for (const Value& entry : entries) {
    if (entry.is_object()) list.push_back(entry);
  }
  addData(std::move(list), "iwait");
}

// Removes all the given ids from one copy and stores it once at the end.
void GameConfigure::removePlayerWaitItem(const List& ids) {
  if (ids.empty()) return;
  List list = platform::listValue(getDataBykey("iwait"));
  for (const Value& id : ids) recordlist::removeFirstById(list, platform::intValue(id));
  addData(std::move(list), "iwait");
}

Value GameConfigure::getPlayerWaitItemInfoById(std::int32_t id) const {
  return recordlist::copyOf(recordlist::findById(platform::listValue(getDataBykey("iwait")), id));
}

// Replaces a buff of the given type. The match uses the type argument, not the new buff's own "t",
// and the new buff goes to the end of the list instead of taking the old one's place.
void GameConfigure::setPlayerBuff(const Dict& buff, std::int32_t type) {
  List list = platform::listValue(getDataBykey("buff"));
  // Walks from the back and steps before reading, so the first entry is checked too. Only the last
  // match is erased.
  for (auto it = list.end(); it != list.begin();) {
    --it;
    if (it->is_object() && platform::intValue(platform::get(*it, "t")) == type) {
      list.erase(it);
      break;
    }
  }
  list.emplace_back(buff);
  addData(std::move(list), "buff");
}

Value GameConfigure::getPlayerBuffByType(std::int32_t type) const {
  for (const Value& buff : platform::listValue(getDataBykey("buff"))) {
    // An expired buff does not end the search, so a later one of the same type can still be
    // returned.
    if (!buff.is_object() || platform::intValue(platform::get(buff, "t")) != type) continue;
    // A buff that ends at the current server time has expired.
    if (platform::int64Value(platform::get(buff, "et")) - time() > 0) return buff;
  }
  return nullptr;
}

Value GameConfigure::getPlayerAlly() const {
  const Value& ally = getDataBykey("ally");
  return ally.is_object() ? ally : Value();
}

// Merges into the stored union: fields given here overwrite, and the others stay.
void GameConfigure::setPlayerAlly(const Value& ally) {
  if (!ally.is_object()) return;
  Dict merged = platform::dictValue(getDataBykey("ally"));
  for (const auto& field : ally.get_object()) merged[field.key()] = field.value();
  // A given "name" is also stored as "n", overriding an "n" passed in the same call.
  if (const auto name = ally.get_object().find("name"); name != ally.get_object().end()) {
    merged["n"] = name->value();
  }
  addData(std::move(merged), "ally");
}

void GameConfigure::removePlayerAlly() { removeData("ally"); }

Value GameConfigure::getPlayerMails() const { return getDataBykey("mail"); }

Dict GameConfigure::getVipConfig() const { return platform::dictValue(getDataBykey("vip")); }

// Replaces the VIP data as a whole, unlike the merge in setPlayerAlly.
void GameConfigure::updateVipConfig(const Value& vip) {
  if (vip.is_object()) addData(vip, "vip");
}

// The level is read from the "player" record, not from the "vip" data that getVipConfig returns.
// The bag capacity depends on it.
std::int32_t GameConfigure::getPlayerVipLevel() const {
  return platform::intValue(platform::get(getDataBykey("player"), "vip"));
}

// Without a player record the answer is false, so the first top-up is not offered before the data
// is there.
bool GameConfigure::checkPlayerIsFirstRecharge() const {
  const Value& player = getDataBykey("player");
  return player.is_object() && platform::intValue(platform::get(player, "Payed")) == 0;
}

void GameConfigure::closePlayerFirstRecharge() {
  const Value& stored = getDataBykey("player");
  if (!stored.is_object()) return;
  // The stored record is read through a const reference, so the flag is set on a copy that then
  // replaces the whole "player" entry.
  Dict player = stored.get_object();
  player["Payed"] = 1;
  addData(std::move(player), "player");
}
