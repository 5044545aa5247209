#pragma once
// The single player-state store: the account bookkeeping of BaseGameConfig
// and the signed-in player's state built on it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/BaseGameConfig.h"
#include "data/GameDB.h"

class GameConfigure : public BaseGameConfig {
 public:
  // The one store of the process, made on first use.
  static GameConfigure& shared();

  // The server time in seconds, as the link last set it.
  std::int32_t time() const { return time_; }
  void setTime(std::int32_t time) { time_ = time; }

  // ---- Life cycle, the player list, client attributes and the "player"
  // fields (GameConfigure.cpp, GameConfigurePlayer.cpp).

  // ---- Bag lists and lookups (GameConfigureBag.cpp).
  //
  // The bag is the record's "ilist": lists "equip", "item", "fate", "car" and
  // "gem" of entries with an instance "id". Getters answer copies (empty
  // lists, null entries when there is nothing); an edit copies the list and
  // the "ilist" dictionary, changes the copies and stores "ilist" whole.
  // Ids match by the integer value of "id", first entry in list order.

  // The static rows the bag and the reward lists read, one function per
  // getter; a missing function answers no row. gameDBRows() asks GameDB.
  struct StaticRows {
    std::function<GameRecord()> itemTable;  // the whole "item" table
    std::function<platform::Value(std::int64_t)> item, equipment, equipmentSet, fate, car, role, jewel,
        roleExp;
  };
  static StaticRows gameDBRows();
  void setStaticRows(StaticRows rows) { staticRows_ = std::move(rows); }

  platform::List getPlayerEquipmentList() const;
  platform::List getPlayerItemList() const;
  platform::List getPlayerFateList() const;
  platform::List getPlayerCarList() const;
  platform::List getPlayerJewels() const;
  platform::Value getPlayerEquipInfoById(std::int32_t id) const;
  platform::Value getPlayerItemInfoById(std::int32_t id) const;
  platform::Value getPlayerFateInfoById(std::int32_t id) const;
  platform::Value getPlayerCarInfoById(std::int32_t id) const;
  platform::Value getPlayerJewelInfoById(std::int32_t id) const;
  // The first equipment entry of static equipment `eid`.
  platform::Value getPlayerEquipInfoWithBaseId(std::int32_t eid) const;
  // The sum of "count" over the stacks of static item `iid` (saturating).
  std::int32_t getPlayerItemCountByIid(std::int32_t iid) const;
  platform::List getPlayerItemListByIid(std::int32_t iid) const;
  // The stacks whose static item row has "type" `type`; stacks without a
  // row are left out.
  platform::List getPlayerItemByType(std::int32_t type) const;
  // The "id" of a static item row whose "name" is exactly `name`, else -1.
  std::int32_t getItemIdByName(std::string_view name) const;

  // Removals store the list even when no entry matched.
  void removeEquipment(std::int32_t id);
  void removeItem(std::int32_t id);
  void removeFate(std::int32_t id);
  // Appends a fate that has all of "id", "pid", "fid", "level", "exp",
  // "used" and "isTrade"; anything else is refused.
  void addFate(const platform::Value& fate);
  void updateRoleArray(const platform::List& roles);
  void updateEquipmentArray(const platform::List& equipment);
  void updateFateArray(const platform::List& fates);
  void updateItemArray(const platform::List& items);
  void updateJewelArray(const platform::List& jewels);

  // ---- Wait items, buffs, union, VIP and other fields (GameConfigureFields.cpp).
  //
  // Edits copy the value, change the copy and store it whole; none posts a
  // notification or sends a request.

