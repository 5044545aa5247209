/*
 * Holds the player store's one process-wide instance, its table of static-row lookups, the choice
 * of a character from the account's list, client attributes, and the reload of the whole record.
 * Row lookups go through replaceable functions that by default ask GameDB. A reload runs in two
 * steps: a request names this store as its target, and the reply replaces the record only after it
 * passes the checks. Listeners are notified last, so they read the new data.
 */
#include "data/GameConfigure.h"

#include <utility>

#include "data/GameDB.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

// A function-local static, so the holder exists from the first call, whichever of shared() or
// stopAll() makes it.
Ref<GameConfigure>& sharedStore() {
  static Ref<GameConfigure> store;
  return store;
}

bool succeeded(const Value& reply) { return platform::intValue(platform::get(reply, "s")) == 1; }

}  // namespace

// The test and the creation are separate steps without a lock, so calls must not race. The caller
// gets a plain reference that keeps nothing alive: fetch it again after stopAll() instead of
// holding on to it.
GameConfigure& GameConfigure::shared() {
  Ref<GameConfigure>& store = sharedStore();
  if (!store) store = make<GameConfigure>();
  return *store;
}

void GameConfigure::stopAll() { sharedStore().reset(); }

GameConfigure::GameConfigure() : staticRows_(defaultStaticRows()) {}

GameConfigure::GameConfigure(platform::UserDefaults& defaults, platform::Keychain& keychain,
                             DeviceIdentity& identity)
    : BaseGameConfig(defaults, keychain, identity), staticRows_(defaultStaticRows()) {}

// No static data is read yet: every row answers null, so nothing is capped.
GameConfigure::StaticRows GameConfigure::defaultStaticRows() {
  // Each function looks up GameDB::shared() when it is called, not here, so building a store reads
  // no rows.
  StaticRows rows;
  rows.itemTable = [] { return GameDB::shared()->readDB("item"); };
  rows.item = [](std::int64_t id) { return GameDB::shared()->getItemInfo(id); };
  rows.equipment = [](std::int64_t id) { return GameDB::shared()->getEquipmentInfo(id); };
  rows.equipmentSet = [](std::int64_t id) { return GameDB::shared()->getEquipmentSetInfo(id); };
  rows.fate = [](std::int64_t id) { return GameDB::shared()->getFateInfo(id); };
  rows.car = [](std::int64_t id) { return GameDB::shared()->getCarInfo(id); };
  rows.role = [](std::int64_t id) { return GameDB::shared()->getRoleInfo(id); };
  rows.jewel = [](std::int64_t id) { return GameDB::shared()->getJewelInfo(id); };
  rows.roleExp = [](std::int64_t level) { return GameDB::shared()->getRoleExpInfo(level); };
  rows.task = [](std::int64_t type, std::int64_t id) { return GameDB::shared()->getTaskInfo(type, id); };
  rows.funcs = [](std::int64_t id) { return GameDB::shared()->getfuncsInfo(id); };
  rows.chapter = [](std::int64_t id) { return GameDB::shared()->getChapterInfo(id); };
  rows.map = [](std::int64_t id) { return GameDB::shared()->getMapInfo(id); };
  rows.arm = [](std::int64_t id) { return GameDB::shared()->getArmInfo(id); };
  rows.position = [](std::int64_t id) { return GameDB::shared()->getPositionInfo(id); };
  rows.armLevel = [](std::int64_t armId, std::int64_t level) {
    return GameDB::shared()->getArmLevelInfo(armId, level);
  };
  rows.roleLevel = [](std::int64_t rid, std::int64_t level) {
    return GameDB::shared()->getRoleLevelInfo(rid, level);
  };
  rows.equipmentLevel = [](std::int64_t part, std::int64_t level) {
    return GameDB::shared()->getEquipmentLevelInfo(part, level);
  };
  rows.fateLevel = [](std::int64_t fid, std::int64_t level) {
    return GameDB::shared()->getFateLevelInfo(fid, level);
  };
  rows.skill = [](std::int64_t id) { return GameDB::shared()->getSkillInfo(id); };
  rows.jewelLevel = [](std::int64_t gid, std::int64_t level) {
    return GameDB::shared()->getJewelLevelInfoWithLevel(gid, level);
  };
  rows.equipmentStrengTable = [] { return GameDB::shared()->getEquipmentsStrengTable(); };
  rows.positionLevel = [](std::int64_t posId, std::int64_t level) {
    return GameDB::shared()->getPositionLevelInfo(posId, level);
  };
  rows.setting = [](std::string_view key) {
    // The local handle keeps the settings record alive while the value is copied out of it;
    // without a record the answer is null.
    GameRecord setting = GameDB::shared()->getGlobalConfig();
    return setting ? platform::Value(platform::get(*setting, key)) : platform::Value();
  };
  return rows;
}

