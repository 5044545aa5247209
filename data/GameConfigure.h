#pragma once
// The single player-state store: the account bookkeeping of BaseGameConfig
// and the signed-in player's state built on it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/BaseAttribute.h"
#include "data/BaseGameConfig.h"
#include "data/GameDB.h"
#include "data/questStatus.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Value.h"

class GameConfigure : public BaseGameConfig {
 public:
  // The one store of the process, made on first use.
  static GameConfigure& shared();

  // The server time in seconds, as the link last set it.
  std::int32_t time() const { return time_; }
  void setTime(std::int32_t time) { time_ = time; }

  // ---- Life cycle, the player list, client attributes and the "player"
  // fields (GameConfigure.cpp, GameConfigurePlayer.cpp).
  //
  // The record is read and changed on the main thread only. Background work
  // never calls these getters: it takes what it reads as a snapshot on the
  // main thread (as PlayerDataHelper::takePowerSnapshot does). Every edit
  // copies the top-level value it changes, changes the copy and stores it
  // back with addData. Getters of a missing field answer 0, an empty text or
  // nothing (the level answers 1 when the record has no "player").

  // Over the standard user defaults, keychain and device identity.
  GameConfigure();
  // Over the given ones, which must outlive the store.
  GameConfigure(platform::UserDefaults& defaults, platform::Keychain& keychain, DeviceIdentity& identity);
  // The server time goes back to 0, then the record is freed.
  ~GameConfigure() override;

  // Releases the one store; the next shared() makes a new one.
  static void stopAll();
  // Called by the world scene when the game starts; there is nothing to load.
  void loadData() {}

  // While false (inside the chapter challenge), position changes on the
  // same map send no "move". True by default; kept across player changes.
  bool isCanSendMove() const { return isCanSendMove_; }
  void setIsCanSendMove(bool canSend) { isCanSendMove_ = canSend; }

  // The account's characters ("players" of the account record).
  std::int32_t getPlayerCount() const;
  // The character to enter: -1 without characters; else the "id" of the one
  // with the latest "tLogout" above 0 (the first of those that tie), or of
  // the first character when none has left yet.
  std::int32_t getLastLoginPlayerId() const;
  // The character of getPlayerList() with this "id"; null when none.
  platform::Value getPlayerById(std::int32_t playerId) const;

  // Client attributes: values the client keeps on the server for itself.
  // The stored value of `key` in "cliAttr", null when none.
  platform::Value getPlayerCliAttr(std::string_view key) const;
  // Stores the value under `key` in "cliAttr" and sends "cliAttrSet"
  // {"key", "value"} without a callback (a refusal leaves the local value).
  // An empty key or a null value does nothing.
  void setPlayerCliAttr(std::string_view key, const platform::Value& value);

  // Getters of "player".
  // A copy of "player"; an empty dictionary when there is none.
  platform::Dict getPlayerInfo() const;
  // "level"; 1 when the record has no "player" (0 when "player" has no level).
  std::int32_t getPlayerLevel() const;
  std::int32_t getPlayerRole() const;
  std::string getPlayerName() const;
  std::int32_t getPlayerMoney() const;
  std::int32_t getPlayerCoin2() const;
  std::int32_t getPlayerCoin3() const;
  // "coin3" + "coin2", without overflow.
  std::int64_t getPlayerIngot() const;
  std::int32_t getPlayerExp() const;
  std::int32_t getPlayerTrain() const;