  // "iwait": rewards waiting to be fetched, {"id", "pid", "type", "items"}.
  platform::List getPlayerWaitItemList() const;
  // The entries of `type` in list order; nothing for a type outside 1 to 4.
  std::optional<platform::List> getPlayerWaitItemListByType(std::int32_t type) const;
  void addPlayerWaitItem(const platform::List& entries);
  // Removes the first entry of each id.
  void removePlayerWaitItem(const platform::List& ids);
  // The entry with that "id", null when there is none.
  platform::Value getPlayerWaitItemInfoById(std::int32_t id) const;
  // Replaces the last buff whose "t" is `type` by `buff`, appended at the end.
  void setPlayerBuff(const platform::Dict& buff, std::int32_t type);
  // The first buff of `type` whose "et" is later than time(); else null.
  platform::Value getPlayerBuffByType(std::int32_t type) const;
  // The "ally" dictionary, null when there is none.
  platform::Value getPlayerAlly() const;
  // Merges `ally` over the stored union (its keys win) and keeps its "name"
  // also under "n"; anything but a dictionary is refused.
  void setPlayerAlly(const platform::Value& ally);
  void removePlayerAlly();
  // "mail" as stored.
  platform::Value getPlayerMails() const;
  // "vip", an empty dictionary when there is none.
  platform::Dict getVipConfig() const;
  // Stores a dictionary as "vip"; anything else is refused.
  void updateVipConfig(const platform::Value& vip);
  std::int32_t getPlayerVipLevel() const;
  // True while the player's "Payed" is 0 or absent; false without a player.
  bool checkPlayerIsFirstRecharge() const;
  // Sets the player's "Payed" to 1; nothing without a player.
  void closePlayerFirstRecharge();

  // ---- Package updates and reward lists (GameConfigurePackage.cpp).
  //
  // A package delta holds new totals ("coin1", "coin2", "coin3", "exp",
  // "train"), entries to upsert by "id" ("role", "wait", "equip", "item",
  // "fate", "car", "gem") and ids to delete ("delWids", "delEids", "delIids",
  // "delFids", "delCids", "delGids"). Reward lists and count changes compare
  // the delta with the record as it still is: build them before the merge.

  // Merges a delta: new totals into "player" (then posts
  // "ConnPost_updatePlayerInfo"), heroes, waiting rewards and bag entries
  // upserted by "id" and deleted by id (a deletion wins), then posts
  // "ConnPost_updatePackage" with the delta. Only the parts the delta names
  // are stored; a stored "ilist" has all five lists. A merged list keeps its
  // entries' order, a replaced entry in its place, new entries at the end;
  // entries that are no dictionary are dropped. Anything but a dictionary
  // changes and posts nothing.
  void updatePackage(const platform::Value& delta);

  // Reward kinds of getPackageItemTips and of the type filter.
  static constexpr std::int32_t kRewardCoin1 = 2;
  static constexpr std::int32_t kRewardCoin2 = 3;
  static constexpr std::int32_t kRewardCoin3 = 4;
  static constexpr std::int32_t kRewardExp = 5;
  static constexpr std::int32_t kRewardTrain = 6;
  static constexpr std::int32_t kRewardEquipment = 7;
  static constexpr std::int32_t kRewardItem = 8;
  static constexpr std::int32_t kRewardFate = 9;
  static constexpr std::int32_t kRewardCar = 10;
  static constexpr std::int32_t kRewardRole = 11;
  static constexpr std::int32_t kRewardJewel = 15;
  // Type filters beside the single kinds: everything, everything but
  // experience.
  static constexpr std::int32_t kRewardAll = 1;
  static constexpr std::int32_t kRewardAllButExp = 14;

