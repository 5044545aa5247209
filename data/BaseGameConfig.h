#pragma once
// The account bookkeeping under the player-state store: the signed-in account
// and the chosen server (remembered in the user defaults), the account record
// with the account's characters, and the entered character's player record.
// The records live in memory; no password is ever stored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class BaseGameConfig : public platform::Object {
 public:
  // userId and serverId from "currentUser" and "currentServer"; loadUserInfo.
  void start();

  std::int32_t userId() const { return userId_; }
  std::int32_t serverId() const { return serverId_; }
  std::int32_t playerId() const { return playerId_; }
  // When the id differs: store it, remember it, reload the account record and
  // drop the player record.
  void setUserId(std::int32_t userId);
  void setServerId(std::int32_t serverId);

  // The account record, null before one is loaded.
  const platform::Value& userInfo() const { return userInfo_; }
  // Replaces the account's characters / appends one.
  void savePlayerList(const platform::List& players);
  void addPlayerToList(const platform::Value& player);
  // The characters: the entered one first, then by "tLogout", latest first;
  // nothing without an account record.
  std::optional<platform::List> getPlayerList() const;

  // The player record: "init" data of the entered character.
  void initPlayerData(const platform::Dict& data);
  void resetPlayerData(const platform::Dict& data);
  void setPlayerId(std::int32_t playerId);
  void freeRecord();
  void addData(platform::Value value, std::string_view key);
  const platform::Value& getDataBykey(std::string_view key) const;

 protected:
  BaseGameConfig() = default;

  std::int32_t userId_ = 0;
  std::int32_t serverId_ = 0;
  std::int32_t playerId_ = 0;
  platform::Value userInfo_;
  platform::Value gameRecord_;
};