  // Updaters of "player": each sets one field in a copy of "player" and
  // stores it (nothing is stored while the record has no "player"); none
  // sends a request. Money, ingots and training points then post
  // "ConnPost_updatePlayerInfo".
  void updatePlayerMoney(std::int32_t coin1);
  void updatePlayerIngot(std::int32_t coin2);
  void updatePlayerIngotEx(std::int32_t coin3);
  void updatePlayerTrain(std::int32_t train);
  void updatePlayerState(std::int32_t state);
  // Stores the experience. At or above the top level (the setting
  // "playerMaxLevel", M), it is capped at one less than the "exp" of the
  // "role_exp" row of level M + 1; without that row (or with no usable
  // "exp" in it) the stored experience stays as it was. Without the setting
  // (or with one below 1) there is no cap.
  void setPlayerExp(std::int32_t exp);
  void setPlayerCar(platform::Value car);
  // Replaces "player" whole and posts "ConnPost_updatePlayerInfo"; a value
  // that is not a dictionary does nothing.
  void updatePlayerInfo(const platform::Value& player);

  // Asks the server for the whole record again ("init").
  void reloadPlayerAllData();
  // A reply with "s" 1 and a dictionary "d" replaces the record with it and
  // posts "ConnPost_getPlayerInfo", "ConnPost_updatePlayerInfo" and
  // "ConnPost_finishChapter"; any other reply changes nothing.
  void didReloadPlayerAllData(const platform::Value& reply, const platform::Value& args);

  // ---- Bag lists and lookups (GameConfigureBag.cpp).
  //
  // The bag is the record's "ilist": lists "equip", "item", "fate", "car" and
  // "gem" of entries with an instance "id". Getters answer copies (empty
  // lists, null entries when there is nothing); an edit copies the list and
  // the "ilist" dictionary, changes the copies and stores "ilist" whole.
  // Ids match by the integer value of "id", first entry in list order.

  // Where the store reads static data, one function per getter (a function
  // left empty answers no row): the whole "item" table, rows by id or level,
  // values of "setting" and quest rows by type and id.
  struct StaticRows {
    std::function<GameRecord()> itemTable;
    std::function<platform::Value(std::int64_t)> item, equipment, equipmentSet, fate, car, role, jewel,
        roleExp;
    std::function<platform::Value(std::string_view key)> setting;
    std::function<platform::Value(std::int64_t type, std::int64_t id)> task;
    // The "funcs" row of a function id: "tid", the quest that opens it.
    std::function<platform::Value(std::int64_t)> funcs;
    // Rows of "chapter" and "map" by id.
    std::function<platform::Value(std::int64_t)> chapter, map;
    // Rows of "arm" (weapons) and "position" (formations) by id, and the
    // "arm_level" row of a weapon at a level.
    std::function<platform::Value(std::int64_t)> arm, position;
    std::function<platform::Value(std::int64_t armId, std::int64_t level)> armLevel;
    // Rows of a level group: "role_level" by role, "eq_level" by equipment
    // part, "fate_level" by fate, "pos_level" by formation.
    std::function<platform::Value(std::int64_t group, std::int64_t level)> roleLevel, equipmentLevel,
        fateLevel, positionLevel;
    // Rows of "skill" by id and the whole strengthening table ("str_eq").
    std::function<platform::Value(std::int64_t)> skill;
    std::function<GameRecord()> equipmentStrengTable;
    // The "gem_level" row of a jewel at a level.
    std::function<platform::Value(std::int64_t gid, std::int64_t level)> jewelLevel;
  };
  // The rows a new store reads: GameDB's.
  static StaticRows defaultStaticRows();
  void setStaticRows(StaticRows rows) { staticRows_ = std::move(rows); }
  // The rows the store reads; may be read from background work while nothing
  // sets new ones.
  const StaticRows& staticRows() const { return staticRows_; }

  platform::List getPlayerEquipmentList() const;
  platform::List getPlayerItemList() const;
  platform::List getPlayerFateList() const;
  platform::List getPlayerCarList() const;
  platform::List getPlayerJewels() const;
  // The fate list as stored, for a reader on the main thread that takes only
  // what it needs from it (an empty list when there is none); valid until the
  // next edit of the record.
  const platform::List& storedPlayerFateList() const { return bagList("fate"); }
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
  void updateRoleArray(platform::List roles);
  void updateEquipmentArray(platform::List equipment);
  void updateFateArray(platform::List fates);
  void updateItemArray(platform::List items);
  void updateJewelArray(platform::List jewels);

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

