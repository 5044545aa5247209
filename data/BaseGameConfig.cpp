/*
 * Keeps the account record and the entered character's player record in memory, while the user
 * defaults hold the ids and the keychain holds the generated secrets. Starting up or changing an
 * id leads to loadUserInfo(), which takes the account record from records_ or makes one. userInfo_
 * is a working copy, so an edit to it must be followed by saveRecord() to reach records_. The
 * player record exists once, in gameRecord_, and keptRecord() answers it under a key built from
 * the user, server and player ids.
 */
#include "data/BaseGameConfig.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "data/DeviceIdentity.h"
#include "data/RecordSecrets.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Keychain.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

// Used both to make a secret and to test a kept one, so changing it makes the values already in
// the keychain fail isSecretText() and be replaced.
constexpr std::size_t kSecretLength = 16;

// A stored number outside 32 bits becomes the nearest limit instead of wrapping: 3000000000 gives
// 2147483647.
std::int32_t clampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// 16 characters of 0-9 and a-z.
bool isSecretText(std::string_view text) {
  return text.size() == kSecretLength &&
         text.find_first_not_of(platform::crypto::kDigitsAndLowercase) == std::string_view::npos;
}

}  // namespace

BaseGameConfig::BaseGameConfig()
    : BaseGameConfig(platform::UserDefaults::standard(), platform::Keychain::shared(),
                     DeviceIdentity::current()) {}

BaseGameConfig::BaseGameConfig(platform::UserDefaults& defaults, platform::Keychain& keychain,
                               DeviceIdentity& identity)
    : defaults_(defaults), keychain_(keychain), identity_(identity) {}

BaseGameConfig::~BaseGameConfig() { freeRecord(); }

// Sets the ids directly and not through the setters, so nothing is written back to the defaults
// and the account record is loaded once, with both ids in place.
void BaseGameConfig::start() {
  userId_ = clampToInt32(defaults_.integerForKey("currentUser"));
  serverId_ = clampToInt32(defaults_.integerForKey("currentServer"));
  loadUserInfo();
}

// The player record belongs to the account and server it was entered under
// (its key names both), so it is dropped before either id changes.
void BaseGameConfig::setUserId(std::int32_t userId) {
  // Setting the same id again must not drop the player record of a character already entered.
  if (userId == userId_) return;
  freeRecord();
  userId_ = userId;
  logUserId(userId);
  loadUserInfo();
}

void BaseGameConfig::setServerId(std::int32_t serverId) {
  if (serverId == serverId_) return;
  freeRecord();
  serverId_ = serverId;
  logServerId(serverId);
  loadUserInfo();
}

void BaseGameConfig::logUserId(std::int32_t userId) {
  defaults_.setInteger("currentUser", userId);
  List uids = defaults_.arrayForKey("uids");
  const bool known = std::any_of(uids.begin(), uids.end(),
                                 [userId](const Value& uid) { return platform::intValue(uid) == userId; });
  // An account is listed once, in the order of first use: 7, 9, 7 leaves 7, 9.
  if (!known) {
    uids.emplace_back(userId);
    defaults_.setObject("uids", std::move(uids));
  }
  defaults_.synchronize();
}

void BaseGameConfig::logServerId(std::int32_t serverId) {
  defaults_.setInteger("currentServer", serverId);
  defaults_.synchronize();
}

Value BaseGameConfig::loadLogByKey(std::string_view key) const { return defaults_.objectForKey(key); }

void BaseGameConfig::loadUserInfo() {
  // The key names both ids, so with a user but no server yet the load waits until setServerId()
  // calls it again.
  if (userId_ < 1 || serverId_ < 1) return;
  userInfo_ = nullptr;
  const std::string key = loadUserKey();
  if (checkHasRecord(key)) {
    // readRecord() hands out a copy, so moving it into userInfo_ leaves the one in records_
    // untouched.
    if (std::optional<Dict> record = readRecord(key)) {
      userInfo_ = std::move(*record);
      return;
    }
  }
  Dict record;
  record["uid"] = userId_;
  record["username"] = "";
  record["password"] = "";
  record["servetId"] = serverId_;
  record["players"] = List();
  userInfo_ = std::move(record);
  saveRecord(userInfo_.get_object(), key);
}

std::string BaseGameConfig::loadUserKey() const {
  return "user_" + std::to_string(userId_) + "_" + std::to_string(serverId_);
}

void BaseGameConfig::save(std::string_view username, std::string_view /*password*/) {
  if (!userInfo_.is_object()) return;
  userInfo_.get_object()["username"] = username;
  saveRecord(userInfo_.get_object(), loadUserKey());
}

void BaseGameConfig::savePlayerList(const List& players) {
  if (!userInfo_.is_object()) return;
  userInfo_.get_object()["players"] = players;
  saveRecord(userInfo_.get_object(), loadUserKey());
}

void BaseGameConfig::addPlayerToList(const Value& player) {
  if (!userInfo_.is_object()) return;
  Value& players = userInfo_.get_object()["players"];
  // operator[] has put a null there if the key was missing; get_array() needs a real list.
  if (!players.is_array()) players = List();
  players.get_array().push_back(player);
  saveRecord(userInfo_.get_object(), loadUserKey());
}

