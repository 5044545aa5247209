// The scalar fields of "player": typed getters and the local updaters.
#include <algorithm>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"

using platform::Dict;
using platform::Value;
namespace field = playerrecord::player;

namespace {

// The setting of the top player level, at which experience is capped.
constexpr std::string_view kMaxLevelSetting = "playerMaxLevel";

}  // namespace

// Hands back a reference into the store, or the shared null value when the record is not an
// object, so the getters below can pass the result straight to platform::get.
const Value& GameConfigure::playerValue() const {
  const Value& player = getDataBykey(playerrecord::kPlayer);
  return player.is_object() ? player : platform::nullValue();
}

// Replaces one field by storing a changed copy of the whole record, since playerValue gives only a
// const reference. With no player record nothing is stored, so a single field never creates a
// partial player. It posts nothing; callers that need listeners told must do so themselves.
void GameConfigure::setPlayerField(std::string_view key, Value value) {
  const Value& player = playerValue();
  if (!player.is_object()) return;
  Dict changed = player.get_object();
  changed[key] = std::move(value);
  addData(std::move(changed), playerrecord::kPlayer);
}

Dict GameConfigure::getPlayerInfo() const { return platform::dictValue(playerValue()); }

// With no record the level is 1, as levels start there. A record that is present is read as it
// stands, with no lower bound applied.
std::int32_t GameConfigure::getPlayerLevel() const {
  const Value& player = playerValue();
  if (!player.is_object()) return 1;
  return platform::intValue(platform::get(player, field::kLevel));
}

std::int32_t GameConfigure::getPlayerRole() const {
  return platform::intValue(platform::get(playerValue(), field::kRoleId));
}

std::string GameConfigure::getPlayerName() const {
  return platform::stringValue(platform::get(playerValue(), field::kName));
}

std::int32_t GameConfigure::getPlayerMoney() const {
  return platform::intValue(platform::get(playerValue(), field::kCoin1));
}

std::int32_t GameConfigure::getPlayerCoin2() const {
  return platform::intValue(platform::get(playerValue(), field::kCoin2));
}

std::int32_t GameConfigure::getPlayerCoin3() const {
  return platform::intValue(platform::get(playerValue(), field::kCoin3));
}

// Both amounts are widened before the addition: 2,000,000,000 of each gives 4,000,000,000, which a
// 32-bit sum could not hold.
std::int64_t GameConfigure::getPlayerIngot() const {
  return std::int64_t{getPlayerCoin3()} + std::int64_t{getPlayerCoin2()};
}

std::int32_t GameConfigure::getPlayerExp() const {
  return platform::intValue(platform::get(playerValue(), field::kExp));
}

std::int32_t GameConfigure::getPlayerTrain() const {
  return platform::intValue(platform::get(playerValue(), field::kTrain));
}

// Takes the new total, not a difference. The post comes after the store, so a listener that reads
// the money back gets the new amount.
void GameConfigure::updatePlayerMoney(std::int32_t coin1) {
  setPlayerField(field::kCoin1, coin1);
  GameConnection::post(kConnPost_updatePlayerInfo);
}

void GameConfigure::updatePlayerIngot(std::int32_t coin2) {
  setPlayerField(field::kCoin2, coin2);
  GameConnection::post(kConnPost_updatePlayerInfo);
}

void GameConfigure::updatePlayerIngotEx(std::int32_t coin3) {
  setPlayerField(field::kCoin3, coin3);
  GameConnection::post(kConnPost_updatePlayerInfo);
}

void GameConfigure::updatePlayerTrain(std::int32_t train) {
  setPlayerField(field::kTrain, train);
  GameConnection::post(kConnPost_updatePlayerInfo);
}

// Unlike the coin and train updaters, this one sends no kConnPost_updatePlayerInfo.
void GameConfigure::updatePlayerState(std::int32_t state) { setPlayerField(field::kState, state); }

// Only the upper end is bounded, and only at the top level. With a top level of 100 and 5000 as
// the "exp" of row 101, a value of 7000 is stored as 4999, while 3000 is stored unchanged.
void GameConfigure::setPlayerExp(std::int32_t exp) {
  // Levels start at 1: without a top level of at least 1 nothing is capped.
  const Value setting = staticRows_.setting ? staticRows_.setting(kMaxLevelSetting) : Value();
  const std::int32_t maxLevel = platform::intValue(setting);
  // The level compared is the one already stored, so when level and experience change together the
  // level has to be written first.
  if (maxLevel >= 1 && getPlayerLevel() >= maxLevel) {
    // The experience that reaches the level past the top; without it there
    // is no bound to cap at, and the stored value stays.
    const Value row = staticRows_.roleExp ? staticRows_.roleExp(std::int64_t{maxLevel} + 1) : Value();
    const std::int64_t next = platform::int64Value(platform::get(row, "exp"));
    if (next <= 0) return;
    // The smaller value is either `exp` itself or a bound of at least 0 that lies below it, so the
    // cast back to 32 bits loses nothing.
    exp = static_cast<std::int32_t>(std::min<std::int64_t>(exp, next - 1));
  }
  setPlayerField(field::kExp, exp);
}

void GameConfigure::setPlayerCar(Value car) { setPlayerField(field::kMount, std::move(car)); }

// The given record replaces the old one whole: a field missing from `player` is gone afterwards. A
// value that is not an object changes nothing and posts nothing.
void GameConfigure::updatePlayerInfo(const Value& player) {
  if (!player.is_object()) return;
  addData(player, playerrecord::kPlayer);
  GameConnection::post(kConnPost_updatePlayerInfo);
}