  // ---- Quest state in the record (GameConfigureQuests.cpp). Edits happen
  // only when the record has "task"; the quest actions are sent in any case.
  // "task"."tasks"; nothing when the record has no "task".
  std::optional<platform::List> getUserTaskList() const;
  void removeUserTaskList();
  // Appends the quest entries to "tasks".
  void addNewUserTasks(const platform::Value& tasks);
  // Removes the first entry whose "tid" (the quest row) is `taskRowId`.
  void removeUserTasksById(std::int64_t taskRowId);
  // Marks quest `questId` running and sends "taskActive".
  void startUserTask(std::int64_t questId);
  // Sets the step of quest `questId` and sends "taskUpdate".
  void updateUserTask(std::int64_t questId, std::int64_t step);
  // Marks quest `questId` done and sends "taskComplete" to `call` of `target`.
  void completeUserTask(std::int64_t questId, platform::Object* target, GameReplyCall call);
  // The words of "taskIds"; nothing without "task" or with no words.
  std::optional<std::vector<std::uint32_t>> getCompleteUserTaskList() const;
  // The quest row of that id in the main, branch, bounty or hidden table,
  // the first found; null when none.
  platform::Value getTaskInfoById(std::int64_t taskRowId) const;

  // ---- World map, chapters, map location, map NPCs and stages
  // (GameConfigureWorld.cpp, GameConfigureMap.cpp).
  //
  // Two world map texts of "chapter:map" entries: "player"."wMap", which the
  // server also keeps and the quest system changes with "worldMap", and the
  // client attribute "World--map", which the world map window keeps for
  // itself. An entry is replaced in its place, never by a search in the text.

  // "wMap" as decimal chapter -> map; the first entry of a chapter counts
  // (the one the edits below change). Empty when there is no "wMap".
  platform::Dict getUserWorldMap() const;
  // The text "wMap" would be with the chapter's first entry set to `map`
  // (appended when the chapter has none); nothing is stored.
  std::string getUserWorldMapForString(std::int32_t chapter, std::int32_t map) const;
  // Stores the text as "wMap"; an empty text changes nothing. Sends nothing.
  void setUserWorldMap(std::string_view text);
  // Sets the map of the chapter's first entry in "World--map" and sends it
  // ("cliAttrSet"). Nothing changes or is sent when "World--map" is missing,
  // has no entry of the chapter or already names that map.
  void updateUserWorldMap(std::int32_t chapter, std::int32_t map);
  // Appends the entry to "World--map" and sends it ("cliAttrSet"); an empty
  // entry does nothing.
  void addUserWorldMapWith(std::string_view entry);
  void addUserWorldMap(std::int32_t chapter, std::int32_t map);
  // The chapter's entry with the map its row opens on.
  void addUserWorldMap(std::int32_t chapter);
  // "chapter:mid" of the chapter's row; nothing for a chapter below 1, or
  // one without a row or without a map ("mid" above 0) in it.
  std::optional<std::string> getDefaultChapterMapInfo(std::int32_t chapter) const;

  // The "chapter" row of "player"."chapter"; null when there is none (or no
  // "player").
  platform::Value getChooseChapter() const;
  // True while the chapter is below 3 (also when it is missing).
  bool isPlayerOnOneOrChapter() const;
  // True when the current chapter row has an "id" and a true "start".
  bool isPlayerOnChapter() const;
  // True when quest `questId` is the current chapter's last ("endTid"); false
  // when the row has no "endTid".
  bool checkStopChapterTask(std::int64_t questId) const;
  // When quest `questId` is the chapter's last, sends "chapterComplete".
  void checkStopChapter(std::int64_t questId);
  // Whatever the reply, asks for the whole record again.
  void didChapterComplete(const platform::Value& reply, const platform::Value& args);
  // Asks for the whole record after a skipped chapter ("init").
  void forSkipChapterReload();
  // A reply with "s" 1 and a dictionary "d" replaces the record with it and
  // posts "ConnPost_getPlayerInfo", "ConnPost_updatePlayerInfo",
  // "ConnPost_finishChapter" and "ConnPost_skipChapterReload"; any other
  // reply changes nothing.
  void didForSkipChapterReload(const platform::Value& reply, const platform::Value& args);
  // The next chapter, at level 1; sends and posts nothing.
  void updatePlayerChapter();

