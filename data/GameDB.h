#pragma once
// The static game data: sixty tables that the client downloads from the web
// server when the server list announces a new data version, stores as
// enciphered record files (names and passwords in the keychain) and serves
// through a memory cache whose entries leave memory three ticks of a
// one-second timer after their last use. The getters read rows as the
// server's JSON gives them and add nothing.
//
// Records are shared, immutable dictionaries: a getter of a whole record
// answers the record (null when it is not stored), a row getter a copy of
// the row (null when there is none). The cache is safe to read from any
// thread; the download chain and its notifications run on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

using GameRecord = std::shared_ptr<const platform::Dict>;

class GameDB : public platform::Object {
 public:
  // The one instance, made on first use; it starts the life timer.
  static GameDB& shared();
  // Stops the life timer, empties the memory cache and ends the instance.
  static void stopAll();
  static void remove();
  // Empties the memory cache (a memory warning).
  static void freeMemory();
  // Deletes the stored records and the downloaded files (the keychain items stay).
  static void cleanCache();
  static void startTimer();
  static void stopTimer();
  // One tick of the life timer.
  static void updataTime();

  // ---- Download and local cache.
  // Posts "ConnPost_updateDB_Over" and answers false when `version` is the
  // stored one; otherwise posts "ConnPost_updateDB_start", starts the
  // download chain and answers true.
  bool checkOutVersion(std::int32_t version);
  void downloadDB();
  // A stored record, through the memory cache; null when none.
  GameRecord readDB(std::string_view name);
  bool checkHasRecord(std::string_view name);

  // ---- Getters (rows: null Value when missing).
  platform::Value getInfo(std::string_view table, std::int64_t id);
  platform::Value getRoleInfo(std::int64_t id);
  GameRecord getRoleList();
  platform::Value getRoleByIndex(std::int64_t index);
  platform::Value getArmInfo(std::int64_t id);
  platform::Value getCarInfo(std::int64_t id);
  platform::Value getEquipmentInfo(std::int64_t id);
  platform::Value getEquipmentSetInfo(std::int64_t id);
  platform::Value getFateInfo(std::int64_t id);
  platform::Value getFateRateInfo(std::int64_t id);
  platform::Value getFateCostInfo(std::int64_t id);
  platform::Value getItemInfo(std::int64_t id);
  platform::Value getMonsterInfo(std::int64_t id);
  platform::Value getNpcInfo(std::int64_t id);
  platform::Value getRewardInfo(std::int64_t id);
  platform::Value getJewelShopInfo(std::int64_t id);
  platform::Value getJewelInfo(std::int64_t id);
  platform::Value getSkillInfo(std::int64_t id);
  platform::Value getSkillStateInfo(std::int64_t id);
  platform::Value getPositionInfo(std::int64_t id);
  platform::Value getBFTaskInfo(std::int64_t id);
  platform::Value getStateInfo(std::int64_t id);
  platform::Value getMapInfo(std::int64_t id);
  platform::Value getStageInfo(std::int64_t id);
  platform::Value getChapterInfo(std::int64_t id);
  platform::Value getIronRateInfo(std::int64_t id);
  platform::Value getFeteRateInfo(std::int64_t id);
  platform::Value getFightInfo(std::int64_t id);
  platform::Value getTimeBoxInfo(std::int64_t id);
  platform::Value getDeepBoxInfo(std::int64_t id);
  platform::Value getDeepPositionInfo(std::int64_t id);
  platform::Value getDeepGuardInfo(std::int64_t id);
  platform::Value getFootBuffInfo(std::int64_t id);
  platform::Value getAllyLevel(std::int64_t id);
  platform::Value getAllyRight(std::int64_t id);
  platform::Value getAllyGrave(std::int64_t id);
  platform::Value getFusionInfo(std::int64_t id);
  platform::Value getShopInfo(std::int64_t id);
  platform::Value getRuleInfo(std::int64_t id);
  // "%d" of id -> row, for the ids (numbers or texts) that have a row.
  platform::Dict getRoleInfosByIds(const platform::List& ids);
  platform::Dict getArmInfoByIds(const platform::List& ids);
  platform::Dict getEquipmentInfoByIds(const platform::List& ids);
  platform::Dict getEquipmentSetInfoByIds(const platform::List& ids);
  platform::Dict getFateInfoByIds(const platform::List& ids);
  platform::Dict getItemInfoByIds(const platform::List& ids);
  platform::Dict getSkillInfoByIds(const platform::List& ids);
  platform::Dict getJewelInfoByIds(const platform::List& ids);
  platform::Value getRoleExpInfo(std::int64_t level);
  platform::Value getArmExpInfo(std::int64_t level);
  platform::Value getEquipmentsStrengInfo(std::int64_t level);
  platform::Value getEquipmentsMoveInfo(std::int64_t level);
  GameRecord getEquipmentsStrengTable();
  platform::Value getDireShopInfo(std::int64_t itemId);
  platform::Value getRoleLevelInfo(std::int64_t roleId, std::int64_t level);
  platform::Value getArmLevelInfo(std::int64_t armId, std::int64_t level);
  platform::Value getEquipmentLevelInfo(std::int64_t equipmentId, std::int64_t level);
  platform::Value getFateLevelInfo(std::int64_t fateId, std::int64_t level);
  platform::Value getPositionLevelInfo(std::int64_t positionId, std::int64_t level);
  platform::Value getJewelLevelInfoWithLevel(std::int64_t jewelId, std::int64_t level);
  platform::Value getMonsterLevelInfo(std::int64_t monsterId, std::int64_t level);
  platform::Dict getJewelLevelInfoWithLevels(std::int64_t jewelId, const platform::List& levels);
  platform::Dict getFateLevelInfoWithLevels(std::int64_t fateId, const platform::List& levels);
  platform::Value getTaskInfo(std::int64_t type, std::int64_t taskId);
  platform::List getDailyByType(std::int64_t type);
  platform::Value getFightTips(std::int64_t id);
  platform::Value getLoadingTips(std::int64_t id);
  GameRecord getPositionList();
  platform::List getFootBuffs();
  platform::List getSkillStautsIds(std::int64_t skillId);
  platform::List getNames();
  platform::Value getIntro(std::int64_t step);
  platform::Value getBossLevelInfoBydId(std::int64_t id);
  platform::Value getDaySuccessInfo(std::int64_t id);
  platform::Value getfuncsInfo(std::int64_t id);
  platform::Value getEverSuccessInfo(std::int64_t id);
  platform::Value getBFTaskInfo(std::int64_t taskId, std::int64_t quality);
  // The "info" text of the error code's row; "" when there is none.
  std::string getErrorMsg(std::int64_t code);
  GameRecord getFusionTable();
  // The "setting" record (key -> value); null when it is not stored.
  GameRecord getGlobalConfig();
  std::int64_t mapRolesMax();
};
