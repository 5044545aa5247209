#pragma once
// The single player-state store: the account bookkeeping of BaseGameConfig
// and the signed-in player's state built on it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/BaseGameConfig.h"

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

  // ---- Wait items, buffs, union, VIP and other fields (GameConfigureFields.cpp).

  // ---- Package updates and reward lists (GameConfigurePackage.cpp).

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
  // "<key>+<id of the record's player>".
  std::string playerSettingKey(std::string_view key) const;

  std::int32_t time_ = 0;
};