std::optional<List> BaseGameConfig::getPlayerList() const {
  if (!userInfo_.is_object()) return std::nullopt;
  // The sort works on a copy, so the account record keeps its own order.
  List players = platform::listValue(platform::get(userInfo_, "players"));
  // The entered character first, then the latest "tLogout"; a stable sort
  // keeps characters that tie in the order of the list.
  const std::int32_t current = playerId_;
  // playerId_ 0 means that no character is entered, so one whose id reads as 0 is not moved to the
  // front.
  const auto entered = [current](const Value& player) {
    return current != 0 && platform::intValue(platform::get(player, "id")) == current;
  };
  const auto logout = [](const Value& player) {
    return platform::int64Value(platform::get(player, "tLogout"));
  };
  // With 12 entered and "tLogout" 100 for 10, 300 for 11 and 200 for 12, the order is 12, 11, 10.
  std::stable_sort(players.begin(), players.end(), [&](const Value& a, const Value& b) {
    if (entered(a) != entered(b)) return entered(a);
    return logout(a) > logout(b);
  });
  return players;
}

void BaseGameConfig::initPlayerData(const Dict& data) {
  // Comes before the record is stored: for a new id setPlayerId() calls freeRecord(), which would
  // wipe a record assigned first.
  setPlayerId(platform::intValue(platform::get(platform::get(data, "player"), "id")));
  gameRecord_ = data;
}

void BaseGameConfig::resetPlayerData(const Dict& data) { initPlayerData(data); }

void BaseGameConfig::setPlayerId(std::int32_t playerId) {
  if (playerId == playerId_) return;
  // Also sets playerId_ to 0, so the new id has to be stored after it.
  freeRecord();
  playerId_ = playerId;
}

void BaseGameConfig::freeRecord() {
  // Null is the state of having no record: addData(), removeData() and recordSlot() then do
  // nothing.
  gameRecord_ = nullptr;
  playerId_ = 0;
}

std::string BaseGameConfig::loadPlayerKey() const { return loadUserKey() + "_" + std::to_string(playerId_); }

void BaseGameConfig::addData(Value value, std::string_view key) {
  if (!gameRecord_.is_object()) return;
  gameRecord_.get_object()[key] = std::move(value);
}

void BaseGameConfig::removeData(std::string_view key) {
  if (gameRecord_.is_object()) gameRecord_.get_object().erase(key);
}

// The pointer leads into gameRecord_ itself, so it must not be used after the record is dropped or
// replaced.
Value* BaseGameConfig::recordSlot(std::string_view key) {
  return gameRecord_.is_object() ? &gameRecord_.get_object()[key] : nullptr;
}

const Value& BaseGameConfig::getDataBykey(std::string_view key) const {
  return platform::get(gameRecord_, key);
}

void BaseGameConfig::createGameRecord() {
  Dict record;
  record["pid"] = std::to_string(playerId_);
  record["udid"] = identity_.uniqueGlobalDeviceIdentifier();
  gameRecord_ = std::move(record);
}

void BaseGameConfig::addLocalData(Value value, std::string_view key) {
  // Edits a copy of the whole record and saves it back, so the other keys stay.
  Dict local = getLocalData();
  local[key] = std::move(value);
  saveRecord(local, kLocalRecordKey);
}

Dict BaseGameConfig::getLocalData() const {
  std::optional<Dict> local = readRecord(kLocalRecordKey);
  return local ? std::move(*local) : Dict();
}

bool BaseGameConfig::checkHasRecord(std::string_view key) {
  // Called only so that the file name gets made; the answer comes from keptRecord() alone.
  getRandomFileName(key);
  return keptRecord(key) != nullptr;
}

std::string BaseGameConfig::getRandomFileName(std::string_view key) { return generatedSecret("file_", key); }

std::string BaseGameConfig::getRandomPassword(std::string_view key) {
  return generatedSecret("password_", key);
}

std::string BaseGameConfig::generatedSecret(std::string_view kind, std::string_view key) {
  if (std::optional<std::string> kept =
          recordsecrets::find(keychain_, kRecordService, kind, key, isSecretText)) {
    // Read under the new account: an item the old one still holds is superseded.
    recordsecrets::forgetOld(keychain_, kRecordService, kind, key);
    return *kept;
  }
  std::string made = platform::crypto::randomString(kSecretLength, platform::crypto::kDigitsAndLowercase);
  // Stored before it is returned, so that later calls for the same kind and key find this value.
  keychain_.set(kRecordService, recordsecrets::account(kind, key), made);
  return made;
}

void BaseGameConfig::saveRecord(const Dict& record, std::string_view key) {
  // The player record is already where readRecord() looks for it; a copy in records_ would outlive
  // freeRecord().
  if (isPlayerKey(key)) return;
  // The map's std::less<> lets it search by string_view; a std::string is built only for a new
  // key.
  auto found = records_.find(key);
  if (found != records_.end()) {
    found->second = record;
  } else {
    records_.emplace(std::string(key), record);
  }
}

std::optional<Dict> BaseGameConfig::readRecord(std::string_view key) const {
  if (const Dict* record = keptRecord(key)) return *record;
  return std::nullopt;
}

// Once the player record is dropped no key counts as the player's. An account key such as
// "user_7_3" cannot match, since the player's key adds "_" and the player id.
bool BaseGameConfig::isPlayerKey(std::string_view key) const {
  return gameRecord_.is_object() && key == loadPlayerKey();
}

// Gives the record without copying it; readRecord() makes the copy for callers outside.
const Dict* BaseGameConfig::keptRecord(std::string_view key) const {
  if (isPlayerKey(key)) return &gameRecord_.get_object();
  const auto found = records_.find(key);
  return found != records_.end() ? &found->second : nullptr;
}