  // Location. Stores "mapId" and "pos" (point text); on the map already
  // stored, while isCanSendMove(), first sends "move" {"pos"}. Nothing
  // without "player".
  void setPlayerLocation(const platform::Point& point, std::int32_t mapId);
  // The "map" row of "mapId"; null when there is none.
  platform::Value getUserMapInfo() const;
  // "preMId", the map left before the current one.
  std::int32_t getPlayerLastMapId() const;
  void updatePlayerLastMapId(std::int32_t mapId);

  // NPCs that quests placed on the maps: per map, a "map" entry {"mid",
  // "data"} holding a map NPC text.
  // The last entry of the map; when there is none a new {"mid", "data": ""}
  // that is not stored.
  platform::Dict getUserMapByMapId(std::int32_t mapId) const;
  // The map's NPCs parsed: {"nid", "point", "direction"[, "count"]}.
  platform::List getUserMapNPCByMapId(std::int32_t mapId) const;
  // Stores the text as the map's "data" (its entry moves to the end of
  // "map") and sends "mapUpdate" {"mid", "data"} to `call` of `target`.
  // Nothing is stored or sent while the record has no "map" list.
  void updateMapNPCData(std::string_view text, std::int32_t mapId, platform::Object* target,
                        GameReplyCall call);
  // Places the NPC at `point` facing `direction`; one already on the map
  // moves there (to the end of the list) and counts one more placement (an
  // entry without a count counts as one). Answers true.
  bool addUserMapNPC(std::int32_t npcId, std::int32_t mapId, const platform::Point& point,
                     std::int32_t direction, platform::Object* target, GameReplyCall call);
  // Counts one placement less: the NPC's entry goes at its last placement
  // (or when it has no count) and moves to the end otherwise. The text is
  // stored and sent also when the NPC is not on the map.
  void removeUserMapNPC(std::int32_t npcId, std::int32_t mapId, platform::Object* target, GameReplyCall call);
  // Clears the map's NPCs (sent without a callback).
  void removeUserMapNPCWith(std::int32_t mapId);
  static platform::List MapNpcListFromText(std::string_view text);
  static std::string MapNpcTextFromList(const platform::List& npcs);

  // Stages: "player"."stage", entries "stage:won:flag" (flag 1 = current).
  // Stores the text (not without "player") and sends "stageUpdate"
  // {"stage"} without a callback.
  void saveUserStage(std::string_view text);
  // Makes the stage current with `kill` battles won: saves the text without
  // the stage (a first "stageUpdate"), then every other entry not current
  // and the stage appended as current (a second "stageUpdate").
  void setUserStage(std::int32_t stageId, std::int32_t kill);
  // The current entry: the only one, else the first whose flag is 1;
  // nothing without a stage text or a current entry.
  std::optional<std::string> getUserStage() const;
  // The first entry of the stage (with at least two fields).
  std::optional<std::string> getUserStageByStageId(std::int32_t stageId) const;
  // Saves (and sends) the entries that have at least two fields and a stage
  // above 0 other than `stageId`, as they were, and answers them.
  std::vector<std::string> removeUserStage(std::int32_t stageId);

