#pragma once
// The account bookkeeping under the player-state store: the signed-in account
// and the chosen server (remembered in the user defaults), the account record
// with the account's characters, and the entered character's player record.
//
// Records are dictionaries kept by key ("user_<uid>_<sid>" for the account
// record, that key + "_<pid>" for a player record, kLocalRecordKey for local
// data). They live in memory; no file is written. The account and local
// records are kept for the life of the store: saveRecord() keeps a copy that
// readRecord() answers later. The player record is the one exception: it is
// large and edited often, so it is never copied. It lives only as the store's
// own record of the entered character, which readRecord() answers under that
// character's key until freeRecord() drops it; nothing of it is kept after.
// No password is ever stored: the account record's "password" stays empty.
//
// Main thread only, as the server link that drives it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class DeviceIdentity;
namespace platform {
class Keychain;
class UserDefaults;
}  // namespace platform

class BaseGameConfig : public platform::Object {
 public:
  // The record of local data.
  static constexpr std::string_view kLocalRecordKey = "ulmo.game.local.record";
  // The keychain service of the records' generated file names and passwords.
  static constexpr std::string_view kRecordService = "com.service.game";

  // Frees the player record.
  ~BaseGameConfig() override;

  // userId and serverId from "currentUser" and "currentServer"; loadUserInfo.
  void start();

  std::int32_t userId() const { return userId_; }
  std::int32_t serverId() const { return serverId_; }
  std::int32_t playerId() const { return playerId_; }
  // When the id differs: drop the player record, store the id, remember it in
  // the user defaults and load the account record of the new account and
  // server.
  void setUserId(std::int32_t userId);
  void setServerId(std::int32_t serverId);

  // "currentUser" = id, the id added to "uids" when it is not there yet;
  // "currentServer" = id. The defaults are written out.
  void logUserId(std::int32_t userId);
  void logServerId(std::int32_t serverId);
  // The user-defaults value of `key` (null when unset).
  platform::Value loadLogByKey(std::string_view key) const;

  // The account record, null before one is loaded.
  const platform::Value& userInfo() const { return userInfo_; }
  // Loads the account record of userId and serverId (both at least 1), or
  // makes a new one: {"uid", "username": "", "password": "", "servetId",
  // "players": []}. Does nothing while either id is below 1.
  void loadUserInfo();
  // "user_<userId>_<serverId>".
  std::string loadUserKey() const;
  // Keeps `username` in the account record. The password is not kept.
  void save(std::string_view username, std::string_view password);
  // Replaces the account's characters / appends one; nothing without an
  // account record.
  void savePlayerList(const platform::List& players);
  void addPlayerToList(const platform::Value& player);
  // The characters: the entered one first, then by "tLogout", latest first,
  // characters that tie in the order of the list; nothing without an account
  // record.
  std::optional<platform::List> getPlayerList() const;

  // The player record: "init" data of the entered character, whose id is
  // "id" of its "player".
  void initPlayerData(const platform::Dict& data);
  void resetPlayerData(const platform::Dict& data);
  // When the id differs: freeRecord, then store it.
  void setPlayerId(std::int32_t playerId);
  // Drops the player record; playerId 0.
  void freeRecord();
  // loadUserKey() + "_<playerId>".
  std::string loadPlayerKey() const;
  // Sets `key` of the player record; nothing without one. Costs the value
  // moved in, never a copy of the record.
  void addData(platform::Value value, std::string_view key);
  // Removes `key` from the player record; nothing without one.
  void removeData(std::string_view key);
  // The value of `key` in the player record, null when there is none.
  const platform::Value& getDataBykey(std::string_view key) const;
  // A new player record {"pid": playerId as text, "udid": the device's
  // uniqueGlobalDeviceIdentifier}.
  void createGameRecord();
  // The player record is kept where it lives (see above): nothing to copy.
  void saveGameRecord() {}

  // Sets `key` of the local-data record and saves it.
  void addLocalData(platform::Value value, std::string_view key);
  // The local-data record, or an empty dictionary.
  platform::Dict getLocalData() const;

  // Whether a record of `key` is kept. Looks up (and so makes) the key's
  // generated file name.
  bool checkHasRecord(std::string_view key);
  // The generated file name and password of `key`: 16 characters of 0-9 and
  // a-z, made with the system's random generator when first asked for and
  // kept in the keychain (service kRecordService, account the lowercase hex
  // MD5 of "file__<key>" / "password__<key>": two underscores). A kept value
  // of another form is replaced by a new one. A value kept under the account
  // of earlier builds (one underscore) is moved to the new account, and the
  // old item deleted (data/RecordSecrets.h).
  std::string getRandomFileName(std::string_view key);
  std::string getRandomPassword(std::string_view key);
  // Keeps a copy of `record` under `key`, replacing any earlier one. The
  // entered character's key names the player record itself, which is not
  // replaced.
  void saveRecord(const platform::Dict& record, std::string_view key);
  // A copy of the record kept under `key` (the player record under the
  // entered character's key), or nothing.
  std::optional<platform::Dict> readRecord(std::string_view key) const;

 protected:
  // Over the standard user defaults, the shared keychain and the current
  // device identity.
  BaseGameConfig();
  // Over the given ones, which must outlive the store.
  BaseGameConfig(platform::UserDefaults& defaults, platform::Keychain& keychain, DeviceIdentity& identity);

  // The value of `key` in the player record, for an edit in place (a null
  // value put at the end when the key is missing); null without a player
  // record. Editing it is addData() without the copy of what stays as it was.
  platform::Value* recordSlot(std::string_view key);

  std::int32_t userId_ = 0;
  std::int32_t serverId_ = 0;
  std::int32_t playerId_ = 0;
  platform::Value userInfo_;
  platform::Value gameRecord_;

 private:
  std::string generatedSecret(std::string_view kind, std::string_view key);
  // The record of `key`, or null: the player record under the entered
  // character's key, the store's copies under the others.
  const platform::Dict* keptRecord(std::string_view key) const;
  bool isPlayerKey(std::string_view key) const;

  platform::UserDefaults& defaults_;
  platform::Keychain& keychain_;
  DeviceIdentity& identity_;
  std::map<std::string, platform::Dict, std::less<>> records_;
};