GameConfigure::~GameConfigure() { time_ = 0; }

std::int32_t GameConfigure::getPlayerCount() const {
  return static_cast<std::int32_t>(platform::listValue(platform::get(userInfo(), "players")).size());
}

std::int32_t GameConfigure::getLastLoginPlayerId() const {
  const List& players = platform::listValue(platform::get(userInfo(), "players"));
  if (players.empty()) return -1;
  const Value* latest = nullptr;
  std::int64_t latestLogout = 0;
  // The strict comparison from 0 keeps the first of equal times and passes over characters without
  // a logout time. With "tLogout" 0, 50, 50 the second character is chosen; with 0, 0 `latest`
  // stays null and the first one is used.
  for (const Value& player : players) {
    const std::int64_t logout = platform::int64Value(platform::get(player, "tLogout"));
    if (logout > latestLogout) {
      latest = &player;
      latestLogout = logout;
    }
  }
  return platform::intValue(platform::get(latest ? *latest : players.front(), "id"));
}

Value GameConfigure::getPlayerById(std::int32_t playerId) const {
  std::optional<List> players = getPlayerList();
  if (!players) return nullptr;
  for (Value& player : *players) {
    // `player` refers into the local copy of the list, so moving from it saves a second copy and
    // leaves the account record as it was.
    if (platform::intValue(platform::get(player, "id")) == playerId) return std::move(player);
  }
  return nullptr;
}

Value GameConfigure::getPlayerCliAttr(std::string_view key) const {
  return platform::get(getDataBykey(playerrecord::kClientAttributes), key);
}

void GameConfigure::setPlayerCliAttr(std::string_view key, const Value& value) {
  if (key.empty() || value.is_null()) return;
  Dict attributes = platform::dictValue(getDataBykey(playerrecord::kClientAttributes));
  attributes[key] = value;
  // The dictionary is stored whole, so it must start from the current attributes or the other keys
  // would be lost. The request below carries only the changed pair.
  addData(std::move(attributes), playerrecord::kClientAttributes);
  GameConnection::request("cliAttrSet", Dict{{"key", key}, {"value", value}}, nullptr, {});
}

void GameConfigure::reloadPlayerAllData() {
  // Nothing is cleared here: the old record stays readable until a good reply arrives.
  GameConnection::request("init", Dict(), this, VX_SEL(GameConfigure::didReloadPlayerAllData));
}

void GameConfigure::didReloadPlayerAllData(const Value& reply, const Value& /*args*/) {
  // The result can be dropped because a refused reply leaves the record unchanged and posts
  // nothing.
  takeReloadedRecord(reply);
}

bool GameConfigure::takeReloadedRecord(const Value& reply) {
  const Value& record = platform::get(reply, "d");
  // Both checks come before the first change, and get_object() below relies on the second one.
  if (!succeeded(reply) || !record.is_object()) return false;
  resetPlayerData(record.get_object());
  // The posts must follow the reset, or a listener that reads the store would still see the old
  // record.
  GameConnection::post(kConnPost_getPlayerInfo);
  GameConnection::post(kConnPost_updatePlayerInfo);
  GameConnection::post(kConnPost_finishChapter);
  return true;
}