  // ---- Functions, menu unlock and bag capacity (GameConfigureFunctions.cpp,
  // GameConfigureBagCapacity.cpp).
  //
  // Game features (functions) open one by one: function f (0 to 31) is open
  // when bit f of "player"."funcs" is set, and any function, whatever its
  // id, once the quest that its static "funcs" row names ("tid", 0 = none)
  // is complete. "userMenu" lists the main-menu buttons already added.

  // The quest manager the store asks whether a quest is complete. Until the
  // game sets its own, the answers come from the record
  // (questStatusFromRecord); a function left empty answers "not complete"
  // or does nothing.
  void setQuestStatus(QuestStatus status) { questStatus_ = std::move(status); }
  bool isCompleteTask(std::int64_t questId) const;
  // A copy of the completed quests (bit words of playerrecord::isQuestComplete);
  // empty when the quest manager says nothing.
  std::vector<std::uint32_t> completedQuests() const;
  void reloadNewTaskList();

  // Whether function `functionId` is open: its bit of "funcs" (ids 0 to 31),
  // or else its "funcs" row's quest, when that is not 0 and complete.
  bool checkPlayerFunction(std::int64_t functionId) const;
  // The main-menu button that opening function `functionId` adds (the one
  // table of them, also read by the unlock alert and the quest manager); 0
  // for a function without one.
  static std::int32_t menuButtonForFunction(std::int64_t functionId);
  // The main menu's buttons: 11 (settings) and 10 (hero panel), then the
  // button of each open function, in the order of functions 1, 2, 3, 6, 7,
  // 8, 9, 12, 13, 21 (buttons 7, 4, 6, 8, 5, 13, 12, 3, 2, 14).
  std::vector<std::int32_t> getUserMenuList() const;
  // Appends a button (2 to 15) to "userMenu" when it is not there yet;
  // other ids, and a record without a "userMenu" list, change nothing.
  void updateUserMenuList(std::int32_t buttonId);
  // Stores a new function mask as "funcs" and sends it with "funcsUpdate"
  // ("funcs::<mask as a signed decimal>"), the reply going to `call` of
  // `target` when they are given. A mask of 0 is ignored; without "player"
  // nothing is stored but the mask is still sent. Callers pass the old mask
  // with the opened function's bit added (withFunction).
  void updatePlayerFuncs(std::uint32_t mask, platform::Object* target = nullptr, GameReplyCall call = {});
  // `mask` with the bit of `functionId` set; ids outside 0 to 31 add nothing.
  static std::uint32_t withFunction(std::uint32_t mask, std::int64_t functionId);

  // The bag slots the player's VIP level allows, from the setting
  // "vipLvBags" ("level:size" entries joined by "|", ascending levels): the
  // size of the first entry whose level is the player's or higher, else of
  // the last entry; 0 without a usable entry. Entries that do not split by
  // ":" into at least two parts are skipped.
  std::int32_t getPlayerPackageMaxCapacity() const;
  // The slots in use: unworn equipment and fates ("used" present and 0) and
  // every item stack. Worn pieces, mounts and jewels take no slot. The bag
  // is full for n new entries when capacity < n + slots in use.
  std::int32_t getPlayerPackageItemCount() const;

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

  // ---- Heroes and formations in the record (GameConfigureHeroes.cpp).
  //
  // "roles" holds the owned heroes ({"id", "rid", "status", "armLevel",
  // "sk", ...}), "position" the owned formations ({"id", "posId", "level",
  // "s1".."s15"}). Edits copy the list, replace the changed entry by a
  // changed copy appended at the end and store the list whole. Formation
  // and line-up changes post "ConnPost_updateRolelist" where noted.