  // The reward list of a delta: {"name", "count" (negative for a loss),
  // "quality" when known, "rid" for heroes}, currencies, experience and
  // training points, then equipment, items, fates, mounts, heroes and
  // jewels that `type` admits. With isAdd only currency gains are listed.
  // Nothing for a delta that is no dictionary or a list that would be empty.
  // Clears the level-up mark.
  std::optional<platform::List> getPackageAddData(const platform::Value& delta,
                                                  std::int32_t type = kRewardAll, bool isAdd = false);
  // Reward entries of `kind` for decimal static id (or currency key) ->
  // amount; ids without a static row give none.
  platform::List getPackageItemTips(const platform::Dict& amounts, std::int32_t kind) const;
  // Static id -> amount for one list of a delta: new equipment, fates,
  // mounts, jewels and heroes (an "id" not owned yet) counted by static id;
  // items as the change of count per stack, summed by "iid".
  platform::Dict handleEquipsInfo(const platform::List& entries) const;
  platform::Dict handleItemsInfo(const platform::List& entries) const;
  platform::Dict handleFatesInfo(const platform::List& entries) const;
  platform::Dict handleCarsInfo(const platform::List& entries) const;
  platform::Dict handleRolesInfo(const platform::List& entries) const;
  platform::Dict handleGemsInfo(const platform::List& entries) const;
  // Remembers the player's level and experience for the next reward list,
  // which then counts the experience gained across a level-up.
  void markPlayerProperty();
  // The reward list of server reward items {"t" kind letter, "i" static id,
  // "c" count}: items ("i"; 7 is left out, 5 shows as item 4 times the
  // "siteExp" of the player's level), equipment, fates, mounts and heroes.
  platform::List getPackageAddDataWithServer(const platform::List& items) const;
  // Decimal "iid" -> net change of count that the delta brings.
  platform::Dict getItemUpdateData(const platform::Value& delta) const;

  // ---- Error texts and per-player settings (GameConfigureSettings.cpp).
  // A new table of the arena's error codes: the decimal code -> the bundle's
  // text of "configure_error_<code>" ("" when the bundle has none).
  platform::Dict initErrorMessage() const;
  // The player's own "error" table when one is stored, else a new table.
  platform::Dict getErrorMessage() const;
  // The text of `code` (a number or its decimal text); nothing when the
  // table has no such code.
  std::optional<std::string> getErrorMessage(const platform::Value& code) const;
  // A setting of the entered player (player id 0 before one is entered),
  // kept in the user defaults under "<key>+<player id>" and written out at once.
  void recordPlayerSetting(std::string_view key, platform::Value value);
  // The setting, null when it was never stored.
  platform::Value getPlayerRecord(std::string_view key) const;
  // The local data record (getLocalData).
  platform::Dict getPlayerRecord() const { return getLocalData(); }

 private:
  // The bag list `name` as stored (an empty list when there is none); valid
  // until the next edit of the record.
  const platform::List& bagList(std::string_view name) const;
  // Stores `list` as the bag list `name` in a copy of "ilist".
  void storeBagList(std::string_view name, platform::List list);

  // No rows until the program connects GameDB: setStaticRows(gameDBRows()).
  StaticRows staticRows_;

  // "<key>+<id of the record's player>".
  std::string playerSettingKey(std::string_view key) const;

  std::int32_t time_ = 0;
};

// Inline, so that only a program that connects the rows links GameDB's getters.
inline GameConfigure::StaticRows GameConfigure::gameDBRows() {
  StaticRows rows;
  rows.itemTable = [] { return GameDB::shared().readDB("item"); };
  rows.item = [](std::int64_t id) { return GameDB::shared().getItemInfo(id); };
  rows.equipment = [](std::int64_t id) { return GameDB::shared().getEquipmentInfo(id); };
  rows.equipmentSet = [](std::int64_t id) { return GameDB::shared().getEquipmentSetInfo(id); };
  rows.fate = [](std::int64_t id) { return GameDB::shared().getFateInfo(id); };
  rows.car = [](std::int64_t id) { return GameDB::shared().getCarInfo(id); };
  rows.role = [](std::int64_t id) { return GameDB::shared().getRoleInfo(id); };
  rows.jewel = [](std::int64_t id) { return GameDB::shared().getJewelInfo(id); };
  rows.roleExp = [](std::int64_t level) { return GameDB::shared().getRoleExpInfo(level); };
  return rows;
}
