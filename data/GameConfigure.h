#pragma once
// The single player-state store: the account bookkeeping of BaseGameConfig
// and the signed-in player's state built on it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "data/BaseGameConfig.h"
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
  // The record is read and changed on the main thread; getters may also be
  // called from background work, which only reads top-level values that
  // edits replace whole. Every edit copies the top-level value it changes,
  // changes the copy and stores it back with addData. Getters of a missing
  // field answer 0, an empty text or nothing (the level answers 1 when the
  // record has no "player").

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

  // Where the store reads static data: a value of the "setting" record and
  // a row of the "role_exp" table by level (null when there is none).
  struct StaticRows {
    std::function<platform::Value(std::string_view key)> setting;
    std::function<platform::Value(std::int64_t level)> roleExp;
  };
  // Functions left empty answer null.
  void setStaticRows(StaticRows rows) { staticRows_ = std::move(rows); }
  // The rows a new store reads.
  static StaticRows defaultStaticRows();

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

  // ---- Wait items, buffs, union, VIP and other fields (GameConfigureFields.cpp).

  // ---- Package updates and reward lists (GameConfigurePackage.cpp).

 private:
  // "player", or null when the record has none (or it is not a dictionary).
  const platform::Value& playerValue() const;
  // Sets `field` of "player" in a copy and stores it; nothing without "player".
  void setPlayerField(std::string_view field, platform::Value value);

  std::int32_t time_ = 0;
  bool isCanSendMove_ = true;
  StaticRows staticRows_;
};