  // A copy of "position" (empty when there is none).
  platform::List getPlayerPhalanxList() const;
  // The first formation whose "posId" (static formation) matches; null when none.
  platform::Value getPlayerPhalanxByPhalanxId(std::int32_t posId) const;
  // The first formation whose "id" matches; null when none.
  platform::Value getPlayerPhalanxById(std::int32_t id) const;
  // Appends the formation, stores the list and posts "ConnPost_updateRolelist";
  // answers the new list. A formation that is no dictionary stores and posts
  // nothing and answers the list as it is.
  platform::List addPlayerPhalanx(const platform::Value& formation);
  // The formation with that "posId" gets the level; the list is stored also
  // when none matched. Posts nothing.
  void updatePlayerPhalanxWithId(std::int32_t posId, std::int32_t level);
  // Replaces the formation with the same "id"; stores the list and posts
  // "ConnPost_updateRolelist" also when none matched. Nothing for a value
  // that is no dictionary.
  void updatePlayerPhalanx(const platform::Value& formation);

  // A copy of "roles" (empty when there is none).
  platform::List getPlayerRoleList() const;
  // The first hero whose "rid" matches; null when none.
  platform::Value getPlayerRoleFromListById(std::int32_t rid) const;
  // The first hero whose "id" matches, for ids above 0; null otherwise.
  platform::Value getRoleById(std::int32_t id) const;
  // The "rid" of the heroes with that "status", ascending.
  std::vector<std::int32_t> getRoleWithStatus(std::int32_t status) const;
  // Replaces the last hero with the same "rid" (or adds one), appended at
  // the end; stores "roles" and answers it. Posts nothing; a value that is
  // no dictionary changes nothing.
  platform::List addPlayerRole(const platform::Value& hero);
  // Sets "status"; stores "roles" and posts "ConnPost_updateRolelist" also
  // when no hero matched.
  void updatePlayerRoleWithId(std::int32_t id, std::int32_t status);
  // Sets the weapon level "armLevel"; stores "roles" also when none matched.
  void updateArmLevel(std::int32_t id, std::int32_t level);
  // Sets the active skill "sk"; nothing when either id is 0.
  void activePlayerRoleSkillWithId(std::int32_t id, std::int32_t skillId);
  // Activates the skill of type 0 (the role row's "sk2"), 1 or 2 (the "sk1"
  // or "sk2" of the role's weapon row); a missing row, a skill id of 0 or
  // another type changes nothing.
  void activePlayerRoleSkillWithType(std::int32_t id, std::int32_t type);

  // ---- Line-up and formation choice (GameConfigureHeroes.cpp).
  //
  // The line-up is the heroes with "status" 1; the chosen formation is the
  // "position" entry whose "id" is "player"."posId". Nothing is cached.

  // A copy of the chosen formation; when all its cells are empty, the main
  // character ("player"."rid") stands in the cell named by the "eye" of the
  // formation's static row. Null when no formation is chosen.
  platform::Value getUserChoosePosition() const;
  // The cell values 1..15 of the chosen formation that are above 0 and name
  // a hero in the line-up, in cell order. Nothing without "player", without
  // the formation or when the formation lacks one of the cell keys.
  std::optional<std::vector<std::int32_t>> getFightTeamMember() const;
  // The "rid" of every hero in the line-up, in list order, the main
  // character first.
  std::vector<std::int32_t> getTeamMember() const;
  // The first hero with that "id" and "status" 1 leaves the line-up (status
  // 0, moved to the end); "roles" is stored and "ConnPost_updateRolelist"
  // posted also when none matched.
  void removeTeamMember(std::int32_t id);
  // Stores "player"."posId" and posts "ConnPost_updateRolelist"; sends nothing.
  void updatePlayerPosId(std::int32_t formationId);
  // The hero of that "rid"; null for 0.
  platform::Value getUserRoleById(std::int32_t rid) const;
  // The static "arm_level" row of the role's weapon at the hero's "armLevel".
  platform::Value getUserArmInfoByRoleId(std::int32_t rid) const;
  // The quality that colours a hero's name: 1 when not owned, the hero's own
  // "quality" when not 0, else the role row's, else 1.
  std::int32_t getRoleQualityWithRid(std::int32_t rid) const;

  // ---- Hero equipment and fate slots (GameConfigureEquipment.cpp).
  //
  // A hero's "eq1".."eq6" hold the "id" of the equipment worn per part, its
  // "fate1".."fate6" the "id" of the fate per slot (0 or absent = empty); a
  // worn bag entry has "used" 1. These apply changes the server confirmed:
  // none sends a request or posts. The part of a piece is the "part" of its
  // static equipment row. An edited entry moves to the end of its list.

  // Takes piece `offId` off the hero and puts piece `onId` on (either may be
  // 0); pieces or heroes not owned are skipped.
  void doEquipmentAction(std::int32_t heroId, std::int32_t offId, std::int32_t onId);
  // Swaps the levels of two owned pieces, whatever their parts.
  void doEquipmentMoveLevel(std::int32_t id1, std::int32_t id2);
  // "used" 1 for type 1, else 0; the list is stored also when none matched.
  void updateEquipment(std::int32_t id, std::int32_t type);
  // Puts the piece in the hero's slot of `part` (1 to 6) and marks it used;
  // the piece that was there keeps its flag.
  void wearEquipment(std::int32_t heroId, std::int32_t part, std::int32_t equipmentId);
  // The same with the part of the piece's static row.
  void wearEquipment(std::int32_t heroId, std::int32_t equipmentId);
  // Sets 0 in the first slot of the hero that holds the piece, which is
  // marked unused.
  void tackOffEquipmentWithID(std::int32_t equipmentId, std::int32_t heroId);
  // Marks the piece under `slotKey` unused and removes the key from the
  // hero of that "rid".
  void tackOffEquipment(std::string_view slotKey, std::int32_t rid);
  // Flips "used" of both pieces, then wears the second when it was not worn.
  void movePlayerEquipment(std::int32_t id1, std::int32_t id2, std::int32_t heroId, std::int32_t part);
  // Swaps the levels of two owned pieces of the same part.
  void moveLevelPlayerEquipmentEid1(std::int32_t id1, std::int32_t id2);
  // Raises the level by 1, to at most 12.
  void upgradePlayerEquipment(std::int32_t id);
  // Puts the fate in slot `slot` (1 to 6) of the hero, taking it out of any
  // other slot of that hero, and marks it used.
  void wearFate(std::int32_t fateId, std::int32_t slot, std::int32_t heroId);
  // Empties fate slot `slot` of the hero and marks the fate unused.
  void tackOffFate(std::int32_t fateId, std::int32_t slot, std::int32_t heroId);
  // Empties the first slot of the hero that holds the fate; nothing stored
  // when none does.
  void tackOffFate(std::int32_t fateId, std::int32_t heroId);
  // Replace the owned entry with the same "id" (above 0); nothing when none
  // matches or for a value that is no dictionary.
  void updateRoleByDict(const platform::Value& hero);
  void updateEquipmentByDict(const platform::Value& equipment);
  // The best unworn piece of the same part that the player may wear, of a
  // set at least as high in "lv" and "quality"; null when there is none.
  platform::Value compareEqiutForShift(const platform::Value& equipment) const;

  // ---- Hero attributes and battle power (GameConfigureAttributes.cpp).
  //
  // Pure functions of the record and the static rows, in single-precision
  // arithmetic in a fixed order; nothing is cached or sent. They may run on
  // background queues over a snapshot of the record (the role data).

  // A role at a level with its weapon at level 2 (allies) or 0 (a single role).
  BaseAttribute getNpcAttribute(std::int32_t rid, std::int32_t level) const;
  BaseAttribute getSingleRoleAttributeById(std::int32_t rid, std::int32_t level) const;
  // The player's own hero of that "rid", in the chosen formation, with the
  // food buff (type 1) when isLoadOtherBuff.
  BaseAttribute getRoleAttribute(std::int32_t rid, bool isLoadOtherBuff) const;
  // From role data: "level", "userRole" (the hero entry), "position" (its
  // formation, may be absent), "equips" and "fates" (the lists the worn ids
  // are looked up in) and "footBuff" (a buff entry, may be absent).
  BaseAttribute getRoleAttributeByData(const platform::Dict& data, bool isLoadOtherBuff) const;
  // The same from the parts of the role data, which are not copied.
  BaseAttribute getRoleAttributeWith(const platform::Value& hero, const platform::Value& position,
                                     const platform::List& equips, const platform::List& fates,
                                     std::int32_t level, const platform::Value& footBuff,
                                     bool isLoadOtherBuff) const;
  // The worn equipment's rows, strengthening rows and the one set tier
  // that applies per set.
  BaseAttribute getPlayerEquipTotalBAFrom(const platform::Value& hero, const platform::List& equips) const;
  // The worn fates' level rows (level 0 reads as 1).
  BaseAttribute getPlayerFateTotalBAFrom(const platform::Value& hero, const platform::List& fates) const;
  // The same three over the given rows, for work that must not reach the
  // store (a background pass holds a copy of the rows, not the store).
  static BaseAttribute getRoleAttributeWith(const StaticRows& rows, const platform::Value& hero,
                                            const platform::Value& position, const platform::List& equips,
                                            const platform::List& fates, std::int32_t level,
                                            const platform::Value& footBuff, bool isLoadOtherBuff);
  static BaseAttribute getPlayerEquipTotalBAFrom(const StaticRows& rows, const platform::Value& hero,
                                                 const platform::List& equips);
  static BaseAttribute getPlayerFateTotalBAFrom(const StaticRows& rows, const platform::Value& hero,
                                                const platform::List& fates);

  // The chosen formation's battle power from its heroes' attributes.
  std::int32_t getTotalPowerResult() const;
  // The sum of `powers` (decimal rid -> power) over the heroes placed in the
  // chosen formation; a hero missing from it counts 0.
  std::int32_t getPowerResult(const platform::Dict& powers) const;
  // The same over a given formation (a snapshot of the chosen one).
  static std::int32_t getPowerResult(const platform::Value& formation, const platform::Dict& powers);
  // Sends "CBEUpdate" {"CBE": getPowerResult, "cbes": powers} with no reply
  // awaited.
  void updateCBE(const platform::Dict& powers) const;

 private:
  // Changes, in place, each entry of "task"."tasks" whose "id" is `questId`
  // (a "tasks" that is not a list becomes an empty one); nothing when the
  // record has no "task".
  void changeUserTask(std::int64_t questId, const std::function<void(platform::Dict&)>& change);
  // The bag list `name` as stored (an empty list when there is none); valid
  // until the next edit of the record.
  const platform::List& bagList(std::string_view name) const;
  // Stores `list` as the bag list `name` of "ilist" (made a dictionary when
  // it is not one); the other lists stay where they are.
  void storeBagList(std::string_view name, platform::List list);
  // "ilist" of the player record for an edit in place, made a dictionary when
  // it is not one; null without a player record.
  platform::Dict* bagSlot();

  // Where static rows come from: GameDB unless a test sets others.
  StaticRows staticRows_;
  // The quest manager's answers: the record's until the game sets its own.
  QuestStatus questStatus_ = questStatusFromRecord(*this);

  // Takes the record of a successful "init" reply (a dictionary "d") and
  // posts "ConnPost_getPlayerInfo", "ConnPost_updatePlayerInfo" and
  // "ConnPost_finishChapter"; false when the reply brings none.
  bool takeReloadedRecord(const platform::Value& reply);

  // "<key>+<id of the record's player>".
  std::string playerSettingKey(std::string_view key) const;
  // "player", or null when the record has none (or it is not a dictionary).
  const platform::Value& playerValue() const;
  // Sets `field` of "player" in a copy and stores it; nothing without "player".
  void setPlayerField(std::string_view field, platform::Value value);

  std::int32_t time_ = 0;
  bool isCanSendMove_ = true;
};
